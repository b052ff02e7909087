// The stream player and its mixing fade.
#include "anim/streams.h"

#include <algorithm>
#include <cstring>

#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/working_block.h"
#include "platform/app_services.h"
#include "resources/pak_archive.h"
#include "world/scene.h"

StreamPlayer streamPlayer;

namespace {

// The film buffer holds 16-bit pixels, so its pixel count is half its byte size; ReadStreamHead
// gets it as the limit a stream's frame may fill.
constexpr size_t kFilmPixels = kFilmBufferBytes / 2;

// The picture under the sprite's place while a fade blends over it.
std::vector<uint16_t> mixPixels;

uint16_t* FilmPixels() {
  return reinterpret_cast<uint16_t*>(workingBlock.filmBuffer);
}

// True only for an anima of the scene that is also the one that set up the stream last, so one
// anima cannot step, rewind or end another's stream.
bool Playable(int anima) {
  return anima >= 0 && anima < std::min(scene.animaCount, kMaxAnimas) &&
         streamPlayer.anima == anima;
}

// The stream stops where it stands: nothing more is read from it.
bool Stop(const Anima& a, const char* why) {
  // Always answers false, so callers return its result; with anima at -1 Playable fails from then
  // on and StreamEnded reports the stream as ended.
  LogLine("stream of %s stops: %s", a.name, why);
  streamPlayer.anima = -1;
  return false;
}

// The anima's picture becomes what lies beneath its place with its own pixels blended over it
// at the fade level. Its own sprite is left out of what lies beneath: it still shows the frame
// before, which would blend with itself.
void Mix(const Anima& a, Picture16* picture, int x, int y) {
  const SceneEntry& e = scene.entries[a.entry];
  size_t n = size_t{picture->width} * picture->height;
  // The buffer only grows; it is zeroed before composing so no pixels of an earlier, larger frame
  // stay beneath this one.
  if (mixPixels.size() < n) mixPixels.resize(n);
  PixelArea below = PackedArea(mixPixels.data(), picture->width, picture->height);
  std::fill_n(mixPixels.data(), n, uint16_t{0});
  ComposeBelow(x, y, picture->width, picture->height, 0, 0, 0, below, e.sprite);
  // The blend leaves its result in mixPixels, which then replaces the frame's own pixels.
  BlendPicture16(streamPlayer.fadeLevel, picture, below);
  std::copy_n(mixPixels.data(), n, picture->Pixels());
}

void StepFade() {
  StreamPlayer& s = streamPlayer;
  // Example: a fade-in with step 4 from 0 reaches 32 after 8 frames and stops running; the
  // fade-out's -8 from 32 reaches 0 after 4 frames, and clearing fadeArmed there keeps StepStream
  // from starting it again.
  int level = s.fadeLevel + s.fadeStep;
  if (level >= kFadeFull) {
    level = kFadeFull;
    s.fadeRunning = 0;
  } else if (level <= 0) {
    level = 0;
    s.fadeRunning = s.fadeArmed = 0;
  }
  s.fadeLevel = static_cast<int16_t>(level);
}

}  // namespace

bool SetUpStreamFrom(int anima, std::vector<uint8_t> bytes) {
  if (anima < 0 || anima >= std::min(scene.animaCount, kMaxAnimas)) return false;
  Anima& a = scene.animas[anima];
  StreamPlayer& s = streamPlayer;
  // Cleared first, so any failure below leaves no stream playing, not even the one before.
  s.anima = -1;
  if (!workingBlock.filmBuffer) return Stop(a, "no film buffer");
  StreamCheck check = ReadStreamHead(bytes.data(), bytes.size(), kFilmPixels, s.head);
  if (check != StreamCheck::Ok) return Stop(a, StreamCheckText(check));
  // Delta chunks change only part of the picture, so both buffers start blank for frame 0.
  if (a.workBuffer) std::memset(a.workBuffer.get(), 0, a.workBufferSize);
  std::memset(workingBlock.filmBuffer, 0, kFilmBufferBytes);
  s.member = std::move(bytes);
  s.cursor.position = kStreamHead;
  std::fill(std::begin(s.cursor.colours), std::end(s.cursor.colours), uint16_t{0});
  s.cursor.rect = StreamRect{};
  s.index = 0;
  s.anima = anima;
  return true;
}

