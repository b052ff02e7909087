// Diagnostics: the crash filter, its report, and the symboliser that names the function and line
// of an address from the symbol map.
#pragma once

#include <cstdint>

#include "platform/host/common/crash_signals.h"
#include "platform/host/common/shared_word.h"

extern Shared<uint32_t> crashHandled;

constexpr const char* kCrashLogName = "rookerror.log";
constexpr const char* kSymbolMapName = "vmap.map";
constexpr const char* kCrashCaption = "Rook Vantell: Exception Error";

void InstallCrashFilter();
void CrashFilter(const host::CrashInfo& crash);
const char* ExceptionName(uint32_t code);
// The report's text; it lives in a buffer of its own until the next call.
const char* FormatCrashReport(const host::CrashInfo& crash, const char* symbols);
// "At: FILE\nIn Function:  NAME,  Line: N" from the symbol map in the current directory, or an
// empty text; it lives in a buffer of its own until the next call. Reads without allocating, so
// that a crash in the heap can still be reported.
const char* SymbolizeAddress(uint64_t address);
uint32_t ParseHex(const char* text);

// Test hook: with $RV_CRASH_TEST set the game faults on purpose here, once it has started.
void RunCrashTest();
