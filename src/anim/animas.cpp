// The animas' run state and their step.
#include "anim/animas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "anim/hero_shadow.h"
#include "anim/stepping.h"
#include "anim/streams.h"
#include "audio/effects.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "formats/picture_format.h"
#include "platform/app_services.h"
#include "platform/game_clock.h"
#include "script/interpreter.h"
#include "world/scene.h"

AnimaShadowBinding animaShadows[kMaxAnimas];

namespace {

constexpr int kFirstStreamMode = 5, kLastMode = 6;

bool InScene(int anima) {
  return anima >= 0 && anima < std::min(scene.animaCount, kMaxAnimas);
}

bool TrackMode(int mode) {
  return mode == 3 || mode == 4;
}

void SetTimer(int anima, int ticks) {
  if (anima < kMaxAnimaTimers) gameClock.animaFrameTimers[anima] = static_cast<int16_t>(ticks);
}

// The run is over: the macro that counted it runs on.
void TellOwner(Anima& a) {
  int owner = a.ownerMacro;
  a.ownerMacro = -1;
  if (owner >= 0) ActionEnded(owner);
}

void EndRun(Anima& a) {
  a.stopped = 1;
  TellOwner(a);
}

// The step the sound effects compare with: the frame, or the place in the REC track.
int CurrentStep(const Anima& a) {
  return TrackMode(a.run.mode) ? a.run.trackPosition : a.currentFrame;
}

void PlayStepEffects(const Anima& a) {
  int step = CurrentStep(a);
  for (int i = 0; i < a.effectCount; ++i) {
    const AnimaEffect& e = a.effects[i];
    if (e.step == step && e.track == a.run.track) PlaySceneEffect(e.channel, e.sound, e.volume);
  }
}

// Advances past the frame just shown; false when the run has ended.
bool Advance(Anima& a) {
  int direction = a.run.direction;
  if (TrackMode(a.run.mode)) {
    int length = a.trackLength[a.run.track];
    int next = a.run.trackPosition + direction;
    if (next < 0 || next >= length) {
      if (a.run.mode == 3) return false;
      next = direction > 0 ? 0 : length - 1;
    }
    a.run.trackPosition = static_cast<int16_t>(next);
    a.currentFrame = static_cast<int16_t>(TrackFrame(a, a.run.track, next));
    return true;
  }
  int next = a.currentFrame + direction;
  if (next < 0 || next >= a.frameCount) {
    if (a.run.mode == 1) return false;
    next = direction > 0 ? 0 : a.frameCount - 1;
  }
  a.currentFrame = static_cast<int16_t>(next);
  return true;
}

// ANIMASHADOW: the bound walker's shadow follows the anima. The shadow track's frame at the
// anima's current frame gives the offset from the anima's entry, and n the shadow's size in
// hundredths.
void DriveShadow(int index, const Anima& a) {
  const AnimaShadowBinding& b = animaShadows[index];
  if (b.who < 0 || b.track < 0 || b.track >= std::min(scene.animaCount, kMaxAnimas)) return;
  const Anima& track = scene.animas[b.track];
  if (a.entry < 0 || a.entry >= scene.view.entryCount) return;
  int k = a.currentFrame;
  if (k < 0 || k >= track.frameCount) return;
  const SceneEntry& e = scene.entries[a.entry];
  DrawPersonShadow(b.who, e.x + track.frames[k].dx, e.y + track.frames[k].dy, b.size / 100.0f);
}

// A streamed anima's step: the macro bound to the frame it is about to show starts, the frame's
// sounds play, the stream shows it; at the end mode 5 stops and mode 6 starts again. A damaged
// stream stops as if it had ended.
void StepStreamedAnima(int index, Anima& a) {
  if (StreamEnded(index)) {
    EndRun(a);
    return;
  }
  ActivateAnimaFrameMacro(index, streamPlayer.index, a.run.track);
  a.currentFrame = streamPlayer.index;
  PlayStepEffects(a);
  if (!StepStream(index)) {
    EndRun(a);
    return;
  }
  if (!StreamEnded(index)) return;
  if (a.run.mode == kLastMode)
    RewindStream(index);
  else
    EndRun(a);
}

void StepAnima(int index) {
  Anima& a = scene.animas[index];
  if (a.stopped) return;
  if (index < kMaxAnimaTimers && gameClock.animaFrameTimers[index] > 0) return;
  if (a.run.mode >= kFirstStreamMode) {
    SetTimer(index, a.run.delay);
    StepStreamedAnima(index, a);
    return;
  }
  PlayStepEffects(a);
  SetTimer(index, a.run.delay);
  ShowAnimaFrame(a);
  DriveShadow(index, a);
  if (a.stopAtFrame >= 0 && a.currentFrame == a.stopAtFrame) {
    a.stopAtFrame = -1;
    EndRun(a);
    return;
  }
  if (!Advance(a)) EndRun(a);
}

void ShadePicture8(Picture8* p, int level) {
  if (level <= 0) return;
  for (uint16_t& c : p->colours)
    if (c != 0) c = ShadeColour(c, level);
}

// Modes 5 and 6: the stream is the anima's frame track + 1 and becomes its current track.
// Started backward it sets up no stream and plays nothing. The stream another anima played
// stops: the film buffer is this one's now.
AnimaStart StartStream(const AnimaRequest& r) {
  Anima& a = scene.animas[r.anima];
  if (r.track < 0 || r.track + 1 >= a.frameCount) return AnimaStart::Refused;
  if (r.first != 0) {
    LogLine("ANIMA %s: mode %d backward plays no stream", a.name, r.mode);
    return AnimaStart::NoStream;
  }
  int previous = streamPlayer.anima;
  if (previous >= 0 && previous != r.anima && InScene(previous)) {
    Anima& other = scene.animas[previous];
    if (!other.stopped && other.run.mode >= kFirstStreamMode) EndRun(other);
  }
  TellOwner(a);
  a.run = AnimaRun{};
  a.run.mode = static_cast<int16_t>(r.mode);
  a.run.delay = static_cast<int16_t>(r.delay);
  a.run.track = static_cast<int16_t>(r.track);
  a.stopAtFrame = -1;
  a.currentFrame = 0;
  SetTimer(r.anima, r.delay);
  if (!SetUpStream(r.anima, r.track)) {
    a.stopped = 1;  // a stream that cannot play has ended at once
    return AnimaStart::EndedAtOnce;
  }
  a.stopped = 0;
  if (AnimaModeCounts(r.mode)) a.ownerMacro = static_cast<int16_t>(r.owner);
  return AnimaStart::Running;
}

}  // namespace

