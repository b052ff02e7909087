// Films: selection, the global film's loading, and the two modal players.
#include "anim/films.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/effects.h"
#include "draw/blitters.h"
#include "draw/frames.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "draw/working_block.h"
#include "platform/app_services.h"
#include "platform/frame_clock.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "script/tokenizer.h"
#include "world/scene.h"
#include "world/scene_reader.h"

OvalWindows ovalWindows;
CurrentFilm currentFilm;
FilmStats filmStats;

namespace {

constexpr const char* kGlobalFilmFile = "GLOBAL.FCM";
constexpr int kGlobalSlot = kMaxFilms;
constexpr int kFrameMargin = kFilmBoxFrame.depth + 1;    // the drawn frame's rings round the film
constexpr int kDepthUnderCursor = 2000;                  // everything below the cursor
constexpr int kScreenWidth = 1024, kScreenHeight = 480;  // the back buffer

// The scene's frame names end where its last film's names end; the global film's follow them.
int SceneFrameNameEnd() {
  if (scene.filmCount <= 0) return 0;
  const Film& last = scene.films[scene.filmCount - 1];
  return std::clamp(last.firstFrame + last.frameCount, 0, kMaxFrameNames);
}

bool Paused() {
  return gameLoop.scriptsPaused != 0;
}

// The screen part of a box rectangle: cut to the back buffer.
struct ScreenCut {
  int x, y, w, h, sourceX, sourceY;
};
ScreenCut CutToScreen(int x, int y, int w, int h) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, kScreenWidth), y1 = std::min(y + h, kScreenHeight);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0), x0 - x, y0 - y};
}

}  // namespace

int OvalSizeOf(int width) {
  for (int s = 0; s < kOvalSizes; ++s)
    if (kOvalWidths[s] == width) return s;
  return -1;
}

namespace {

// Pixels cleared at both ends of row y of a w x h oval film: the table holds the upper half,
// and the lower half mirrors it. Rows beyond the table clear nothing, and no row clears more
// than half the width.
int OvalClearCount(int size, int w, int h, int y) {
  if (size < 0 || size >= kOvalSizes || y < 0 || y >= h) return 0;
  int r = std::min(y, h - 1 - y);
  if (r >= kOvalRows) return 0;
  return std::min<int>(ovalWindows.clearing[size][r], w / 2);
}

}  // namespace

bool OvalCleared(int size, int w, int h, int x, int y) {
  int n = OvalClearCount(size, w, h, y);
  return x < n || x >= w - n;
}

void SelectFilm(const char* name, bool global) {
  int slot = global ? kGlobalSlot : FindFilmByName(name);
  if (slot < 0) FatalExit("No Film!!");
  const Film& film = scene.films[slot];
  currentFilm.slot = slot;
  currentFilm.first = std::clamp<int>(film.firstFrame, 0, scene.frameNameCount);
  currentFilm.end =
      std::clamp<int>(film.firstFrame + film.frameCount, currentFilm.first, scene.frameNameCount);
  currentFilm.delay = std::max<int>(film.delay, 0);
  currentFilm.positioned = film.positioned != 0;
}

