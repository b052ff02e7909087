// The software mixer: rings that loop while they play, linear resampling, gains in Q15, and a
// 32-bit sum clamped to 16 bits.
#include "platform/host/common/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/common/crash_signals.h"

namespace host {

// Centibels to a Q15 amplitude, 10^(cB/2000). Example: -600 gives 32768 * 0.5012 ≈ 16423. Anything
// at or below kSilentCentibels gives 0, and 0 or above gives unity, 32768.
int32_t GainQ15(int32_t centibels) {
  if (centibels <= kSilentCentibels) return 0;
  if (centibels >= 0) return 32768;
  return static_cast<int32_t>(std::lround(32768.0 * std::pow(10.0, centibels / 2000.0)));
}

// Handles are generation * kBuffers + index + 1, so 0 and negatives never match. A handle to a
// released slot fails once the slot is reused, because the slot's generation has moved on.
SoundMixer::Buffer* SoundMixer::Find(int handle) {
  if (handle <= 0) return nullptr;
  uint32_t index = static_cast<uint32_t>(handle - 1) % kBuffers;
  uint32_t generation = static_cast<uint32_t>(handle - 1) / kBuffers;
  Buffer& b = buffers_[index];
  return b.used && b.generation == generation ? &b : nullptr;
}

// Called with mutex_ held. Each matching call uses up one injected failure until faultTimes_
// reaches 0.
SoundResult SoundMixer::TakeFault(SoundOp op) {
  if (faultTimes_ <= 0 || faultOp_ != op) return SoundResult::Ok;
  --faultTimes_;
  return faultResult_;
}

// Replaces any earlier injection; a count of 0 or less turns it off.
void SoundMixer::InjectFault(SoundOp op, SoundResult result, int times) {
  std::lock_guard<std::mutex> hold(mutex_);
  faultOp_ = op;
  faultResult_ = result;
  faultTimes_ = times;
}

// Combines volume and pan in Q15. Example: volume -600 (16423) and pan +600 give left (16423 *
// 16423 + 16384) >> 15 = 8231 and right 16423.
void SoundMixer::UpdateGains(Buffer& b) {
  int32_t volume = GainQ15(b.volume);
  // Pan attenuates the far side only.
  int32_t left = b.pan > 0 ? GainQ15(-b.pan) : 32768;
  int32_t right = b.pan < 0 ? GainQ15(b.pan) : 32768;
  // Adding 16384 before the shift rounds to nearest instead of truncating.
  b.gainLeft = static_cast<int32_t>((static_cast<int64_t>(volume) * left + 16384) >> 15);
  b.gainRight = static_cast<int32_t>((static_cast<int64_t>(volume) * right + 16384) >> 15);
}

// A primary buffer skips validation and gets no ring; it is always stereo. Returns 0 for a bad
// description or when every slot is in use.
int SoundMixer::CreateBuffer(const SoundBufferDesc& desc) {
  bool primary = desc.primary;
  if (!primary &&
      (desc.channels < 1 || desc.channels > 2 || desc.frequency < 100 || desc.frequency > 200000 ||
       desc.bytes < 4 || desc.bytes % (2 * desc.channels) != 0))
    return 0;
  // The rings are made outside the lock, so the device never waits for an allocation.
  std::vector<int16_t> ring(primary ? 0 : desc.bytes / 2), staging(ring.size());
  std::lock_guard<std::mutex> hold(mutex_);
  for (int i = 0; i < kBuffers; ++i) {
    Buffer& b = buffers_[i];
    if (b.used) continue;
    // The generation wraps at 2^20, which keeps the handle arithmetic bounded. After 2^20 reuses
    // of one slot, a handle number repeats.
    uint32_t generation = (b.generation + 1) % (1u << 20);
    // Resets every other field (position, volume, pan, locked, playing) to the Buffer defaults
    // before the slot is filled in.
    b = Buffer();
    b.used = true;
    b.generation = generation;
    b.primary = primary;
    b.channels = primary ? 2 : desc.channels;
    b.controls = desc.controls;
    b.frames = primary ? 0 : desc.bytes / (2 * desc.channels);
    b.ring = std::move(ring);
    b.staging = std::move(staging);
    // Source frames per output frame, in 32.32 fixed point. A frequency equal to kOutputRate gives
    // 1 << 32, and half of it gives 1 << 31.
    b.step = (static_cast<uint64_t>(desc.frequency) << 32) / kOutputRate;
    return static_cast<int>(generation * kBuffers + i + 1);
  }
  return 0;
}

void SoundMixer::ReleaseBuffer(int buffer) {
  // These are declared before the guard, so they are destroyed after it. An unknown or stale
  // handle changes nothing.
  std::vector<int16_t> ring, staging;  // freed after the lock is let go
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return;
  ring.swap(b->ring);
  staging.swap(b->staging);
  b->used = false;
}

// Generations are kept, so every handle given out before this call fails from now on.
void SoundMixer::ReleaseAll() {
  std::lock_guard<std::mutex> hold(mutex_);
  for (Buffer& b : buffers_) {
    b.used = false;
    b.ring = {};
    b.staging = {};
  }
}

// Copies the current ring bytes into staging and hands out staging, splitting at the ring's end.
// Example: size 1000, offset 800 and bytes 400 give 200 bytes at staging + 800 plus 200 bytes at
// staging. Nothing reaches the ring, or the mixer, before Unlock. Only one lock at a time is
// allowed per buffer.
SoundResult SoundMixer::Lock(int buffer, uint32_t offset, uint32_t bytes, SoundRegions& out) {
  out = SoundRegions();
  std::lock_guard<std::mutex> hold(mutex_);
  if (SoundResult fault = TakeFault(SoundOp::Lock); fault != SoundResult::Ok) return fault;
  Buffer* b = Find(buffer);
  if (!b || b->primary) return SoundResult::InvalidCall;
  uint32_t size = static_cast<uint32_t>(b->ring.size() * 2);
  if (b->locked || offset >= size || bytes == 0 || bytes > size || offset % 2 || bytes % 2)
    return SoundResult::InvalidParam;
  uint8_t* staging = reinterpret_cast<uint8_t*>(b->staging.data());
  const uint8_t* ring = reinterpret_cast<const uint8_t*>(b->ring.data());
  out.first = staging + offset;
  out.firstBytes = std::min(bytes, size - offset);
  out.secondBytes = bytes - out.firstBytes;
  out.second = out.secondBytes ? staging : nullptr;
  std::memcpy(out.first, ring + offset, out.firstBytes);
  if (out.second) std::memcpy(out.second, ring, out.secondBytes);
  b->locked = true;
  b->lockOffset = offset;
  return SoundResult::Ok;
}

// The lock ends even when the regions are rejected, and in that case nothing is copied. The
// lengths may be shorter than the locked ones.
SoundResult SoundMixer::Unlock(int buffer, const SoundRegions& r) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (SoundResult fault = TakeFault(SoundOp::Unlock); fault != SoundResult::Ok) return fault;
  Buffer* b = Find(buffer);
  if (!b || !b->locked) return SoundResult::InvalidCall;
  b->locked = false;
  uint8_t* staging = reinterpret_cast<uint8_t*>(b->staging.data());
  uint8_t* ring = reinterpret_cast<uint8_t*>(b->ring.data());
  uint32_t size = static_cast<uint32_t>(b->ring.size() * 2);
  // Only what lies inside the locked regions is taken over.
  if (r.first != staging + b->lockOffset || r.firstBytes > size - b->lockOffset ||
      (r.secondBytes && (r.second != staging || r.secondBytes > b->lockOffset)))
    return SoundResult::InvalidParam;
  std::memcpy(ring + b->lockOffset, r.first, r.firstBytes);
  if (r.secondBytes) std::memcpy(ring, r.second, r.secondBytes);
  return SoundResult::Ok;
}

