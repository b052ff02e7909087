// An insertion step's effect: the channels it plays on, for a scene sound and a global move.
#include <gtest/gtest.h>

#include <cstring>

#include "anim/stepping.h"
#include "audio_fixture.h"
#include "world/insertions.h"

namespace {

class InsertionEffectTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    SceneSamples({"WAVE.SND"});
  }
  // The plays one step's effect starts.
  static size_t Plays(int16_t channel) {
    for (int c = 1; c <= 4; ++c) StopChannel(c);
    SweepEffectChannels();
    size_t from = TraceSize();
    InsertionStep s;
    s.effectSound = 0;
    s.effectChannel = channel;
    s.effectVolume = 40;
    PlayInsertionEffect(s, false);
    return Trace(" play", from).size();
  }
};

TEST_F(InsertionEffectTest, ChannelZeroPlaysOnBothSidesAndUnknownChannelsPlayNothing) {
  struct Case {
    int16_t channel;
    size_t plays;
  } cases[] = {{0, 2}, {1, 1}, {4, 1}, {12, 1}, {5, 0}, {10, 0}, {15, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Plays(c.channel), c.plays) << c.channel;
  // A step without an effect plays nothing.
  size_t from = TraceSize();
  PlayInsertionEffect(InsertionStep{}, false);
  EXPECT_TRUE(Trace(" play", from).empty());
}

}  // namespace
