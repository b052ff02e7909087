// Movie subtitle files: one reader that checks each record against the file and the frame, and
// the writer.
#include "formats/dlg_format.h"

#include "formats/avx_format.h"
#include "formats/byte_order.h"

// Gives each check a fixed English phrase; any value outside the enumerators falls through to "?".
const char* DlgCheckText(DlgCheck check) {
  switch (check) {
    case DlgCheck::Ok:
      return "ok";
    case DlgCheck::End:
      return "no more records";
    case DlgCheck::Truncated:
      return "a subtitle that runs past the end of the file";
    case DlgCheck::OutsideFrame:
      return "a subtitle outside the 640 x 480 frame";
    case DlgCheck::TooLarge:
      return "a subtitle larger than the subtitle picture buffer";
  }
  return "?";
}

// Clears out first, so End and Truncated leave every field zero. *at moves before the frame and
// size checks, so an OutsideFrame or TooLarge record is still stepped over.
DlgCheck ReadDlgRecord(const uint8_t* data, size_t size, int mode, size_t* at, DlgRecord& out) {
  out = DlgRecord{};
  size_t pos = *at;
  if (pos >= size) return DlgCheck::End;
  size_t head = mode == 1 ? kDlgHeadMode1 : kDlgHead;
  if (size - pos < head) return DlgCheck::Truncated;
  const uint8_t* p = data + pos;
  if (mode == 1) {
    // The mode 1 head leaves bytes 17 to 23 unread.
    out.width = ReadLe16(p), out.height = ReadLe16(p + 2), out.x = ReadLe16(p + 4),
    out.y = ReadLe16(p + 6);
    out.first = ReadLe16(p + 8), out.last = ReadLe16(p + 10), out.segment = ReadLe16(p + 12);
    out.red = p[14], out.green = p[15], out.blue = p[16];
  } else {
    // Bytes 8 and 9 of this head are not read.
    out.first = ReadLe16(p), out.last = ReadLe16(p + 2), out.x = ReadLe16(p + 4),
    out.y = ReadLe16(p + 6);
    out.width = ReadLe16(p + 10), out.height = ReadLe16(p + 12);
  }
  // Gives the pixel bytes: 10 x 4 is 80 bytes in modes 0 and 2, and 40 in mode 1. Widening to 64
  // bits keeps 65535 x 65535 x 2 exact.
  uint64_t pixels = uint64_t(out.width) * out.height * (mode == 1 ? 1 : 2);
  if (pixels > size - pos - head) return DlgCheck::Truncated;
  out.pixels = p + head;
  *at = pos + head + size_t(pixels);
  // Sums in 32 bits so a 16-bit x of 65535 plus width 2 gives 65537 instead of wrapping to 1.
  if (uint32_t(out.x) + out.width > uint32_t(kAvxWidth) ||
      uint32_t(out.y) + out.height > uint32_t(kAvxHeight))
    return DlgCheck::OutsideFrame;
  // Converted to 16 bits in mode 1.
  if (mode == 1 && pixels * 2 > kAvxSubtitlePictureBytes) return DlgCheck::TooLarge;
  return DlgCheck::Ok;
}

std::vector<uint8_t> WriteDlg(const std::vector<DlgRecordIn>& records, int mode) {
  std::vector<uint8_t> out;
  for (const DlgRecordIn& r : records) {
    const DlgRecord& d = r.place;
    if (mode == 1) {
      // Gives the same order as the mode 1 reader's offsets 0 to 12.
      for (uint32_t v : {d.width, d.height, d.x, d.y, d.first, d.last, d.segment})
        AppendLe16(out, v);
      // The colour plus seven zero bytes fill the head out to 24 bytes.
      out.insert(out.end(), {d.red, d.green, d.blue, 0, 0, 0, 0, 0, 0, 0});
      out.insert(out.end(), r.pixels8.begin(), r.pixels8.end());
    } else {
      // The zero fills the two head bytes the reader skips.
      for (uint32_t v : {d.first, d.last, d.x, d.y, uint16_t(0), d.width, d.height})
        AppendLe16(out, v);
      for (uint16_t c : r.pixels16) AppendLe16(out, c);
    }
  }
  return out;
}
