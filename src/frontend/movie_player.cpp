// The movie player.
#include "frontend/movie_player.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/sound_output.h"
#include "draw/picture_file.h"
#include "formats/byte_order.h"
#include "formats/dlg_format.h"
#include "formats/game_files.h"
#include "formats/sound_format.h"
#include "frame/configuration.h"
#include "platform/app_services.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "resources/file_layer.h"
#include "resources/sound_decode.h"

MovieBuffers movieBuffers;
MoviePlayer movie;

namespace {

constexpr uint32_t kOpeningPiece = 32768, kReadPiece = 2048, kLatePiece = 8192;
constexpr int kSoundLead = 220;  // ticks of sound kept ahead of the playing position
constexpr uint32_t kLeadBytesPerTick = 2000;
constexpr int kDeadEndLimit = 3;
// The end credits: where the overlays stand and which segments carry them.
constexpr int kCreditsSegment = 4, kCycleFirst = 7, kCycleLast = 18, kFadeSegment = 19;
constexpr int kCycleX = 35, kCycleY = 0, kCycleQuietFrames = 74;

bool Sound() {
  return sound.soundOn != 0;
}

int Fail(const char* what) {
  LogLine("Movie refused: %s", what);
  return -1;
}

bool QuietFileErrors(int8_t, const char*) {
  return false;
}

uint32_t RowStride() {
  return movie.mode == kMovieWithPaletteRefresh ? kMovieRowStrideMode1 : kMovieRowStride;
}

uint16_t ForDisplay(uint16_t c) {
  return display.use555 ? To565to555(c) : c;
}

int32_t Elapsed() {
  return int32_t(frameClock.tickCount - frameClock.frameMark);
}

int MovieVolume() {
  return 2 * config.MusicVol;
}

// Where frames go: the credits background in mode 2, else the back buffer.
uint16_t* Target(uint32_t& pitch) {
  if (movie.mode == kMovieCredits && movie.background) {
    pitch = movie.background->width;
    return movie.background->Pixels();
  }
  pitch = uint32_t(display.drawPitch);
  return display.drawPixels;
}

// --- Reading -----------------------------------------------------------------------------------

uint32_t ReadBytes(uint8_t* to, uint32_t count) {
  count = std::min(count, movie.fileSize - movie.fileRead);
  if (count == 0) return 0;
  if (ReadFile(movie.file, to, int32_t(count)) != 0) return 0;
  movie.fileRead += count;
  return count;
}

// The next page's size; false for one the buffer cannot hold. At the end of the file the page
// size becomes 0 and no page follows.
bool ReadPageSize() {
  uint8_t size[4];
  movie.pageRead = 0;
  movie.pageSize = 0;
  if (ReadBytes(size, 4) != 4) {
    movie.pagesEnded = true;
    return true;
  }
  uint32_t v = ReadLe32(size);
  if (v == 0) {
    movie.pagesEnded = true;
    return true;
  }
  if (v < 4 || v - 4 > kMoviePageBufferBytes) return false;
  movie.pageSize = v - 4;
  return true;
}

// How far the page being read may go: its end, or the current frame while an older page shows.
uint32_t ReadLimit() {
  if (movie.pageReading != movie.pageShown) return std::min(movie.pageSize, movie.framePos);
  return movie.pageSize;
}

uint32_t ReadPieces(uint32_t most) {
  uint32_t limit = ReadLimit(), total = 0;
  while (total < most && movie.pageRead < limit) {
    uint32_t n = ReadBytes(movieBuffers.page.get() + movie.pageRead,
                           std::min({kReadPiece, limit - movie.pageRead, most - total}));
    if (n == 0) break;
    movie.pageRead += n;
    total += n;
  }
  return total;
}

// The record at the frame position, when its bytes are there: 1 available, 0 not yet, -1 bad.
int FrameAvailable(uint32_t& recordSize) {
  if (movie.framePos >= movie.shownPageSize) return 0;
  bool whole = movie.pageShown != movie.pageReading || movie.pageRead >= movie.pageSize;
  uint32_t have = whole ? movie.shownPageSize : movie.pageRead;
  if (have - movie.framePos < 4) return whole ? -1 : 0;
  recordSize = ReadLe32(movieBuffers.page.get() + movie.framePos);
  if (recordSize <= 4 || recordSize > movie.shownPageSize - movie.framePos) return -1;
  return have - movie.framePos >= recordSize ? 1 : 0;
}

bool Due() {
  return movie.due - Elapsed() < 2;
}

// Once the shown page is used up, the page being read is shown.
void ShowNextPageWhenUsedUp() {
  if (movie.framePos >= movie.shownPageSize && movie.pageShown != movie.pageReading) {
    movie.pageShown = movie.pageReading;
    movie.shownPageSize = movie.pageSize;
    movie.framePos = 0;
  }
}

// The next frame may lie on the page being read: it becomes available as soon as its record is
// there, not only once the whole page is (on a slow medium a page takes many seconds).
void ReadMore() {
  uint32_t size = 0;
  for (;;) {
    ShowNextPageWhenUsedUp();
    if (movie.pageRead >= ReadLimit() || (Due() && FrameAvailable(size) == 1)) return;
    if (ReadPieces(kReadPiece) == 0) return;
  }
}

// --- Drawing -----------------------------------------------------------------------------------

void DrawRows() {
  uint32_t pitch = 0;
  uint16_t* target = Target(pitch);
  if (!target) return;
  const uint8_t* frame = movieBuffers.frame.get();
  for (int y = 0; y < kAvxHeight; ++y)
    for (int x = 0; x < kAvxWidth; ++x)
      target[size_t(y) * pitch + x] = movie.drawPalette[frame[size_t(y) * RowStride() + x]];
}

// The credits background's visible part onto the back buffer.
void ShowBackground() {
  if (movie.mode != kMovieCredits || !movie.background || !display.drawPixels) return;
  for (int y = 0; y < kAvxHeight; ++y)
    std::memcpy(display.drawPixels + size_t(y) * display.drawPitch,
                movie.background->Pixels() + size_t(y) * movie.background->width,
                kAvxWidth * sizeof(uint16_t));
}

void DrawKeyed16(const Picture16* p, int x, int y, Picture16* into) {
  for (int row = 0; row < p->height && y + row < into->height; ++row)
    for (int col = 0; col < p->width && x + col < into->width; ++col) {
      uint16_t c = p->Pixels()[size_t(row) * p->width + col];
      if (c) into->Pixels()[size_t(y + row) * into->width + x + col] = ForDisplay(c);
    }
}

// The part of the frame a subtitle covered last frame, from the frame buffer again.
void RestoreUnderSubtitle() {
  if (movie.subtitleW <= 0 || movie.mode == kMovieCredits || !display.drawPixels) return;
  const uint8_t* frame = movieBuffers.frame.get();
  for (int y = movie.subtitleY; y < movie.subtitleY + movie.subtitleH; ++y)
    for (int x = movie.subtitleX; x < movie.subtitleX + movie.subtitleW; ++x)
      display.drawPixels[size_t(y) * display.drawPitch + x] =
          movie.drawPalette[frame[size_t(y) * RowStride() + x]];
  movie.subtitleW = 0;
}

void DrawSubtitle(const DlgRecord& r) {
  if (!display.drawPixels) return;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      uint16_t c = 0;
      size_t i = size_t(y) * r.width + x;
      if (movie.mode == kMovieWithPaletteRefresh)
        c = movie.subtitlePicture[i];
      else
        c = uint16_t(r.pixels[2 * i] | r.pixels[2 * i + 1] << 8);
      if (c) display.drawPixels[size_t(r.y + y) * display.drawPitch + r.x + x] = ForDisplay(c);
    }
  movie.subtitleX = r.x, movie.subtitleY = r.y, movie.subtitleW = r.width;
  movie.subtitleH = r.height;
}

