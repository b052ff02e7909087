// Crash reports: exception names, the report's text, hex words, the symboliser over a written
// map, naming faults by signal, and real faults caught by the handlers in a child process.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "frame/diagnostics.h"
#include "headless_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each row pairs a code with the exact name ExceptionName must return. The last four rows are
// codes outside the named set, zero among them, and each falls back to UNKNOWN EXCEPTION.
// 0xC0000007 lies between the named 0xC0000006 and 0xC0000008, so it checks that the lookup
// matches whole values rather than a range.
TEST(CrashReport, ExceptionNames) {
  struct Row {
    uint32_t code;
    const char* name;
  };
  const Row rows[] = {
      {0xC0000005, "ACCESS VIOLATION"},
      {0x80000002, "DATATYPE MISALIGNMENT"},
      {0x80000003, "BREAKPOINT"},
      {0x80000004, "SINGLE STEP"},
      {0xC000008C, "ARRAY BOUNDS EXCEEDED"},
      {0xC000008D, "FLOAT DENORMAL OPERAND"},
      {0xC000008E, "FLOAT DIVIDE BY ZERO"},
      {0xC000008F, "FLOAT INEXACT RESULT"},
      {0xC0000090, "FLOAT INVALID OPERATION"},
      {0xC0000091, "FLOAT OVERFLOW"},
      {0xC0000092, "FLOAT STACK CHECK"},
      {0xC0000093, "FLOAT UNDERFLOW"},
      {0xC0000094, "INTEGER DIVIDE BY ZERO"},
      {0xC0000095, "INTEGER OVERFLOW"},
      {0xC0000096, "PRIVILEGED INSTRUCTION"},
      {0xC0000006, "IN PAGE ERROR"},
      {0xC000001D, "ILLEGAL INSTRUCTION"},
      {0xC0000025, "NONCONTINUABLE EXCEPTION"},
      {0xC00000FD, "STACK OVERFLOW"},
      {0xC0000026, "INVALID DISPOSITION"},
      {0x80000001, "GUARD PAGE VIOLATION"},
      {0xC0000008, "INVALID HANDLE"},
      {0xE06D7363, "UNKNOWN EXCEPTION"},
      {0x40000015, "UNKNOWN EXCEPTION"},
      {0, "UNKNOWN EXCEPTION"},
      {0xC0000007, "UNKNOWN EXCEPTION"},
  };
  // The code is streamed in hex after a failure, so a broken row is named by its code rather than
  // by its place in the table.
  for (const Row& r : rows) EXPECT_STREQ(ExceptionName(r.code), r.name) << std::hex << r.code;
}

TEST(CrashReport, Text) {
  // The report has up to three parts. First comes a line with the address and the exception name
  // between asterisks. Then comes the symboliser's text passed in. For an access violation only, a
  // space and the read or write clause follow.
  host::CrashInfo write0;
  write0.code = host::kAccessViolation;
  // The address is printed as upper-case hex after a dollar sign, padded to eight digits, so
  // 0x00401A2C keeps its leading zeros.
  write0.address = 0x00401A2C;
  // faultAddress is left at its default, which the expected text shows as $00000000.
  write0.write = true;
  EXPECT_STREQ(FormatCrashReport(write0, "At: a.obj(a.cpp)\nIn Function:   Draw,  Line: 12"),
               "Exception at EIP=$00401A2C: * ACCESS VIOLATION *\n"
               "At: a.obj(a.cpp)\nIn Function:   Draw,  Line: 12 "
               "while attempting to write memory at $00000000\n");

  host::CrashInfo read;  // without a map the text after the first line is empty
  read.code = host::kAccessViolation;
  read.address = 0x7F00DEADBEEF;  // outside the program: printed in full
  // 0x10 is padded to $00000010, and write left false gives the word read.
  read.faultAddress = 0x10;
  EXPECT_STREQ(FormatCrashReport(read, ""),
               "Exception at EIP=$7F00DEADBEEF: * ACCESS VIOLATION *\n "
               "while attempting to read memory at $00000010\n");

  host::CrashInfo thrown;
  // Any code but an access violation ends after the symboliser's text and its trailing space, with
  // no memory clause and no final newline.
  thrown.code = host::kCppException;
  thrown.address = 0x401000;
  EXPECT_STREQ(FormatCrashReport(thrown, ""),
               "Exception at EIP=$00401000: * UNKNOWN EXCEPTION *\n ");
}