bool AnimaModeCounts(int mode) {
  return mode == 1 || mode == 3 || mode == 5;
}

int TrackFrame(const Anima& a, int track, int position) {
  if (track < 0 || track >= std::min<int>(a.trackCount, kMaxTracks)) return -1;
  if (position < 0 || position >= a.trackLength[track]) return -1;
  int frame = std::abs(a.tracks[track][position]) - 1;
  return frame < a.frameCount ? frame : -1;
}

AnimaStart StartAnima(const AnimaRequest& r) {
  if (!InScene(r.anima) || r.mode < 1 || r.mode > kLastMode) return AnimaStart::Refused;
  Anima& a = scene.animas[r.anima];
  if (r.mode >= kFirstStreamMode) return StartStream(r);
  if (TrackMode(r.mode) && (r.track < 0 || r.track >= std::min<int>(a.trackCount, kMaxTracks)))
    return AnimaStart::Refused;
  // A restart takes the anima from the macro whose counted run it was.
  TellOwner(a);
  bool forward = r.first == 0;
  a.run = AnimaRun{};
  a.run.mode = static_cast<int16_t>(r.mode);
  a.run.direction = static_cast<int16_t>(forward ? 1 : -1);
  a.run.delay = static_cast<int16_t>(r.delay);
  a.stopAtFrame = -1;
  SetTimer(r.anima, r.delay);
  if (TrackMode(r.mode)) {
    a.run.track = static_cast<int16_t>(r.track);
    int length = a.trackLength[r.track];
    if (length <= 0) {
      a.stopped = 1;
      return AnimaStart::EndedAtOnce;
    }
    a.run.trackPosition = static_cast<int16_t>(forward ? 0 : length - 1);
    a.currentFrame = static_cast<int16_t>(TrackFrame(a, r.track, a.run.trackPosition));
  } else {
    if (a.frameCount <= 0) {
      a.stopped = 1;
      return AnimaStart::EndedAtOnce;
    }
    a.currentFrame = static_cast<int16_t>(forward ? 0 : a.frameCount - 1);
  }
  a.stopped = 0;
  if (AnimaModeCounts(r.mode)) a.ownerMacro = static_cast<int16_t>(r.owner);
  return AnimaStart::Running;
}

