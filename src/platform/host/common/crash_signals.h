// Crash signals: fault handlers on an alternate stack and the terminate handler, which hand the
// game's crash filter an exception code and address, and the crash log and box they report to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// The exception codes the crash report names.
constexpr uint32_t kAccessViolation = 0xC0000005, kStackOverflow = 0xC00000FD,
                   kDatatypeMisalignment = 0x80000002, kInPageError = 0xC0000006,
                   kIntDivideByZero = 0xC0000094, kIntOverflow = 0xC0000095,
                   kFloatDivideByZero = 0xC000008E, kFloatOverflow = 0xC0000091,
                   kFloatUnderflow = 0xC0000093, kFloatInexactResult = 0xC000008F,
                   kFloatInvalidOperation = 0xC0000090, kArrayBoundsExceeded = 0xC000008C,
                   kPrivilegedInstruction = 0xC0000096, kIllegalInstruction = 0xC000001D,
                   kBreakpoint = 0x80000003, kSingleStep = 0x80000004, kCppException = 0xE06D7363,
                   kFatalAppExit = 0x40000015, kUnknownSignal = 0;

struct CrashInfo {
  uint32_t code = 0;
  uint64_t address = 0;       // the instruction that faulted
  bool write = false;         // access violations: the access was a write
  uint64_t faultAddress = 0;  // access violations: the address accessed
};
using CrashFilterFn = void (*)(const CrashInfo& crash);

// What the handler knows of a fault, for naming it.
struct FaultFacts {
  int signo = 0;
  int siCode = 0;  // 0 or less: the signal was sent, not raised by the processor
  uint64_t faultAddress = 0;
  uint64_t stackPointer = 0;
  uint64_t stackLow = 0;    // the lowest address of the thread's stack (0: unknown)
  uint64_t guardBytes = 0;  // the guard area below it
};
uint32_t CrashCode(const FaultFacts& fault);

// Installs the handlers, with an alternate stack for the calling thread (the main thread). The
// filter runs once per fault; afterwards the signal takes its default course, so the exit status
// still names it. Does nothing in sanitizer builds, which report faults themselves.
void InstallCrashHandlers(CrashFilterFn filter);
// Gives the calling thread an alternate signal stack, so that its stack overflow is reported
// too. Every thread the program starts calls it first.
void UseCrashStack();

// For the filter: the log, replaced, written with plain descriptor calls.
bool WriteCrashLog(const char* path, const char* text);
// The report's box (standard error where the backend has no screen).
void ShowCrashBox(const char* text, const char* caption);
// Sound output goes silent: the mixer checks this flag and the filter sets it.
void HaltSound();
bool SoundHalted();

// Test hook: $RV_CRASH_TEST asks the game to fault on purpose once it has started. 0 none,
// 1 ("1") a write through a null pointer, 2 ("stack") a stack overflow.
int CrashTestMode();

}  // namespace host
