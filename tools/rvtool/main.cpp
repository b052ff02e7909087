// rvtool: the content tool. Each subcommand arrives with the format it reads and writes.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: rvtool <command> [arguments]\n"
    "The content tool of the engine: archives, pictures, sounds, texts, macros, data checks.\n"
    "Commands:\n"
    "  help            this text\n"
    "Run 'rvtool <command> --help' for the arguments of a command.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0 ||
      std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 1 : 0;
  }
  std::fprintf(stderr, "rvtool: unknown command '%s' (see rvtool --help)\n", argv[1]);
  return 1;
}