// Accepted texts are one to eight hex digits in either case, with leading zeros allowed. An empty
// text, nine digits, a segment:offset pair and a non-hex letter all give 0. So a result of 0
// stands both for the value zero and for every refused text.
TEST(CrashReport, ParseHex) {
  struct Row {
    const char* text;
    uint32_t value;
  };
  const Row rows[] = {{"0", 0},
                      {"f", 15},
                      {"A", 10},
                      {"0001", 1},
                      {"00401a2C", 0x00401A2C},
                      {"DEADBEEF", 0xDEADBEEF},
                      {"1234567", 0x1234567},
                      {"", 0},
                      {"123456789", 0},
                      {"0001:00000010", 0},
                      {"G1", 0}};
  // The text is quoted in the failure message, so the empty row shows as two quotes instead of
  // nothing.
  for (const Row& r : rows) EXPECT_EQ(ParseHex(r.text), r.value) << '"' << r.text << '"';
}

// Sends the signal facts through the handler's naming.
uint32_t Code(int signo, int siCode, uint64_t fault = 0x1000, uint64_t sp = 0x7FFF0000,
              uint64_t stackLow = 0x7FF00000) {
  // The defaults put the fault at 0x1000, far below both sp 0x7FFF0000 and stackLow 0x7FF00000.
  // Unless a row moves the addresses, only the signal and its si_code decide the result.
  host::FaultFacts f;
  f.signo = signo;
  f.siCode = siCode;
  f.faultAddress = fault;
  f.stackPointer = sp;
  f.stackLow = stackLow;
  // guardBytes sets how far below stackLow a fault still counts as hitting the stack. The second
  // overflow row faults 10 bytes into these 4096.
  f.guardBytes = 4096;
  return host::CrashCode(f);
}

