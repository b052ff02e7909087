// The file layer: the open-file table, reads and formatted text, the error boxes and answers.
#include "resources/file_layer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "io_fixture.h"

namespace {

namespace fs = std::filesystem;

// A handler that records what it was asked and answers Retry a set number of times.
struct Recorder {
  // Each handler call is appended in order as the error code paired with the name the layer
  // passed, so a test can check both how many boxes were raised and what each one was about.
  std::vector<std::pair<int, std::string>> calls;
  // Counts the Retry answers still to give; every call decrements it, so with 1 the first call
  // retries and any later call gives up.
  int retries = 0;
  // Runs inside the handler before it answers, so a test can change the layer's state between the
  // failure and the retry the answer triggers.
  std::function<void()> onCall;
};
// Global because the handler is a plain function with no context argument; SetUp replaces it with
// a fresh value before each test.
Recorder recorder;

// The return value is the answer: true asks the layer to retry, false gives up. The post-decrement
// tests the old value: with retries 1 the first call returns true and leaves 0, and the next
// returns false.
bool Record(int8_t code, const char* name) {
  recorder.calls.push_back({code, name});
  if (recorder.onCall) recorder.onCall();
  return recorder.retries-- > 0;
}

// Builds the transcript line the headless host records for a system box: the fixed title, the head
// between the arrow marks, a blank line, the name line, then the pressed button after " -> ".
std::string Box(const std::string& head, const std::string& name, const std::string& answer) {
  return "[Rook Vantell: I/O Error]     >> > " + head + "  < <<    \n \n" + name + " -> " + answer;
}

class FileLayerTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    // Without this, retries and an onCall hook left over from an earlier test would answer this
    // test's boxes.
    recorder = Recorder();
  }
  // The i / 251 term shifts the sequence once every 251 bytes, so the bytes do not repeat every
  // 256 and data copied from the wrong offset shows up. For example, byte 1 is 7, and byte 251 is
  // (1757 + 1) & 0xFF = 222.
  static std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
  }
};

using FileLayerDeathTest = FileLayerTest;

// Every slot is filled with the same file, and a single Retry is queued. The second box finds no
// queued answer and is answered Cancel, which ends the program with code 1. The expected report
// counts no files left open even though every slot was in use.
TEST_F(FileLayerDeathTest, EleventhFileAsksAgainOnRetryAndCancelEndsTheProgram) {
  EXPECT_EXIT(
      {
        ReportOpenOnExit();
        std::string name = Write("f.txt", "x");
        for (int i = 0; i < kOpenFiles; ++i) OpenFile(name.c_str(), "rb");
        b().QueueAnswer(host::kIdRetry);
        OpenFile(Path("ELEVENTH.TXT").c_str(), "rb");
      },
      ::testing::ExitedWithCode(1),
      "Open File Error!  < <<    \n \nFile: [^\n]*ELEVENTH.TXT -> Retry\n"
      "[^\n]*Open File Error![^\n]*\n \nFile: [^\n]*ELEVENTH.TXT -> Cancel\n"
      "left open: 0 files, 0 archives; quit 1");
}

TEST_F(FileLayerTest, RetryLooksForAFreeSlotAgain) {
  std::string name = Write("f.txt", "x");
  // Handles are the slot indexes, given out from 0 upward, so the i-th open of a fresh table
  // returns i.
  for (int i = 0; i < kOpenFiles; ++i) ASSERT_EQ(OpenFile(name.c_str(), "rb"), i);
  SetFileErrorHandler(Record);
  recorder.retries = 1;
  // Freeing slot 3 while the box is up means the retry finds exactly that slot free, so the open
  // succeeds on the second attempt.
  recorder.onCall = [] { CloseFile(3); };
  EXPECT_EQ(OpenFile(name.c_str(), "rb"), 3);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], (std::pair<int, std::string>{kOpenError, name}));
  // A fresh Recorder has 0 retries, so the handler gives up on its first call and the missing file
  // returns kOpenError with no retry.
  recorder = Recorder();
  EXPECT_EQ(OpenFile(Path("missing").c_str(), "rb"), kOpenError) << "given up";
}

