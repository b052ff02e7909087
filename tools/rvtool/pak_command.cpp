// rvtool pak: creates, lists, extracts and verifies PAK archives.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "formats/pak_format.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"

namespace {

const char kHelp[] =
    "usage: rvtool pak create OUT.PAK [--as NAME] FILE...\n"
    "       rvtool pak list ARCHIVE\n"
    "       rvtool pak extract ARCHIVE DIR [NAME...]\n"
    "       rvtool pak verify ARCHIVE\n"
    "create   writes an archive of the files, in the order given; a member is named by its\n"
    "         file's base name in upper case, or by NAME with --as NAME before the file.\n"
    "         Names are upper case, at most 259 characters, flat and unique; no file is empty.\n"
    "list     prints one line per member, in directory order: NAME SIZE OFFSET.\n"
    "extract  writes every member (or the NAMEs given) as a file into DIR.\n"
    "verify   checks the archive as the game reads it and says what is wrong.\n";

// Fail prints the message and returns 1, so every action can return its result directly as the
// exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool pak: %s\n", message.c_str());
  return 1;
}

// A name from a hostile file, safe to print.
std::string Printable(const char* name) {
  // Bytes below 0x20 and DEL become '?'; the cast keeps bytes 0x80 and above out of the test, so
  // they pass through unchanged. For example, "A\nB" prints as "A?B".
  std::string s = name;
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string BaseName(const std::string& path) {
  // Only '/' separates folders here, so a path with backslashes is kept whole as the name.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An archive opened for reading, its directory read and checked.
struct Archive {
  // -1 means no file is open; the destructor closes the descriptor only when one was opened, on
  // every early return of the caller.
  int fd = -1;
  PakDirectory dir;
  ~Archive() {
    if (fd >= 0) host::DescClose(fd);
  }
};

// This adapts a descriptor to the reader callback used by ReadPakDirectory: source points at the
// int descriptor, and the call succeeds only when all count bytes arrive.
bool ReadDescriptor(void* source, void* dest, uint32_t count) {
  return host::DescRead(*static_cast<int*>(source), dest, count) == count;
}

bool OpenArchive(const std::string& path, Archive& a, std::string& error) {
  if (host::IsFolder(path)) {
    error = path + ": is a folder";
    return false;
  }
  a.fd = host::DescOpen(path);
  if (a.fd < 0) {
    error = path + ": cannot be opened";
    return false;
  }
  // A failed length query (negative) is passed on as length 0, so the directory check fails
  // instead of reading blindly.
  int64_t length = host::DescLength(a.fd);
  PakCheck check = ReadPakDirectory(ReadDescriptor, &a.fd,
                                    length < 0 ? 0 : static_cast<uint64_t>(length), a.dir);
  if (check == PakCheck::Ok) return true;
  error = path + ": ";
  // This test relies on the enum order: for checks from ShortDirectory to DataOutside, the message
  // also gives how many entries a.dir.entries held when the reader stopped.
  if (check >= PakCheck::ShortDirectory && check <= PakCheck::DataOutside)
    error += "entry " + std::to_string(a.dir.entries.size()) + ": ";
  error += PakCheckText(check);
  return false;
}

bool ReadMember(const Archive& a, const PakEntry& e, std::vector<uint8_t>& data) {
  // The buffer is sized first. A failed seek or a short read returns false and leaves data at that
  // size with undefined contents.
  data.resize(e.size);
  return host::DescSeek(a.fd, e.offset) && host::DescRead(a.fd, data.data(), e.size) == e.size;
}

// This refuses empty names, "." and "..", and any name with '/' or '\\', so each extracted file
// lands directly inside DIR.
bool IsFlatFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// ---------------------------------------------------------------------------------------------

int Create(int argc, char** argv) {
  // argv[0] is the archive to write; the member files start at argv[1].
  if (argc < 2) return Fail("create needs OUT.PAK and at least one file (see rvtool pak --help)");
  std::vector<PakItem> items;
  for (int i = 1; i < argc; ++i) {
    PakItem item;
    std::string file = argv[i];
    // "--as NAME FILE" consumes three arguments. The name is used exactly as typed, not
    // upper-cased; it is left to WritePak to judge it.
    if (file == "--as") {
      if (i + 2 >= argc) return Fail("--as needs a NAME and a FILE");
      item.name = argv[i + 1];
      file = argv[i + 2];
      i += 2;
    } else {
      // For example, "art/Door.bm" becomes the member "DOOR.BM".
      item.name = UpperCase(BaseName(file));
    }
    if (!host::ReadWholeFile(file, item.data)) return Fail(file + ": cannot be read");
    items.push_back(std::move(item));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  // The whole archive is built in memory first, so nothing is written when WritePak reports an
  // error.
  if (!WritePak(items, bytes, error)) return Fail(error);
  if (!host::WriteWholeFile(argv[0], bytes.data(), bytes.size()))
    return Fail(std::string(argv[0]) + ": cannot be written");
  return 0;
}

int List(int argc, char** argv) {
  if (argc != 1) return Fail("list needs exactly one ARCHIVE");
  Archive a;
  std::string error;
  if (!OpenArchive(argv[0], a, error)) return Fail(error);
  for (const PakEntry& e : a.dir.entries)
    std::printf("%s %u %u\n", Printable(e.name).c_str(), e.size, e.offset);
  return 0;
}

int ExtractOne(const Archive& a, const PakEntry& e, const std::string& folder) {
  if (!IsFlatFileName(e.name))
    return Fail("member name '" + Printable(e.name) + "' is not a flat file name");
  std::vector<uint8_t> data;
  if (!ReadMember(a, e, data)) return Fail(Printable(e.name) + ": cannot be read");
  std::string path = folder + "/" + e.name;
  if (!host::WriteWholeFile(path, data.data(), data.size()))
    return Fail(path + ": cannot be written");
  return 0;
}

int Extract(int argc, char** argv) {
  if (argc < 2) return Fail("extract needs ARCHIVE and DIR");
  Archive a;
  std::string error;
  if (!OpenArchive(argv[0], a, error)) return Fail(error);
  std::string folder = argv[1];
  if (!host::MakeFolders(folder)) return Fail(folder + ": cannot be made");
  if (argc == 2) {
    // With no NAMEs, every entry is written in directory order. The first failure stops the run
    // and leaves the files already written in place.
    for (const PakEntry& e : a.dir.entries)
      if (int status = ExtractOne(a, e, folder)) return status;
    return 0;
  }
  for (int i = 2; i < argc; ++i) {
    // Found as the game finds it: upper case, first match, a member of size 0 is no member.
    std::string wanted = UpperCase(argv[i]);
    const PakEntry* found = nullptr;
    for (const PakEntry& e : a.dir.entries) {
      // Entries of size 0 are skipped and the first match wins, so a later duplicate name is never
      // extracted.
      if (e.size != 0 && wanted == e.name) {
        found = &e;
        break;
      }
    }
    if (!found) return Fail("no member " + wanted + " in " + argv[0]);
    if (int status = ExtractOne(a, *found, folder)) return status;
  }
  return 0;
}

int Verify(int argc, char** argv) {
  if (argc != 1) return Fail("verify needs exactly one ARCHIVE");
  Archive a;
  std::string error;
  if (!OpenArchive(argv[0], a, error)) return Fail(error);
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < a.dir.entries.size(); ++i) {
    const PakEntry& e = a.dir.entries[i];
    std::string where =
        std::string(argv[0]) + ": entry " + std::to_string(i) + " '" + Printable(e.name) + "': ";
    // Verify stops at the first problem. This is a check beyond what OpenArchive already accepted.
    if (e.size == 0) return Fail(where + "size 0, so the game never finds it");
    std::string problem = PakNameProblem(e.name);
    if (!problem.empty()) return Fail(where + problem);
    // seen maps each name to its first index. For example, if entries 2 and 5 are both "A", the
    // report is "entry 5 'A': the name of entry 2 again".
    auto [it, fresh] = seen.emplace(e.name, i);
    if (!fresh) return Fail(where + "the name of entry " + std::to_string(it->second) + " again");
  }
  std::printf("%s: %zu members, good\n", argv[0], a.dir.entries.size());
  return 0;
}

}  // namespace

int PakCommand(int argc, char** argv) {
  // RunAction handles --help, a missing action and an unknown action before any of these run.
  return RunAction("pak", kHelp, argc, argv,
                   {{"create", Create}, {"list", List}, {"extract", Extract}, {"verify", Verify}});
}
