// The script's sound commands, compiled from macro sources and stepped frame by frame while the
// 14 ms tick and virtual time run between frames.
#include <cmath>

#include "audio_fixture.h"
#include "script/interpreter.h"
#include "script/macro_compiler.h"
#include "script/tokenizer.h"
#include "script/variables.h"
#include "session/session_state.h"
#include "world/scene.h"

namespace {

class SoundCommandsTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    Prepare();
  }
  // Sets up one variable, X = 0, that the macros set to signal they are done, plus the two scene
  // sounds the commands name. Scripts are unpaused so the macros step.
  void Prepare() {
    variables.count = 0;
    ::Variable& x = variables.entries[variables.count++];
    std::strcpy(x.name, "X");
    x.value = 0;
    const char* names[] = {"TELEFON.SND", "DESZCZ.SND"};
    scene.soundCount = 2;
    for (int i = 0; i < 2; ++i) std::strcpy(scene.sounds[i].name, names[i]);
    SceneSamples({"TELEFON.SND", "DESZCZ.SND"});
    gameLoop.scriptsPaused = 0;
  }
  // Cases call this mid-test, followed by Boot and Prepare, so it must leave the macro tables,
  // scene sounds and variables empty.
  void TearDown() override {
    ResetMacroStates();
    macroTables.macroCount = macroTables.commandCount = 0;
    scene.soundCount = 0;
    variables.count = 0;
    AudioTest::TearDown();
  }
  // Writes the source into the tokenizer's global buffer and rewinds it, then compiles. Macro
  // states are reset afterwards so compiled macros start from their first command.
  static void Load(const std::string& source) {
    std::memcpy(TextBuffer, source.data(), source.size());
    TextLen = static_cast<int32_t>(source.size());
    TextPos = 0;
    CompileMacroText();
    ResetMacroStates();
  }
  // A frame: the macros step, then 14 ms of the music tick and 10 ms of virtual time.
  void Frame() {
    // The order is fixed: macros step, then the music tick, then virtual time runs, so a command
    // issued in a frame sees the tick only in that same frame.
    RunMacrosForFrame();
    FadeMusicTick();
    Run(10);
  }
  // Frames until X is set (at most `most`); the count.
  int FramesUntilX(int most = 400) {
    // Returns the number of frames until X became non-zero. It stops at `most`, so a command that
    // never finishes shows up as that cap, not as a hang.
    int frames = 0;
    while (GetVariableByName("X") == 0 && frames < most) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // Each source here compiles a macro as macro 0, and the checks read its program counter.
  static const Macro& First() { return macroTables.macros[0]; }
};

TEST_F(SoundCommandsTest, MusicChangesThePiece) {
  struct Case {
    const char* what;
    const char* playing;  // before the command, at full level; nullptr: nothing plays
    bool off, withSound;
    const char* command;
    const char* nameAfter;
    bool streams;
    int framesAtLeast, framesAtMost;  // until the command was passed
    size_t logLines;
  };
  // Two frames is the count when MUSIC does not wait; eleven when a playing piece is faded out
  // first. Names with a backslash, a colon or a leading dot are refused with one log line and keep
  // the old piece.
  const Case cases[] = {
      {"first music", nullptr, false, true, "MUSIC TR03-22 4 0", "TR03-22.PMS", true, 2, 2, 0},
      {"the same piece", "TR03-22.PMS", false, true, "MUSIC TR03-22 4 0", "TR03-22.PMS", false, 2,
       2, 0},
      {"a new piece fades the old one out", "TR03-22.PMS", false, true, "MUSIC TR05-22 4 0",
       "TR05-22.PMS", true, 11, 11, 0},
      {"music off only remembers", "TR03-22.PMS", true, true, "MUSIC TR05-22 4 0", "TR05-22.PMS",
       false, 2, 2, 0},
      {"no sound never waits", nullptr, false, false, "MUSIC TR05-22 4 0", "TR05-22.PMS", false, 2,
       2, 0},
      {"a negative fade", "TR03-22.PMS", false, true, "MUSIC TR05-22 -3 0", "TR05-22.PMS", true, 2,
       2, 0},
      {"a backslash", "TR03-22.PMS", false, true, "MUSIC ..\\X-22 4 0", "TR03-22.PMS", false, 2, 2,
       1},
      {"a colon", "TR03-22.PMS", false, true, "MUSIC C:X-22 4 0", "TR03-22.PMS", false, 2, 2, 1},
      {"a leading dot", "TR03-22.PMS", false, true, "MUSIC .X-22 4 0", "TR03-22.PMS", false, 2, 2,
       1},
  };
  for (const Case& c : cases) {
    // Audio state persists between cases, so each case boots again with or without sound and
    // rebuilds the variables and sounds.
    TearDown();
    Boot(c.withSound);
    Prepare();
    if (c.playing) {
      // One tick after PlayMusic brings the old piece to full level before the command.
      PlayMusic(c.playing, 0);
      FadeMusicTick();
    }
    music.off = c.off;
    Load(std::string("[M] ") + c.command + " LET X 1");
    ActivateMacro("M");
    // Records the stdout and trace positions so only this case's output is counted.
    size_t out = b().StdoutText().size(), from = TraceSize();
    int frames = FramesUntilX();
    EXPECT_GE(frames, c.framesAtLeast) << c.what;
    EXPECT_LE(frames, c.framesAtMost) << c.what;
    EXPECT_STREQ(music.name, c.nameAfter) << c.what;
    EXPECT_EQ(Trace("5 stream", from).size(), c.streams ? 1u : 0u) << c.what;
    std::string log = b().StdoutText().substr(out);
    EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), c.logLines)
        << c.what << ": " << log;
    // Only a real switch with sound on has a ramp. Forty ticks after X is set, the new piece
    // stands at level 35.
    if (c.streams && c.withSound && !c.off) {
      // The old piece went down to 0 first (when it faded), then the new one comes up.
      std::vector<int> volumes = Volumes(kMusicChannel, from);
      ASSERT_FALSE(volumes.empty()) << c.what;
      Ticks(40);
      EXPECT_EQ(Level(), 35) << c.what;
    }
  }
}