void StopAnima(int anima) {
  if (!InScene(anima)) return;
  Anima& a = scene.animas[anima];
  if (a.stopped) return;  // the run saved last stays saved
  a.saved = a.run;
  a.saved.frame = a.currentFrame;
  a.savedValid = 1;
  a.stopped = 1;
}

void ContinueAnima(int anima) {
  if (!InScene(anima)) return;
  Anima& a = scene.animas[anima];
  if (!a.noContinue && a.savedValid) {
    a.run = a.saved;
    a.currentFrame = a.saved.frame;
    a.stopped = 0;
    SetTimer(anima, a.run.delay);
  } else if (a.stopped) {
    // The run is not resumed: whoever counted on it runs on.
    TellOwner(a);
  }
  a.noContinue = 0;
}

bool UnpackAnimaFrame(Anima& a, int frame) {
  if (frame < 0 || frame >= a.frameCount || !a.frames[frame].packed) return false;
  const PackedPicture8& packed = a.frames[frame].packed;
  auto* work = reinterpret_cast<Picture8*>(a.workBuffer.get());
  return work && UnpackPicture8(packed.bytes.get(), packed.size, work, a.workBufferSize) ==
                     PictureCheck::Ok;
}

void ShowAnimaFrame(Anima& a) {
  if (a.entry < 0 || a.entry >= scene.view.entryCount) return;
  int index = a.currentFrame;
  if (index < 0 || index >= a.frameCount) return;  // a track value that names no frame
  const SceneEntry& e = scene.entries[a.entry];
  const AnimaFrame& frame = a.frames[index];
  const void* picture = frame.picture;
  if (frame.packed) {
    if (!UnpackAnimaFrame(a, index)) return;
    auto* work = reinterpret_cast<Picture8*>(a.workBuffer.get());
    ShadePicture8(work, a.darkness);
    picture = work;
  } else if (a.darkness > 0 && picture && a.kind == 16) {
    // A 16-bit frame is shaded in a copy in the work buffer, when it fits there.
    const auto* source = static_cast<const Picture16*>(picture);
    size_t bytes = sizeof(Picture16) + size_t{source->width} * source->height * 2;
    if (a.workBuffer && bytes <= a.workBufferSize) {
      auto* copy = reinterpret_cast<Picture16*>(a.workBuffer.get());
      std::memcpy(copy, source, bytes);
      uint16_t* pixels = copy->Pixels();
      for (size_t i = 0, n = size_t{copy->width} * copy->height; i < n; ++i)
        if (pixels[i] != 0) pixels[i] = ShadeColour(pixels[i], a.darkness);
      picture = copy;
    }
  }
  if (e.sprite >= 0 && picture)
    ShowSprite(e.sprite, e.x + frame.dx, e.y + frame.dy, picture, kKeepStep);
}

void BindAnimaShadow(int anima, int who, int track, int n) {
  if (anima < 0 || anima >= kMaxAnimas) return;
  animaShadows[anima] =
      track < 0 ? AnimaShadowBinding{}
                : AnimaShadowBinding{static_cast<int16_t>(who), static_cast<int16_t>(track),
                                     static_cast<int16_t>(n)};
}

void ResetAnimasForScene() {
  for (AnimaShadowBinding& b : animaShadows) b = AnimaShadowBinding{};
  ResetStreams();
  for (Anima& a : scene.animas) {
    a.stopped = 1;
    a.ownerMacro = -1;
    a.stopAtFrame = -1;
    a.noContinue = a.savedValid = 0;
    a.effectCount = 0;
    a.darkness = 0;
  }
}

void StepAnimas() {
  int count = std::min(scene.animaCount, kMaxAnimas);
  for (int i = 0; i < count; ++i) StepAnima(i);
}