TEST_F(FileLayerTest, BadHandlesNameTheOperation) {
  char buf[4];
  int value;
  const std::pair<std::function<int()>, const char*> cases[] = {
      {[] { return CloseFile(4); }, "CloseFile"},
      {[&] { return ReadFile(-1, buf, 4); }, "ReadFile"},
      {[&] { return ReadText(10, "%d", &value); }, "ReadText"},
      {[] { return WriteText(99, "%d", 1); }, "WriteText"},
      {[] { return SeekFile(0, 0, kFromStart); }, "SeekFile"},
      {[] { return EndOfFile(-5); }, "End Of File"},
  };
  // The handles cover a slot never opened, negative values, and values past the table. Each box
  // names the failing function; EndOfFile's box shows it as "End Of File".
  for (const auto& [operation, function] : cases) {
    // Handle errors offer OK rather than Retry, so one OK answer is queued for each case.
    b().QueueAnswer(host::kIdOk);
    EXPECT_EQ(operation(), kHandleError) << function;
    ASSERT_FALSE(b().DialogTranscript().empty());
    EXPECT_EQ(b().DialogTranscript().back(),
              Box("Handle Error!", std::string("In Function: ") + function, "OK"));
  }
  // Both counters are back at 0, so each box's pause of the clock and deactivation of input was
  // undone once it closed.
  EXPECT_EQ(frameClock.paused, 0u) << "the clock runs again after the box";
  EXPECT_EQ(input.deactivated, 0u) << "input is back after the box";
}

TEST_F(FileLayerTest, LoadFileNeverWritesPastMax) {
  const std::string content = Pattern(150000);  // three pieces
  std::string name = Write("big.bin", content);
  const struct {
    uint32_t max;
    size_t written;
  } cases[] = {{0, 150000}, {200000, 150000}, {150000, 150000}, {1000, 1000}, {65537, 65537}};
  for (const auto& c : cases) {
    // The '#' fill makes the byte just past the expected end show any overrun.
    std::vector<char> dest(160000, '#');
    EXPECT_EQ(LoadFile(name.c_str(), dest.data(), c.max), 150000) << c.max;
    EXPECT_EQ(std::string(dest.data(), c.written), content.substr(0, c.written)) << c.max;
    EXPECT_EQ(dest[c.written], '#') << "max " << c.max << " overran";
  }
  // No slot may stay in use after LoadFile returns, whatever max was.
  for (const PlainFile& f : openFiles) EXPECT_EQ(f.inUse, 0u) << "LoadFile closes its file";
  SetFileErrorHandler(Record);
  // The open fails before anything is copied, so the null destination is never touched and the
  // handler turns the failure into kOpenError.
  EXPECT_EQ(LoadFile(Path("nothing").c_str(), nullptr, 0), kOpenError);
}

