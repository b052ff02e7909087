// rvtool text: scrambles plain scene texts for the archives, and unscrambles them again.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "formats/text_scramble.h"
#include "platform/host/common/host_file.h"

namespace {

const char kHelp[] =
    "usage: rvtool text scramble IN OUT\n"
    "       rvtool text unscramble IN OUT\n"
    "scramble    stores a plain text the way the game's archives keep scene texts.\n"
    "unscramble  gives back the plain text of a scrambled one.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool text: %s\n", message.c_str());
  return 1;
}

}  // namespace

int TextCommand(int argc, char** argv) {
  // Only the first argument is tested for help, so "rvtool text scramble --help" is read as a verb
  // and two paths.
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // Exactly a verb and two paths; anything else, a bare verb included, ends here.
  if (argc != 3) return Fail("expected scramble|unscramble IN OUT (see rvtool text --help)");
  std::string verb = argv[0];
  if (verb != "scramble" && verb != "unscramble") return Fail("unknown action '" + verb + "'");
  std::vector<uint8_t> bytes;
  if (!host::ReadWholeFile(argv[1], bytes)) return Fail(std::string("cannot read ") + argv[1]);
  // The bytes are changed in place, so the output always has exactly as many bytes as the input.
  if (verb == "scramble")
    ScrambleBytes(bytes.data(), bytes.size());
  else
    DescrambleBytes(bytes.data(), bytes.size());
  // OUT may be the same path as IN, because the input is fully read before anything is written.
  if (!host::WriteWholeFile(argv[2], bytes.data(), bytes.size()))
    return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
