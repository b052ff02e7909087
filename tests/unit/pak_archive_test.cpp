// PAK archives: the format's reader and writer, hostile archives, the archive and member tables.
#include "resources/pak_archive.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io_fixture.h"
#include "pak_samples.h"

namespace {

using paksamples::Archive;
using paksamples::Bytes;

// Every call of Record in order, as its code and the name it got.
std::vector<std::pair<int, std::string>> calls;
int retries = 0;

// Answers retries-- > 0: with retries at 1 the first call says retry and leaves 0, the next says
// give up and leaves -1.
bool Record(int8_t code, const char* name) {
  calls.push_back({code, name});
  return retries-- > 0;
}

class PakTest : public IoTest {
 protected:
  // Calls and retries are shared by all tests here, so each test starts with none.
  void SetUp() override {
    IoTest::SetUp();
    calls.clear();
    retries = 0;
  }
  // The good sample archive, opened with the recording handler.
  int OpenGood() {
    // Writes GOOD.PAK anew on each call and opens it, so repeated calls take further archive
    // slots.
    std::string name = Write("GOOD.PAK", Archive(paksamples::GoodItems()));
    return OpenPak(name.c_str(), Record);
  }
};

TEST(PakFormat, WriterAndReaderAgree) {
  std::vector<PakItem> items = paksamples::GoodItems();
  std::vector<uint8_t> bytes = Archive(items);
  PakDirectory dir;
  ASSERT_EQ(ParsePakDirectory(bytes.data(), bytes.size(), dir), PakCheck::Ok);
  // Four magic bytes ending in a zero, the entry count 6 at offset 4, then zeros to 16 bytes.
  EXPECT_EQ(std::memcmp(dir.header, "PAK\0\x06\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  ASSERT_EQ(dir.entries.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const PakEntry& e = dir.entries[i];
    EXPECT_EQ(std::string(e.name), items[i].name);
    // The stored length counts the closing zero: "A" is 2.
    EXPECT_EQ(e.nameLength, items[i].name.size() + 1);
    ASSERT_EQ(e.size, items[i].data.size());
    EXPECT_TRUE(std::equal(items[i].data.begin(), items[i].data.end(), bytes.begin() + e.offset))
        << e.name;
  }
}

TEST(PakFormat, WriterRefusesWhatTheGameCannotRead) {
  const struct {
    std::vector<PakItem> items;
    const char* error;
  } cases[] = {
      {{{"lower.txt", {1}}}, "member name 'lower.txt': not upper case"},
      {{{"", {1}}}, "member name '': an empty name"},
      {{{std::string(260, 'N'), {1}}}, "longer than 259 characters"},
      {{{"SUB/FILE", {1}}}, "not a flat file name"},
      {{{"..", {1}}}, "not a flat file name"},
      {{{"A", {1}}, {"A", {2}}}, "member name 'A' is used twice"},
      {{{"EMPTY", {}}}, "member 'EMPTY' is empty (a member holds at least one byte)"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(WritePak(c.items, out, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::vector<uint8_t> out;
  std::string error;
  // 259 characters plus the zero make 260, the longest name the writer takes.
  EXPECT_TRUE(WritePak({{std::string(259, 'N'), {1}}}, out, error)) << error;
}

TEST_F(PakTest, HostileArchivesAreRefused) {
  for (const paksamples::Hostile& h : paksamples::HostileArchives()) {
    PakDirectory dir;
    EXPECT_EQ(ParsePakDirectory(h.bytes.data(), h.bytes.size(), dir), h.check) << h.what;
    std::string name = Write("HOSTILE.PAK", h.bytes);
    calls.clear();
    // OpenPak returns kReadError, yet asks the handler once with kPakOpenError and the path.
    EXPECT_EQ(OpenPak(name.c_str(), Record), kReadError) << h.what;
    ASSERT_EQ(calls.size(), 1u) << h.what;
    EXPECT_EQ(calls[0], (std::pair<int, std::string>{kPakOpenError, name})) << h.what;
    // No archive slot keeps a descriptor after a refused open.
    for (const PakArchive& a : pakArchives) EXPECT_EQ(a.descriptor, -1) << h.what;
  }
  calls.clear();
  // A missing file returns kPakOpenError itself, after one handler call.
  EXPECT_EQ(OpenPak(Path("MISSING.PAK").c_str(), Record), kPakOpenError);
  EXPECT_EQ(calls.size(), 1u);
}

using PakDeathTest = PakTest;

// Without a handler OpenPak shows a box; the queued Retry answers the first, the second is
// answered Cancel, and the process exits with 1.
TEST_F(PakDeathTest, BadMagicShowsTheOpenPakErrorBoxUntilCancel) {
  std::vector<uint8_t> bytes = Archive(paksamples::GoodItems());
  // The fourth magic byte must be zero.
  bytes[3] = 1;
  std::string name = Write("BAD.PAK", bytes);
  EXPECT_EXIT(
      {
        ReportOpenOnExit();
        b().QueueAnswer(host::kIdRetry);
        OpenPak(name.c_str());
      },
      ::testing::ExitedWithCode(1),
      "Open Pak Error!  < <<    \n \nFile: [^\n]*BAD.PAK -> Retry\n[^\n]*Open Pak Error![^\n]*"
      "\n \nFile: [^\n]*BAD.PAK -> Cancel");
}

TEST_F(PakTest, MembersRoundTripAndLookUpInUpperCase) {
  int pak = OpenGood();
  ASSERT_EQ(pak, 0);
  for (const PakItem& item : paksamples::GoodItems()) {
    // Eight spare bytes of 0xEE show whether a load writes past the member.
    std::vector<uint8_t> dest(item.data.size() + 8, 0xEE);
    EXPECT_EQ(PakFileSize(pak, item.name.c_str()), static_cast<int32_t>(item.data.size()));
    EXPECT_EQ(LoadPakFile(pak, item.name.c_str(), dest.data(), 0), 0) << item.name;
    EXPECT_TRUE(std::equal(item.data.begin(), item.data.end(), dest.begin())) << item.name;
    EXPECT_EQ(dest[item.data.size()], 0xEE) << item.name;
  }
  const char request[] = "global.Ics";
  EXPECT_EQ(PakFileExists(pak, request), 1);
  // Lookup upper-cases a copy of the request: "global.Ics" finds GLOBAL.ICS.
  int m = OpenPakFile(pak, request);
  EXPECT_GE(m, 0);
  EXPECT_STREQ(request, "global.Ics") << "the caller's text is not changed";
  EXPECT_STREQ(pakMembers[m].entry.name, "GLOBAL.ICS");
  EXPECT_EQ(PakFileExists(pak, "NOPE"), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(b().DialogTranscript().empty());
}

TEST_F(PakTest, LoadPakFileNeverWritesPastMax) {
  int pak = OpenGood();
  const std::vector<uint8_t> data = Bytes(140000, 5);
  for (uint32_t max : {0u, 140000u, 200000u, 1u, 65536u, 70000u}) {
    std::vector<uint8_t> dest(150000, 0xEE);
    EXPECT_EQ(LoadPakFile(pak, "MUSIC.PMS", dest.data(), max), 0) << max;
    // A max of 0 or above the member size copies the whole member; any other copies exactly max
    // bytes, e.g. 70000 of 140000, leaving dest[70000] at 0xEE.
    size_t n = (max == 0 || max > data.size()) ? data.size() : max;
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + static_cast<long>(n), dest.begin())) << max;
    EXPECT_EQ(dest[n], 0xEE) << max;
  }
}

TEST_F(PakTest, MembersThatCannotBeFound) {
  std::vector<PakItem> items = {{"GLOBAL.ICS", {1, 2}}, {"LOWER.BM", {3}}, {"ZERO", {4}}};
  std::vector<uint8_t> bytes = Archive(items);
  // 16 header bytes plus the first entry's 12 field bytes and 11 of "GLOBAL.ICS" with its zero put
  // the second entry at 39, its name at 51.
  size_t lower = 16 + 12 + 11 + 12;                        // the second entry's name
  bytes[lower + 1] = 'o';                                  // "LoWER.BM"
  // The second entry's 12 bytes and 9 of "LOWER.BM" put the third entry at 60 and its size field,
  // after the offset, at 64.
  paksamples::Put32(bytes, 16 + 12 + 11 + 12 + 9 + 4, 0);  // the third entry's size
  std::string name = Write("T.PAK", bytes);
  int pak = OpenPak(name.c_str(), Record);
  ASSERT_GE(pak, 0);
  // PakFileExists asks the handler nothing; the three calls expected below come from the other
  // functions.
  EXPECT_EQ(PakFileExists(pak, "LoWER.BM"), 0)
      << "an entry with a lower-case letter is never found";
  EXPECT_EQ(PakFileExists(pak, "ZERO"), 0) << "a member of size 0 is no member";
  EXPECT_EQ(OpenPakFile(pak, "zero"), kOpenError);
  EXPECT_EQ(PakFileSize(pak, "LoWER.BM"), kPakOpenError);
  EXPECT_EQ(LoadPakFile(pak, "absent", nullptr, 0), kPakOpenError);
  // Names are reported upper-cased; PakFileSize and LoadPakFile return kPakOpenError though the
  // handler gets kOpenError.
  const std::vector<std::pair<int, std::string>> expected = {
      {kOpenError, "ZERO"}, {kOpenError, "LOWER.BM"}, {kOpenError, "ABSENT"}};
  EXPECT_EQ(calls, expected);
}

TEST_F(PakTest, ReadsAreCutAtTheMemberEnd) {
  int pak =
      OpenPak(Write("T.PAK", Archive({{"A", Bytes(10, 1)}, {"B", Bytes(20, 2)}})).c_str(), Record);
  int a = OpenPakFile(pak, "A");
  int bm = OpenPakFile(pak, "B");
  std::vector<uint8_t> dest(16, 0xEE);
  ASSERT_EQ(ReadPakFile(a, dest.data(), 4), 0);
  ASSERT_EQ(ReadPakFile(bm, nullptr, 0), 0) << "no cursor yet, but nothing to store";
  std::vector<uint8_t> bDest(20);
  ASSERT_EQ(ReadPakFile(bm, bDest.data(), 20), 0) << "another member moves the shared descriptor";
  EXPECT_EQ(bDest, Bytes(20, 2));
  // A null destination keeps storing where A's last read stopped, dest+4; of 12 bytes asked only
  // the 6 left are stored, and the call still returns 0.
  ASSERT_EQ(ReadPakFile(a, nullptr, 12), 0) << "continues at the cursor, cut after 6 bytes";
  std::vector<uint8_t> expected = Bytes(10, 1);
  expected.resize(16, 0xEE);
  EXPECT_EQ(dest, expected);
  EXPECT_TRUE(calls.empty());
  // Only a read starting at the member's end is end of data, reported with the member's name.
  EXPECT_EQ(ReadPakFile(a, dest.data(), 1), kEndOfData);
  EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{kEndOfData, "A"}}));
}

TEST_F(PakTest, FaultsAskTheArchivesHandlerAndRetryFromAFreshSeek) {
  int pak = OpenGood();
  const std::vector<uint8_t> data = Bytes(140000, 5);
  uint8_t scratch;
  // Another member's read moves the shared descriptor, so that the next read must seek.
  auto moveDescriptor = [&] { ASSERT_EQ(LoadPakFile(pak, "A", &scratch, 0), 0); };
  for (auto [fault, code] : {std::pair{host::FileFault::Read, kReadError},
                             std::pair{host::FileFault::Seek, kSeekError}}) {
    calls.clear();
    int m = OpenPakFile(pak, "MUSIC.PMS");
    std::vector<uint8_t> dest(1000);
    ASSERT_EQ(ReadPakFile(m, dest.data(), 500), 0);
    moveDescriptor();
    // One fault and one retry allowed: the handler is asked once, says retry, and the read repeats
    // from a fresh seek, storing bytes 500 to 999 after the first 500.
    host::InjectFileFault(fault, 1);
    retries = 1;
    ASSERT_EQ(ReadPakFile(m, nullptr, 500), 0);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, dest.begin()));
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{code, "MUSIC.PMS"}}));
    moveDescriptor();
    host::InjectFileFault(fault, 1);
    // retries is now 0, so the handler gives up and the fault's code comes back.
    EXPECT_EQ(ReadPakFile(m, dest.data(), 10), code) << "given up";
    // A failed read leaves the member's position where it was.
    EXPECT_EQ(pakMembers[m].position, 1000u);
    host::ClearFileFaults();
    // Frees the member slot before the next fault kind.
    ClosePakFile(m);
  }
}

