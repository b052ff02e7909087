// Tests of the registry file: parsing, typed values, in-place edits, atomic writes, bad input.
#include "platform/host/common/registry_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "registry_fixture.h"

namespace {

namespace fs = std::filesystem;
using host::RegistryFile;
using host::RegType;
using host::RegValue;

// The key most cases read and write; FindsKeysAndNamesLikeTheRegistry writes its header in other
// letter case to show that lookups ignore case.
const std::string kKey = "HKEY_LOCAL_MACHINE\\Software\\Velmora\\Test";

// Leaves the type at RegValue's default, so it only matches a decoded string if that default is
// the string type, because Same compares types.
RegValue Str(const std::string& s) {
  RegValue v;
  v.str = s;
  return v;
}
RegValue Dword(uint32_t d) {
  RegValue v;
  v.type = RegType::Dword;
  v.dword = d;
  return v;
}
// Takes the bytes by value and moves them in, so callers may pass a temporary list.
RegValue Bin(std::vector<uint8_t> b) {
  RegValue v;
  v.type = RegType::Binary;
  v.bytes = std::move(b);
  return v;
}

// Compares every field, not just the one the type uses, so a decoded value must leave its unused
// fields at their defaults; two absent values are equal, while an absent and a present one are
// not.
bool Same(const std::optional<RegValue>& a, const std::optional<RegValue>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->type == b->type && a->str == b->str && a->dword == b->dword && a->bytes == b->bytes;
}

// Prints the type as its number and each byte in decimal, only for failure messages.
std::string Show(const std::optional<RegValue>& v) {
  if (!v) return "nullopt";
  std::ostringstream out;
  out << "type " << static_cast<int>(v->type) << " str '" << v->str << "' dword " << v->dword
      << " bytes";
  for (uint8_t b : v->bytes) out << ' ' << int{b};
  return out.str();
}

class RegistryFileTest : public RegistryFolderTest {
 protected:
  // Sorted file names in a folder, used after writes to show that no temporary file was left
  // beside registry.reg.
  std::vector<std::string> Listing(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Each line is put under kKey in a fresh REGEDIT4 file and read back as "V"; a malformed or
// unknown line reads as absent instead of failing. Dword digits need not be eight ("2a" is 42),
// but nine digits overflow 32 bits and are refused; a hex byte takes at most two digits, so "100"
// fails; a trailing backslash continues a hex list across LF or CRLF line ends.
TEST_F(RegistryFileTest, DecodesEachValueType) {
  struct Case {
    std::string line;
    std::optional<RegValue> want;
  } cases[] = {
      {R"("V"="C:\\Games\\x")", Str("C:\\Games\\x")},
      {R"("V"="say \"hi\"")", Str("say \"hi\"")},
      {R"("V"="C:\\")", Str("C:\\")},  // a trailing backslash inside quotes continues nothing
      {R"("V"="")", Str("")},
      {R"("V" = "spaced"  )", Str("spaced")},
      {R"(@="default")", std::nullopt},  // the default value has no name "V"
      {"\"V\"=dword:00010000", Dword(65536)},
      {"\"V\"=DWORD:FFFFFFFF", Dword(0xFFFFFFFF)},
      {"\"V\"=dword:2a", Dword(42)},
      {"\"V\"=hex:01,ff,0A", Bin({1, 255, 10})},
      {"\"V\"=hex:", Bin({})},
      {"\"V\"=hex:01,02,\\\n  03,04", Bin({1, 2, 3, 4})},
      {"\"V\"=hex:01,02,\\\r\n  03,\\\r\n  04\r", Bin({1, 2, 3, 4})},
      {"\"V\"=\"unterminated", std::nullopt},
      {"\"V\"=\"a\" junk", std::nullopt},
      {"\"V\"=dword:123456789", std::nullopt},
      {"\"V\"=dword:", std::nullopt},
      {"\"V\"=dword:12x4", std::nullopt},
      {"\"V\"=hex:1g", std::nullopt},
      {"\"V\"=hex:100", std::nullopt},
      {"\"V\"=hex:01,,02", std::nullopt},
      {"\"V\"=hex(2):41,00", std::nullopt},  // a type the store does not know
      {"\"V\"=Text", std::nullopt},
      {"\"V\"", std::nullopt},
  };
  // A new RegistryFile for each case, so nothing read for one line can carry into the next.
  for (const Case& c : cases) {
    Write("REGEDIT4\n\n[" + kKey + "]\n" + c.line + "\n");
    std::optional<RegValue> got = RegistryFile(path_).Query(kKey, "V");
    EXPECT_TRUE(Same(got, c.want)) << c.line << "\n got " << Show(got);
  }
}

// Key and value names match regardless of case; a header without its closing bracket starts no key
// and also ends the key above it, so "Stray" belongs to neither; a header with no values still
// makes a key; a parent path is not a key without its own header; a missing file has no keys.
TEST_F(RegistryFileTest, FindsKeysAndNamesLikeTheRegistry) {
  Write(
      "REGEDIT4\n\n"
      "; a comment\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
      "\"Only\"=dword:00000001\n"
      "\"Name\"=dword:00000002\n\n"
      "[hkey_local_machine\\SOFTWARE\\velmora\\test]\n"
      "\"Name\"=dword:00000003\n"
      "\"Twice\"=dword:00000004\n"
      "\"TWICE\"=dword:00000005\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Broken\n"
      "\"Stray\"=dword:00000006\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Empty]\n");
  RegistryFile reg(path_);
  EXPECT_TRUE(reg.KeyExists(kKey));
  EXPECT_TRUE(reg.KeyExists("HKEY_LOCAL_MACHINE\\Software\\Empty"));
  EXPECT_FALSE(reg.KeyExists("HKEY_LOCAL_MACHINE\\Software\\Velmora"));
  EXPECT_FALSE(reg.KeyExists("HKEY_LOCAL_MACHINE\\Software\\Broken"));
  EXPECT_TRUE(Same(reg.Query(kKey, "name"), Dword(3)));
  EXPECT_TRUE(Same(reg.Query(kKey, "Twice"), Dword(5)));  // the later line wins
  EXPECT_FALSE(reg.Query(kKey, "Only"));                  // another key's value
  EXPECT_FALSE(reg.Query(kKey, "Stray"));  // under a broken header, not the key above it
  EXPECT_FALSE(RegistryFile(dir_ + "/missing.reg").KeyExists(kKey));
}

// The name holds quotes and a backslash, so Set must escape it and Query must match it escaped and
// in other letter case; each Set replaces the previous value's type under the same name.
TEST_F(RegistryFileTest, SetRoundTripsEveryType) {
  std::vector<uint8_t> big(300);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  const RegValue values[] = {
      Str("C:\\Games\\Rook\\"),
      Str("\"quoted\" \\\\server\\share"),
      Str(""),
      Str("\\"),
      Dword(0),
      Dword(0xDEADBEEF),
      Bin({}),
      Bin({0, 1, 0xFF}),
      Bin(big),
  };
  RegistryFile reg(path_);
  for (const RegValue& v : values) {
    ASSERT_TRUE(reg.Set(kKey, "Value \"x\\y\"", v));
    EXPECT_TRUE(Same(reg.Query(kKey, "value \"X\\Y\""), v)) << Show(v);
  }
}

// The folders on this path do not exist yet, yet CanWrite is true and Set creates them. The
// expected text shows the forms written: LF line ends, values in the order set, dword as eight
// digits, hex bytes in lower case, and backslashes and quotes escaped with a backslash.
TEST_F(RegistryFileTest, SetWritesTheRegeditForms) {
  RegistryFile reg(dir_ + "/new/deeper/registry.reg");
  ASSERT_TRUE(reg.CanWrite());
  ASSERT_TRUE(reg.Set(kKey, "Directory", Str("C:\\Games\\\"x\"")));
  ASSERT_TRUE(reg.Set(kKey, "InWindow", Dword(1)));
  ASSERT_TRUE(reg.Set(kKey, "Config", Bin({1, 0, 0xAB})));
  std::ifstream in(reg.Path(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "REGEDIT4\n\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Test]\n"
            "\"Directory\"=\"C:\\\\Games\\\\\\\"x\\\"\"\n"
            "\"InWindow\"=dword:00000001\n"
            "\"Config\"=hex:01,00,ab\n");
}

// Each case starts from the same text, with CRLF line ends, a comment, a type the store does not
// decode and no final line break, and the whole file is compared after one Set.
TEST_F(RegistryFileTest, SetKeepsEverythingElseByteForByte) {
  const std::string before =
      "REGEDIT4\r\n\r\n"
      "; keep me\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Test]\r\n"
      "\"Directory\"=\"C:\\\\Games\"\r\n"
      "\"Config\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Odd\"=hex(7):41,00,00,00\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Other]\r\n"
      "\"Config\"=dword:00000009";  // no line break at the end
  // Replaces only the first occurrence; each `from` below appears once in `before`. The new
  // InWindow line goes after the hex(7) line, the last value line of the key, ahead of the blank
  // line.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = before;
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    std::string key, name;
    RegValue value;
    std::string after;
  } cases[] = {
      // Replacing a value spread over continuation lines leaves one line in its place.
      {kKey, "config", Bin({5}),
       replaced("\"Config\"=hex:01,02,\\\r\n  03,04\r\n", "\"config\"=hex:05\r\n")},
      // A new value follows the last value of its key.
      {kKey, "InWindow", Dword(1),
       replaced("00,00\r\n", "00,00\r\n\"InWindow\"=dword:00000001\r\n")},
      // The last line had no break: the new value goes on a line of its own.
      {"HKEY_CURRENT_USER\\Other", "New", Str("x"), before + "\r\n\"New\"=\"x\"\r\n"},
      // A new key is appended after a blank line.
      {"HKEY_CURRENT_USER\\Third", "A", Dword(2),
       before + "\r\n\r\n[HKEY_CURRENT_USER\\Third]\r\n\"A\"=dword:00000002\r\n"},
  };
  for (const Case& c : cases) {
    Write(before);
    ASSERT_TRUE(RegistryFile(path_).Set(c.key, c.name, c.value));
    EXPECT_EQ(Read(), c.after) << c.name;
  }
  // Set writes through a temporary file, and that file must be gone once the cases finish.
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"registry.reg"});  // no temporary left
}