TEST_F(FileLayerTest, ReadTextConversions) {
  std::string name = Write("t.txt",
                           "12 ab 2.5 ff\n"
                           "skipped line\n"
                           "-7 fffffffe the rest\n"
                           "Z word 99\n");
  int h = OpenFile(name.c_str(), "r");
  ASSERT_GE(h, 0);
  int d = 0;
  char s[kTextLine] = {};
  float f = 0;
  unsigned x = 0;
  struct {
    // The guard sits right after a 32-bit value, so a conversion that stored 64 bits would
    // overwrite 0x55555555.
    int32_t value = 0, guard = 0x55555555;
  } ld, lx;
  char rest[kTextLine] = {};
  // %S reads a word and %X a hex number. Each \n in the format skips past the next line feed: the
  // first ends line one and the second swallows "skipped line".
  EXPECT_EQ(ReadText(h, "%d %S %f %X\n\n", &d, s, &f, &x), 0);
  EXPECT_EQ(d, 12);
  EXPECT_STREQ(s, "ab");
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(x, 0xFFu);
  // %q consumes no argument, so the pointers pass to %ld, %lX and %ls in that order.
  EXPECT_EQ(ReadText(h, "%ld%q %lX%ls", &ld.value, &lx.value, rest), 0) << "%q is skipped";
  EXPECT_EQ(ld.value, -7);
  EXPECT_EQ(static_cast<uint32_t>(lx.value), 0xFFFFFFFEu);
  EXPECT_EQ(ld.guard, 0x55555555) << "%ld stores 32 bits";
  EXPECT_EQ(lx.guard, 0x55555555) << "%lx stores 32 bits";
  EXPECT_STREQ(rest, " the rest\n") << "%ls takes the rest of the line and its line feed";
  char c = 0;
  char word[5] = {};
  // %c takes 'Z' with no skipping. %4s then skips the blank and stops after four letters, which
  // leaves room for the terminator in word[5].
  EXPECT_EQ(ReadText(h, "%c%4s", &c, word), 0);
  EXPECT_EQ(c, 'Z');
  EXPECT_STREQ(word, "word");
  EXPECT_TRUE(b().DialogTranscript().empty());

  b().QueueAnswer(host::kIdOk);
  // The first %d takes 99. The second finds only the end of the data, and within a call that
  // counts as a format error, not EOF.
  EXPECT_EQ(ReadText(h, "%d%d", &d, &d), kFormatError) << "99 and then nothing";
  EXPECT_EQ(b().DialogTranscript().back(), Box("Format Data Error!", "File: " + name, "OK"));
  b().QueueAnswer(host::kIdOk);
  // Only a call that starts at the end reports kEndOfData, with its own "EOF Error!" box.
  EXPECT_EQ(ReadText(h, "%d", &d), kEndOfData);
  EXPECT_EQ(b().DialogTranscript().back(), Box("EOF Error!", "File: " + name, "OK"));
  EXPECT_EQ(EndOfFile(h), 1);
}

TEST_F(FileLayerTest, ReadTextRefusesLettersForNumbersAndBoundsWords) {
  std::string longWord(2 * kTextLine, 'w');
  std::string name = Write("t.txt", "letters\n" + longWord + "\n");
  int h = OpenFile(name.c_str(), "r");
  int d = 7;
  b().QueueAnswer(host::kIdOk);
  // A failed number conversion leaves its destination unchanged.
  EXPECT_EQ(ReadText(h, "%d", &d), kFormatError);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(b().DialogTranscript().back(), Box("Format Data Error!", "File: " + name, "OK"));
  struct {
    char text[kTextLine];
    char guard[16];
  } dest;
  std::memset(dest.guard, 'G', sizeof dest.guard);
  // The leading \n skips the rest of the "letters" line. %s with no width then stores at most
  // kTextLine - 1 letters and the terminator.
  ASSERT_EQ(ReadText(h, "\n%s", dest.text), 0);
  EXPECT_EQ(std::strlen(dest.text), static_cast<size_t>(kTextLine - 1));
  EXPECT_EQ(dest.guard[0], 'G') << "a word without a width fills at most kTextLine bytes";
}

TEST_F(FileLayerTest, InjectedFaultsAreRetried) {
  const std::string content = Pattern(5000);
  std::string name = Write("data.bin", content);
  const struct {
    host::FileFault fault;
    const char* head;
    // A null operation means the fault is aimed at the OpenFile call itself.
    std::function<void(int)> operation;  // on an open handle (or -1 for the open itself)
  } cases[] = {
      {host::FileFault::Open, "Open File Error!", nullptr},
      {host::FileFault::Read, "Read Error!",
       [&](int h) {
         std::string got(3000, '\0');
         ASSERT_EQ(SeekFile(h, 1000, kFromStart), 0);
         EXPECT_EQ(ReadFile(h, got.data(), 3000), 0);
         // After the retried read, the buffer holds bytes 1000 to 3999, so the retry restarts at
         // the offset the failed read began from.
         EXPECT_EQ(got, content.substr(1000, 3000)) << "a retry starts where the read began";
       }},
      {host::FileFault::Seek, "Seek Error!",
       [&](int h) {
         char got = 0;
         EXPECT_EQ(SeekFile(h, -2, kFromEnd), 0);
         EXPECT_EQ(ReadFile(h, &got, 1), 0);
         // Seeking -2 from the end of the 5000-byte file gives offset 4998.
         EXPECT_EQ(got, content[4998]);
       }},
      {host::FileFault::Close, "Close Error!", [](int h) { EXPECT_EQ(CloseFile(h), 0); }},
  };
  for (const auto& c : cases) {
    size_t boxes = b().DialogTranscript().size();
    b().QueueAnswer(host::kIdRetry);
    // The open fault must be armed before OpenFile; the other faults are armed after it, so they
    // hit the operation and not the open.
    if (!c.operation) host::InjectFileFault(c.fault, 1);
    int h = OpenFile(name.c_str(), "rb");
    ASSERT_GE(h, 0) << c.head;
    if (c.operation) {
      host::InjectFileFault(c.fault, 1);
      c.operation(h);
    }
    // Exactly one box per case: a single injected fault followed by one Retry answer.
    ASSERT_EQ(b().DialogTranscript().size(), boxes + 1) << c.head;
    EXPECT_EQ(b().DialogTranscript().back(), Box(c.head, "File: " + name, "Retry"));
    // Frees every slot, including any the case left open, so the next case starts from a full
    // table.
    CloseAllFiles();
  }
}