// The current record, skipping those that do not fit; false when none is left.
bool CurrentSubtitle(DlgRecord& r) {
  const uint8_t* data = movieBuffers.subtitles.get();
  for (;;) {
    size_t at = movie.subtitleAt;
    DlgCheck c = ReadDlgRecord(data, movie.subtitleBytes, movie.mode, &at, r);
    if (c == DlgCheck::Ok) return true;
    if (c == DlgCheck::End) return false;
    LogLine("Movie subtitle dropped: %s", DlgCheckText(c));
    if (c == DlgCheck::Truncated) {
      movie.subtitleAt = movie.subtitleBytes;
      return false;
    }
    movie.subtitleAt = uint32_t(at);
  }
}

// Records follow the frames whether they are seen or not.
void Subtitles(uint32_t frame) {
  RestoreUnderSubtitle();
  bool visible = config.DialogOnOff == 1 || !Sound();
  DlgRecord r;
  if (!CurrentSubtitle(r)) return;
  bool inSegment = movie.mode != kMovieWithPaletteRefresh ||
                   r.segment == movie.segmentNumber + kMovieFirstSubtitleSegment;
  if (!movie.subtitleShowing && frame == r.first && inSegment) {
    movie.subtitleShowing = true;
    if (movie.mode == kMovieWithPaletteRefresh) {
      uint16_t colour = AvxTripleTo565(r.red, r.green, r.blue);
      for (size_t i = 0; i < size_t(r.width) * r.height; ++i)
        movie.subtitlePicture[i] = r.pixels[i] == kDlgBlack    ? 1
                                   : r.pixels[i] == kDlgColour ? colour
                                                               : 0;
    }
  }
  if (!movie.subtitleShowing) return;
  if (visible) DrawSubtitle(r);
  if (frame == r.last) {
    movie.subtitleShowing = false;
    size_t at = movie.subtitleAt;
    ReadDlgRecord(movieBuffers.subtitles.get(), movie.subtitleBytes, movie.mode, &at, r);
    movie.subtitleAt = uint32_t(at);
  }
}

