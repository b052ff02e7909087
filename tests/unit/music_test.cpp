// The music: fades, ducking and the volume rule through FadeMusicTick, the hand-off to a real
// timer thread, the scene's music after a loaded game, and the menu music.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "audio_fixture.h"

namespace {

// Adds nothing to AudioTest, so the music tests share its set-up and tear-down under a suite of
// their own.
class MusicTest : public AudioTest {};

// Each row starts from TR03-22.PMS played at step 0 and ticked once to full level, then runs its
// act and ticks and checks level and state. Worked rows: fade-in by 2 gives 34 after 17 ticks and
// stops at MusicVol 35 on the 18th, not 36; factor 0.5 turns 35 into 17; fade-out by 3 needs 12
// ticks to pass 35; a fade-out of 3 met by UnduckMusic and DuckMusic still falls to 29 after 2
// ticks.
TEST_F(MusicTest, FadesAndDuckingMoveTheLevel) {
  struct Case {
    const char* what;
    int musicVol, talkVol, musDown;
    float factor;
    std::function<void()> act;  // after the music has played at full level
    int ticks;
    int level;
    MusicFade state;
  };
  // play(step) switches to a second track, so its fade-in starts again from level 0.
  auto play = [](int step) { return [step] { PlayMusic("TR05-22.PMS", step); }; };
  const Case cases[] = {
      {"fade in by 2", 35, 64, 1, 1.0f, play(2), 17, 34, kMusicFadingIn},
      {"fade in by 2, to the end", 35, 64, 1, 1.0f, play(2), 18, 35, kMusicSteady},
      {"step 0 at once", 35, 64, 1, 1.0f, play(0), 1, 35, kMusicSteady},
      {"factor 0.5", 35, 64, 1, 0.5f, play(0), 1, 17, kMusicSteady},
      {"fade out by 3", 35, 64, 1, 1.0f, [] { FadeMusicOut(3); }, 12, 0, kMusicFadedOut},
      {"duck to half, rounded", 35, 64, 1, 1.0f, [] { DuckMusic(1); }, 40, 18, kMusicSteady},
      {"duck below half the talk", 20, 64, 1, 1.0f, [] { DuckMusic(1); }, 40, 20, kMusicSteady},
      {"duck at level 5", 5, 0, 1, 1.0f, [] { DuckMusic(1); }, 40, 5, kMusicDuckingDown},
      {"duck with the option off", 35, 64, 0, 1.0f, [] { DuckMusic(1); }, 40, 35, kMusicSteady},
      {"duck, then up again", 35, 64, 1, 1.0f,
       [] {
         DuckMusic(0);
         FadeMusicTick();
         UnduckMusic(4);
       },
       5, 35, kMusicSteady},
      {"ducking leaves a fade-out alone", 35, 64, 1, 1.0f,
       [] {
         FadeMusicOut(3);
         UnduckMusic(4);
         DuckMusic(4);
       },
       2, 29, kMusicFadingOut},
      {"music off: nothing moves", 35, 64, 1, 1.0f,
       [] {
         FadeMusicOut(3);
         // The flag is set after the fade-out has begun, so 5 ticks must leave level 35 and the
         // fade-out state untouched.
         music.off = 1;
       },
       5, 35, kMusicFadingOut},
  };
  for (const Case& c : cases) {
    // Fresh audio state per row, so nothing from the row before changes its ticks.
    ResetAudioState();
    config.MusicVol = static_cast<uint16_t>(c.musicVol);
    config.TalkVol = static_cast<uint16_t>(c.talkVol);
    config.MusDownOnOff = static_cast<uint16_t>(c.musDown);
    SetMusicFactor(c.factor);
    PlayMusic("TR03-22.PMS", 0);
    FadeMusicTick();
    // Volumes are read from this mark, so the set-up's own write does not count as the row's last.
    size_t from = TraceSize();
    c.act();
    Ticks(c.ticks);
    EXPECT_EQ(Level(), c.level) << c.what;
    EXPECT_EQ(State(), c.state) << c.what;
    std::vector<int> volumes = Volumes(kMusicChannel, from);
    // A row that wrote no volume, or has music off, has no channel write to compare.
    if (!volumes.empty() && !music.off) {
      // The channel gets twice the level: 35 becomes 70.
      EXPECT_EQ(volumes.back(), 2 * c.level) << c.what;
    }
    // No row stops the channel, not even the fade-out that reaches level 0.
    EXPECT_TRUE(IsChannelPlaying(kMusicChannel)) << c.what;
  }
}

TEST_F(MusicTest, FadeInReachesChannelFiveDoubled) {
  PlayMusic("TR03-22.PMS", 2);
  // PlayMusic starts exactly one stream on channel 5.
  ASSERT_EQ(Trace("5 stream").size(), 1u);
  Ticks(30);
  std::vector<int> volumes = Volumes(kMusicChannel);
  // The start at 0, then 4, 8, ... 68 and the full level 35 doubled.
  ASSERT_EQ(volumes.size(), 19u);
  // Each tick adds 2 to the level and the channel gets twice that, so entry i holds 4i; the first
  // entry (0) and the last (70, since 17 ticks reach 34 and the next stops at 35) are left out.
  for (size_t i = 1; i + 1 < volumes.size(); ++i) EXPECT_EQ(volumes[i], 4 * static_cast<int>(i));
  EXPECT_EQ(volumes.back(), 70);
  EXPECT_STREQ(music.name, "TR03-22.PMS");
}

TEST_F(MusicTest, WithoutSoundNothingMoves) {
  // Torn down and booted again with sound off, for this test alone.
  TearDown();
  Boot(false);
  PlayMusic("TR03-22.PMS", 0);
  Ticks(5);
  DuckMusic(1);
  Ticks(5);
  EXPECT_EQ(Level(), 0);
  // Without sound not even the name is recorded.
  EXPECT_EQ(music.name[0], 0);
  EXPECT_TRUE(b().SoundTrace().empty());
}

TEST_F(MusicTest, VolumeSettingSwitchesTheMusic) {
  struct Case {
    int value;
    bool offBefore;
    const char* name;
    bool offAfter, playing;
    const char* nameAfter;
    bool restarted;
  };
  // Setting 4 switches playing music off; 5 keeps it on if it was on and off if it was off; 6
  // turns it on and, if it was off, restarts it with step 1. A remembered TR02-99.PMS restarts as
  // TR02-22.PMS, so a restart does not just replay the stored name.
  const Case cases[] = {
      {4, false, "TR03-22.PMS", true, false, "TR03-22.PMS", false},
      {5, false, "TR03-22.PMS", false, true, "TR03-22.PMS", false},
      {5, true, "TR03-22.PMS", true, false, "TR03-22.PMS", false},
      {6, true, "TR03-22.PMS", false, true, "TR03-22.PMS", true},
      {6, true, "TR02-99.PMS", false, true, "TR02-22.PMS", true},
      {6, false, "TR03-22.PMS", false, true, "TR03-22.PMS", false},
  };
  for (const Case& c : cases) {
    ResetAudioState();
    // Leaves a remembered name without a playing channel; the row then either switches music off
    // with setting 0 or plays the name.
    StopMusic();
    SetMusicName(c.name);
    if (c.offBefore)
      SetMusicVolumeSetting(0);
    else
      PlayMusic(c.name, 0);
    size_t from = TraceSize();
    SetMusicVolumeSetting(c.value);
    EXPECT_EQ(music.off != 0, c.offAfter) << c.value << " " << c.name;
    EXPECT_EQ(IsChannelPlaying(kMusicChannel) != 0, c.playing) << c.value << " " << c.name;
    EXPECT_STREQ(music.name, c.nameAfter) << c.value;
    EXPECT_EQ(!Trace("5 stream", from).empty(), c.restarted) << c.value << " " << c.name;
    if (c.restarted) {
      EXPECT_EQ(MusicFadeNow().step, 1);
    }
    // Whatever the switch does, the setting lands in MusicVol.
    EXPECT_EQ(config.MusicVol, c.value);
  }
}

// The tick on a thread of its own while the main thread keeps publishing: the level it sees
// and sets stays within 0..64 (the thread-sanitizer build checks the hand-off itself).
TEST_F(MusicTest, HandOffToARealTimerThread) {
  // With MusicVol 64 and factors up to 10, the asked level can reach 640, far past the range the
  // tick must keep.
  config.MusicVol = 64;
  std::atomic<bool> done{false};
  // Both start at 0, so they move only if the thread sees a level below 0 or above 0.
  std::atomic<int> lowest{0}, highest{0};
  std::thread tick([&] {
    while (!done) {
      FadeMusicTick();
      int level = UnpackMusicFade(music.fade).level;
      if (level < lowest) lowest = level;
      if (level > highest) highest = level;
    }
  });
  const float factors[] = {0.0f, 0.5f, 1.0f, 3.0f, 10.0f};
  // i%5 cycles through the five calls, and each SetMusicVolumeFactor call takes the next of the
  // five factors, so 0 and 10 come up often.
  for (int i = 0; i < 20000; ++i) {
    switch (i % 5) {
      case 0:
        SetMusicVolumeFactor(factors[i / 5 % 5]);
        break;
      case 1:
        DuckMusic(1 + i % 7);
        break;
      case 2:
        UnduckMusic(1 + i % 5);
        break;
      case 3:
        FadeMusicOut(i % 9);
        break;
      case 4:
        StopMusic();
        break;
    }
  }
  // Stop and join before reading lowest and highest, so every level the thread saw is counted.
  done = true;
  tick.join();
  EXPECT_GE(lowest, 0);
  EXPECT_LE(highest, kMusicLevelMost);
}

TEST_F(MusicTest, SceneMusicAfterALoadedGame) {
  struct Case {
    const char* playing;
    const char* saved;
    bool starts;
    size_t logLines;
  };
  // A different saved name starts; the same name starts nothing; a missing file and a name with a
  // path start nothing and log one line; the longer TR202-22.PMS still starts.
  const Case cases[] = {
      {"TR03-22.PMS", "TR05-22.PMS", true, 0},  {"TR05-22.PMS", "TR05-22.PMS", false, 0},
      {"TR03-22.PMS", "TR09-22.PMS", false, 1},  // no such file
      {"TR03-22.PMS", "TR202-22.PMS", true, 0}, {"TR03-22.PMS", "..\\X-22.PMS", false, 1},
  };
  for (const Case& c : cases) {
    ResetAudioState();
    PlayMusic(c.playing, 0);
    FadeMusicTick();
    std::snprintf(music.savedName, sizeof music.savedName, "%s", c.saved);
    music.gameLoaded = 1;
    // Marks stdout and the trace so only this call's log lines and stream starts count.
    size_t out = b().StdoutText().size(), from = TraceSize();
    StartSceneMusic("SC034.CCG");
    EXPECT_EQ(music.sceneNumber, 34);
    EXPECT_EQ(music.sceneGroup, 2);
    // One scene load clears the flag, so the next load without a game does not switch music.
    EXPECT_EQ(music.gameLoaded, 0);
    EXPECT_EQ(!Trace("5 stream", from).empty(), c.starts) << c.saved;
    if (c.starts) {
      EXPECT_STREQ(music.name, c.saved);
      EXPECT_EQ(MusicFadeNow().step, 1);
    } else {
      EXPECT_STREQ(music.name, c.playing);
    }
    std::string log = b().StdoutText().substr(out);
    EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), c.logLines)
        << c.saved << ": " << log;
  }
  // Without a loaded game the load only records the scene.
  size_t from = TraceSize();
  // The last row cleared gameLoaded, so this load only records group 4.
  StartSceneMusic("SC100.CCG");
  EXPECT_EQ(music.sceneGroup, 4);
  EXPECT_TRUE(Trace("5 stream", from).empty());
}

