// The shared software mixer: rings with two-region locks, cursors at the buffer's frequency,
// resampling, gains, clamping, and controls that exist only when asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/common/sound_mixer.h"

namespace {

// Test double over the shared mixer: Open reports success and Close does nothing, so the tests
// call Mix themselves and no device is involved.
class Mixer final : public host::SoundMixer {
 public:
  bool Open(int) override { return true; }
  void Close() override {}
};

// Writes 16-bit values into a ring through Lock and Unlock.
void Fill(Mixer& m, int buffer, uint32_t offset, const std::vector<int16_t>& values) {
  // Lock may hand back two regions when the span runs past the end of the ring. The first region
  // takes the first firstBytes of the data and the second takes the rest. The span is
  // values.size() * 2 bytes because each value is 16 bits. A failed ASSERT here leaves Fill only,
  // not the calling test.
  host::SoundRegions r;
  ASSERT_EQ(m.Lock(buffer, offset, static_cast<uint32_t>(values.size() * 2), r),
            host::SoundResult::Ok);
  std::memcpy(r.first, values.data(), r.firstBytes);
  if (r.second)
    std::memcpy(r.second, reinterpret_cast<const uint8_t*>(values.data()) + r.firstBytes,
                r.secondBytes);
  ASSERT_EQ(m.Unlock(buffer, r), host::SoundResult::Ok);
}

// Mix writes interleaved stereo, left then right, so each frame needs two int16 slots.
std::vector<int16_t> Render(Mixer& m, uint32_t frames) {
  std::vector<int16_t> out(frames * 2);
  m.Mix(out.data(), frames);
  return out;
}

TEST(SoundMixer, LockWrapsAtTheRingEndAndCursorMovesAtTheBufferRate) {
  Mixer m;
  int b = m.CreateBuffer({false, 1, 22050, 16, host::kCtrlVolume});  // 8 frames
  ASSERT_NE(b, 0);
  host::SoundRegions r;
  // The ring is 16 bytes. A lock at byte 12 for 8 bytes fits 4 bytes before the end and wraps the
  // other 4 to byte 0.
  ASSERT_EQ(m.Lock(b, 12, 8, r), host::SoundResult::Ok);
  EXPECT_EQ(r.firstBytes, 4u);
  EXPECT_EQ(r.secondBytes, 4u);
  host::SoundRegions again;
  // While the first lock is held, a second lock on the same buffer is refused, even for a span
  // that does not overlap it.
  EXPECT_EQ(m.Lock(b, 0, 2, again), host::SoundResult::InvalidParam) << "locked twice";
  ASSERT_EQ(m.Unlock(b, r), host::SoundResult::Ok);
  Fill(m, b, 12, {600, 700, 0, 100});  // frames 6, 7, then 0, 1 round the end
  // Bytes 4..11 are frames 2..5, so the ring now reads 0, 100, ..., 700 as frames 0..7.
  Fill(m, b, 4, {200, 300, 400, 500});
  ASSERT_EQ(m.Play(b), host::SoundResult::Ok);
  // 22050 Hz into 44100: every frame, then the midpoint to the next one, round the ring.
  std::vector<int16_t> out = Render(m, 18);
  // Each output frame advances half a source frame. Even outputs hit frame n/2 exactly and odd
  // outputs take the midpoint of two neighbours. For example, output 15 averages frame 7 (700)
  // with frame 0 after the wrap (0), giving 350.
  const int16_t want[] = {0,   50,  100, 150, 200, 250, 300, 350, 400,
                          450, 500, 550, 600, 650, 700, 350, 0,   50};
  // A mono source lands with equal value on both output sides.
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(out[2 * i], want[i]) << i;
    EXPECT_EQ(out[2 * i + 1], want[i]) << i;
  }
  uint32_t play = 0;
  ASSERT_EQ(m.GetPosition(b, play), host::SoundResult::Ok);
  // The position counts bytes: 9 frames mod 8 is frame 1, which is byte 2.
  EXPECT_EQ(play, 2u) << "nine frames into an eight-frame ring";
  m.Stop(b);
  EXPECT_EQ(Render(m, 4), std::vector<int16_t>(8, 0));
  ASSERT_EQ(m.GetPosition(b, play), host::SoundResult::Ok);
  EXPECT_EQ(play, 2u) << "a stopped buffer keeps its cursor";
}

TEST(SoundMixer, ControlsExistOnlyWhenRequested) {
  Mixer m;
  // Music asks only for volume. The sample asks for volume and pan, but not frequency.
  int music = m.CreateBuffer({false, 2, 44100, 64, host::kCtrlVolume});
  int sample = m.CreateBuffer({false, 1, 22050, 64, host::kCtrlVolume | host::kCtrlPan});
  EXPECT_EQ(m.SetPan(music, 500), host::SoundResult::ControlUnavailable);
  EXPECT_EQ(m.SetFrequency(sample, 44100), host::SoundResult::ControlUnavailable);
  // Volumes run from -10000 up to 0, so a positive value is out of range.
  EXPECT_EQ(m.SetVolume(sample, 1), host::SoundResult::InvalidParam);
  // 32 values fill all 64 bytes of the stereo ring, which is 16 frames.
  Fill(m, music, 0, std::vector<int16_t>(32, 1000));
  m.Play(music);
  EXPECT_EQ(Render(m, 2), std::vector<int16_t>(4, 1000)) << "the failed pan changed nothing";
  m.ReleaseBuffer(music);
  EXPECT_EQ(m.Play(music), host::SoundResult::InvalidCall);
  int again = m.CreateBuffer({false, 2, 44100, 64, host::kCtrlVolume});
  // The fresh buffer gets a new handle, so the released one stays invalid for every call.
  EXPECT_NE(again, music) << "a released handle never comes back";
  EXPECT_EQ(m.SetVolume(music, 0), host::SoundResult::InvalidCall);
}

// Volume scales both sides, pan attenuates the far side only, and the sum is clamped.
TEST(SoundMixer, GainsAndClamping) {
  // Volume and pan are in centibels, with gain 10^(cB/2000). Volume -600 gives 10000 × 0.501 ≈
  // 5012. Pan 2000 leaves right at full and cuts left to 10000 × 0.1 = 1000.
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  };
  const Case cases[] = {
      {0, 0, 10000, 10000},    {-600, 0, 5012, 5012}, {0, 2000, 1000, 10000},
      {0, -2000, 10000, 1000}, {-10000, 0, 0, 0},     {-2000, 10000, 0, 1000},
  };
  for (const Case& c : cases) {
    Mixer m;
    int b = m.CreateBuffer({false, 1, 44100, 8, host::kCtrlVolume | host::kCtrlPan});
    Fill(m, b, 0, std::vector<int16_t>(4, 10000));
    m.SetVolume(b, c.volume);
    m.SetPan(b, c.pan);
    m.Play(b);
    std::vector<int16_t> out = Render(m, 1);
    // The tolerance of 1 absorbs rounding of the fractional gain.
    EXPECT_NEAR(out[0], c.left, 1) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[1], c.right, 1) << c.volume << " " << c.pan;
  }
  // With no controls requested, each buffer plays at full gain. Four copies sum to 120000 and
  // -120000, which clamp to the int16 limits.
  Mixer m;
  for (int i = 0; i < 4; ++i) {
    int b = m.CreateBuffer({false, 2, 44100, 8, 0});
    Fill(m, b, 0, {30000, -30000, 30000, -30000});
    m.Play(b);
  }
  EXPECT_EQ(Render(m, 1), (std::vector<int16_t>{32767, -32768}));
}

}  // namespace