void CreditsOverlays(uint32_t frame) {
  if (movie.mode != kMovieCredits || !movie.background) return;
  int s = int(movie.segmentNumber);
  // The credits come in at segment 4 and stay over every frame after (colour 0 transparent).
  if (s >= kCreditsSegment && movie.credits) {
    const Picture8* p = movie.credits.get();
    Picture16* into = movie.background.get();
    for (int y = 0; y < p->height && y < into->height; ++y)
      for (int x = 0; x < p->width && x < into->width; ++x)
        if (uint16_t c = p->Colour(p->Pixels()[size_t(y) * p->width + x]))
          into->Pixels()[size_t(y) * into->width + x] = ForDisplay(c);
  }
  // cykl1 comes with the first frame of the first cycling segment, then they take turns.
  if (s >= kCycleFirst && s <= kCycleLast)
    DrawKeyed16(movie.cycle[frame % 3].get(), kCycleX, kCycleY, movie.background.get());
  // The fade segment lowers the sound evenly to silence at its last frame.
  if (s == kFadeSegment && Sound() && !movie.muted && movie.segment.frames > 0) {
    uint32_t n = movie.segment.frames, left = n - 1 - std::min(frame, n - 1);
    SetChannelVolume(1, int(uint32_t(MovieVolume()) * left / n));
  }
}

// Counts what the channel played since it was last looked at. The player looks at least once a
// frame or a late read, far more often than the ring's five seconds.
void CountPlayed() {
  uint32_t position = ChannelPosition(1) % kAvxRingBytes;
  movie.soundPlayed += (position + kAvxRingBytes - movie.channelSeen) % kAvxRingBytes;
  movie.channelSeen = position;
}