int LoadGlobalFilm(const char* name) {
  int archive = GlobalArchiveOf(kGlobalFilmFile);
  if (archive < 0 || PakFileExists(archive, kGlobalFilmFile) <= 0) return 0;
  if (LoadText(archive, kGlobalFilmFile) != TextLoad::Loaded) {
    LogLine("%s cannot be read", kGlobalFilmFile);
    return 0;
  }
  // What a refused film restores: the slot, its effects and the names it played from.
  int start = SceneFrameNameEnd();
  Film savedFilm = scene.films[kGlobalSlot];
  FilmEffect savedEffects[kMaxFilmEffects];
  std::copy(scene.filmEffects[kGlobalSlot], scene.filmEffects[kGlobalSlot] + kMaxFilmEffects,
            savedEffects);
  int savedCount = scene.frameNameCount;
  std::vector<FrameName> savedNames(scene.frameNames + std::min(start, savedCount),
                                    scene.frameNames + savedCount);
  auto restore = [&] {
    scene.films[kGlobalSlot] = savedFilm;
    std::copy(savedEffects, savedEffects + kMaxFilmEffects, scene.filmEffects[kGlobalSlot]);
    std::copy(savedNames.begin(), savedNames.end(), scene.frameNames + std::min(start, savedCount));
    scene.frameNameCount = savedCount;
  };

  char wanted[30];
  CopyName(wanted, name);
  UpperCase(wanted);
  char word[40];
  bool found = false;
  while (!found && NextWord(word)) {
    if (!IsSectionWord(word)) continue;
    char film[30];
    StripBrackets(film, word);
    UpperCase(film);
    found = std::strcmp(film, wanted) == 0;
  }
  if (!found) return 0;

  for (FilmEffect& e : scene.filmEffects[kGlobalSlot]) e = FilmEffect{};
  // Every global film starts right after the scene's names, so that films played one after
  // another do not grow the list.
  scene.frameNameCount = start;
  FilmRead read{kGlobalFilmFile, kGlobalSlot, true, {}};
  if (!ReadFilm(read, word, sizeof word)) {
    size_t length = std::strlen(read.fault);
    if (length > 0 && read.fault[length - 1] == '\n') read.fault[length - 1] = 0;
    LogLine("global film %s refused: %s", wanted, read.fault);
    restore();
    return 0;
  }
  SelectFilm(wanted, true);
  return 1;
}

