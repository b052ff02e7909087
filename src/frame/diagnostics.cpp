// The crash filter, the report's text and the symboliser over the symbol map "vmap.map".
#include "frame/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "frame/app_frame.h"
#include "platform/frame_clock.h"
#include "platform/host/common/host_file.h"
#include "platform/input.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"

Shared<uint32_t> crashHandled{0};

namespace {

struct ExceptionNameRow {
  uint32_t code;
  const char* name;
};

constexpr ExceptionNameRow kExceptionNames[] = {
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
};

// ---------------------------------------------------------------------------------------------
// The map is read word by word through a buffer of our own: the symboliser runs inside the crash
// handler, where the heap may be the thing that broke.

constexpr int kMaxPublics = 5000, kMaxLineBlocks = 5000;
constexpr int kNameChars = 64, kFileTextChars = 127;
constexpr int kSections = 5;
constexpr size_t kWordChars = 512;   // longer words are cut
constexpr uint64_t kNoBase = ~0ull;  // a section base that no public has set

struct MapReader {
  int fd = -1;
  char buffer[4096];
  size_t position = 0, length = 0;
};

bool IsBlank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int ReadByte(MapReader& r) {
  if (r.position == r.length) {
    r.length = host::DescRead(r.fd, r.buffer, sizeof r.buffer);
    r.position = 0;
    if (r.length == 0) return -1;
  }
  return static_cast<unsigned char>(r.buffer[r.position++]);
}

// The next word into word (kWordChars bytes); false at the end of the file.
bool NextWord(MapReader& r, char* word) {
  int c = ReadByte(r);
  while (c >= 0 && IsBlank(c)) c = ReadByte(r);
  size_t n = 0;
  for (; c >= 0 && !IsBlank(c); c = ReadByte(r))
    if (n + 1 < kWordChars) word[n++] = static_cast<char>(c);
  word[n] = 0;
  return n > 0;
}

bool SkipWords(MapReader& r, char* word, int count) {
  for (int i = 0; i < count; ++i)
    if (!NextWord(r, word)) return false;
  return true;
}

// Up to 200 words looking for target; after each other word skip `rest` more.
bool FindWord(MapReader& r, char* word, const char* target, int rest) {
  for (int i = 0; i < 200; ++i) {
    if (!NextWord(r, word)) return false;
    if (std::strcmp(word, target) == 0) return true;
    if (!SkipWords(r, word, rest)) return false;
  }
  return false;
}

uint32_t ParseHexPrefix(const char* text, size_t count) {
  char digits[9] = {};
  size_t n = 0;
  while (n < count && n < 8 && text[n]) {
    digits[n] = text[n];
    ++n;
  }
  return ParseHex(digits);
}

uint32_t ParseDecimal(const char* text) {
  uint32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10 + static_cast<uint32_t>(*text - '0');
  return v;
}

// A section-and-offset word: "ssss:oooooooo".
void ParseSectionOffset(const char* word, uint32_t& section, uint32_t& offset) {
  section = ParseHexPrefix(word, 4);
  const char* colon = std::strchr(word, ':');
  offset = colon ? ParseHexPrefix(colon + 1, 8) : 0;
}

// At most `chars` characters of src, and the terminating zero.
void CopyCut(char* dest, const char* src, size_t chars) {
  size_t n = 0;
  for (; n < chars && src[n]; ++n) dest[n] = src[n];
  dest[n] = 0;
}

struct Public {
  uint32_t section = 0, offset = 0, address = 0;
  char name[kNameChars + 1] = {};
};

// Lives outside the stack: the handler runs on a small one.
struct Symboliser {
  Public publics[kMaxPublics];
  int publicCount = 0;
  uint64_t sectionBase[kSections] = {};
  uint64_t displacement = 0;
  char word[kWordChars] = {};
  char blockFile[kFileTextChars + 1] = {};
  char keptFile[kFileTextChars + 1] = {};
  uint32_t keptLine = 0;
  char text[kFileTextChars + kNameChars + 64] = {};
};
Symboliser sym;

// The publics up to "entry"; false when the map is not in the expected form.
bool ReadPublics(MapReader& r) {
  for (int i = 0; i < kMaxPublics; ++i) {
    if (!NextWord(r, sym.word)) return false;
    if (std::strcmp(sym.word, "entry") == 0) return true;
    Public& p = sym.publics[sym.publicCount++];
    ParseSectionOffset(sym.word, p.section, p.offset);
    if (!NextWord(r, sym.word)) return false;
    CopyCut(p.name, sym.word, kNameChars);
    if (p.name[0] == '?') p.name[0] = ' ';
    if (char* at = std::strchr(p.name, '@')) *at = 0;
    if (!NextWord(r, sym.word)) return false;
    p.address = ParseHexPrefix(sym.word, 8);
    if (!NextWord(r, sym.word)) return false;
    if (std::strlen(sym.word) == 1 && !NextWord(r, sym.word)) return false;  // flag, object
    if (p.section < kSections && sym.sectionBase[p.section] != p.section)
      sym.sectionBase[p.section] = static_cast<uint64_t>(p.address) - p.offset;
    if (std::strcmp(p.name, " AppWin") == 0) sym.displacement -= p.address;
  }
  return false;
}

// The public with the greatest address not above the given one; the first when none is.
const char* FunctionAt(uint64_t address) {
  if (sym.publicCount == 0) return "";
  int best = 0;
  bool found = false;
  for (int i = 0; i < sym.publicCount; ++i) {
    uint64_t a = sym.publics[i].address + sym.displacement;
    if (a <= address && (!found || a > sym.publics[best].address + sym.displacement)) {
      best = i;
      found = true;
    }
  }
  return sym.publics[best].name;
}

// The line-number blocks: keeps the line and block of the greatest address not above the given
// one. Entries of sections outside the table or without a base are passed over.
void ReadLineBlocks(MapReader& r, uint64_t address) {
  bool found = false;
  uint64_t keptAddress = 0;
  for (int block = 0; block < kMaxLineBlocks; ++block) {
    if (!SkipWords(r, sym.word, 2) || !NextWord(r, sym.word)) return;
    CopyCut(sym.blockFile, sym.word, kFileTextChars);
    if (block == 0) std::strcpy(sym.keptFile, sym.blockFile);
    if (!SkipWords(r, sym.word, 2)) return;  // "segment" and the segment's name
    for (;;) {
      if (!NextWord(r, sym.word)) return;
      if (std::strcmp(sym.word, "Line") == 0) break;
      uint32_t line = ParseDecimal(sym.word);
      if (!NextWord(r, sym.word)) return;
      uint32_t section = 0, offset = 0;
      ParseSectionOffset(sym.word, section, offset);
      if (section >= kSections || sym.sectionBase[section] == kNoBase) continue;
      uint64_t a = sym.sectionBase[section] + offset + sym.displacement;
      if (a <= address && (!found || a > keptAddress)) {
        found = true;
        keptAddress = a;
        sym.keptLine = line;
        std::strcpy(sym.keptFile, sym.blockFile);
      }
    }
  }
}

bool ReadMap(MapReader& r, uint64_t address) {
  if (!FindWord(r, sym.word, "Class", 0) || !FindWord(r, sym.word, "Address", 3) ||
      !SkipWords(r, sym.word, 5) || !ReadPublics(r) || !SkipWords(r, sym.word, 4))
    return false;
  const char* function = FunctionAt(address);
  ReadLineBlocks(r, address);
  std::snprintf(sym.text, sizeof sym.text, "At: %s\nIn Function:  %s,  Line: %u", sym.keptFile,
                function, sym.keptLine);
  return true;
}

char reportText[1024];

// Kept from being folded away: the compiler cannot know that these are null and zero.
uint32_t* volatile crashTestTarget = nullptr;
volatile int crashTestDepthLimit = 0;

[[gnu::noinline]] void CrashTestFault() {
  *crashTestTarget = 0xDEAD;  // the crash test faults here
}

[[gnu::noinline]] int CrashTestOverflow(int depth, volatile char* previous) {
  volatile char frame[512];
  frame[0] = static_cast<char>(previous ? previous[0] + 1 : 0);
  if (crashTestDepthLimit && depth >= crashTestDepthLimit) return frame[0];
  return CrashTestOverflow(depth + 1, frame) + frame[0];
}

}  // namespace