// How far the fed sound runs ahead of the playing position, in ticks: below 0 once the channel
// has run past what was fed and plays what the ring held before.
int32_t SoundLead() {
  CountPlayed();
  return int32_t((int64_t(movie.soundFed) - int64_t(movie.soundPlayed)) / kLeadBytesPerTick);
}

void Mute() {
  if (!Sound() || movie.muted) return;
  SetChannelVolume(1, 0);
  movie.muted = true;
}

// The sound comes back at the volume it started with once what plays is the movie's own again.
void UnmuteWhenCaughtUp() {
  if (!movie.muted || SoundLead() <= 0) return;
  SetChannelVolume(1, MovieVolume());
  movie.muted = false;
}

// The channel has run past what was fed (the pictures stalled): the sound is set up again to
// follow the pictures from here, rather than the pictures racing after the sound. What the
// ring holds between the playing position and the new write position is silenced, so nothing
// stale plays; the fed sound stands its usual lead ahead of the channel again.
void FollowThePictures() {
  uint32_t gap = uint32_t(kSoundLead) * kLeadBytesPerTick;
  uint32_t from = movie.channelSeen & ~3u;
  uint8_t* ring = movieBuffers.ring.get();
  uint32_t first = std::min(gap, kAvxRingBytes - from);
  std::memset(ring + from, 0, first);
  std::memset(ring, 0, gap - first);
  movie.ringWrite = (from + gap) % kAvxRingBytes;
  movie.soundFed = movie.soundPlayed + gap;
}

void FeedSound(const AvxRecord& rec) {
  if (!Sound()) return;
  int32_t lead = SoundLead();
  if (lead < 0) {
    FollowThePictures();
    lead = kSoundLead;
  }
  // A little behind its sound, the pictures hurry; ahead of it, they wait.
  movie.due += lead - kSoundLead;
  uint32_t bytes = rec.soundBytes * 4;
  uint8_t* decoded = movieBuffers.decode.get();
  SetDecoderPiece(movie.decoder, rec.sound, rec.soundBytes, decoded, kAvxDecodeBytes, bytes);
  DecodeAdpcmStereo(movie.decoder, false);
  uint8_t* ring = movieBuffers.ring.get();
  uint32_t first = std::min(bytes, kAvxRingBytes - movie.ringWrite);
  std::memcpy(ring + movie.ringWrite, decoded, first);
  std::memcpy(ring, decoded + first, bytes - first);
  movie.ringWrite = (movie.ringWrite + bytes) % kAvxRingBytes;
  movie.soundFed += bytes;
  UnmuteWhenCaughtUp();
}