namespace {

// Eight pixels at once, in the compiler's portable vector form.
typedef uint16_t Lanes __attribute__((vector_size(16)));

typedef uint64_t Halves __attribute__((vector_size(16)));

// The colours of four pixel bytes (the bytes of b, lowest first) as four pixels in memory order.
inline __attribute__((always_inline)) uint64_t FourColours(uint32_t b, const uint16_t* colourOf) {
  static_assert(std::endian::native == std::endian::little, "the first pixel is the lowest");
  return uint64_t{colourOf[b & 0xFF]} | uint64_t{colourOf[(b >> 8) & 0xFF]} << 16 |
         uint64_t{colourOf[(b >> 16) & 0xFF]} << 32 | uint64_t{colourOf[b >> 24]} << 48;
}

// Eight pixel bytes as eight lanes of colours, put together in registers: lanes written one by
// one go through memory, and reading them back as one waits for every write.
inline __attribute__((always_inline)) Lanes EightColours(uint64_t w, const uint16_t* colourOf) {
  Halves h = {FourColours(uint32_t(w), colourOf), FourColours(uint32_t(w >> 32), colourOf)};
  return reinterpret_cast<Lanes>(h);
}

// The frame's rectangle as ComposeFilmFrame's passes make it, in one pass over each row and
// only between the oval's corners: the frame's colour where it has one, else the base's; the
// result kept in the frame picture (for the ring, which reads only between the corners) and laid
// keyed into the box. The corners leave the box as it is. Rows are read from the frame at column
// `frameColumn` on, leftwards when mirrored.
void ComposeFrameRows(const ComposedFrame& c, const Picture8* frame, int x0, int y0, int cw, int ch,
                      int frameColumn, int frameRow, PixelArea framed, int bx, int by) {
  uint16_t colourOf[256];  // indexed by the pixel byte itself
  for (int b = 0; b < 256; ++b) colourOf[b] = frame->Colour(static_cast<uint8_t>(b));
  int w = c.base->width, h = c.base->height;
  for (int row = 0; row < ch; ++row) {
    int left = 0, right = cw;
    if (c.oval >= 0) {
      int n = OvalClearCount(c.oval, w, h, y0 + row);
      left = std::clamp(n - x0, 0, cw);
      right = std::max(std::clamp(w - n - x0, 0, cw), left);
    }
    uint16_t* f = framed.pixels + static_cast<size_t>(row) * cw;
    const uint8_t* src = frame->Pixels() + static_cast<size_t>(frameRow + row) * frame->width;
    const uint16_t* base = c.base->Pixels() + static_cast<size_t>(y0 + row) * w + x0;
    uint16_t* box = c.shown->Pixels() + static_cast<size_t>(by + row) * c.shown->width + bx;
    int i = left;
    for (; i + 8 <= right; i += 8) {
      uint64_t bytes;
      if (c.mirrored) {
        std::memcpy(&bytes, src + frameColumn - i - 7, 8);
        bytes = __builtin_bswap64(bytes);
      } else {
        std::memcpy(&bytes, src + frameColumn + i, 8);
      }
      Lanes v = EightColours(bytes, colourOf), under, shown;
      std::memcpy(&under, base + i, sizeof under);
      std::memcpy(&shown, box + i, sizeof shown);
      v = v | (under & (v == 0));
      shown = v | (shown & (v == 0));
      std::memcpy(f + i, &v, sizeof v);
      std::memcpy(box + i, &shown, sizeof shown);
    }
    for (; i < right; ++i) {
      uint16_t colour = colourOf[src[c.mirrored ? frameColumn - i : frameColumn + i]];
      uint16_t p = colour ? colour : base[i];
      f[i] = p;
      if (p) box[i] = p;
    }
  }
}

// The same in passes, for the base's own step and a rectangle the box cuts.
void ComposeFramePasses(const ComposedFrame& c, const Picture8* frame, int x, int y,
                        PixelArea framed, int x0, int y0, int bx, int by) {
  int w = c.base->width, h = c.base->height;
  int fw = frame ? frame->width : w;
  int cw = framed.rowWidth, ch = framed.rows;
  CopyRect(x0, y0, cw, ch, AreaOf(const_cast<Picture16*>(c.base)), 0, 0, framed);
  if (frame) {
    // Mirrored, target column t of the frame shows its column fw - 1 - t; the blitter counts
    // a mirrored walk down from skip + width - 1.
    int skipX = c.mirrored ? fw - cw - (x0 - x) : x0 - x;
    DrawScaled8Keyed(cw, ch, 0, c.mirrored ? -1 : 1, skipX, y0 - y, frame, framed, 0, 0);
  }
  // The corners are cleared after the frame is drawn, so that no frame pokes out of the oval.
  if (c.oval >= 0) {
    for (int row = 0; row < ch; ++row) {
      int n = OvalClearCount(c.oval, w, h, y0 + row);
      uint16_t* line = framed.pixels + static_cast<size_t>(row) * cw;
      int left = std::clamp(n - x0, 0, cw), right = std::clamp(w - n - x0, 0, cw);
      std::fill(line, line + left, uint16_t{0});
      std::fill(line + std::max(right, left), line + cw, uint16_t{0});
    }
  }
  CopyRectKeyed(0, 0, cw, ch, framed, bx, by, AreaOf(c.shown));
}

// The ring blended again where the frame covered it, and the rectangle put on the screen.
void BlendRingAndPut(const ComposedFrame& c, PixelArea framed, int bx, int by) {
  int cw = framed.rowWidth, ch = framed.rows;
  if (c.border && c.ring) {
    // The ring was blended over the whole box once; only the pixels the frame has just
    // covered take it again, so that the frame never covers the ring.
    for (const MaskRun& run : *c.ring) {
      int row = run.y - by;
      if (row < 0 || row >= ch || run.y >= c.shown->height) continue;
      int from = std::max<int>(run.x0, bx);
      int to = std::min({int{run.x1}, bx + cw, int{c.shown->width}});
      if (c.oval >= 0) {
        // Only the pixels between the oval's corners can be covered.
        int n = OvalClearCount(c.oval, c.base->width, c.base->height, run.y - c.filmY);
        from = std::max(from, c.filmX + n);
        to = std::min(to, c.filmX + c.base->width - n);
      }
      const uint8_t* mask = c.border->Pixels() + static_cast<size_t>(run.y) * c.border->width;
      uint16_t* line = c.shown->Pixels() + static_cast<size_t>(run.y) * c.shown->width;
      const uint16_t* covered = framed.pixels + static_cast<size_t>(row) * cw;
      for (int p = from; p < to; ++p)
        if (covered[p - bx])
          line[p] = BlendColour(kOvalBorderColour, covered[p - bx], c.border->Colour(mask[p]) & 31);
    }
  }
  ScreenCut s = CutToScreen(c.boxX + bx, c.boxY + by, cw, ch);
  PutRect(s.x, s.y, s.w, s.h, AreaOf(c.shown), bx + s.sourceX, by + s.sourceY);
}

}  // namespace

