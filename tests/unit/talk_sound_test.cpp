// Conversations and the sound: a face-side talk lowers the music even with the texts off, and the
// end of a talk stops its speech, clears the speech marks and raises the music again.
#include <cstdio>

#include "anim/faces.h"
#include "audio_fixture.h"
#include "frontend/talk_text.h"
#include "script/dialogue.h"
#include "world/scene.h"

namespace {

class TalkSoundTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    InstallTalkTextHooks();
    InstallDialogueHooks();
    config.DialogOnOff = 0;  // nothing is drawn: the sound is what counts here
    scene.lineCount = 1;
    scene.lines[0] = DialogueLine{};
    scene.lines[0].id = 1;
    scene.lines[0].width = 300;
    std::snprintf(scene.lines[0].text, sizeof scene.lines[0].text, "Hello there.");
    std::snprintf(scene.lines[0].speech, sizeof scene.lines[0].speech, "HELLO.SND");
    PlayMusic("TR03-22.PMS", 0);
    Ticks(2);
  }
  void TearDown() override {
    ResetDialogue();
    scene.lineCount = 0;
    config.DialogOnOff = 1;
    AudioTest::TearDown();
  }
};

TEST_F(TalkSoundTest, AFaceSideTalkDucksTheMusicEvenWithTheTextsOff) {
  ASSERT_EQ(Level(), 35);
  ShowFaceTalkText(0, 140, 300, "Hi.");
  EXPECT_FALSE(talkText.shown);
  Ticks(40);
  EXPECT_LT(Level(), 35);
  EXPECT_LT(Volumes(kMusicChannel).back(), 70) << "channel 5 goes down in the sound trace";
  ShowTalkTextAbove(320, 200, 300, "Hi.");
  EXPECT_FALSE(talkText.shown);
}

TEST_F(TalkSoundTest, TheEndOfATalkStopsItsSpeechAndRaisesTheMusic) {
  LineToSay say;
  say.speaker = kSpeakerLeft;
  say.line = 0;
  say.channel = 1;
  ASSERT_TRUE(SayLine(say));
  ASSERT_EQ(Trace("speech HELLO.S22").size(), 1u);
  int speaking = 0;
  for (int c = 1; c <= kEffectChannels; ++c) speaking += effects.channels[c].speech;
  EXPECT_EQ(speaking, 1);
  // Spoken: two closed steps, 18 from the mouth table for "Hello there.", ten closed.
  EXPECT_EQ(talk.talkSteps, 30);
  EXPECT_GE(talk.stepTicks, 1u);
  Ticks(40);
  int ducked = Level();
  EXPECT_LT(ducked, 35);
  size_t before = b().SoundTrace().size();
  EndTalk();
  for (int c = 1; c <= kEffectChannels; ++c) EXPECT_EQ(effects.channels[c].speech, 0) << c;
  EXPECT_FALSE(Trace(" stop", before).empty()) << "the speaking channel stops";
  Ticks(40);
  EXPECT_EQ(Level(), 35) << "the music comes back";

  // A channel outside 1..4 shows the line without speech.
  say.channel = 7;
  before = b().SoundTrace().size();
  ASSERT_TRUE(SayLine(say));
  EXPECT_TRUE(Trace("speech", before).empty());
  EXPECT_EQ(talk.talkSteps, 12) << "the cycle, one step per character";
}

}  // namespace