// One frame record: 1 drawn, 0 the last frame of the last segment, -1 refused.
int DrawFrame(uint32_t recordSize) {
  const uint8_t* body = movieBuffers.page.get() + movie.framePos + 4;
  AvxRecord rec;
  AvxCheck c = SplitAvxRecord(body, recordSize - 4, movie.frameNumber >= movie.segment.frames, rec);
  if (c != AvxCheck::Ok) return Fail(AvxCheckText(c));
  if (rec.startsSegment) {
    if (rec.segment.rowLength == 0 || rec.segment.rowLength > RowStride())
      return Fail(AvxCheckText(AvxCheck::RowTooLong));
    movie.segment = rec.segment;
    // A rate of 0 keeps the duration it had.
    if (rec.segment.rate) movie.frameTicks = kAvxTicksPerSecond / rec.segment.rate;
    movie.frameNumber = 0;
  }
  bool paletteChanged = false;
  if (rec.extraType == kAvxPalette) {
    c = ReadAvxPalette(rec.extra, rec.extraBytes, movie.segment.paletteFormat, movie.palette);
    if (c != AvxCheck::Ok) return Fail(AvxCheckText(c));
    for (int i = 0; i < 256; ++i) movie.drawPalette[i] = ForDisplay(movie.palette[i]);
    paletteChanged = true;
  }
  uint32_t frame = movie.frameNumber;
  bool quiet = movie.mode == kMovieCredits && int(movie.segmentNumber) == kCycleFirst &&
               frame >= 1 && frame <= uint32_t(kCycleQuietFrames);
  AvxPaint paint;
  paint.frame = movieBuffers.frame.get();
  paint.frameBytes = kAvxFrameBufferBytes;
  paint.rowStride = RowStride();
  paint.rowLength = movie.segment.rowLength;
  paint.palette = movie.drawPalette;
  if (!quiet) paint.target = Target(paint.targetPitch);
  paint.targetRows = uint32_t(kAvxHeight);
  if (rec.pictureType == kAvxKey) {
    uint32_t bytes = 0;
    c = UnpackAvxKey(rec.picture, rec.pictureBytes, movieBuffers.workPicture.get(),
                     kAvxWorkPictureBytes, &bytes);
    if (c == AvxCheck::Ok) c = PaintAvxDelta(movieBuffers.workPicture.get(), bytes, paint);
  } else if (rec.pictureType == kAvxDelta) {
    c = PaintAvxDelta(rec.picture, rec.pictureBytes, paint);
  }
  if (c != AvxCheck::Ok) return Fail(AvxCheckText(c));
  if (movie.mode == kMovieWithPaletteRefresh && paletteChanged) DrawRows();
  ++movie.frameNumber;
  CreditsOverlays(frame);
  ShowBackground();
  Subtitles(frame);
  FeedSound(rec);
  movie.due += movie.frameTicks;
  movie.framePos += recordSize;
  movie.deadEnds = 0;
  ++movie.framesDrawn;
  if (movie.frameNumber >= movie.segment.frames && ++movie.segmentNumber >= movie.segments)
    return 0;
  return 1;
}

// --- Opening -----------------------------------------------------------------------------------

int OpeningStep() {
  uint8_t* page = movieBuffers.page.get();
  switch (movie.step) {
    case 1:
      if (ReadBytes(page, kAvxHeadBytes) != kAvxHeadBytes || page[3] != kAvxVersion)
        return Fail(AvxCheckText(AvxCheck::BadHead));
      movie.segments = page[0];
      movie.pageRead = 0;
      movie.step = 2;
      return 1;
    case 2: {
      uint32_t n = ReadBytes(page + movie.pageRead,
                             std::min(kOpeningPiece, kAvxFirstBlockBytes - movie.pageRead));
      if (n == 0) return Fail(AvxCheckText(AvxCheck::ShortSound));
      movie.pageRead += n;
      if (movie.pageRead == kAvxFirstBlockBytes) movie.step = 3;
      return 1;
    }
    case 3: {
      movie.decoder = DecoderState{};
      movie.decoder.header = ReadCodecHeader(page);
      SetDecoderPiece(movie.decoder, page + kCodecHeaderSize, kAvxFirstBlockData,
                      movieBuffers.ring.get(), kAvxRingBytes, kAvxFirstDecoded);
      DecodeAdpcmStereo(movie.decoder, false);
      movie.ringWrite = kAvxRingStart;
      if (!ReadPageSize()) return Fail(AvxCheckText(AvxCheck::PageTooLarge));
      movie.step = 4;
      return 1;
    }
    case 4: {
      uint32_t want = std::min(kOpeningPiece, movie.pageSize - movie.pageRead);
      uint32_t n = ReadBytes(page + movie.pageRead, want);
      if (want && n == 0) return Fail(AvxCheckText(AvxCheck::Truncated));
      movie.pageRead += n;
      if (movie.pageRead == movie.pageSize) movie.step = 5;
      return 1;
    }
    default:
      movie.shownPageSize = movie.pageSize;
      movie.framePos = 0;
      movie.pageShown = movie.pageReading = 0;
      if (movie.pagesEnded) {
        movie.pageSize = movie.pageRead = 0;
      } else {
        if (!ReadPageSize()) return Fail(AvxCheckText(AvxCheck::PageTooLarge));
        movie.pageReading = 1;
      }
      if (Sound()) {
        PlayBuffer(1, movieBuffers.ring.get(), kAvxRingBytes, 0, kAvxRingBytes, 0x1012,
                   kAvxSampleRate, 64, 127);
        SetChannelVolume(1, MovieVolume());
        movie.lastChannelPos = movie.channelSeen = ChannelPosition(1) % kAvxRingBytes;
        movie.soundFed = kAvxRingStart;
      }
      MarkFrame();
      movie.step = 0;
      return 1;
  }
}