void ComposeFilmFrame(const ComposedFrame& c, const Picture8* frame, int x, int y) {
  int w = c.base->width, h = c.base->height;
  int fw = frame ? frame->width : w, fh = frame ? frame->height : h;
  // The frame's rectangle cut to the base.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + fw, w), y1 = std::min(y + fh, h);
  int cw = x1 - x0, ch = y1 - y0;
  if (cw <= 0 || ch <= 0) return;
  if (cw > c.framePicture->width || ch > c.framePicture->height) return;
  PixelArea framed{c.framePicture->Pixels(), cw, ch};
  int bx = c.filmX + x0, by = c.filmY + y0;  // the rectangle in the box
  if (frame && bx >= 0 && by >= 0 && bx + cw <= c.shown->width && by + ch <= c.shown->height) {
    // Mirrored, target column t of the frame shows its column fw - 1 - t.
    int column = c.mirrored ? fw - 1 - (x0 - x) : x0 - x;
    ComposeFrameRows(c, frame, x0, y0, cw, ch, column, y0 - y, framed, bx, by);
  } else {
    ComposeFramePasses(c, frame, x, y, framed, x0, y0, bx, by);
  }
  BlendRingAndPut(c, framed, bx, by);
}

std::vector<MaskRun> MaskRunsOf(const Picture8* mask) {
  std::vector<MaskRun> runs;
  if (!mask) return runs;
  for (int y = 0; y < mask->height; ++y) {
    const uint8_t* row = mask->Pixels() + static_cast<size_t>(y) * mask->width;
    for (int x = 0; x < mask->width;) {
      if (!(mask->Colour(row[x]) & 31)) {
        ++x;
        continue;
      }
      int start = x;
      while (x < mask->width && (mask->Colour(row[x]) & 31)) ++x;
      runs.push_back(
          {static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x)});
    }
  }
  return runs;
}