TEST_F(MusicTest, MenuMusicRaisesToTheMusicVolumeAndFadesOut) {
  config.MusicVol = 35;
  // The path goes through the fixture's directory, while music.name keeps only the file name.
  std::string path = dir_ + "/MUSIC/TR02-22.PMS";
  PlayFadedMenuMusic(path.c_str(), 4, 4);  // 4 does not divide 35
  std::vector<int> volumes = Volumes(kMusicChannel);
  ASSERT_FALSE(volumes.empty());
  // Steps of 4 overshoot 35 on the ninth step, yet no write may pass 70.
  for (int v : volumes) EXPECT_LE(v, 70);
  EXPECT_EQ(volumes.back(), 70);
  EXPECT_STREQ(music.name, "TR02-22.PMS");
  EXPECT_EQ(Level(), 35);
  size_t from = TraceSize();
  StopFadedMenuMusic(10);
  // Steps of 10 from 35 write 35, 25 and 15 doubled; nothing lower is written, the channel ends
  // stopped and the level at 0.
  EXPECT_EQ(Volumes(kMusicChannel, from), (std::vector<int>{70, 50, 30}));
  EXPECT_FALSE(IsChannelPlaying(kMusicChannel));
  EXPECT_EQ(Level(), 0);
}

TEST_F(MusicTest, RefusedNamesKeepTheMusicAndLogOnce) {
  PlayMusic("TR03-22.PMS", 0);
  for (const char* bad : {"..\\X-22.PMS", "A:B-22.PMS", ".HIDDEN.PMS", "A/B.PMS", "",
                          "THIRTEEN-22.PMS", "A*-22.PMS", "Q\"-22.PMS", "\x01-22.PMS"}) {
    size_t out = b().StdoutText().size(), from = TraceSize();
    PlayMusic(bad, 0);
    std::string log = b().StdoutText().substr(out);
    // Each refusal logs exactly one line and leaves nothing on channel 5 in the trace.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << bad;
    EXPECT_TRUE(Trace("5 ", from).empty()) << bad;
    EXPECT_STREQ(music.name, "TR03-22.PMS");
    EXPECT_TRUE(IsChannelPlaying(kMusicChannel));
  }
}

}  // namespace

