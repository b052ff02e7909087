// Fault signals and uncaught exceptions turned into calls of the crash filter, alternate signal
// stacks for every thread we start, and the crash log and box.
#include "platform/host/common/crash_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/host/common/process_lock.h"
#include "platform/host/host.h"

namespace host {

namespace {

constexpr uint64_t kStackReach = 64 * 1024;  // a fault this close to the stack's end

std::atomic<bool> soundHalted{false};

#ifndef RV_NO_CRASH_HANDLER

constexpr size_t kCrashStackBytes = 256 * 1024;  // the whole report runs on it
constexpr unsigned kCrashAlarmSeconds = 10;      // a report that hangs still ends the process
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

CrashFilterFn crashFilter = nullptr;

// The thread's stack as its crash stack found it. Trivial, so a handler may read it.
struct StackBounds {
  uint64_t low = 0;
  uint64_t guard = 0;
};
thread_local StackBounds stackBounds;

// Owns a thread's alternate signal stack and gives it back when the thread ends.
class CrashStack {
 public:
  ~CrashStack() {
    if (!memory_) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory_, kCrashStackBytes);
  }
  void Use() {
    if (memory_) return;
    void* m = mmap(nullptr, kCrashStackBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (m == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = m;
    stack.ss_size = kCrashStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
      munmap(m, kCrashStackBytes);
      return;
    }
    memory_ = m;
    RecordStackBounds();
  }

 private:
  static void RecordStackBounds() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* low = nullptr;
    size_t size = 0, guard = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0)
      stackBounds.low = reinterpret_cast<uintptr_t>(low);
    if (pthread_attr_getguardsize(&attr, &guard) == 0) stackBounds.guard = guard;
    pthread_attr_destroy(&attr);
  }
  void* memory_ = nullptr;
};
thread_local CrashStack crashStack;

CrashInfo DescribeFault(int signo, const siginfo_t& info, const ucontext_t& context) {
  CrashInfo crash;
  FaultFacts fault;
  fault.signo = signo;
  fault.siCode = info.si_code;
  // A sent signal carries the sender in place of an address.
  bool raisedByProcessor = info.si_code > 0;
  if (raisedByProcessor) fault.faultAddress = reinterpret_cast<uintptr_t>(info.si_addr);
#if defined(__x86_64__)
  crash.address = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RIP]);
  fault.stackPointer = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RSP]);
  // Bit 1 of the page fault's error code: the access was a write.
  crash.write = raisedByProcessor && signo == SIGSEGV && (context.uc_mcontext.gregs[REG_ERR] & 2);
#else
  (void)context;
#endif
  fault.stackLow = stackBounds.low;
  fault.guardBytes = stackBounds.guard;
  crash.code = CrashCode(fault);
  crash.faultAddress = fault.faultAddress;
  return crash;
}

// Reports once, then lets the signal take its default course: the process ends by it, with a
// core dump where those are enabled.
void OnCrashSignal(int signo, siginfo_t* info, void* context) {
  alarm(kCrashAlarmSeconds);
  if (crashFilter) crashFilter(DescribeFault(signo, *info, *static_cast<ucontext_t*>(context)));
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signo, &fallback, nullptr);
  raise(signo);  // blocked while the handler runs: delivered as it returns
}

[[noreturn]] void OnTerminate() {
  alarm(kCrashAlarmSeconds);
  CrashInfo crash;
  crash.code = kCppException;
  crash.address = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  if (crashFilter) crashFilter(crash);
  std::abort();
}

#endif  // RV_NO_CRASH_HANDLER

bool WriteAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool NearStackEnd(const FaultFacts& f) {
  uint64_t a = f.faultAddress, sp = f.stackPointer;
  if (sp != 0 && (a > sp ? a - sp : sp - a) <= kStackReach) return true;
  return f.stackLow != 0 && a < f.stackLow && f.stackLow - a <= f.guardBytes + kStackReach;
}

uint32_t FloatingPointCode(int siCode) {
  switch (siCode) {
    case FPE_INTDIV:
      return kIntDivideByZero;
    case FPE_INTOVF:
      return kIntOverflow;
    case FPE_FLTDIV:
      return kFloatDivideByZero;
    case FPE_FLTOVF:
      return kFloatOverflow;
    case FPE_FLTUND:
      return kFloatUnderflow;
    case FPE_FLTRES:
      return kFloatInexactResult;
    case FPE_FLTINV:
      return kFloatInvalidOperation;
    case FPE_FLTSUB:
      return kArrayBoundsExceeded;
  }
  return kUnknownSignal;
}

}  // namespace

uint32_t CrashCode(const FaultFacts& f) {
  switch (f.signo) {
    case SIGSEGV:
      return f.siCode > 0 && NearStackEnd(f) ? kStackOverflow : kAccessViolation;
    case SIGBUS:
      return f.siCode == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGFPE:
      return FloatingPointCode(f.siCode);
    case SIGILL:
      return f.siCode == ILL_PRVOPC || f.siCode == ILL_PRVREG ? kPrivilegedInstruction
                                                              : kIllegalInstruction;
    case SIGTRAP:
      return f.siCode == TRAP_TRACE ? kSingleStep : kBreakpoint;
    case SIGABRT:
      return kFatalAppExit;
  }
  return kUnknownSignal;
}

void InstallCrashHandlers(CrashFilterFn filter) {
#ifdef RV_NO_CRASH_HANDLER
  (void)filter;
#else
  crashFilter = filter;
  UseCrashStack();
  struct sigaction action {};
  action.sa_sigaction = OnCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signo : kCrashSignals) sigaction(signo, &action, nullptr);
  std::set_terminate(OnTerminate);
#endif
}

void UseCrashStack() {
#ifndef RV_NO_CRASH_HANDLER
  crashStack.Use();
#endif
}

bool WriteCrashLog(const char* path, const char* text) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text, std::strlen(text));
  return close(fd) == 0 && ok;
}

void ShowCrashBox(const char* text, const char* caption) {
  alarm(0);  // the player may take his time over the box
  if (Dialogs* dialogs = Get().dialogs) {
    dialogs->ShowCrashReport(text, caption);
    return;
  }
  WriteAll(STDERR_FILENO, text, std::strlen(text));
}

void HaltSound() {
  soundHalted.store(true, std::memory_order_relaxed);
}
bool SoundHalted() {
  return soundHalted.load(std::memory_order_relaxed);
}

int CrashTestMode() {
  std::string mode = Env("RV_CRASH_TEST");
  if (mode == "1") return 1;
  if (mode == "stack") return 2;
  return 0;
}

}  // namespace host
