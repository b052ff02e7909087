// The file layer: the table of ten open plain files, its operations, and the I/O error policy
// that the archives share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/flat_name.h"  // IsFlatFileName

namespace host {
struct Stream;
}

// Error codes of the file and archive layers; 0 or more is success.
constexpr int kReadError = -1, kSeekError = -2, kOpenError = -3, kPakOpenError = -4,
              kCloseError = -5, kHandleError = -6, kEndOfData = -7, kWriteError = -8,
              kFormatError = -9;

constexpr int kOpenFiles = 10;
constexpr int kNameCapacity = 260;  // 259 characters and a terminating zero
constexpr int kTextLine = 4096;     // what ReadText reads of a line at once
constexpr uint32_t kPiece = 65536;  // whole files and members are read in pieces of this size
constexpr int kFromStart = 0, kFromCurrent = 1, kFromEnd = 2;  // SeekFile origins

// Decides after a failure: true repeats the operation, false gives up with the error code.
using IoErrorHandler = bool (*)(int8_t code, const char* name);

struct PlainFile {
  host::Stream* stream = nullptr;
  uint32_t inUse = 0;
  char name[kNameCapacity] = {};
};

extern PlainFile openFiles[kOpenFiles];
// The two handler slots: plain files, and archives (for bad handles and a full table).
extern IoErrorHandler fileErrorHandler;
extern IoErrorHandler pakErrorHandler;
// The game's own two-button box for full screen: 1 the first button, 0 the second, -1 it could
// not ask (the box belongs to the main thread; the operation then gives up, and the program
// goes on). Until the GUI installs it, full screen asks through the system's box too.
extern int (*fullScreenQuestionBox)(const char* text, const char* first, const char* second);
// The sound layer as the error box needs it: paused while the box is up, stopped when the player
// cancels. The start-up code installs it; a missing call does nothing.
struct SoundHooks {
  void (*pause)() = nullptr;
  void (*resume)() = nullptr;
  void (*shutDown)() = nullptr;
};
extern SoundHooks fileLayerSound;

bool DefaultIoErrorHandler(int8_t code, const char* name);
void SetFileErrorHandler(IoErrorHandler handler);  // none: the default again
// The full-screen box's form of a text, in place: line feeds to '|', angle brackets to '#',
// letters upper case.
void FullScreenBoxText(char* text);

int OpenFile(const char* name, const char* mode);
int CloseFile(int handle);
int ReadFile(int handle, void* dest, int32_t count);
// Conversions: %c char, %d int, %f float, %x unsigned, %s a word, %ld int32_t, %lx uint32_t,
// %ls the rest of the line. A decimal width may stand after '%'; a string destination without
// one must hold kTextLine bytes. A line feed in the format skips the rest of the input line.
int ReadText(int handle, const char* format, ...);
int WriteText(int handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
int SeekFile(int handle, int32_t offset, int origin);
int EndOfFile(int handle);
int32_t FileSize(const char* name);
int FileExists(const char* name);
// Reads at most max bytes (0: the whole file) into dest; returns the file's length.
int32_t LoadFile(const char* name, void* dest, uint32_t max);
void CloseAllFiles();
// The crash filter's close: descriptors only, unflushed, nothing freed; safe in a signal handler.
void CloseAllFilesAtCrash();

// name with its extension replaced (or added): "SC001.CCG" + "DCN" gives "SC001.DCN".
void ReplaceExtension(char* dest, size_t capacity, const char* name, const char* extension);
