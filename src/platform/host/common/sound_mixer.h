// The software mixer both backends play sound through: the sound buffers with their rings, play
// cursors in 32.32 fixed-point frames, volume and pan gains, resampling to the device rate, and
// mixing into 16-bit stereo.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/host/host.h"

namespace host {

enum class SoundOp { Lock, Unlock };

// Implements every buffer operation of the audio interface; the backend adds the device (Open,
// Close) and calls Mix from wherever its device wants samples.
class SoundMixer : public Audio {
 public:
  static constexpr int kBuffers = 8;
  static constexpr uint32_t kOutputRate = 44100;

  int CreateBuffer(const SoundBufferDesc& desc) override;
  void ReleaseBuffer(int buffer) override;
  SoundResult Lock(int buffer, uint32_t offset, uint32_t bytes, SoundRegions& out) override;
  SoundResult Unlock(int buffer, const SoundRegions& regions) override;
  SoundResult Restore(int buffer) override;
  SoundResult Play(int buffer) override;
  SoundResult Stop(int buffer) override;
  bool IsPlaying(int buffer) override;
  SoundResult GetPosition(int buffer, uint32_t& playBytes) override;
  SoundResult SetPosition(int buffer, uint32_t playBytes) override;
  SoundResult SetVolume(int buffer, int32_t centibels) override;
  SoundResult SetPan(int buffer, int32_t centibels) override;
  SoundResult SetFrequency(int buffer, uint32_t hz) override;

  // Renders `frames` stereo frames at kOutputRate and moves every playing cursor on.
  void Mix(int16_t* out, uint32_t frames);
  // Frees every buffer (the device is going away).
  void ReleaseAll();
  // The next `times` operations of a kind fail with `result`, as a real device's might.
  void InjectFault(SoundOp op, SoundResult result, int times);

 private:
  struct Buffer {
    bool used = false;
    bool primary = false;
    uint32_t generation = 0;
    int channels = 1;
    uint32_t controls = 0;
    uint32_t frames = 0;           // ring length in frames
    std::vector<int16_t> ring;     // interleaved frames
    std::vector<int16_t> staging;  // what Lock hands out
    bool locked = false;
    uint32_t lockOffset = 0;
    bool playing = false;
    uint64_t position = 0;  // frames, 32.32 fixed point
    uint64_t step = 0;      // frames per output frame, 32.32
    int32_t volume = 0, pan = 0;
    int32_t gainLeft = 32768, gainRight = 32768;  // Q15
  };
  Buffer* Find(int handle);  // under mutex_
  SoundResult TakeFault(SoundOp op);
  static void UpdateGains(Buffer& b);
  void MixOne(Buffer& b, uint32_t frames);

  std::mutex mutex_;
  Buffer buffers_[kBuffers];
  std::vector<int32_t> sum_;
  SoundOp faultOp_ = SoundOp::Lock;
  SoundResult faultResult_ = SoundResult::Ok;
  int faultTimes_ = 0;
};

// The gain of an attenuation in hundredths of a decibel, in Q15: 0 gives 32768, -10000 gives 0.
int32_t GainQ15(int32_t centibels);

}  // namespace host