// A line break in a value or name, an empty key, an empty path or a folder as the path each make
// Set return false, and the file stays as it was.
TEST_F(RegistryFileTest, RefusesWhatItCannotWriteAndLeavesTheFileAlone) {
  const std::string before = "REGEDIT4\n\n[" + kKey + "]\n\"A\"=dword:00000001\n";
  Write(before);
  RegistryFile reg(path_);
  EXPECT_FALSE(reg.Set(kKey, "A", Str("two\nlines")));
  EXPECT_FALSE(reg.Set(kKey, "A\r", Dword(1)));
  EXPECT_FALSE(reg.Set("", "A", Dword(1)));
  EXPECT_FALSE(RegistryFile("").CanWrite());
  EXPECT_FALSE(RegistryFile(dir_).Set(kKey, "A", Dword(1)));  // a folder, not a file
  EXPECT_EQ(Read(), before);

  // A read-only file; then a writable file in a read-only folder (the rename needs the folder).
  const fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;
  const fs::perms kWritable = fs::perms::owner_all;
  // First a read-only file in a writable folder, then a writable file in a folder that cannot be
  // written to. RunAsOwner drops root so that these bits bind; reading still succeeds in both.
  const std::pair<fs::perms, fs::perms> modes[] = {
      {kWritable, fs::perms::owner_read},
      {kReadOnly, fs::perms::owner_read | fs::perms::owner_write}};
  for (const auto& [dirMode, fileMode] : modes) {
    fs::permissions(path_, fileMode);
    fs::permissions(dir_, dirMode);
    EXPECT_TRUE(RunAsOwner(dir_, [&] {
      RegistryFile r(path_);
      return r.KeyExists(kKey) && !r.CanWrite() && !r.Set(kKey, "A", Dword(2));
    }));
    EXPECT_EQ(Read(), before);
  }
  // A file under a missing subfolder of the read-only folder cannot be written, since the
  // subfolder cannot be made.
  EXPECT_TRUE(RunAsOwner(dir_, [&] { return !RegistryFile(dir_ + "/sub/x.reg").CanWrite(); }));
  // Gives the folder its write permission back before the listing, which checks that the refused
  // writes left no temporary file.
  fs::permissions(dir_, kWritable);
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"registry.reg"});
}