std::string WithExtension(const char* path, const char* extension) {
  std::string p = path;
  return p.substr(0, p.size() >= 3 ? p.size() - 3 : 0) + extension;
}

std::string Beside(const char* path, const char* name) {
  std::string p = path;
  size_t slash = p.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + name;
}

bool FitsFrame(const Picture16* p) {
  return p && p->width <= kAvxWidth && p->height <= kAvxHeight;
}

bool LoadCredits(const char* path) {
  movie.credits = LoadPicture8File(Beside(path, kCreditsPicture).c_str());
  for (int i = 0; i < 3; ++i)
    movie.cycle[i] = LoadPicture16File(Beside(path, kCreditsCycle[i]).c_str());
  Picture16Ptr picture = LoadPicture16File(WithExtension(path, "BM").c_str());
  if (!movie.credits || movie.credits->width > kAvxWidth || movie.credits->height > kAvxHeight ||
      !FitsFrame(movie.cycle[0].get()) || !FitsFrame(movie.cycle[1].get()) ||
      !FitsFrame(movie.cycle[2].get()) || !picture || picture->width > kBufferWidth ||
      picture->height > kBufferHeight)
    return false;
  movie.background = NewPicture16(kBufferWidth, kBufferHeight);
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x)
      movie.background->Pixels()[size_t(y) * kBufferWidth + x] =
          ForDisplay(picture->Pixels()[size_t(y) * picture->width + x]);
  return true;
}

void FreeModeBuffers() {
  movie.subtitlePicture.reset();
  movie.background.reset();
  movie.credits.reset();
  for (Picture16Ptr& p : movie.cycle) p.reset();
}

}  // namespace

void AllocateMovieBuffers() {
  movieBuffers.page.reset(new uint8_t[kMoviePageBufferBytes]);
  movieBuffers.workPicture.reset(new uint8_t[kAvxWorkPictureBytes]);
  movieBuffers.frame.reset(new uint8_t[kAvxFrameBufferBytes]);
  movieBuffers.ring.reset(new uint8_t[kAvxRingBytes]);
  movieBuffers.decode.reset(new uint8_t[kAvxDecodeBytes]);
  movieBuffers.subtitles.reset(new uint8_t[kAvxSubtitleBytes]);
}

void FreeMovieBuffers() {
  movieBuffers = MovieBuffers{};
}

int OpenMovie(const char* path, int mode) {
  if (movie.open) CloseMovie();
  FreeModeBuffers();
  movie = MoviePlayer{};
  if (!movieBuffers.page || mode < kMovieNormal || mode > kMovieCredits) return -1;
  movie.mode = mode;
  std::memset(movieBuffers.subtitles.get(), 0, kAvxSubtitleBytes);
  std::memset(movieBuffers.frame.get(), 0, kAvxFrameBufferBytes);
  // Silence where the ring is not yet written, the gap behind the first block included.
  std::memset(movieBuffers.ring.get(), 0, kAvxRingBytes);
  // A movie that is not there is skipped, not asked about.
  SetFileErrorHandler(QuietFileErrors);
  auto refuse = [](const char* why) {
    if (why) LogLine("Movie refused: %s", why);
    FreeModeBuffers();
    SetFileErrorHandler(nullptr);
    return -1;
  };
  if (mode == kMovieWithPaletteRefresh)
    movie.subtitlePicture.reset(new uint16_t[kAvxSubtitlePictureBytes / 2]);
  if (mode == kMovieCredits && !LoadCredits(path)) return refuse("the credits pictures");
  std::string subtitles = WithExtension(path, "DLG");
  if (FileExists(subtitles.c_str())) {
    int32_t size = FileSize(subtitles.c_str());
    if (size > 0 && uint32_t(size) <= kAvxSubtitleBytes) {
      int32_t n = LoadFile(subtitles.c_str(), movieBuffers.subtitles.get(), kAvxSubtitleBytes);
      if (n == size) movie.subtitleBytes = uint32_t(n);
    } else if (size > 0) {
      LogLine("Movie subtitles dropped: %s is larger than its buffer", subtitles.c_str());
    }
  }
  int32_t size = FileSize(path);
  if (size > 0) movie.file = OpenFile(path, "rb");
  if (size <= 0 || movie.file < 0) {
    LogLine("Movie skipped: %s cannot be opened", path);
    return refuse(nullptr);
  }
  movie.fileSize = uint32_t(size);
  movie.open = true;
  movie.step = 1;
  return 1;
}

