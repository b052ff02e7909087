// Movie subtitle files (.DLG): pictures one after another until the file ends. Modes 0 and 2
// hold 16-bit pixels (0 transparent) behind a 14-byte head; mode 1 holds bytes behind a 24-byte
// head with the record's segment and colour (0 black, 255 the colour, others transparent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kDlgHead = 14, kDlgHeadMode1 = 24;
constexpr uint8_t kDlgBlack = 0, kDlgColour = 255;

struct DlgRecord {
  uint16_t first = 0, last = 0;  // frames within the segment
  uint16_t x = 0, y = 0, width = 0, height = 0;
  uint16_t segment = 0;                  // mode 1
  uint8_t red = 0, green = 0, blue = 0;  // mode 1
  const uint8_t* pixels = nullptr;       // 16-bit little-endian, or bytes in mode 1
};

enum class DlgCheck {
  Ok,
  End,           // no record left
  Truncated,     // a head or pixels that run past the end of the file
  OutsideFrame,  // the rectangle leaves the 640 x 480 frame
  TooLarge,      // mode 1: pixels above the subtitle picture buffer
};
const char* DlgCheckText(DlgCheck check);

// The record at *at; *at moves past it unless it is Truncated or End.
DlgCheck ReadDlgRecord(const uint8_t* data, size_t size, int mode, size_t* at, DlgRecord& out);

struct DlgRecordIn {
  DlgRecord place;                 // pixels ignored
  std::vector<uint16_t> pixels16;  // modes 0 and 2
  std::vector<uint8_t> pixels8;    // mode 1
};
std::vector<uint8_t> WriteDlg(const std::vector<DlgRecordIn>& records, int mode);