TEST_F(FileLayerTest, WriteTextRetriesTheWholeText) {
  std::string name = Path("out.txt");
  int h = OpenFile(name.c_str(), "w");
  ASSERT_GE(h, 0);
  EXPECT_EQ(WriteText(h, "%s=%d\n", "Volume", 64), 0);
  // Two failing writes each need a Retry; the third attempt succeeds.
  host::InjectFileFault(host::FileFault::Write, 2);
  b().QueueAnswer(host::kIdRetry);
  b().QueueAnswer(host::kIdRetry);
  EXPECT_EQ(WriteText(h, "%lx|%c", 0xBEEFul, 'Q'), 0);
  EXPECT_EQ(b().DialogTranscript().back(), Box("Write Error!", "File: " + name, "Retry"));
  EXPECT_EQ(CloseFile(h), 0);
  std::ifstream in(name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The retried text appears once and whole: %lx of 0xBEEF gives "beef", and no partial copy from
  // the failed attempts is left in the file.
  EXPECT_EQ(text, "Volume=64\nbeef|Q");
  SetFileErrorHandler(Record);
  h = OpenFile(name.c_str(), "w");
  host::InjectFileFault(host::FileFault::Write, 1);
  // Record has 0 retries, so it gives up and WriteText returns kWriteError.
  EXPECT_EQ(WriteText(h, "x"), kWriteError) << "a handler that gives up";
}

TEST_F(FileLayerTest, SizesExistenceAndCaseInsensitivePaths) {
  fs::create_directories(dir_ / "Music");
  std::ofstream(dir_ / "Music" / "track1.pms", std::ios::binary) << Pattern(1234);
  // The path uses backslashes and upper case, yet it resolves to the mixed-case file written on
  // disk.
  std::string gamePath = dir_.string() + "\\MUSIC\\TRACK1.PMS";
  EXPECT_EQ(FileExists(gamePath.c_str()), 1);
  EXPECT_EQ(FileSize(gamePath.c_str()), 1234);
  int h = OpenFile(gamePath.c_str(), "rb");
  EXPECT_GE(h, 0);
  EXPECT_EQ(FileExists(Path("missing.txt").c_str()), 0);
  EXPECT_TRUE(b().DialogTranscript().empty()) << "FileExists never asks";
  SetFileErrorHandler(Record);
  // Unlike FileExists, FileSize reports a missing file through the handler once and returns
  // kOpenError.
  EXPECT_EQ(FileSize(Path("missing.txt").c_str()), kOpenError);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].first, kOpenError);
  // A count of zero or less reads nothing and returns 0, so the null buffer is never used.
  EXPECT_EQ(ReadFile(h, nullptr, 0), 0) << "a count of 0 reads nothing";
  EXPECT_EQ(ReadFile(h, nullptr, -5), 0);
  EXPECT_EQ(EndOfFile(h), 0);
}

