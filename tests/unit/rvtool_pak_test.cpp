// rvtool pak: archives it makes read back byte for byte in the engine; bad input ends with code 1.
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io_fixture.h"
#include "pak_samples.h"

namespace {

namespace fs = std::filesystem;

class RvtoolPakTest : public IoTest {
 protected:
  // Creates any parent folders, writes the bytes (an empty vector gives an empty file), and
  // returns the path in single quotes, ready for the command line.
  std::string Put(const std::string& leaf, const std::vector<uint8_t>& bytes) const {
    fs::create_directories((dir_ / leaf).parent_path());
    std::ofstream(dir_ / leaf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return "'" + (dir_ / leaf).string() + "'";
  }
};

TEST_F(RvtoolPakTest, CreateThenTheEngineReadsEveryByte) {
  std::string files;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> expected;
  uint32_t seed = 1;
  // Seeds 1 to 4 give sizes of 997, 1994, 2991 and 3988 bytes. The fifth file, music.pms, is
  // 200000 bytes. Mixed-case leaf names are expected back as upper-case member names.
  for (const char* leaf : {"global.ics", "Inv_M.bm", "SC001.CCG", "one", "music.pms"}) {
    std::vector<uint8_t> data = paksamples::Bytes(seed == 5 ? 200000 : seed * 997, seed);
    ++seed;
    files += " " + Put(std::string("in/") + leaf, data);
    std::string upper = leaf;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    expected.push_back({upper, data});
  }
  // --as gives the following file its member name. The one-byte file x.y is stored as RENAMED.DAT.
  files += " --as RENAMED.DAT " + Put("in/x.y", {42});
  expected.push_back({"RENAMED.DAT", {42}});
  std::string archive = (dir_ / "OUT.PAK").string();
  ToolRun create = Tool("pak create '" + archive + "'" + files);
  ASSERT_EQ(create.status, 0) << create.err;

  int pak = OpenPak(archive.c_str());
  ASSERT_GE(pak, 0);
  std::string listing;
  for (const auto& [name, data] : expected) {
    // The buffer has one spare byte, dropped before comparing, so dest is compared with data at
    // the member's exact size. LoadPakFile returns 0 on success.
    std::vector<uint8_t> dest(data.size() + 1, 0xEE);
    ASSERT_EQ(LoadPakFile(pak, name.c_str(), dest.data(), 0), 0) << name;
    dest.pop_back();
    EXPECT_EQ(dest, data) << name;
    // The expected listing uses the offsets the engine reads. pak list must print name, size and
    // offset, one member per line, in the order the files were given to create.
    const PakMember& m = pakMembers[OpenPakFile(pak, name.c_str())];
    listing +=
        name + " " + std::to_string(data.size()) + " " + std::to_string(m.entry.offset) + "\n";
  }
  EXPECT_TRUE(b().DialogTranscript().empty());

  ToolRun list = Tool("pak list '" + archive + "'");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, listing);
  ToolRun verify = Tool("pak verify '" + archive + "'");
  EXPECT_EQ(verify.status, 0) << verify.err;
  ToolRun extract = Tool("pak extract '" + archive + "' '" + (dir_ / "out").string() + "'");
  ASSERT_EQ(extract.status, 0) << extract.err;
  for (const auto& [name, data] : expected)
    EXPECT_EQ(Slurp(dir_ / "out" / name), std::string(data.begin(), data.end())) << name;
  // A trailing member name limits extract to that member. The folder then holds ONE and nothing
  // else.
  ToolRun some = Tool("pak extract '" + archive + "' '" + (dir_ / "some").string() + "' one");
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "some"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(dir_ / "some" / "ONE"));
}

TEST_F(RvtoolPakTest, BadInputEndsWithOneLineAndCodeOne) {
  std::string text = Put("a.txt", {'h', 'i'});
  std::string empty = Put("empty", {});
  // Each case pairs a command line with text its single stderr line must contain.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"pak", "missing action"},
      {"pak unpack x", "unknown action"},
      {"pak create " + Put("o1.pak", {}), "create needs"},
      {"pak create '" + (dir_ / "o2.pak").string() + "' --as lower.txt " + text, "not upper case"},
      {"pak create '" + (dir_ / "o3.pak").string() + "' " + text + " " + text, "used twice"},
      {"pak create '" + (dir_ / "o4.pak").string() + "' " + empty, "is empty"},
      {"pak create '" + (dir_ / "o5.pak").string() + "' '" + (dir_ / "nofile").string() + "'",
       "cannot be read"},
      {"pak create '" + (dir_ / "o6.pak").string() + "' --as " + std::string(260, 'L') + " " + text,
       "longer than 259"},
      {"pak list " + text, "shorter than the 16-byte header"},
      {"pak list '" + dir_.string() + "'", "is a folder"},
      {"pak verify", "exactly one ARCHIVE"},
  };
  std::string good = Put("good.pak", paksamples::Archive(paksamples::GoodItems()));
  cases.push_back(
      {"pak extract " + good + " '" + (dir_ / "x").string() + "' NOPE.BIN", "no member NOPE.BIN"});
  // A member whose name climbs out of the folder it is extracted to.
  std::vector<uint8_t> climbing = paksamples::Archive({{"XX.PWN", {1, 2, 3}}});
  // Bytes 28 to 30 replace "XX." in the member name, giving ../PWN. Extracting it into deep would
  // land at dir_/PWN, which the end of the test checks is absent.
  climbing[28] = '.';
  climbing[29] = '.';
  climbing[30] = '/';
  std::string climber = Put("climb.pak", climbing);
  cases.push_back(
      {"pak extract " + climber + " '" + (dir_ / "deep").string() + "'", "not a flat file name"});
  cases.push_back({"pak verify " + climber, "not a flat file name"});
  std::vector<uint8_t> zero = paksamples::Archive({{"Z", {1}}});
  // Writes zero as a 32-bit value at byte 20, and verify reports this as a member of size 0.
  paksamples::Put32(zero, 20, 0);
  cases.push_back({"pak verify " + Put("zero.pak", zero), "size 0"});
  int i = 0;
  // Every sample archive is tried with list, verify and extract. Each must fail with the text for
  // the check it breaks.
  for (const paksamples::Hostile& h : paksamples::HostileArchives()) {
    std::string file = Put("hostile" + std::to_string(i++) + ".pak", h.bytes);
    for (const char* action : {"list", "verify"})
      cases.push_back({std::string("pak ") + action + " " + file, PakCheckText(h.check)});
    cases.push_back(
        {"pak extract " + file + " '" + (dir_ / "h").string() + "'", PakCheckText(h.check)});
  }
  // Every case must end with code 1 and exactly one stderr line, starting with "rvtool pak: " and
  // containing the expected text.
  for (const auto& [args, message] : cases) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err.rfind("rvtool pak: ", 0), 0u) << args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << "\n" << r.err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "PWN")) << "nothing was written outside the folder";
  // The create with a lower-case --as name leaves no archive behind.
  EXPECT_FALSE(fs::exists(dir_ / "o2.pak"));
}

TEST_F(RvtoolPakTest, HelpForEveryForm) {
  // -h works like --help. The usage goes to stdout with code 0, and stderr stays empty.
  for (const char* args : {"--help", "pak --help", "pak create --help", "pak list -h"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_NE(r.out.find("usage: rvtool"), std::string::npos) << args;
    EXPECT_TRUE(r.err.empty()) << args;
  }
}

}  // namespace