TEST_F(PakTest, TableLimitsAndBadHandles) {
  // Handle errors go to this global handler with the function's name.
  pakErrorHandler = Record;
  int pak = OpenGood();
  // kPakMembers opens of one member fill the member table; one more is a handle error.
  for (int i = 0; i < kPakMembers; ++i) ASSERT_EQ(OpenPakFile(pak, "A"), i);
  EXPECT_EQ(OpenPakFile(pak, "A"), kHandleError);
  std::vector<std::pair<int, std::string>> expected = {{kHandleError, "OpenPakFile"}};
  EXPECT_EQ(calls, expected);
  calls.clear();
  // Slot 0 is taken; filling the rest makes the next open fail with kPakOpenError.
  for (int i = 1; i < kPakArchives; ++i) ASSERT_EQ(OpenGood(), i);
  EXPECT_EQ(OpenGood(), kPakOpenError) << "an eleventh archive";
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, kPakOpenError);
  calls.clear();
  // Frees slot 3, so the cases meet a closed archive as well as out-of-range handles.
  ASSERT_EQ(ClosePak(3), 0);

  const std::pair<std::function<int()>, const char*> cases[] = {
      {[] { return OpenPakFile(-1, "A"); }, "OpenPakFile"},
      {[] { return OpenPakFile(3, "A"); }, "OpenPakFile"},
      {[] { return PakFileExists(10, "A"); }, "OpenPakFile"},
      {[] { return ReadPakFile(100, nullptr, 1); }, "ReadPakFile"},
      {[] { return ReadPakFile(-1, nullptr, 1); }, "ReadPakFile"},
      {[] { return ClosePakFile(100); }, "ClosePakFile"},
      {[] { return ClosePakFile(-7); }, "ClosePakFile"},
      {[] { return ClosePak(10); }, "ClosePak"},
      {[] { return ClosePak(-1); }, "ClosePak"},
  };
  for (const auto& [operation, function] : cases) {
    calls.clear();
    // PakFileExists reports its bad handle as OpenPakFile.
    EXPECT_EQ(operation(), kHandleError) << function;
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{kHandleError, function}}));
  }
  calls.clear();
  // Closing a closed slot fails without asking the handler, unlike opening a member in it.
  EXPECT_EQ(ClosePak(3), kHandleError) << "a closed slot asks nothing";
  EXPECT_TRUE(calls.empty());
}