TEST_F(FileLayerTest, LongNamesAreCutToTheBox) {
  fs::path deep = dir_ / std::string(200, 'd');
  fs::create_directories(deep);
  std::ofstream(deep / (std::string(100, 'n') + ".txt")) << "";
  std::string name = (deep / (std::string(100, 'n') + ".txt")).string();
  int h = OpenFile(name.c_str(), "r");
  ASSERT_GE(h, 0);
  // The table keeps only the first kNameCapacity - 1 characters of the name plus its terminator.
  EXPECT_EQ(std::string(openFiles[h].name), name.substr(0, kNameCapacity - 1));
  b().QueueAnswer(host::kIdOk);
  int d;
  EXPECT_EQ(ReadText(h, "%d", &d), kEndOfData);
  const std::string& line = b().DialogTranscript().back();
  // This removes the fixed title and its space from the front of the line, and the next line
  // removes the answer from the end, leaving only the box body.
  std::string text = line.substr(std::strlen("[Rook Vantell: I/O Error] "));
  text = text.substr(0, text.size() - std::strlen(" -> OK"));
  // The body, head included, is cut to 255 characters however long the stored name is.
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.rfind("    >> > EOF Error!", 0), 0u);
}

TEST(FullScreenBoxText, ConvertsInPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"    >> > Read Error!  < <<    \n \nFile: music\\a1.pms",
       "    ## # READ ERROR!  # ##    | |FILE: MUSIC\\A1.PMS"},
      {"", ""},
      {"<a>\n\n", "#A#||"},
      {"1234 _-.:!", "1234 _-.:!"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    // The conversion keeps the text's length: letters become upper case, < and > become #, line
    // feeds become |, and digits, blanks, _-.:! and backslashes stay as they are. Empty text stays
    // empty.
    FullScreenBoxText(text.data());
    EXPECT_EQ(text, out);
  }
}

// The game's own box stands in for the system's in full screen; the clock does not move.
struct FullScreenBox {
  // Holds the text and the two button labels of the last full-screen box.
  std::string text, first, second;
  // 1 stands for the first button.
  int answer = 1;
};
FullScreenBox fullScreenBox;

// Adding 500 ticks stands for time passing while the box is open; the test then expects the layer
// to put the clock back.
int FakeQuestionBox(const char* text, const char* first, const char* second) {
  fullScreenBox.text = text;
  fullScreenBox.first = first;
  fullScreenBox.second = second;
  frameClock.tickCount = frameClock.tickCount + 500;  // the timer thread ran meanwhile
  return fullScreenBox.answer;
}

TEST_F(FileLayerTest, FullScreenUsesTheGamesBoxAndKeepsTheClock) {
  // With this display state and the full-screen flag, boxes go to fullScreenQuestionBox instead of
  // the system box.
  display.state = 1;
  display.flags = kDisplayFullScreen;
  fullScreenQuestionBox = FakeQuestionBox;
  frameClock.tickCount = 1000;
  // The fake answers 1, the first button (OK), so the bad handle still gives kHandleError.
  EXPECT_EQ(CloseFile(7), kHandleError);
  EXPECT_EQ(fullScreenBox.text, "    ## # HANDLE ERROR!  # ##    | |IN FUNCTION: CLOSEFILE");
  EXPECT_EQ(fullScreenBox.first, "OK");
  EXPECT_EQ(fullScreenBox.second, "CANCEL");
  // The 500 ticks the fake added are gone once the box closes.
  EXPECT_EQ(frameClock.tickCount, 1000u);
  EXPECT_TRUE(b().DialogTranscript().empty());

  std::string name = Write("gone.txt", "x");
  host::InjectFileFault(host::FileFault::Open, 1);
  // The same answer of 1 picks RETRY, the first button of an open error, so the open succeeds
  // after the one injected fault.
  EXPECT_GE(OpenFile(name.c_str(), "rb"), 0) << "the first button retried";
  std::string upper = name;
  FullScreenBoxText(upper.data());
  EXPECT_EQ(fullScreenBox.text, "    ## # OPEN FILE ERROR!  # ##    | |FILE: " + upper);
  EXPECT_EQ(fullScreenBox.first, "RETRY");

  fullScreenQuestionBox = nullptr;  // until the GUI has its box, the system's box asks
  b().QueueAnswer(host::kIdOk);
  EXPECT_EQ(CloseFile(8), kHandleError);
  EXPECT_EQ(b().DialogTranscript().back(), Box("Handle Error!", "In Function: CloseFile", "OK"));
}

}  // namespace