bool SetUpStream(int anima, int track) {
  if (anima < 0 || anima >= std::min(scene.animaCount, kMaxAnimas)) return false;
  const Anima& a = scene.animas[anima];
  // Track 0 is frame 1: frame 0 of a placeholder names no stream.
  int frame = track + 1;
  std::vector<uint8_t> bytes;
  // Only a placeholder's frames name streams; the others are pictures.
  if (!a.placeholder || frame < 1 || frame >= a.frameCount) return Stop(a, "no such stream");
  if (PakFileExists(sceneArchive, a.frames[frame].name) <= 0 ||
      !LoadWholePakFile(sceneArchive, a.frames[frame].name, bytes))
    return Stop(a, "its member cannot be read");
  return SetUpStreamFrom(anima, std::move(bytes));
}

bool StepStream(int anima) {
  if (!Playable(anima)) return false;
  StreamPlayer& s = streamPlayer;
  Anima& a = scene.animas[anima];
  if (s.index >= s.head.frameCount) return Stop(a, StreamCheckText(StreamCheck::EndedEarly));
  StreamCheck check =
      ReadStreamFrame(s.member.data(), s.member.size(), s.head, s.cursor, FilmPixels());
  if (check != StreamCheck::Ok) return Stop(a, StreamCheckText(check));
  const StreamRect& r = s.cursor.rect;
  int width = std::min<int>(r.width, kStreamMaxWidth), height = r.height;
  // The picture header plus 2 bytes a pixel must fit; a 100 x 50 frame needs sizeof(Picture16) +
  // 10000 bytes.
  if (!a.workBuffer || sizeof(Picture16) + size_t(width) * height * 2 > a.workBufferSize)
    return Stop(a, "its frame is larger than the anima's work buffer");
  auto* picture = reinterpret_cast<Picture16*>(a.workBuffer.get());
  picture->width = static_cast<uint16_t>(width);
  picture->height = static_cast<uint16_t>(height);
  bool corner = s.head.mode == kStreamFromCorner;
  int fromX = corner ? 0 : r.x, fromY = corner ? 0 : r.y;
  const uint16_t* film = FilmPixels();
  for (int row = 0; row < height; ++row)
    std::copy_n(film + size_t(fromY + row) * s.head.width + fromX, width,
                picture->Pixels() + size_t(row) * width);
  if (a.entry < 0 || a.entry >= scene.view.entryCount) return Stop(a, "no scene entry");
  const SceneEntry& e = scene.entries[a.entry];
  bool atAnima = s.head.mode == kStreamAtAnima;
  int x = e.x + (atAnima ? 0 : r.x), y = e.y + (atAnima ? 0 : r.y);
  // Mix runs before ShowSprite, while the sprite still shows the previous frame, which
  // ComposeBelow leaves out.
  if (s.fadeRunning) {
    StepFade();
    Mix(a, picture, x, y);
  }
  if (e.sprite >= 0) ShowSprite(e.sprite, x, y, picture, kKeepStep);
  ++s.index;
  // With 100 frames the fade-out starts once index reaches 96, so frames 96 to 99 show at 24, 16,
  // 8 and 0.
  if (s.fadeArmed && !s.fadeRunning && s.index + kFadeOutLead >= s.head.frameCount) {
    s.fadeRunning = 1;
    s.fadeStep = kFadeOutStep;
  }
  return true;
}

bool StreamEnded(int anima) {
  // Also true when the stream stopped or belongs to another anima.
  return !Playable(anima) || streamPlayer.index >= streamPlayer.head.frameCount;
}

void RewindStream(int anima) {
  if (!Playable(anima)) return;
  // The film buffer and colour table keep what the last frame left.
  streamPlayer.cursor.position = kStreamHead;
  streamPlayer.index = 0;
}

void SetMixing(int n) {
  StreamPlayer& s = streamPlayer;
  // n = 100 clamps to 32, a fade-in complete in one frame; the armed fade-out's step is replaced
  // by kFadeOutStep when it starts, so a non-positive n only changes the step of a fade-in still
  // running.
  s.fadeStep = static_cast<int16_t>(std::clamp(n, -kFadeFull, kFadeFull));
  if (n > 0) {
    s.fadeLevel = 0;
    s.fadeRunning = 1;
    return;
  }
  // The fade-out takes the picture down from where it shows: from the level a running fade-in
  // has reached, otherwise from full.
  if (!s.fadeRunning) s.fadeLevel = kFadeFull;
  s.fadeRunning = 0;
  s.fadeArmed = 1;
}

void ResetStreams() {
  StreamPlayer& s = streamPlayer;
  s.anima = -1;
  s.member.clear();
  // Releases the last member's memory, not only its contents.
  s.member.shrink_to_fit();
  s.index = 0;
  s.fadeStep = s.fadeLevel = 0;
  s.fadeRunning = s.fadeArmed = 0;
}