TEST_F(SoundCommandsTest, ATalkEndingDuringTheFadeOutDoesNotUndoIt) {
  PlayMusic("TR03-22.PMS", 0);
  FadeMusicTick();
  Load("[M] MUSIC TR05-22 4 0 LET X 1");
  ActivateMacro("M");
  Frame();
  Frame();
  EXPECT_EQ(State(), kMusicFadingOut);
  // Two frames in, the old piece is fading out. Unducking after a talk must leave that state
  // alone, and the switch then finishes within ten frames.
  UnduckMusic(8);  // a talk ends
  EXPECT_EQ(State(), kMusicFadingOut);
  int frames = FramesUntilX();
  EXPECT_LE(frames, 10);
  EXPECT_STREQ(music.name, "TR05-22.PMS");
}

TEST_F(SoundCommandsTest, SwitchedOffDuringTheFadeTheCommandGoesOn) {
  PlayMusic("TR03-22.PMS", 0);
  FadeMusicTick();
  Load("[M] MUSIC TR05-22 1 0 LET X 1");
  ActivateMacro("M");
  Frame();
  Frame();
  // Setting the volume to 0 during a one-step fade still lets MUSIC finish and record the new
  // name, but no channel plays.
  SetMusicVolumeSetting(0);
  EXPECT_LE(FramesUntilX(), 2);
  EXPECT_STREQ(music.name, "TR05-22.PMS");
  EXPECT_FALSE(IsChannelPlaying(kMusicChannel));
}

TEST_F(SoundCommandsTest, MusicVolumeSetsTheLevelAtOnce) {
  struct Case {
    const char* factor;
    int level;
  };
  // Worked levels: 0.5 gives 17 and -1 gives 0. A factor of 10 gives 64, and nan or inf keep 35.
  const Case cases[] = {{"0.5", 17}, {"nan", 35}, {"-1", 0}, {"10", 64}, {"inf", 35}};
  for (const Case& c : cases) {
    ResetAudioState();
    PlayMusic("TR03-22.PMS", 0);
    FadeMusicTick();
    Load(std::string("[M] MUSICVOLUME ") + c.factor);
    ActivateMacro("M");
    size_t from = TraceSize();
    // A single macro step with no tick is enough: the level changes at once.
    RunMacrosForFrame();
    EXPECT_EQ(Level(), c.level) << c.factor;
    std::vector<int> volumes = Volumes(kMusicChannel, from);
    if (c.level != 35) {
      ASSERT_EQ(volumes.size(), 1u) << c.factor;
      // The channel gets twice the level, so 17 is sent as 34; an unchanged level sends nothing.
      EXPECT_EQ(volumes[0], 2 * c.level) << c.factor;
    } else {
      EXPECT_TRUE(volumes.empty()) << c.factor;
    }
  }
}