// Four processes, each with its own RegistryFile, set twenty different names under one key; all
// eighty must be present afterwards, so a Set that wrote from a stale read and dropped another
// writer's names fails this test.
TEST_F(RegistryFileTest, ConcurrentWritersLoseNoValue) {
  constexpr int kWriters = 4, kEach = 20;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      RegistryFile reg(path_);
      bool ok = true;
      for (int i = 0; i < kEach; ++i) {
        // Set is listed first, so it runs even after an earlier failure; every name is tried.
        ok = reg.Set(kKey, "W" + std::to_string(w) + "_" + std::to_string(i), Dword(i)) && ok;
      }
      // _exit leaves the child without running the test framework's exit handling a second time.
      _exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryFile reg(path_);
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kEach; ++i) {
      std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
      EXPECT_TRUE(Same(reg.Query(kKey, name), Dword(i))) << name;
    }
  }
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"registry.reg"});
}

// Inputs with unclosed brackets, quotes and continuations, very long runs and pseudo-random noise;
// the two reads are made only to exercise the parser on them, and their results are ignored.
TEST_F(RegistryFileTest, SurvivesGarbage) {
  std::string noise(4096, '\0');
  uint32_t seed = 12345;
  for (char& c : noise) {
    seed = seed * 1103515245u + 12345u;
    c = "[]\"\\=@:,\n\r hexdword0aF;\x01\xff"[(seed >> 16) % 24];
  }
  // About 350,000 bytes of continuation lines, which must still load and accept a Set.
  std::string manyContinuations = "[" + kKey + "]\n\"V\"=hex:01,\\\n";
  for (int i = 0; i < 50000; ++i) manyContinuations += "  02,\\\n";
  const std::string garbage[] = {
      "",
      "[",
      "\"",
      "\"\\",
      "@",
      "[" + kKey,
      "[" + kKey + "]\n\"V\"=hex:01,\\",
      "[" + kKey + "]\n\"V\"=hex:01,\\\n[" + kKey + "]\n",
      std::string("REGEDIT4\n") + std::string(3, '\0') + "[x]\n",
      std::string(200000, 'x'),
      std::string(100000, '['),
      std::string(100000, '\n'),
      "[" + kKey + "]\n\"V\"=hex:" + std::string(100000, ','),
      manyContinuations,
      noise,
  };
  RegistryFile reg(path_);
  for (const std::string& g : garbage) {
    Write(g);
    reg.KeyExists(kKey);
    reg.Query(kKey, "V");
    // Whatever was there, a value that was set can be read back.
    ASSERT_TRUE(reg.Set(kKey, "V", Dword(7))) << g.substr(0, 40);
    EXPECT_TRUE(Same(reg.Query(kKey, "V"), Dword(7))) << g.substr(0, 40);
  }
  // 2u << 20 is 2,097,152 bytes; the inputs above, up to about 350,000 bytes, were loaded and
  // written, so the size limit lies between these two sizes.
  Write(std::string(2u << 20, 'x'));  // beyond any sane size: refused, not loaded
  EXPECT_FALSE(reg.KeyExists(kKey));
  EXPECT_FALSE(reg.Set(kKey, "V", Dword(7)));
}

// RV_REGISTRY_FILE wins when it is set and not empty; an empty one falls through to
// XDG_CONFIG_HOME; a relative XDG_CONFIG_HOME is ignored in favour of HOME plus ".config".
TEST(RegistryDefaultPath, FollowsTheEnvironment) {
  const char* names[] = {"RV_REGISTRY_FILE", "XDG_CONFIG_HOME", "HOME"};
  // The three variables are saved here and restored at the end, so later tests see the environment
  // they started with.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  }
  struct Case {
    const char *file, *xdg, *home, *want;
  } cases[] = {
      {"/x/reg.reg", "/cfg", "/home/a", "/x/reg.reg"},
      {"", "/cfg", "/home/a", "/cfg/velmora/registry.reg"},
      {nullptr, "relative", "/home/a", "/home/a/.config/velmora/registry.reg"},
      {nullptr, nullptr, "/home/a", "/home/a/.config/velmora/registry.reg"},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.file, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(host::DefaultRegistryPath(), c.want);
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