void InstallCrashFilter() {
  host::InstallCrashHandlers(CrashFilter);
}

void CrashFilter(const host::CrashInfo& crash) {
  // A second fault while reporting ends the process without a word.
  if (crashHandled) return;
  crashHandled = 1;
  // Stop flags only: no waiting and no device calls, whatever state the faulting thread left.
  host::HaltSound();
  HaltInput();
  HaltTimers();
  const char* report = FormatCrashReport(crash, SymbolizeAddress(crash.address));
  host::WriteCrashLog(kCrashLogName, report);
  CloseAllPaksAtCrash();
  CloseAllFilesAtCrash();
  // The display is left to the process's end: its window-system library may be what the fault
  // interrupted, and a call into it could hang.
  host::ShowCrashBox(report, kCrashCaption);
}

const char* ExceptionName(uint32_t code) {
  for (const ExceptionNameRow& row : kExceptionNames)
    if (row.code == code) return row.name;
  return "UNKNOWN EXCEPTION";
}

const char* FormatCrashReport(const host::CrashInfo& crash, const char* symbols) {
  int n = std::snprintf(reportText, sizeof reportText, "Exception at EIP=$%08llX: * %s *\n%s ",
                        static_cast<unsigned long long>(crash.address), ExceptionName(crash.code),
                        symbols);
  if (crash.code == host::kAccessViolation && n > 0 && static_cast<size_t>(n) < sizeof reportText)
    std::snprintf(reportText + n, sizeof reportText - static_cast<size_t>(n),
                  "while attempting to %s memory at $%08llX\n", crash.write ? "write" : "read",
                  static_cast<unsigned long long>(crash.faultAddress));
  return reportText;
}

const char* SymbolizeAddress(uint64_t address) {
  sym.publicCount = 0;
  for (uint64_t& base : sym.sectionBase) base = kNoBase;
  // Run-time minus map address of AppWin, once its public is read.
  sym.displacement = reinterpret_cast<uintptr_t>(&AppWin);
  sym.keptFile[0] = 0;
  sym.keptLine = 0;
  sym.text[0] = 0;
  static MapReader reader;
  reader = MapReader{};
  reader.fd = host::DescOpen(kSymbolMapName);
  if (reader.fd < 0) return sym.text;
  if (!ReadMap(reader, address)) sym.text[0] = 0;
  host::DescClose(reader.fd);
  return sym.text;
}

uint32_t ParseHex(const char* text) {
  size_t n = std::strlen(text);
  if (n < 1 || n > 8) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return 0;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

void RunCrashTest() {
  switch (host::CrashTestMode()) {
    case 1:
      CrashTestFault();
      break;
    case 2:
      CrashTestOverflow(0, nullptr);
      break;
  }
}