TEST_F(PakTest, ClosePakFreesItsMembers) {
  int first = OpenGood();
  int second = OpenGood();
  int a = OpenPakFile(first, "A");
  int other = OpenPakFile(second, "A");
  int c = OpenPakFile(first, "GLOBAL.ICS");
  ASSERT_EQ(ClosePak(first), 0);
  // A size of 0 marks a free member slot.
  EXPECT_EQ(pakMembers[a].entry.size, 0u);
  EXPECT_EQ(pakMembers[c].entry.size, 0u);
  EXPECT_NE(pakMembers[other].entry.size, 0u) << "another archive's member stays open";
  EXPECT_EQ(OpenPakFile(second, "A"), a) << "the freed slot is taken again";
  pakErrorHandler = Record;
  // c's slot was freed, so reading through it is a handle error.
  EXPECT_EQ(ReadPakFile(c, nullptr, 1), kHandleError);
  EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{kHandleError, "ReadPakFile"}}));
}

TEST_F(PakTest, EndOfDataShowsTheEofBox) {
  int pak = OpenPak(Write("E.PAK", Archive({{"ONE", {7}}})).c_str());
  int m = OpenPakFile(pak, "ONE");
  uint8_t byte = 0;
  ASSERT_EQ(ReadPakFile(m, &byte, 1), 0);
  EXPECT_EQ(byte, 7);
  b().QueueAnswer(host::kIdOk);
  // With no handler given to OpenPak, end of data shows an EOF box, answered with the queued OK.
  EXPECT_EQ(ReadPakFile(m, &byte, 1), kEndOfData);
  EXPECT_EQ(b().DialogTranscript().back(),
            "[Rook Vantell: I/O Error]     >> > EOF Error!  < <<    \n \nFile: ONE -> OK");
}

}  // namespace