TEST_F(SoundCommandsTest, TheRingIsWaitedForAndUnlocked) {
  Load(
      "[PHONE] EFFECT TELEFON.SND 11 0 48 WAITWHILEEFFECT TELEFON.SND UNLOCKCANAL 1 "
      "LET X 1");
  ActivateMacro("PHONE");
  Frame();
  ASSERT_TRUE(IsChannelPlaying(1));
  // The first frame starts the ring on channel 1 and locks the channel.
  EXPECT_TRUE(effects.channels[1].locked);
  EXPECT_FALSE(Trace("1 effect TELEFON.SND locked").empty());
  int waitAt = First().pc;
  int frames = 0;
  // While the ring plays, the program counter stays on WAITWHILEEFFECT; the loop stops at 400
  // frames.
  while (IsChannelPlaying(1) && frames < 400) {
    EXPECT_EQ(First().pc, waitAt);
    Frame();
    ++frames;
  }
  EXPECT_GT(frames, 50);  // the second-long ring was waited for
  EXPECT_EQ(GetVariableByName("X"), 0);
  Frame();  // the frame after the end passes the wait
  // The wait is passed only on the frame after the channel stops, so the counter moves one command
  // on. UNLOCKCANAL runs on the next frame and LET X on the one after.
  EXPECT_EQ(First().pc, waitAt + 1);
  Frame();
  EXPECT_FALSE(effects.channels[1].locked);
  EXPECT_EQ(FramesUntilX(), 1);
}

TEST_F(SoundCommandsTest, WaitWhileEffectDoesNotWaitWithoutItsSound) {
  struct Case {
    const char* what;
    bool withSound;
    const char* before;  // run before the wait
    bool speechTakesTheChannel;
  };
  const Case cases[] = {
      {"never played", true, "", false},
      {"taken by speech since", true, "EFFECT TELEFON.SND 11 0 48 EFFECT DESZCZ.SND 13 0 20 ",
       true},
      {"without sound", false, "EFFECT TELEFON.SND 11 0 48 ", false},
  };
  for (const Case& c : cases) {
    TearDown();
    Boot(c.withSound);
    Prepare();
    Load(std::string("[M] ") + c.before + "WAITWHILEEFFECT TELEFON.SND LET X 1");
    ActivateMacro("M");
    // Setup frames run the commands before the wait: one per EFFECT in these sources.
    int setup = c.before[0] ? (c.speechTakesTheChannel ? 2 : 1) : 0;
    for (int i = 0; i < setup; ++i) Frame();
    if (c.speechTakesTheChannel) {
      // Speech on channel 1 replaces its sample with kSpeechSample. The wait checks the channel's
      // sample and so does not wait for speech.
      ASSERT_EQ(PlaySpeech(1, "HELLO", 64, false), 1) << c.what;
      ASSERT_EQ(effects.channels[1].sample, kSpeechSample) << c.what;
    }
    // In each case the wait passes without waiting, and X is set on the second frame.
    EXPECT_EQ(FramesUntilX(), 2) << c.what;
  }
}

TEST_F(SoundCommandsTest, EffectAndEffectVolume) {
  Load(
      "[RAIN] EFFECT DESZCZ.SND 2 0 20 DONOTHING 3 EFFECTVOLUME DESZCZ.SND 0 8 "
      "EFFECTVOLUME DESZCZ.SND 0 0 "
      "[BOTH] EFFECT TELEFON.SND 0 0 32 "
      "[BAD] EFFECTVOLUME DESZCZ.SND 0 0 UNLOCKCANAL 0 UNLOCKCANAL 5 EFFECT TELEFON.SND 15 0 8 "
      "EFFECT TELEFON.SND 1 0 65");
  ActivateMacro("RAIN");
  Frame();
  EXPECT_FALSE(Trace("2 effect DESZCZ.SND").empty());
  // EFFECT with 20 gives the channel volume 40.
  EXPECT_EQ(effects.channels[2].volume, 40);
  for (int i = 0; i < 5; ++i) Frame();
  // 8 doubled is 16, at the effects volume 64 that is 16, and the channel doubles it.
  EXPECT_EQ(Volumes(2).back(), 32);
  Frame();
  // EFFECTVOLUME with 0 stops the channel instead of playing it silently.
  EXPECT_FALSE(Trace("2 stop").empty());
  EXPECT_FALSE(IsChannelPlaying(2));

  size_t from = TraceSize();
  ActivateMacro("BOTH");
  Frame();
  // EFFECT on channel 0 starts the telephone on two channels, 1 and 2, giving two trace entries.
  EXPECT_EQ(Trace("effect TELEFON.SND", from).size(), 2u);
  EXPECT_TRUE(IsChannelPlaying(1));
  EXPECT_TRUE(IsChannelPlaying(2));

  // DESZCZ's channel 2 carries the telephone now: its EFFECTVOLUME leaves it alone.
  effects.channels[3].locked = 1;
  from = TraceSize();
  ActivateMacro("BAD");
  for (int i = 0; i < 6; ++i) Frame();
  // Over six frames none of BAD's commands stops or starts a sound.
  EXPECT_TRUE(Trace("stop", from).empty());
  EXPECT_TRUE(Trace("effect", from).empty());
  EXPECT_TRUE(effects.channels[3].locked);
}

}  // namespace