TEST(CrashReport, SignalsNameTheirExceptions) {
  // A map fault at address 0 is also numerically below sp, yet it stays an access violation. The
  // next row, 200 bytes below sp, counts as overflow, so closeness to the stack matters and not
  // just being below sp.
  EXPECT_EQ(Code(SIGSEGV, SEGV_MAPERR, 0), host::kAccessViolation);
  EXPECT_EQ(Code(SIGSEGV, SEGV_ACCERR, 0x401000), host::kAccessViolation);
  EXPECT_EQ(Code(SIGSEGV, SEGV_MAPERR, 0x7FFF0000 - 200), host::kStackOverflow) << "below sp";
  // Here sp is 0x7FF80000 and the fault 0x7FEFFFF6 lies 0x8000A (524298) bytes below it. It still
  // counts as overflow because it falls inside the guard under stackLow 0x7FF00000.
  EXPECT_EQ(Code(SIGSEGV, SEGV_MAPERR, 0x7FF00000 - 10, 0x7FF80000), host::kStackOverflow)
      << "in the guard below the stack, far from sp (a large frame)";
  // The fault address equals sp, but SI_USER marks a signal sent with kill rather than raised by a
  // fault, and the result is a plain access violation.
  EXPECT_EQ(Code(SIGSEGV, SI_USER, 0x7FFF0000), host::kAccessViolation) << "sent from outside";
  EXPECT_EQ(Code(SIGBUS, BUS_ADRALN), host::kDatatypeMisalignment);
  EXPECT_EQ(Code(SIGBUS, BUS_ADRERR), host::kInPageError);
  EXPECT_EQ(Code(SIGFPE, FPE_INTDIV), host::kIntDivideByZero);
  EXPECT_EQ(Code(SIGFPE, FPE_INTOVF), host::kIntOverflow);
  EXPECT_EQ(Code(SIGFPE, FPE_FLTDIV), host::kFloatDivideByZero);
  EXPECT_EQ(Code(SIGFPE, FPE_FLTOVF), host::kFloatOverflow);
  EXPECT_EQ(Code(SIGFPE, FPE_FLTUND), host::kFloatUnderflow);
  EXPECT_EQ(Code(SIGFPE, FPE_FLTRES), host::kFloatInexactResult);
  EXPECT_EQ(Code(SIGFPE, FPE_FLTINV), host::kFloatInvalidOperation);
  // FPE_FLTSUB, a subscript out of range, maps to ARRAY BOUNDS EXCEEDED. A SIGFPE sent with
  // SI_USER in the next row has no named code and reads UNKNOWN EXCEPTION.
  EXPECT_EQ(Code(SIGFPE, FPE_FLTSUB), host::kArrayBoundsExceeded);
  EXPECT_STREQ(ExceptionName(Code(SIGFPE, SI_USER)), "UNKNOWN EXCEPTION");
  EXPECT_EQ(Code(SIGILL, ILL_PRVOPC), host::kPrivilegedInstruction);
  // Privileged-opcode and privileged-register faults both give the privileged-instruction code.
  // ILL_ILLOPN gives the illegal-instruction code.
  EXPECT_EQ(Code(SIGILL, ILL_PRVREG), host::kPrivilegedInstruction);
  EXPECT_EQ(Code(SIGILL, ILL_ILLOPN), host::kIllegalInstruction);
  EXPECT_EQ(Code(SIGTRAP, TRAP_BRKPT), host::kBreakpoint);
  EXPECT_EQ(Code(SIGTRAP, SI_KERNEL), host::kBreakpoint) << "int3 on x86-64";
  EXPECT_EQ(Code(SIGTRAP, TRAP_TRACE), host::kSingleStep);
  // A SIGABRT sent with SI_TKILL has no matching code and reads as unknown.
  EXPECT_STREQ(ExceptionName(Code(SIGABRT, SI_TKILL)), "UNKNOWN EXCEPTION");
}