int PlayMovieStep() {
  if (!movie.open) return -1;
  if (movie.step != 0) return OpeningStep();
  if (Sound()) CountPlayed();
  if (movie.stall >= kMovieStallLimit) {
    // The reading has caught up. The muted ring plays on, so the channel always moves: the
    // recovery does not wait for it to stand still. The sound comes back once the pictures
    // have caught up with it too.
    UnmuteWhenCaughtUp();
    movie.stall = 0;
    movie.due = 0;
    MarkFrame();
  }
  if (movie.due - Elapsed() < -kMovieLateTicks) {
    Mute();
    movie.due = 10;
    MarkFrame();
    uint32_t n = ReadPieces(kLatePiece);
    ++movie.stall;
    if (n == 0) {
      uint32_t size = 0;
      bool atEnd = movie.fileRead >= movie.fileSize || movie.pagesEnded;
      ShowNextPageWhenUsedUp();
      if (atEnd && FrameAvailable(size) != 1 && ++movie.deadEnds >= kDeadEndLimit)
        return Fail("the file ends before the movie's last frame");
      movie.stall = kMovieStallLimit;
    } else {
      movie.due = kMovieOverdue;
    }
    return 1;
  }
  if (Due()) {
    if (movie.due > 0) WaitSinceMark(uint32_t(movie.due) * 5);
    ShowNextPageWhenUsedUp();
    uint32_t recordSize = 0;
    int available = FrameAvailable(recordSize);
    if (available < 0) return Fail(AvxCheckText(AvxCheck::BadRecord));
    if (available) {
      if (Sound()) movie.lastChannelPos = ChannelPosition(1) % kAvxRingBytes;
      int drawn = DrawFrame(recordSize);
      if (drawn <= 0) return drawn;
      ReadMore();
    } else {
      movie.due = kMovieOverdue;
    }
  } else {
    ReadMore();
  }
  if (movie.pageShown == movie.pageReading && movie.pageRead >= movie.pageSize &&
      !movie.pagesEnded) {
    if (!ReadPageSize()) return Fail(AvxCheckText(AvxCheck::PageTooLarge));
    if (!movie.pagesEnded) ++movie.pageReading;
  }
  return 1;
}

int CloseMovie() {
  if (!movie.open) return 1;
  if (Sound()) StopChannel(1);
  FreeModeBuffers();
  SetFileErrorHandler(nullptr);
  int closed = CloseFile(movie.file);
  movie.open = false;
  movie.file = -1;
  return closed < 0 ? -1 : 1;
}

int RedrawMovieFrame() {
  if (!movie.open) return 1;
  if (movie.mode == kMovieCredits) {
    ShowBackground();
  } else {
    DrawRows();
  }
  DlgRecord r;
  movie.subtitleW = 0;
  if (movie.subtitleShowing && CurrentSubtitle(r)) DrawSubtitle(r);
  return 0;
}