namespace {

// Rows: steady at 35, and a step-1 fade-in stopped after 10 ticks at 10.
TEST_F(MusicTest, FarewellLowersTheLevelByOneEveryTenMsAndOnlyDown) {
  struct Case {
    const char* what;
    int step;   // the fade-in started
    int ticks;  // ticks run before the farewell
    int from;   // the level the farewell starts at
  } cases[] = {{"steady", 0, 1, 35}, {"during a slow fade-in", 1, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAudioState();
    PlayMusic("TR03-22.PMS", c.step);
    Ticks(c.ticks);
    ASSERT_EQ(Level(), c.from);
    size_t from = TraceSize();
    uint64_t start = b().VirtualNow();
    LowerMusicToSilence();
    std::vector<int> expected;
    // From level L the farewell writes 2(L-1) down to 0: from 35, 68, 66, ..., 0.
    for (int level = c.from - 1; level >= 0; --level) expected.push_back(2 * level);
    EXPECT_EQ(Volumes(kMusicChannel, from), expected);
    // At least 10 ms of virtual time per level: 350 ms from 35, 100 ms from 10.
    EXPECT_GE(b().VirtualNow() - start, uint64_t{10} * c.from * headless::kMs);
    // The tick has no fade left to raise it again.
    Ticks(5);
    EXPECT_EQ(Level(), 0);
  }
  // Without sound there is nothing to lower, and no time passes.
  TearDown();
  Boot(false);
  uint64_t start = b().VirtualNow();
  LowerMusicToSilence();
  // Without sound the call takes no virtual time and writes nothing.
  EXPECT_EQ(b().VirtualNow(), start);
  EXPECT_TRUE(b().SoundTrace().empty());
}

}  // namespace