// A folder of its own as the current directory, where the map is looked for and the log goes.
class CrashFolderTest : public HeadlessTest {
 protected:
  // Each test gets a fresh folder, named by process id and test name, as its current directory.
  // The map is read from kSymbolMapName and the log written to kCrashLogName, both relative paths.
  void SetUp() override {
    HeadlessTest::SetUp();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("rv_crash_") + std::to_string(getpid()) + "_" + info->name());
    // Clearing first removes anything left by an earlier run with the same process id and test
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored before the folder is removed, so the process is not left
    // sitting in a deleted directory.
    fs::current_path(previous_);
    fs::remove_all(dir_);
    HeadlessTest::TearDown();
  }
  // The temporary stream is flushed and closed at the end of the statement, so the map is complete
  // before the symboliser reads it.
  static void WriteMap(const std::string& text) { std::ofstream(kSymbolMapName) << text; }
  static std::string Log() {
    // When no log exists the stream fails to open, nothing is copied, and the result is an empty
    // string.
    std::ifstream in(kCrashLogName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The run-time address of a map address, with AppWin at 00404010 in the map.
  static uint64_t At(uint64_t mapAddress) {
    // Distances from AppWin are kept. If AppWin lies at 0x55550000 at run time, At(0x00401118) is
    // 0x55550000 - 0x2EF8 = 0x5554D108, because 0x00401118 is 0x2EF8 below the map's 00404010.
    return mapAddress + reinterpret_cast<uintptr_t>(&AppWin) - 0x00404010;
  }
  fs::path dir_, previous_;
};

// A table of three segments followed by the publics heading. A file without such a table yields no
// symbol, as the second map in the refusal test shows.
const char kMapHead[] =
    " RookVantell\n\n"
    " Start         Length     Name                   Class\n"
    " 0001:00000000 00003000H .text                   CODE\n"
    " 0002:00000000 00001000H .rdata                  DATA\n"
    " 0003:00000000 00001000H .data                   DATA\n\n"
    "  Address         Publics by Value              Rva+Base       Lib:Object\n\n";

// Publics in address order with mangled names. ?AppWin at 00404010 is the anchor At uses, and
// _cfunc has no f flag word.
const char kMapPublics[] =
    " 0001:00000000       ?Start@@YAXXZ              00401000 f   a.obj\n"
    " 0001:00000100       ?Draw@@YAXH@Z              00401100 f   a.obj\n"
    " 0001:00000200       _cfunc                     00401200     b.obj\n"
    " 0FFF:00000010       ?Stray@@YAXXZ              00401300 f   b.obj\n"
    " 0003:00000010       ?AppWin@@3PAUHWND__@@A     00404010     a.obj\n";

// The entry point line comes before the line-number blocks. Each block names an object and its
// source file and lists line and segment:offset pairs, four to a row.
const char kMapLines[] =
    "\n entry point at        0001:00000000\n\n"
    " Line numbers for a.obj(src\\a.cpp) segment .text\n\n"
    "    10 0001:00000000    11 0001:00000010    20 0001:00000100    21 0001:00000120\n\n"
    " Line numbers for b.obj(src\\b.cpp) segment .text\n\n"
    "     5 0001:00000200     6 0001:00000210    99 0009:00000000     7 0001:00000290\n";

TEST_F(CrashFolderTest, SymbolizerNamesFunctionAndLine) {
  WriteMap(std::string(kMapHead) + kMapPublics + kMapLines);
  EXPECT_STREQ(SymbolizeAddress(At(0x00401118)),
               "At: a.obj(src\\a.cpp)\nIn Function:   Draw,  Line: 20");
  EXPECT_STREQ(SymbolizeAddress(At(0x00401100)),
               "At: a.obj(src\\a.cpp)\nIn Function:   Draw,  Line: 20")
      << "an exact hit";
  EXPECT_STREQ(SymbolizeAddress(At(0x00401215)),
               "At: b.obj(src\\b.cpp)\nIn Function:  _cfunc,  Line: 6")
      << "a C name without a flag word";
  EXPECT_STREQ(SymbolizeAddress(At(0x00400F00)),
               "At: a.obj(src\\a.cpp)\nIn Function:   Start,  Line: 0")
      << "below everything: the first public and block, line 0";
}

TEST_F(CrashFolderTest, SymbolizerGivesNothingWithoutAProperMap) {
  // Each failure gives an empty string rather than a partial answer. The cases are a missing file,
  // a file without a segment table, a map cut before its entry point line, and too many publics.
  EXPECT_STREQ(SymbolizeAddress(At(0x00401118)), "") << "no map";
  WriteMap("no segment table here\n");
  EXPECT_STREQ(SymbolizeAddress(At(0x00401118)), "");
  WriteMap(std::string(kMapHead) + kMapPublics);
  EXPECT_STREQ(SymbolizeAddress(At(0x00401118)), "") << "the map ends before its entry point";
  std::string many = kMapHead;
  // 5000 copies of one public overflow the symboliser's table, and the whole lookup fails even
  // though the address would otherwise resolve.
  for (int i = 0; i < 5000; ++i) many += " 0001:00000000 ?F@@ 00401000 f a.obj\n";
  WriteMap(many + kMapLines);
  EXPECT_STREQ(SymbolizeAddress(At(0x00401118)), "") << "more publics than the table holds";
}

TEST_F(CrashFolderTest, FilterHaltsDevicesWritesTheLogOnce) {
  // The clock and input must be running so the filter has something to stop. The child checks
  // frameClock.paused and input.deviceChange afterwards.
  ASSERT_EQ(StartFrameClock(IdleForTests), 0);
  InitInput(IdleForTests);
  WriteMap(std::string(kMapHead) + kMapPublics + kMapLines);
  // In a child: the filter's stop flags and its crashHandled stay there.
  EXPECT_EXIT(
      {
        host::CrashInfo crash;
        crash.code = host::kAccessViolation;
        crash.address = At(0x00401118);
        crash.write = true;
        CrashFilter(crash);
        bool halted = frameClock.paused && input.deviceChange && host::SoundHalted();
        std::remove(kCrashLogName);
        CrashFilter(crash);
        bool once = !fs::exists(kCrashLogName);
        std::fprintf(stderr, "%s %s\n", halted ? "halted" : "running", once ? "once" : "twice");
        _exit(0);
      },
      ::testing::ExitedWithCode(0),
      "Exception at EIP=\\$[0-9A-F]+: \\* ACCESS VIOLATION \\*\n"
      "At: a.obj\\(src.a.cpp\\)\nIn Function:   Draw,  Line: 20 "
      "while attempting to write memory at \\$00000000\n\nhalted once");
}

#ifndef RV_NO_CRASH_HANDLER

void Throw() {
  throw std::runtime_error("nobody catches this");
}
// The pointer is volatile, so it is read at run time, and the call made through it in
// ThrowPastNoexcept throws into the noexcept boundary.
void (*volatile thrower)() = Throw;
// The exception cannot leave: terminate, as for an exception that no handler catches.
void ThrowPastNoexcept() noexcept {
  thrower();
}

// Real faults in a child that runs the handlers, reported on standard error (the headless
// backend's box) and in the log.
TEST_F(CrashFolderTest, NullWriteIsReportedAndEndsByItsSignal) {
  // With RV_CRASH_TEST set to 1, RunCrashTest makes a null write. The child must still die by
  // SIGSEGV after the handler has reported. No map is written, so a space and the write clause
  // follow the first line directly.
  EXPECT_EXIT(
      {
        InstallCrashFilter();
        setenv("RV_CRASH_TEST", "1", 1);
        RunCrashTest();
      },
      ::testing::KilledBySignal(SIGSEGV),
      "\\[Rook Vantell: Exception Error\\] Exception at EIP=\\$[0-9A-F]+: \\* ACCESS VIOLATION "
      "\\*\n while attempting to write memory at \\$00000000\n");
  // The child ran in this folder, so its log is read here after it has died.
  EXPECT_TRUE(Log().starts_with("Exception at EIP=$")) << Log();
  EXPECT_TRUE(
      Log().ends_with(": * ACCESS VIOLATION *\n while attempting to write memory at "
                      "$00000000\n"))
      << Log();
}

TEST_F(CrashFolderTest, StackOverflowIsReportedFromTheSpareStack) {
  // The value stack asks RunCrashTest for a stack overflow. The expected text ends with the empty
  // symbol text and no memory clause.
  EXPECT_EXIT(
      {
        InstallCrashFilter();
        setenv("RV_CRASH_TEST", "stack", 1);
        RunCrashTest();
      },
      ::testing::KilledBySignal(SIGSEGV), "\\* STACK OVERFLOW \\*\n \n");
  EXPECT_NE(Log().find("* STACK OVERFLOW *"), std::string::npos) << Log();
}

TEST_F(CrashFolderTest, UncaughtExceptionIsReported) {
  // The noexcept call ends in terminate. The filter reports it as UNKNOWN EXCEPTION, and the
  // process then dies by SIGABRT.
  EXPECT_EXIT(
      {
        InstallCrashFilter();
        ThrowPastNoexcept();
      },
      ::testing::KilledBySignal(SIGABRT), "\\* UNKNOWN EXCEPTION \\*\n \n");
  EXPECT_NE(Log().find("* UNKNOWN EXCEPTION *"), std::string::npos) << Log();
}

#endif  // RV_NO_CRASH_HANDLER

}  // namespace
