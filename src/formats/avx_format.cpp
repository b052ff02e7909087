// AVX movies: the record parser, the run painter, the writer and the whole-file reader.
#include "formats/avx_format.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/flx_format.h"
#include "formats/packed_sound_writer.h"
#include "formats/sound_format.h"

namespace {

// Writes v little-endian over four bytes that already exist at `at`. The page writer reserves a
// record's size field first and fills it here.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Chunk layout, as SplitAvxRecord's chunk reader expects: the type byte, a zero byte, a 32-bit
// size that counts the 6-byte head, then the data. An empty chunk is 6 bytes.
void PutChunk(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& data) {
  out.push_back(type);
  out.push_back(0);
  AppendLe32(out, uint32_t(kAvxChunkHead + data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Runs over the pixels where `changed` holds, from the first such pixel: a gap of up to two
// pixels inside a row is painted along rather than skipped. Empty when nothing changed.
template <typename Changed>
std::vector<uint8_t> DeltaRecord(uint32_t rowLength, const std::vector<uint8_t>& frame,
                                 Changed changed) {
  // Offsets count pixels of rowLength a row, while the frame is read 640 wide. `start` is the
  // first painted offset and `cursor` the offset just after the last painted pixel, so each skip
  // is measured from there.
  std::vector<uint8_t> runs;
  int64_t start = -1, cursor = 0;
  for (uint32_t y = 0; y < uint32_t(kAvxHeight); ++y) {
    const uint8_t* row = &frame[size_t(y) * kAvxWidth];
    for (uint32_t x = 0; x < uint32_t(kAvxWidth);) {
      if (!changed(y, x)) {
        ++x;
        continue;
      }
      uint32_t end = x + 1;
      // The window moves with `end`, so gaps of one or two unchanged pixels are bridged. Changed
      // pixels at 10 and 13 give one run 10..13; at 10 and 14 the probe stops at 13 and the run is
      // just pixel 10.
      for (uint32_t probe = end; probe < uint32_t(kAvxWidth) && probe < end + 3; ++probe)
        if (changed(y, probe)) end = probe + 1;
      int64_t offset = int64_t(y) * rowLength + x;
      // The first run's skip is 0, since the record's start field already places it.
      if (start < 0) start = cursor = offset;
      int64_t skip = offset - cursor;
      // A skip above 255 is carried by (255, 0) pairs that advance without painting. A skip of 600
      // becomes two such pairs and a run with skip 90.
      while (skip > 255) {
        runs.insert(runs.end(), {255, 0});
        skip -= 255;
      }
      for (uint32_t at = x; at < end;) {
        // A run longer than 255 is split, and the later pieces get skip 0. A full 640-pixel row
        // becomes runs of 255, 255 and 130.
        uint32_t n = std::min<uint32_t>(255, end - at);
        runs.push_back(uint8_t(skip));
        runs.push_back(uint8_t(n));
        runs.insert(runs.end(), row + at, row + at + n);
        skip = 0;
        at += n;
      }
      // Across a row end the next skip also covers the cells from `end` to rowLength. With
      // rowLength 640 and a row painted to 640, the next row starts with skip 0.
      cursor = int64_t(y) * rowLength + end;
      x = end;
    }
  }
  // An empty record tells WriteAvx that nothing changed.
  if (start < 0) return {};
  std::vector<uint8_t> record;
  AppendLe32(record, uint32_t(start));
  record.insert(record.end(), runs.begin(), runs.end());
  return record;
}

}  // namespace

// Reads only offsets 4, 6, 10 and 14 of the 20-byte segment head; WriteAvx fills the same offsets
// and leaves the rest zero.
AvxSegmentHead ReadAvxSegmentHead(const uint8_t* bytes) {
  AvxSegmentHead h;
  h.frames = uint16_t(ReadLe16(bytes + 4));
  h.rowLength = uint16_t(ReadLe16(bytes + 6));
  h.rate = uint16_t(ReadLe16(bytes + 10));
  h.paletteFormat = bytes[14];
  return h;
}

// Any value outside the enum gives "?".
const char* AvxCheckText(AvxCheck check) {
  switch (check) {
    case AvxCheck::Ok:
      return "ok";
    case AvxCheck::BadHead:
      return "not a movie: the head is short or its fourth byte is not 16";
    case AvxCheck::NoSegments:
      return "the head counts no segments";
    case AvxCheck::ShortSound:
      return "the first sound block is cut short or not stereo ADPCM";
    case AvxCheck::Truncated:
      return "a page is cut short by the end of the file";
    case AvxCheck::PageTooLarge:
      return "a page is larger than the page buffer or smaller than its size field";
    case AvxCheck::BadRecord:
      return "a frame record of size 0 or one that runs past its page";
    case AvxCheck::BadChunk:
      return "a chunk of size 0, one that runs past its record, or runs cut short";
    case AvxCheck::BadSound:
      return "a sound chunk below 4 bytes, not whole 8-byte words, or above the decoding buffer";
    case AvxCheck::RowTooLong:
      return "a segment's row length is 0 or longer than the frame buffer's rows";
    case AvxCheck::ShortPalette:
      return "a palette chunk shorter than its 256 colours";
    case AvxCheck::RunsTooLarge:
      return "key-frame runs that do not decode to their size within the work picture";
    case AvxCheck::PastPicture:
      return "runs that write outside the frame";
    case AvxCheck::BadPictureType:
      return "a picture chunk of a type other than 0, 1 or 2";
    case AvxCheck::TooFewFrames:
      return "the file ends before the last frame of the last segment";
  }
  return "?";
}

// The body runs: an optional 20-byte segment head, at most one chunk of type above 2, a picture
// chunk of type 0 to 2, then a 32-bit sound size that counts itself, followed by ADPCM. Bytes
// after the sound slice are not examined.
AvxCheck SplitAvxRecord(const uint8_t* body, uint32_t size, bool startsSegment, AvxRecord& out) {
  out = AvxRecord{};
  uint32_t at = 0;
  if (startsSegment) {
    if (size < kAvxSegmentHeadBytes) return AvxCheck::BadRecord;
    out.startsSegment = true;
    out.segment = ReadAvxSegmentHead(body);
    at = kAvxSegmentHeadBytes;
  }
  auto chunk = [&](uint8_t& type, const uint8_t*& data, uint32_t& bytes) {
    // Subtracting from `size` is sound because `at` never passes `size`: each chunk advances it by
    // at most `size - at`.
    if (size - at < kAvxChunkHead) return false;
    uint32_t total = ReadLe32(body + at + 2);
    if (total < kAvxChunkHead || total > size - at) return false;
    type = body[at];
    data = body + at + kAvxChunkHead;
    bytes = total - kAvxChunkHead;
    at += total;
    return true;
  };
  uint8_t type = 0;
  const uint8_t* data = nullptr;
  uint32_t bytes = 0;
  if (!chunk(type, data, bytes)) return AvxCheck::BadChunk;
  // A second chunk above type 2 is taken as the picture and refused below.
  if (type > kAvxKey) {
    out.extraType = type, out.extra = data, out.extraBytes = bytes;
    if (!chunk(type, data, bytes)) return AvxCheck::BadChunk;
  }
  if (type > kAvxKey) return AvxCheck::BadPictureType;
  out.pictureType = type, out.picture = data, out.pictureBytes = bytes;
  if (size - at < 4) return AvxCheck::BadSound;
  uint32_t sound = ReadLe32(body + at);
  // Each ADPCM byte decodes to 4 bytes, as kAvxFirstDecoded being four times kAvxFirstBlockData
  // shows. 22,048 data bytes decode to 88,192 and fit. The next multiple of 8, 22,056, would need
  // 88,224 and is refused.
  if (sound < 4 || sound > size - at || (sound - 4) % 8 != 0 ||
      uint64_t(sound - 4) * 4 > kAvxDecodeBytes)
    return AvxCheck::BadSound;
  out.sound = body + at + 4;
  out.soundBytes = sound - 4;
  return AvxCheck::Ok;
}

// Format 0 takes 768 bytes of triples and converts them; any other format takes 512 bytes of
// little-endian 5-6-5. Bytes past those are ignored.
AvxCheck ReadAvxPalette(const uint8_t* data, uint32_t size, uint8_t format, uint16_t* out) {
  if (format == 0) {
    if (size < 768) return AvxCheck::ShortPalette;
    for (int i = 0; i < 256; ++i)
      out[i] = AvxTripleTo565(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
  } else {
    if (size < 512) return AvxCheck::ShortPalette;
    for (int i = 0; i < 256; ++i) out[i] = uint16_t(ReadLe16(data + 2 * i));
  }
  return AvxCheck::Ok;
}

AvxCheck PaintAvxDelta(const uint8_t* delta, size_t size, const AvxPaint& p) {
  if (size < 4) return AvxCheck::BadChunk;
  // A row length above the stride would make rows overlap in the frame buffer.
  if (p.rowLength == 0 || p.rowLength > p.rowStride) return AvxCheck::RowTooLong;
  // The position is 64-bit, so long chains of skips cannot wrap before the row check.
  uint64_t pixel = ReadLe32(delta);
  for (size_t i = 4; i < size;) {
    if (size - i < 2) return AvxCheck::BadChunk;
    pixel += delta[i];
    uint32_t count = delta[i + 1];
    i += 2;
    if (size - i < count) return AvxCheck::BadChunk;
    // A (skip, 0) pair only advances the position.
    if (count == 0) continue;
    // With rowLength 640, position 1283 is row 2, column 3, and is stored at 2 * rowStride + 3.
    uint64_t row = pixel / p.rowLength;
    uint32_t col = uint32_t(pixel % p.rowLength);
    for (uint32_t k = 0; k < count; ++k, ++i) {
      // Both bounds are needed: the row limit holds for every mode, while frameBytes guards the
      // stride times the row.
      if (row >= uint64_t(kAvxHeight)) return AvxCheck::PastPicture;
      size_t at = size_t(row) * p.rowStride + col;
      if (at >= p.frameBytes) return AvxCheck::PastPicture;
      p.frame[at] = delta[i];
      // The 16-bit target receives only visible columns below targetRows; columns from 640 to
      // rowLength reach only the frame buffer.
      if (p.target && col < uint32_t(kAvxWidth) && row < p.targetRows)
        p.target[size_t(row) * p.targetPitch + col] = p.palette[delta[i]];
      // A run continues across a row end onto the next row's column 0.
      if (++col == p.rowLength) col = 0, ++row;
    }
    pixel += count;
  }
  return AvxCheck::Ok;
}

// Key data holds a 32-bit decoded size, the 4-byte start pixel (copied as is), then FLX-packed
// runs. The result in work is a delta record for PaintAvxDelta.
AvxCheck UnpackAvxKey(const uint8_t* data, uint32_t size, uint8_t* work, uint32_t capacity,
                      uint32_t* recordBytes) {
  if (size < 8 || capacity < 4) return AvxCheck::BadChunk;
  uint32_t decoded = ReadLe32(data);
  std::memcpy(work, data + 4, 4);
  int64_t n = UnpackFlxKey(data + 8, size - 8, work + 4, capacity - 4);
  // The decoded size counts itself and the start field: 1,000 bytes of runs must be recorded as
  // 1,008, and the delta record is then 1,004 bytes.
  if (n < 0 || uint64_t(decoded) != uint64_t(n) + 8) return AvxCheck::RunsTooLarge;
  *recordBytes = uint32_t(n) + 4;
  return AvxCheck::Ok;
}

std::vector<uint8_t> WriteAvx(const AvxMovieIn& movie, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<uint8_t>{};
  };
  if (movie.segments.empty() || movie.segments.size() > 255)
    return fail("a movie has 1 to 255 segments");
  // The same row length goes into every segment head and into the key runs' row-end skips.
  const uint32_t rowLength = movie.mode1 ? kMovieRowStrideMode1 : kMovieRowStride;
  const size_t framePixels = size_t(kAvxWidth) * kAvxHeight;
  // The frames' timing: every slice of sound follows the whole durations before it.
  uint64_t ticks = 0;
  std::vector<uint32_t> sliceEnd;
  for (const AvxSegmentIn& s : movie.segments) {
    if (s.rate == 0 || s.rate > kAvxTicksPerSecond) return fail("a frame rate of 0 or above 200");
    if (s.frames.empty() || s.frames.size() > 65535) return fail("a segment has 1 to 65535 frames");
    for (const auto& f : s.frames)
      if (f.size() != framePixels) return fail("a frame is not 640 x 480");
    for (size_t k = 0; k < s.frames.size(); ++k) {
      // Whole ticks per frame: rate 15 gives 13. For rate 10, each frame is 20 ticks, and the
      // cumulative slice ends are 4,408, 8,816 and 13,224 bytes.
      ticks += uint32_t(kAvxTicksPerSecond / s.rate);
      sliceEnd.push_back(AvxSoundFramesAfter(ticks));
    }
  }
  // The stream: 2.5 s less two frames in the first block, then the slices from 2.5 s on, so
  // that the ring's 8-byte gap stands where the two frames would be.
  size_t total = size_t(kAvxFirstBlockData) + sliceEnd.back();
  std::vector<int16_t> stream(total * 2, 0);
  auto sample = [&](size_t frame, int c) -> int16_t {
    size_t i = frame * 2 + size_t(c);
    return i < movie.pcm.size() ? movie.pcm[i] : 0;
  };
  for (size_t f = 0; f < total; ++f) {
    // Stream frame 110,248, the first after the first block, takes pcm frame 110,250. PCM that
    // runs out is padded with silence.
    size_t from = f < kAvxFirstBlockData ? f : f + 2;
    stream[2 * f] = sample(from, 0);
    stream[2 * f + 1] = sample(from, 1);
  }
  std::vector<uint8_t> packed = EncodeAdpcmStereo(stream, kNoLoop);
  CodecHeader h = ReadCodecHeader(packed.data());
  const uint8_t* adpcm = packed.data() + kCodecHeaderSize;
  // The first block's header claims only that block's decoded size; the rest of the ADPCM is
  // spread over the frame records.
  h.decodedSize = kAvxFirstDecoded;
  h.loopStart = 0;

  // The head's first byte counts the segments, hence the 255 limit.
  std::vector<uint8_t> out = {uint8_t(movie.segments.size()), 0, 0, kAvxVersion};
  size_t headAt = out.size();
  out.resize(headAt + kCodecHeaderSize);
  WriteCodecHeader(h, &out[headAt]);
  // Only the first block's data follows the header, which makes kAvxFirstBlockBytes the total that
  // ReadAvx skips.
  out.insert(out.end(), adpcm, adpcm + kAvxFirstBlockData);

  std::vector<uint8_t> page;
  // The page size field counts its own 4 bytes. An empty page is never written, since a size of 0
  // ends the reader's walk.
  auto flushPage = [&]() {
    if (page.empty()) return;
    AppendLe32(out, uint32_t(page.size() + 4));
    out.insert(out.end(), page.begin(), page.end());
    page.clear();
  };
  std::vector<uint8_t> shown(framePixels, 0);
  size_t frameIndex = 0;
  uint32_t soundAt = kAvxFirstBlockData;
  for (const AvxSegmentIn& s : movie.segments) {
    for (size_t k = 0; k < s.frames.size(); ++k, ++frameIndex) {
      const std::vector<uint8_t>& frame = s.frames[k];
      std::vector<uint8_t> record;
      if (k == 0) {
        std::vector<uint8_t> head(kAvxSegmentHeadBytes, 0);
        // These offsets match ReadAvxSegmentHead. Palette format 0 means triples, and 1 means
        // 5-6-5.
        head[4] = uint8_t(s.frames.size()), head[5] = uint8_t(s.frames.size() >> 8);
        head[6] = uint8_t(rowLength), head[7] = uint8_t(rowLength >> 8);
        head[10] = uint8_t(s.rate), head[11] = uint8_t(s.rate >> 8);
        head[14] = movie.rgbPalette ? 0 : 1;
        record.insert(record.end(), head.begin(), head.end());
        std::vector<uint8_t> colours;
        if (movie.rgbPalette) {
          colours.assign(s.palette.begin(), s.palette.end());
        } else {
          for (int i = 0; i < 256; ++i)
            AppendLe16(colours,
                       AvxTripleTo565(s.palette[size_t(3 * i)], s.palette[size_t(3 * i + 1)],
                                      s.palette[size_t(3 * i + 2)]));
        }
        PutChunk(record, kAvxPalette, colours);
      }
      // A key is built for every frame, since a delta is kept only if it is no larger. Marking
      // every pixel changed makes one run chain from pixel 0 onward.
      std::vector<uint8_t> key =
          DeltaRecord(rowLength, frame, [](uint32_t, uint32_t) { return true; });
      std::vector<uint8_t> keyData;
      // The decoded size, the raw start pixel and the packed runs: the layout UnpackAvxKey reads
      // back.
      AppendLe32(keyData, uint32_t(key.size() + 4));
      keyData.insert(keyData.end(), key.begin(), key.begin() + 4);
      std::vector<uint8_t> runs(key.begin() + 4, key.end()), packedRuns = PackFlxKey(runs);
      keyData.insert(keyData.end(), packedRuns.begin(), packedRuns.end());
      if (k == 0) {
        PutChunk(record, kAvxKey, keyData);
      } else {
        std::vector<uint8_t> delta = DeltaRecord(rowLength, frame, [&](uint32_t y, uint32_t x) {
          size_t i = size_t(y) * kAvxWidth + x;
          return frame[i] != shown[i];
        });
        if (delta.empty())
          PutChunk(record, kAvxNoChange, {});
        else if (delta.size() <= keyData.size())
          PutChunk(record, kAvxDelta, delta);
        else
          PutChunk(record, kAvxKey, keyData);
      }
      // Later deltas compare against this frame, across segment changes too.
      shown = frame;
      uint32_t end = kAvxFirstBlockData + sliceEnd[frameIndex];
      uint32_t bytes = end - soundAt;
      // Rate 1 gives 44,096 bytes per frame, which decode to more than 88,200; rate 2 gives
      // 22,048, which fit.
      if (uint64_t(bytes) * 4 > kAvxDecodeBytes)
        return fail("a frame lasts longer than the decoding buffer's sound (rate below 2)");
      AppendLe32(record, bytes + 4);
      record.insert(record.end(), adpcm + soundAt, adpcm + end);
      soundAt = end;
      // With its size field and the page's, a record alone on a page then stays within the page
      // buffer the reader allows.
      if (record.size() + 4 > kMoviePageBufferBytes - 4)
        return fail("a frame too large for a page");
      // A record that would push the page past the target starts a new page. A large record still
      // goes into an empty page.
      if (page.size() + record.size() + 4 + 4 > kMoviePageTarget) flushPage();
      size_t at = page.size();
      // The size field is reserved first and then filled.
      page.resize(at + 4);
      Set32(page, at, uint32_t(record.size() + 4));
      page.insert(page.end(), record.begin(), record.end());
    }
  }
  flushPage();
  return out;
}

AvxCheck ReadAvx(const uint8_t* data, size_t size, int mode, AvxInfo& info,
                 void (*frameFn)(const AvxFrameOut&, void*), void* user, std::string* where) {
  info = AvxInfo{};
  auto at = [&](const char* what, size_t offset, AvxCheck c) {
    if (where) *where = std::string(what) + " at byte " + std::to_string(offset);
    return c;
  };
  // Each check records what failed and where, through `at`.
  if (size < kAvxHeadBytes || data[3] != kAvxVersion) return at("head", 0, AvxCheck::BadHead);
  info.segments = data[0];
  if (info.segments == 0) return at("head", 0, AvxCheck::NoSegments);
  if (size < kAvxHeadBytes + kAvxFirstBlockBytes) return at("sound", 4, AvxCheck::ShortSound);
  if (ReadCodecHeader(data + kAvxHeadBytes).method != kAdpcmStereo)
    return at("sound", 4, AvxCheck::ShortSound);
  // The count starts with the first block and then adds each record's slice.
  info.soundBytes = kAvxFirstBlockData;

  const uint32_t stride = mode == 1 ? kMovieRowStrideMode1 : kMovieRowStride;
  // The frame buffer persists across records, because deltas paint over the previous picture.
  std::vector<uint8_t> frame(kAvxFrameBufferBytes, 0), work(kAvxWorkPictureBytes);
  uint16_t palette[256] = {};
  // Its frames start at 0, so the first record is read as starting a segment and must carry a
  // segment head.
  AvxSegmentHead head;
  // Duration is 10 ticks until a segment with a nonzero rate sets it; a rate of 0 keeps the
  // previous value.
  uint32_t frameNumber = 0, segment = 0, duration = 10;
  size_t pos = kAvxHeadBytes + kAvxFirstBlockBytes;
  while (pos < size) {
    if (size - pos < 4) return at("page", pos, AvxCheck::Truncated);
    uint32_t pageSize = ReadLe32(data + pos);
    // A zero page size ends the walk, and the movie is then short of frames.
    if (pageSize == 0) break;
    if (pageSize < 4 || pageSize - 4 > kMoviePageBufferBytes)
      return at("page", pos, AvxCheck::PageTooLarge);
    if (pageSize > size - pos) return at("page", pos, AvxCheck::Truncated);
    ++info.pages;
    info.largestPage = std::max(info.largestPage, pageSize);
    const uint8_t* body = data + pos + 4;
    uint32_t bodySize = pageSize - 4;
    for (uint32_t r = 0; r < bodySize;) {
      size_t recordAt = pos + 4 + r;
      if (bodySize - r < 4) return at("record", recordAt, AvxCheck::BadRecord);
      uint32_t recordSize = ReadLe32(body + r);
      // The record size counts its own field, so 4 or less leaves no body.
      if (recordSize <= 4 || recordSize > bodySize - r)
        return at("record", recordAt, AvxCheck::BadRecord);
      AvxRecord rec;
      // A record starts a segment exactly when the current segment's frames are used up.
      AvxCheck c = SplitAvxRecord(body + r + 4, recordSize - 4, frameNumber >= head.frames, rec);
      if (c != AvxCheck::Ok) return at("record", recordAt, c);
      if (rec.startsSegment) {
        head = rec.segment;
        if (head.rowLength == 0 || head.rowLength > stride)
          return at("segment", recordAt, AvxCheck::RowTooLong);
        if (head.rate) duration = kAvxTicksPerSecond / head.rate;
        frameNumber = 0;
        info.heads.push_back(head);
        info.framesSeen.push_back(0);
      }
      if (rec.extraType == kAvxPalette) {
        c = ReadAvxPalette(rec.extra, rec.extraBytes, head.paletteFormat, palette);
        if (c != AvxCheck::Ok) return at("palette", recordAt, c);
      }
      // Without a target only the frame buffer is painted, which checks every run.
      AvxPaint paint{frame.data(), kAvxFrameBufferBytes, stride, head.rowLength, nullptr, 0, 0,
                     palette};
      // A key is unpacked into work and painted as a delta. Type 0 leaves the previous picture as
      // it is.
      if (rec.pictureType == kAvxKey) {
        uint32_t recordBytes = 0;
        c = UnpackAvxKey(rec.picture, rec.pictureBytes, work.data(), uint32_t(work.size()),
                         &recordBytes);
        if (c == AvxCheck::Ok) c = PaintAvxDelta(work.data(), recordBytes, paint);
      } else if (rec.pictureType == kAvxDelta) {
        c = PaintAvxDelta(rec.picture, rec.pictureBytes, paint);
      }
      if (c != AvxCheck::Ok) return at("picture", recordAt, c);
      if (frameFn)
        frameFn({segment, frameNumber, &frame, palette, rec.sound, rec.soundBytes}, user);
      info.soundBytes += rec.soundBytes;
      ++frameNumber;
      ++info.framesSeen.back();
      info.ticks += duration;
      r += recordSize;
      // The last frame of the last segment ends the walk at once, even inside a page. The bytes
      // from the end of that record on are counted as data after the end.
      if (frameNumber >= head.frames && ++segment == info.segments) {
        info.dataAfterEnd = size - (pos + 4 + r);
        return AvxCheck::Ok;
      }
    }
    pos += pageSize;
  }
  // The data ran out, or a zero page size came, before every segment's frames were seen.
  return at("end", size, AvxCheck::TooFewFrames);
}