// For a live handle this always succeeds, since this mixer keeps each ring for the buffer's whole
// life.
SoundResult SoundMixer::Restore(int buffer) {
  std::lock_guard<std::mutex> hold(mutex_);
  return Find(buffer) ? SoundResult::Ok : SoundResult::InvalidCall;
}

SoundResult SoundMixer::Play(int buffer) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  b->playing = true;
  return SoundResult::Ok;
}

SoundResult SoundMixer::Stop(int buffer) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  b->playing = false;
  return SoundResult::Ok;
}

bool SoundMixer::IsPlaying(int buffer) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  return b && b->playing;
}

SoundResult SoundMixer::GetPosition(int buffer, uint32_t& playBytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  // Only the whole frame is reported; a stereo buffer at frame 100 reports 400 bytes.
  playBytes = static_cast<uint32_t>(b->position >> 32) * 2 * static_cast<uint32_t>(b->channels);
  return SoundResult::Ok;
}

SoundResult SoundMixer::SetPosition(int buffer, uint32_t playBytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  // Rounds down to a whole frame and clears the fraction. A primary buffer accepts any position.
  uint32_t frame = playBytes / (2 * static_cast<uint32_t>(b->channels));
  if (!b->primary && frame >= b->frames) return SoundResult::InvalidParam;
  b->position = static_cast<uint64_t>(frame) << 32;
  return SoundResult::Ok;
}

