// The file layer: open-file table, plain-file operations, the default I/O error box.
#include "resources/file_layer.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app_services.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"
#include "platform/host/common/process_lock.h"
#include "platform/host/host.h"
#include "platform/input.h"
#include "resources/pak_archive.h"

// Handles are indexes into this table, 0 to 9; a slot counts as open only while inUse is nonzero.
PlainFile openFiles[kOpenFiles];
// SetFileErrorHandler replaces this slot and never leaves it null.
IoErrorHandler fileErrorHandler = DefaultIoErrorHandler;
IoErrorHandler pakErrorHandler = DefaultIoErrorHandler;
// Until something installs it, the error box uses the system message box even in full screen.
int (*fullScreenQuestionBox)(const char* text, const char* first, const char* second) = nullptr;
SoundHooks fileLayerSound;

namespace {

const char kCaption[] = "Rook Vantell: I/O Error";
// Room for a row's heading plus a file name; snprintf cuts anything longer.
constexpr size_t kBoxText = 256;

struct ErrorKind {
  const char* head;
  bool retry;  // offers retry (else OK)
};

// Rows for the codes -1 to -9.
const ErrorKind kKinds[] = {
    {"    >> > Read Error!  < <<    \n \nFile: ", true},
    {"    >> > Seek Error!  < <<    \n \nFile: ", true},
    {"    >> > Open File Error!  < <<    \n \nFile: ", true},
    {"    >> > Open Pak Error!  < <<    \n \nFile: ", true},
    {"    >> > Close Error!  < <<    \n \nFile: ", true},
    {"    >> > Handle Error!  < <<    \n \nIn Function: ", false},
    {"    >> > EOF Error!  < <<    \n \nFile: ", false},
    {"    >> > Write Error!  < <<    \n \nFile: ", true},
    {"    >> > Format Data Error!  < <<    \n \nFile: ", false},
};

const ErrorKind& KindOf(int code) {
  // The mapping is row = -code - 1; for example kOpenError, -3, gives row 2, the open-file row
  // with Retry.
  if (code >= -9 && code <= -1) return kKinds[-code - 1];
  // Row 8 offers only OK, so the default handler returns false for it.
  return kKinds[8];  // no other code is raised; an unknown one must not loop on retries
}

// Cancel in the error box: everything is released in order and the program ends.
[[noreturn]] void EndAfterCancel() {
  appFrame.quitRequested = 1;
  host::ReleaseInstanceLock();
  // Sound is stopped first, then input, timers, display, archives and files, before the process
  // exits with status 1.
  if (fileLayerSound.shutDown) fileLayerSound.shutDown();
  ReleaseInput();
  StopAllTimers();
  ReleaseDisplay();
  CloseAllPaks();
  CloseAllFiles();
  host::Get().process->Exit(1);
  __builtin_unreachable();
}

enum class Answer { First, Cancel, NotAsked };

// Asks the player: the first button (Retry or OK), Cancel, or nothing when the game's box could
// not ask.
Answer AskFirstButton(char* text, bool retry, bool fullScreen) {
  // The game's box gets the text after it has been converted in place, so the buffer passed in
  // must be writable.
  if (fullScreen && fullScreenQuestionBox) {
    FullScreenBoxText(text);
    int answer = fullScreenQuestionBox(text, retry ? "RETRY" : "OK", "CANCEL");
    // 1 means the first button, a negative value means the box could not ask, and any other value
    // counts as Cancel.
    return answer == 1 ? Answer::First : answer < 0 ? Answer::NotAsked : Answer::Cancel;
  }
  host::BoxButtons buttons = retry ? host::BoxButtons::RetryCancel : host::BoxButtons::OkCancel;
  int id = host::Get().dialogs->MessageBox(text, kCaption, buttons);
  // Any button id other than the expected Retry or OK, including a closed box, is treated as
  // Cancel.
  return id == (retry ? host::kIdRetry : host::kIdOk) ? Answer::First : Answer::Cancel;
}

void PauseSound() {
  if (fileLayerSound.pause) fileLayerSound.pause();
}

bool IsOpen(int handle) {
  return handle >= 0 && handle < kOpenFiles && openFiles[handle].inUse != 0;
}

int BadHandle(const char* function) {
  // The function's name stands where a file name would go; the handler's answer is ignored,
  // because a bad handle cannot be retried.
  fileErrorHandler(kHandleError, function);
  return kHandleError;
}

void CopyName(char (&to)[kNameCapacity], const char* name) {
  // snprintf cuts names longer than 259 characters and always terminates the copy.
  std::snprintf(to, sizeof to, "%s", name);
}

host::Stream* OpenStream(const char* name, const char* mode) {
  host::FileWatch* watch = host::Get().files;
  // When the host keeps a file watch, a name it reports as absent fails without touching the disk;
  // otherwise the path is resolved first.
  if (watch && !watch->Present(name)) return nullptr;
  return host::StreamOpen(host::ResolvePath(name), mode);
}

size_t ReadStream(PlainFile& f, void* dest, size_t count) {
  size_t got = host::StreamRead(f.stream, dest, count);
  // The watch is told after each read, whether it was short or complete.
  if (host::FileWatch* watch = host::Get().files) watch->AfterRead(f.name);
  return got;
}

// ---------------------------------------------------------------------------------------------
// ReadText's conversions

char Lower(char c) {
  // Only ASCII capitals are changed, which is enough for the conversion letters.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// One conversion of ReadText: letter ('c', 'd', 'f', 'x', 's'), long ('l' before it), width
// (0 = none). Returns whether it stored a value; false for letters it does not know too.
bool Convert(host::Stream* s, char letter, bool isLong, int width, va_list& args) {
  std::string spec = "%";
  // The width is copied into the scanf spec; for example width 12 with 'd' gives "%12d".
  if (width > 0) spec += std::to_string(width);
  if (isLong) {
    if (letter == 's') {
      // For %ls, the width counts characters without the terminator, so width 20 reads into 21
      // bytes; with no width, a full kTextLine buffer is assumed.
      int capacity = width > 0 ? width + 1 : kTextLine;
      return host::StreamReadLine(s, va_arg(args, char*), capacity);
    }
    // The value is scanned as a long and then narrowed to 32 bits for the int32_t or uint32_t
    // destination.
    long value = 0;  // NOLINT: the C library scans longs
    if (letter == 'd') {
      if (host::StreamScan(s, (spec + "ld").c_str(), &value) != 1) return false;
      *va_arg(args, int32_t*) = static_cast<int32_t>(value);
    } else {
      if (host::StreamScan(s, (spec + "lx").c_str(), &value) != 1) return false;
      *va_arg(args, uint32_t*) = static_cast<uint32_t>(value);
    }
    return true;
  }
  switch (letter) {
    case 'c':
      return host::StreamScan(s, (spec + "c").c_str(), va_arg(args, char*)) == 1;
    case 'd':
      return host::StreamScan(s, (spec + "d").c_str(), va_arg(args, int*)) == 1;
    case 'f':
      return host::StreamScan(s, (spec + "f").c_str(), va_arg(args, float*)) == 1;
    case 'x':
      return host::StreamScan(s, (spec + "x").c_str(), va_arg(args, unsigned*)) == 1;
    case 's':
      // A bare %s is bounded to kTextLine - 1 characters, "%4095s", so that the terminator still
      // fits in the kTextLine bytes the header asks for.
      if (width == 0) spec += std::to_string(kTextLine - 1);
      return host::StreamScan(s, (spec + "s").c_str(), va_arg(args, char*)) == 1;
  }
  // The letter has no conversion here, so nothing is stored.
  return false;
}

bool Known(char letter, bool isLong) {
  // 'l' is only accepted before d, x and s; for example %lf is skipped.
  return isLong ? (letter == 'd' || letter == 'x' || letter == 's')
                : std::strchr("cdfxs", letter) != nullptr;
}

int ScanFormat(PlainFile& f, const char* p, va_list& args) {
  // Characters other than '%' and a line feed are passed over without being matched against the
  // input.
  while (*p) {
    if (*p == '\n') {
      char scratch[kTextLine];
      ++p;
      // A line feed in the format throws away the rest of the current input line; failing to read
      // that line is a format error.
      if (!host::StreamReadLine(f.stream, scratch, sizeof scratch)) {
        // Format errors are reported but never retried: the handler's answer is ignored.
        fileErrorHandler(kFormatError, f.name);
        return kFormatError;
      }
      continue;
    }
    if (*p++ != '%') continue;
    int width = 0;
    while (*p >= '0' && *p <= '9' && width < kTextLine) width = width * 10 + (*p++ - '0');
    bool isLong = *p == 'l';
    if (isLong) ++p;
    // A trailing '%' or "%l" ends the scan successfully.
    if (!*p) break;
    char letter = Lower(*p++);
    // Unknown conversions are skipped without taking an argument, so the arguments after them stay
    // aligned with the known conversions.
    if (!Known(letter, isLong)) continue;
    if (!Convert(f.stream, letter, isLong, width, args)) {
      fileErrorHandler(kFormatError, f.name);
      return kFormatError;
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The error policy

bool DefaultIoErrorHandler(int8_t code, const char* name) {
  const ErrorKind& kind = KindOf(code);
  // The full-screen path applies only while a display exists and is not windowed.
  bool fullScreen = display.state != 0 && !IsWindowed();
  // The tick count is saved so that it can be put back once the box closes.
  uint32_t ticks = frameClock.tickCount;
  if (fullScreen) {
    PauseSound();
  } else {
    // In a window, input and the frame clock are paused as well as sound; in full screen only
    // sound is paused here.
    SetInputActive(0);
    PauseSound();
    PauseFrameClock(0);
  }
  char text[kBoxText];
  std::snprintf(text, sizeof text, "%s%s", kind.head, name ? name : "");
  Answer answer = AskFirstButton(text, kind.retry, fullScreen);
  // Everything is resumed on both paths, before the answer is acted on.
  SetInputActive(1);
  if (fileLayerSound.resume) fileLayerSound.resume();
  PauseFrameClock(1);
  if (fullScreen) frameClock.tickCount = ticks;  // no game time passed while the box was up
  // Nobody was asked (an error on the sound streamer's thread): the operation gives up and its
  // caller deals with the failure. Ending the program from that thread would stop its own timer.
  if (answer == Answer::NotAsked) return false;
  if (answer == Answer::Cancel) EndAfterCancel();
  // The first button returns the row's retry flag: Retry makes the caller repeat the operation,
  // while OK on a row without retry makes it give up.
  return kind.retry;
}

void SetFileErrorHandler(IoErrorHandler handler) {
  fileErrorHandler = handler ? handler : DefaultIoErrorHandler;
}

void FullScreenBoxText(char* text) {
  // Each character is changed in place; for example "Read Error!\n" becomes "READ ERROR!|", and
  // the file name after it is upper-cased too.
  for (char* c = text; *c; ++c) {
    if (*c == '\n') *c = '|';
    if (*c == '<' || *c == '>') *c = '#';
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
  }
}

// ---------------------------------------------------------------------------------------------
// Plain files

int OpenFile(const char* name, const char* mode) {
  int slot = -1;
  for (;;) {
    // The lowest free slot is taken; when all ten are busy, the handler decides whether to scan
    // again or give up with kOpenError.
    for (int i = 0; i < kOpenFiles && slot < 0; ++i)
      if (!openFiles[i].inUse) slot = i;
    if (slot >= 0) break;
    if (!fileErrorHandler(kOpenError, name)) return kOpenError;
  }
  host::Stream* stream;
  while (!(stream = OpenStream(name, mode))) {
    if (!fileErrorHandler(kOpenError, name)) return kOpenError;
  }
  // The slot is only filled after the stream opened, so a failed open leaves the table unchanged.
  PlainFile& f = openFiles[slot];
  f.stream = stream;
  CopyName(f.name, name);
  f.inUse = 1;
  return slot;
}

int CloseFile(int handle) {
  if (!IsOpen(handle)) return BadHandle("CloseFile");
  PlainFile& f = openFiles[handle];
  // When closing fails and the handler gives up, the slot stays open with its stream.
  while (!host::StreamClose(f.stream)) {
    if (!fileErrorHandler(kCloseError, f.name)) return kCloseError;
  }
  f.stream = nullptr;
  f.inUse = 0;
  return 0;
}

int ReadFile(int handle, void* dest, int32_t count) {
  if (!IsOpen(handle)) return BadHandle("ReadFile");
  // A count of zero or less reads nothing and succeeds.
  if (count <= 0) return 0;
  PlainFile& f = openFiles[handle];
  for (;;) {
    size_t got = ReadStream(f, dest, static_cast<size_t>(count));
    // Success means the whole request was read; any short read goes to the handler.
    if (got == static_cast<size_t>(count)) return 0;
    if (!fileErrorHandler(kReadError, f.name)) return kReadError;
    // Before a retry, the position is moved back by the bytes already read, so the whole request
    // is read again from the same place; for example, asking for 100 bytes and getting 40 seeks
    // back by 40.
    if (got > 0 && !host::StreamSeek(f.stream, -static_cast<int64_t>(got), host::kSeekCur))
      return kSeekError;
  }
}

int ReadText(int handle, const char* format, ...) {
  if (!IsOpen(handle)) return BadHandle("ReadText");
  PlainFile& f = openFiles[handle];
  // At end of data nothing is scanned; the report is made, but its answer is ignored.
  if (host::StreamAtEnd(f.stream)) {
    fileErrorHandler(kEndOfData, f.name);
    return kEndOfData;
  }
  va_list args;
  va_start(args, format);
  int result = ScanFormat(f, format, args);
  va_end(args);
  return result;
}

int WriteText(int handle, const char* format, ...) {
  if (!IsOpen(handle)) return BadHandle("WriteText");
  PlainFile& f = openFiles[handle];
  va_list args, again;
  va_start(args, format);
  // The first vsnprintf consumes args and only measures the length; the copy feeds the second
  // call, which formats the text.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  // A negative length from vsnprintf leaves the text empty, so an empty write is attempted.
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  va_end(args);
  while (!host::StreamWrite(f.stream, text.data(), text.size())) {
    if (!fileErrorHandler(kWriteError, f.name)) return kWriteError;
  }
  return 0;
}

int SeekFile(int handle, int32_t offset, int origin) {
  if (!IsOpen(handle)) return BadHandle("SeekFile");
  PlainFile& f = openFiles[handle];
  while (!host::StreamSeek(f.stream, offset, origin)) {
    if (!fileErrorHandler(kSeekError, f.name)) return kSeekError;
  }
  return 0;
}

int EndOfFile(int handle) {
  if (!IsOpen(handle)) return BadHandle("End Of File");
  return host::StreamHitEnd(openFiles[handle].stream) ? 1 : 0;
}

int32_t FileSize(const char* name) {
  host::Stream* stream;
  while (!(stream = OpenStream(name, "rb"))) {
    if (!fileErrorHandler(kOpenError, name)) return kOpenError;
  }
  int64_t length = host::StreamLength(stream);
  while (!host::StreamClose(stream)) {
    if (!fileErrorHandler(kCloseError, name)) return kCloseError;
  }
  // Lengths beyond the int32_t range are clamped to INT32_MAX.
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

int FileExists(const char* name) {
  // No handler is involved here: a failed open just answers 0, and the close result is not
  // checked.
  host::Stream* stream = OpenStream(name, "rb");
  if (!stream) return 0;
  host::StreamClose(stream);
  return 1;
}

int32_t LoadFile(const char* name, void* dest, uint32_t max) {
  int handle = OpenFile(name, "rb");
  if (handle < 0) return kOpenError;
  int64_t length = host::StreamLength(openFiles[handle].stream);
  if (length < 0) {
    CloseFile(handle);
    return kReadError;
  }
  if (length > INT32_MAX) length = INT32_MAX;
  // Reads max bytes when 0 < max <= length, and the whole file otherwise; for example a
  // 200000-byte file with max 0 is read as 65536, 65536, 65536 and 3392 bytes.
  uint32_t amount = (max != 0 && max <= length) ? max : static_cast<uint32_t>(length);
  auto* to = static_cast<uint8_t*>(dest);
  for (uint32_t done = 0; done < amount;) {
    uint32_t piece = amount - done < kPiece ? amount - done : kPiece;
    // Each piece goes through ReadFile, so the handler's retries apply piece by piece.
    if (ReadFile(handle, to + done, static_cast<int32_t>(piece)) != 0) {
      CloseFile(handle);
      return kReadError;
    }
    done += piece;
  }
  CloseFile(handle);
  // The file's length is returned even when max limited the read to fewer bytes.
  return static_cast<int32_t>(length);
}

void CloseAllFilesAtCrash() {
  for (PlainFile& f : openFiles) {
    // Open streams are abandoned rather than closed, so no buffer is flushed and nothing is freed.
    if (f.inUse) host::StreamAbandon(f.stream);
    f.stream = nullptr;
    f.inUse = 0;
  }
}

void CloseAllFiles() {
  // Only at the program's end; the slots are cleared too, so that no freed stream stays behind.
  for (PlainFile& f : openFiles) {
    if (f.inUse) host::StreamClose(f.stream);
    f.stream = nullptr;
    f.inUse = 0;
  }
}

void ReplaceExtension(char* dest, size_t capacity, const char* name, const char* extension) {
  const char* dot = std::strrchr(name, '.');
  // The stem stops before the last dot; a name without a dot keeps all of it, so "DATA" with "BIN"
  // gives "DATA.BIN".
  int stem = static_cast<int>(dot ? dot - name : static_cast<ptrdiff_t>(std::strlen(name)));
  std::snprintf(dest, capacity, "%.*s.%s", stem, name, extension);
}