namespace {

// A player's run: the film's box on the screen and the pictures it draws in.
struct FilmRun {
  bool composed = false, mirrored = false, global = false;
  int style = 0;
  int oval = -1;
  const Picture8* border = nullptr;
  int filmX = 0, filmY = 0, w = 0, h = 0;  // the film on the screen
  int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
  Picture16Ptr under, shown, framePicture, base;
  std::vector<MaskRun> ring;
  char shownName[sizeof(FrameName::name)] = {};
  const Picture8* frame = nullptr;  // the unpacked frame in the work picture
};

// The frame's member, read and unpacked only when its name differs from the frame shown
// before; a frame that cannot be had leaves the previous one.
const Picture8* FrameAt(FilmRun& run, int index) {
  const char* name = scene.frameNames[index].name;
  if (run.frame && std::strcmp(name, run.shownName) == 0) return run.frame;
  ++filmStats.memberReads;
  PackedPicture8 packed =
      run.global ? LoadGlobalPacked(name) : LoadPackedPicture8(sceneArchive, name);
  Picture8* unpacked =
      packed ? UnpackInto(packed, workingBlock.workPicture, kWorkPictureBytes) : nullptr;
  if (!unpacked) {
    LogLine("film frame %s skipped", name);
    run.frame = nullptr;
    run.shownName[0] = 0;
    return nullptr;
  }
  CopyName(run.shownName, name);
  run.frame = unpacked;
  return unpacked;
}

void ComposeUnderBox(FilmRun& run) {
  ScreenCut s = CutToScreen(run.boxX, run.boxY, run.boxW, run.boxH);
  ClearRect(0, 0, run.boxW, run.boxH, AreaOf(run.under.get()));
  ComposeBelow(s.x, s.y, s.w, s.h, kDepthUnderCursor, s.sourceX, s.sourceY, AreaOf(run.under.get()),
               -1);
}

void PutBox(FilmRun& run, Picture16* picture) {
  ScreenCut s = CutToScreen(run.boxX, run.boxY, run.boxW, run.boxH);
  PutRect(s.x, s.y, s.w, s.h, AreaOf(picture), s.sourceX, s.sourceY);
}

// Box pictures are cut to what the screen can show; the film never draws outside them.
Picture16Ptr BoxPicture(int w, int h) {
  return NewPicture16(static_cast<uint16_t>(std::clamp(w, 1, kScreenWidth + 2 * kFrameMargin)),
                      static_cast<uint16_t>(std::clamp(h, 1, kScreenHeight + 2 * kFrameMargin)));
}

// The box: the film's place from its centre, brought onto the screen (the upper bound first, so
// that a film too large for the screen starts at the lower one), with the margin round it.
void PlaceBox(FilmRun& run, int centreX, int centreY) {
  int left = view.scrollX + 6;
  int x = centreX - run.w / 2, y = centreY - run.h / 2;
  x = std::max(std::min(x, view.scrollX + 630 - run.w), left);
  y = std::max(std::min(y, (run.composed ? 470 : 476) - run.h), 6);
  int marginX = kFrameMargin, marginY = kFrameMargin;
  if (run.style >= 2) {
    marginX = marginY = 0;
    if (run.border) {
      marginX = std::max((run.border->width - run.w) / 2, 0);
      marginY = std::max((run.border->height - run.h) / 2, 0);
    }
  }
  run.filmX = x;
  run.filmY = y;
  run.boxX = x - marginX;
  run.boxY = y - marginY;
  run.boxW = run.w + 2 * marginX;
  run.boxH = run.h + 2 * marginY;
  filmStats.boxX = x;
  filmStats.boxY = y;
  filmStats.boxWidth = run.w;
  filmStats.boxHeight = run.h;
}

void FireEffect(const FilmEffect& e, bool global) {
  int channels[2] = {e.channel, 0};
  if (e.channel == 0) channels[0] = 1, channels[1] = 2;  // on both sides
  for (int channel : channels) {
    if (channel == 0) continue;
    if (global)
      PlaySpeech(channel, e.sound, e.volume, true);
    else
      PlayEffect(channel, e.soundNumber, e.volume, false);
  }
}

// Every effect of frame i; the cursor stops at the slot's end and at the first empty effect,
// and passes over effects whose frame is behind the counter (an effect written before the first
// frame name has frame 0, which the counter never meets).
void FireEffects(const FilmRun& run, int i, int& cursor) {
  const FilmEffect* effects = scene.filmEffects[currentFilm.slot];
  while (cursor < kMaxFilmEffects && effects[cursor].frame >= 0 && effects[cursor].frame <= i) {
    if (effects[cursor].frame == i) FireEffect(effects[cursor], run.global);
    ++cursor;
  }
}

void HideCursorForFilm() {
  if (sessionSprites.cursor >= 0) HideSprite(sessionSprites.cursor);
  if (sessionSprites.pointerFrame >= 0) HideSprite(sessionSprites.pointerFrame);
  compositor.cursorUpdateAllowed = 0;
}

void DrawFramedFrame(FilmRun& run, const Picture8* frame) {
  PixelArea scratch = AreaOf(run.framePicture.get());
  if (run.mirrored) {
    ClearRect(0, 0, run.w, run.h, scratch);
    DrawScaled8Keyed(frame->width, frame->height, 0, -1, 0, 0, frame, scratch, 0, 0);
  } else {
    DrawScaled8(frame->width, frame->height, 0, 1, 0, 0, frame, scratch, 0, 0);
  }
  // A frame larger than the first is cut to the box.
  int dx = run.filmX - run.boxX, dy = run.filmY - run.boxY;
  CopyRect(0, 0, run.w, run.h, scratch, dx, dy, AreaOf(run.shown.get()));
  ScreenCut s = CutToScreen(run.filmX, run.filmY, run.w, run.h);
  PutRect(s.x, s.y, s.w, s.h, AreaOf(run.shown.get()), dx + s.sourceX, dy + s.sourceY);
}

ComposedFrame ComposerOf(FilmRun& run) {
  ComposedFrame c;
  c.base = run.base.get();
  c.framePicture = run.framePicture.get();
  c.shown = run.shown.get();
  c.border = run.border;
  c.ring = &run.ring;
  c.oval = run.oval;
  c.filmX = run.filmX - run.boxX;
  c.filmY = run.filmY - run.boxY;
  c.boxX = run.boxX;
  c.boxY = run.boxY;
  c.mirrored = run.mirrored;
  return c;
}

void PlayFilm(FilmRun& run, int centreX, int centreY) {
  if (currentFilm.end <= currentFilm.first) return;  // a film without frames plays nothing
  const Picture8* first = FrameAt(run, currentFilm.first);
  if (!first) return;  // nothing gives the box its size
  run.w = first->width;
  run.h = first->height;
  if (run.composed && run.style >= 2) {
    run.oval = OvalSizeOf(run.w);
    if (run.oval < 0)
      LogLine("film %s: width %d has no oval window", scene.films[currentFilm.slot].name, run.w);
    else if (run.oval > 0)
      run.border = ovalWindows.borders[run.oval - 1].get();
  }
  PlaceBox(run, centreX, centreY);
  HideCursorForFilm();
  run.under = BoxPicture(run.boxW, run.boxH);
  run.shown = BoxPicture(run.boxW, run.boxH);
  run.framePicture = BoxPicture(run.w, run.h);
  // The pictures may be cut: the box is only ever used as far as they reach.
  run.boxW = run.under->width;
  run.boxH = run.under->height;
  run.w = std::min<int>(run.w, run.framePicture->width);
  run.h = std::min<int>(run.h, run.framePicture->height);
  ComposeUnderBox(run);
  CopyRect(0, 0, run.boxW, run.boxH, AreaOf(run.under.get()), 0, 0, AreaOf(run.shown.get()));
  // Round an oval window its ring, blended once over the whole box; otherwise a drawn frame.
  if (run.border) {
    BlendColourByMask(kOvalBorderColour, run.border, AreaOf(run.shown.get()));
    run.ring = MaskRunsOf(run.border);
  }
  if (run.style < 2)
    DrawFrame(AreaOf(run.shown.get()), run.filmX - run.boxX - kFrameMargin,
              run.filmY - run.boxY - kFrameMargin, run.w + 2 * kFrameMargin,
              run.h + 2 * kFrameMargin, kFilmBoxFrame);
  PutBox(run, run.shown.get());

  int index = currentFilm.first, i = 0;  // the frame name shown, and the frame counter
  ComposedFrame composer;
  if (run.composed) {
    // The first picture is the base: drawn once as the film shows it, shown as the first step,
    // and every following frame is composed over the matching part of it.
    run.base = NewPicture16(static_cast<uint16_t>(run.w), static_cast<uint16_t>(run.h));
    DrawScaled8(first->width, first->height, 0, run.mirrored ? -1 : 1,
                run.mirrored ? first->width - run.w : 0, 0, first, AreaOf(run.base.get()), 0, 0);
    composer = ComposerOf(run);
  }
  int cursor = 0;
  while (index < currentFilm.end) {
    MarkFrame();
    bool paused = Paused();
    if (!paused) {
      ++i;
      FireEffects(run, i, cursor);
    }
    const Picture8* frame = FrameAt(run, index);
    if (frame && !run.composed) DrawFramedFrame(run, frame);
    if (run.composed && index == currentFilm.first) {
      // The base's own step: it is shown as it is, and an effect written after its name plays
      // with it, as with any frame.
      ComposeFilmFrame(composer, nullptr, 0, 0);
    } else if (frame && run.composed) {
      const FrameName& f = scene.frameNames[index];
      int x = 0, y = 0;
      if (currentFilm.positioned) {
        x = run.mirrored ? run.w - frame->width - f.x : f.x;
        y = f.y;
      }
      ComposeFilmFrame(composer, frame, x, y);
    }
    if (!paused) ++index;
    WaitSinceMark(static_cast<uint32_t>(currentFilm.delay));
  }
  WaitMs(static_cast<uint32_t>(3 * currentFilm.delay));
  ComposeUnderBox(run);
  PutBox(run, run.under.get());
  compositor.cursorUpdateAllowed = 1;
}

}  // namespace

void PlayFramedFilm(const char* name, int centreX, int centreY, bool mirrored) {
  SelectFilm(name, false);
  FilmRun run;
  run.mirrored = mirrored;
  PlayFilm(run, centreX, centreY);
}

void PlayComposedFilm(const char* name, int centreX, int centreY, int style, bool global) {
  SelectFilm(name, global);
  FilmRun run;
  run.composed = true;
  run.global = global;
  run.style = std::clamp(style, 0, 3);
  run.mirrored = run.style == 1 || run.style == 3;
  PlayFilm(run, centreX, centreY);
}