SoundResult SoundMixer::SetVolume(int buffer, int32_t centibels) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  if (!(b->controls & kCtrlVolume)) return SoundResult::ControlUnavailable;
  // Accepts kSilentCentibels through 0; the new gains apply at the next Mix.
  if (centibels < kSilentCentibels || centibels > 0) return SoundResult::InvalidParam;
  b->volume = centibels;
  UpdateGains(*b);
  return SoundResult::Ok;
}

SoundResult SoundMixer::SetPan(int buffer, int32_t centibels) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  if (!(b->controls & kCtrlPan)) return SoundResult::ControlUnavailable;
  // The range is symmetric; a positive pan quiets the left side.
  if (centibels < kSilentCentibels || centibels > -kSilentCentibels)
    return SoundResult::InvalidParam;
  b->pan = centibels;
  UpdateGains(*b);
  return SoundResult::Ok;
}

SoundResult SoundMixer::SetFrequency(int buffer, uint32_t hz) {
  std::lock_guard<std::mutex> hold(mutex_);
  Buffer* b = Find(buffer);
  if (!b) return SoundResult::InvalidCall;
  if (!(b->controls & kCtrlFrequency)) return SoundResult::ControlUnavailable;
  // Uses the same 100..200000 limits as CreateBuffer.
  if (hz < 100 || hz > 200000) return SoundResult::InvalidParam;
  b->step = (static_cast<uint64_t>(hz) << 32) / kOutputRate;
  return SoundResult::Ok;
}

// Linear interpolation between a frame and the next one round the ring; a whole-frame position
// gives the stored sample exactly.
void SoundMixer::MixOne(Buffer& b, uint32_t frames) {
  // Requires b.frames > 0, which Mix checks; last and end both depend on it.
  const int16_t* s = b.ring.data();
  int32_t* sum = sum_.data();
  uint64_t position = b.position, step = b.step;
  const uint64_t end = static_cast<uint64_t>(b.frames) << 32;
  const int32_t gl = b.gainLeft, gr = b.gainRight;
  const uint32_t last = b.frames - 1;
  for (uint32_t i = 0; i < frames; ++i) {
    uint32_t at = static_cast<uint32_t>(position >> 32);
    // The last frame blends toward frame 0, because the ring loops.
    uint32_t next = at == last ? 0 : at + 1;
    // The top 15 bits of the fraction serve as a Q15 weight. At half a frame, frac is 16384, so
    // samples 1000 and 2000 give 1000 + ((1000 * 16384) >> 15) = 1500.
    int32_t frac = static_cast<int32_t>((position >> 17) & 0x7FFF);
    int32_t left, right;
    if (b.channels == 2) {
      int32_t l0 = s[2 * at], r0 = s[2 * at + 1];
      left = l0 + (((s[2 * next] - l0) * frac) >> 15);
      right = r0 + (((s[2 * next + 1] - r0) * frac) >> 15);
    } else {
      int32_t v0 = s[at];
      left = right = v0 + (((s[next] - v0) * frac) >> 15);
    }
    // At unity gain (32768) the sample passes unchanged. Buffers add into 32-bit sums so that
    // overlaps do not wrap.
    sum[2 * i] += (left * gl) >> 15;
    sum[2 * i + 1] += (right * gr) >> 15;
    // Subtracting end until position is below it keeps position inside the ring, even when step
    // exceeds the ring length.
    position += step;
    while (position >= end) position -= end;
  }
  b.position = position;
}

// out receives frames * 2 interleaved stereo samples. The mutex is held for the whole mix, so
// every other call waits for it.
void SoundMixer::Mix(int16_t* out, uint32_t frames) {
  // After a crash the device plays silence, without touching what may have broken.
  if (SoundHalted()) {
    std::fill_n(out, static_cast<size_t>(frames) * 2, int16_t{0});
    return;
  }
  std::lock_guard<std::mutex> hold(mutex_);
  sum_.assign(static_cast<size_t>(frames) * 2, 0);
  // Primary buffers have no ring, and stopped or empty buffers add nothing.
  for (Buffer& b : buffers_)
    if (b.used && b.playing && !b.primary && b.frames > 0) MixOne(b, frames);
  for (size_t i = 0; i < sum_.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

}  // namespace host
