// Effects and spoken lines: the channel PlayEffect chooses over marks and side lists, the sweep,
// and PlaySpeech's two paths, its channel choice, volumes, duration and buffers.
#include "audio_fixture.h"
#include "resources/sound_decode.h"

namespace {

// The four marks of one channel, filled by the constants below in this order: busy, locked,
// speech, replaceable.
struct Marks {
  bool busy = false, locked = false, speech = false, replaceable = false;
};

class EffectsTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // A 2000-frame sample whose loop covers its whole length, so a channel given it stays busy for
    // the rest of a case.
    loop_ = Sample(2000);
    SampleHeader h = ReadSampleHeader(loop_.data());
    h.loopLength = h.length;
    WriteSampleHeader(h, loop_.data());
    // Two scene effects: sound 0 is TELEFON.SND and sound 1 is DESZCZ.SND, so sound 7 is out of
    // range.
    SceneSamples({"TELEFON.SND", "DESZCZ.SND"});
  }
  // Channels 1..4 as the marks say; a busy one plays a loop on its mapped channel.
  void Prepare(const Marks (&m)[4]) {
    // Every channel is stopped and cleared before any is marked, so nothing from the previous case
    // carries over.
    for (int c = 1; c <= 4; ++c) {
      StopChannel(c);
      effects.channels[c] = EffectChannel{};
    }
    for (int c = 1; c <= 4; ++c) {
      const Marks& k = m[c - 1];
      // Busy means a looping sample at volume 10 on MapChannel(c), so the busy mark follows the
      // stereo setting of the case.
      if (k.busy) PlaySample(MapChannel(c), loop_.data(), 10);
      effects.channels[c].locked = k.locked;
      effects.channels[c].speech = k.speech;
      effects.channels[c].replaceable = k.replaceable;
    }
  }
  // The volume of the last play on a channel, from the trace; -1 when none.
  static int PlayedVolume(int channel, size_t from) {
    std::vector<std::string> plays = Trace(" ms " + std::to_string(channel) + " play", from);
    if (plays.empty()) return -1;
    const std::string& line = plays.back();
    return std::stoi(line.substr(line.find("volume ") + 7));
  }
  std::vector<uint8_t> loop_;
};

// S silent, B busy, L locked, BL busy and locked, BS busy with speech, BR busy and replaceable.
constexpr Marks S{}, B{true}, L{false, true}, BL{true, true}, BS{true, false, true},
    BR{true, false, false, true};

TEST_F(EffectsTest, PlayEffectChoosesTheChannel) {
  struct Case {
    const char* what;
    Marks marks[4];
    bool reverse;
    int channel, sound, volume;
    bool replaceable;
    int chosen;  // 0: nothing plays
    bool lockedAfter, replaceableAfter;
  };
  // A left request starts at 1, moves to 3 when 1 is busy, and to 2 when 3 is busy too. A right
  // request starts at 2, then 4. With all channels busy the requested one is cut unless a
  // replaceable effect is found. Channels 11 to 14 force 1 to 4 with a lock. Channels 0, 5 and 15,
  // volumes 65 and -1, and sound 7 play nothing.
  const Case cases[] = {
      {"left, all silent", {S, S, S, S}, false, 1, 0, 32, false, 1, false, false},
      {"right, all silent", {S, S, S, S}, false, 4, 0, 32, false, 2, false, false},
      {"left, 1 busy", {B, S, S, S}, false, 1, 0, 32, false, 3, false, false},
      {"left, its side busy", {B, S, B, S}, false, 3, 0, 32, false, 2, false, false},
      {"all busy: the one requested", {B, B, B, B}, false, 3, 0, 32, false, 3, false, false},
      {"a replaceable effect is cut", {B, B, BR, B}, false, 1, 0, 32, false, 3, false, false},
      {"a silent locked channel is passed", {L, S, S, S}, false, 1, 0, 32, false, 3, false, false},
      {"busy and locked: the side's next", {BL, B, B, B}, false, 1, 0, 32, false, 3, false, false},
      {"a right channel's lock searches the right list",
       {B, BL, B, B},
       false,
       2,
       0,
       32,
       false,
       4,
       false,
       false},
      {"left list all locked: nothing", {BL, L, L, BL}, false, 1, 0, 32, false, 0, false, false},
      {"speech: the side's next", {BS, B, B, B}, false, 1, 0, 32, false, 3, false, false},
      {"forced 11 takes 1 with its lock", {B, S, S, S}, false, 11, 0, 32, false, 1, true, false},
      {"forced 14", {S, S, S, S}, false, 14, 0, 32, false, 4, true, false},
      {"channel 0", {S, S, S, S}, false, 0, 0, 32, false, 0, false, false},
      {"channel 15", {S, S, S, S}, false, 15, 0, 32, false, 0, false, false},
      {"channel 5", {S, S, S, S}, false, 5, 0, 32, false, 0, false, false},
      {"volume 65", {S, S, S, S}, false, 1, 0, 65, false, 0, false, false},
      {"volume -1", {S, S, S, S}, false, 1, 0, -1, false, 0, false, false},
      {"sound out of range", {S, S, S, S}, false, 1, 7, 32, false, 0, false, false},
      {"replaceable marks the channel", {S, S, S, S}, false, 1, 0, 32, true, 1, false, true},
      {"replaceable with none found: nothing",
       {B, B, B, B},
       false,
       1,
       0,
       32,
       true,
       0,
       false,
       false},
      {"reverse: 1 plays on 2", {S, S, S, S}, true, 1, 0, 32, false, 1, false, false},
      {"reverse: 1's mapped channel busy", {B, S, S, S}, true, 1, 0, 32, false, 3, false, false},
  };
  config.SFXVol = 32;
  for (const Case& c : cases) {
    // It toggles only when the setting differs from the row's, since the setting carries from one
    // row to the next.
    if ((sound.reverseStereo != 0) != c.reverse) ToggleReverseStereo();
    Prepare(c.marks);
    size_t from = TraceSize();
    int chosen = PlayEffect(c.channel, c.sound, c.volume, c.replaceable);
    EXPECT_EQ(chosen, c.chosen) << c.what;
    if (!c.chosen) {
      EXPECT_TRUE(Trace("effect", from).empty()) << c.what;
      continue;
    }
    EXPECT_EQ(effects.channels[chosen].locked != 0, c.lockedAfter) << c.what;
    EXPECT_EQ(effects.channels[chosen].replaceable != 0, c.replaceableAfter) << c.what;
    // The chosen channel records the sound, and lastChannel records the chosen channel for that
    // sound.
    EXPECT_EQ(effects.channels[chosen].sample, c.sound) << c.what;
    EXPECT_EQ(effects.lastChannel[c.sound], chosen) << c.what;
    // EFFECT volume 32 with the effects volume 32 gives the channel 64.
    EXPECT_EQ(PlayedVolume(MapChannel(chosen), from), 64) << c.what;
  }
}

TEST_F(EffectsTest, AnUnloadedSampleAndNoSoundPlayNothing) {
  // Sound 1 keeps its name but has no data, so playing it gives 0.
  SetEffectSample(1, nullptr, "DESZCZ.SND");
  EXPECT_EQ(PlayEffect(1, 1, 32, false), 0);
  // Booting again with false gives a system without sound, where neither call plays or traces
  // anything.
  TearDown();
  Boot(false);
  SceneSamples({"TELEFON.SND"});
  EXPECT_EQ(PlayEffect(1, 0, 32, false), 0);
  EXPECT_EQ(PlaySpeech(1, "HELLO", 64, false), 0);
  EXPECT_TRUE(b().SoundTrace().empty());
}

TEST_F(EffectsTest, TheSweepFreesOnlySilentChannels) {
  // Channel 1 is locked and silent, 2 locked and busy, 3 replaceable and silent, and 4 replaceable
  // and busy.
  Prepare({L, BL, Marks{false, false, false, true}, BR});
  SweepEffectChannels();
  EXPECT_FALSE(effects.channels[1].locked);
  EXPECT_TRUE(effects.channels[2].locked);
  EXPECT_FALSE(effects.channels[3].replaceable);
  EXPECT_TRUE(effects.channels[4].replaceable);
}

TEST_F(EffectsTest, SpeechVolumesChannelsAndDuration) {
  struct Case {
    const char* what;
    Marks marks[4];
    bool reverse;
    int channel;
    const char* name;
    int volume, talkVol;
    int started, mapped, channelVolume;
  };
  // Speech picks channels as PlayEffect does: a busy or locked 1 moves to 3, and with 1 and 3 both
  // busy the one asked is taken. A volume of 164 also searches the global archive and still plays
  // at 127.
  const Case cases[] = {
      {"64 and 64 give 127", {S, S, S, S}, false, 1, "HELLO", 64, 64, 1, 1, 127},
      {"talk volume 0 plays at 0", {S, S, S, S}, false, 2, "HELLO", 64, 0, 1, 2, 0},
      {"164 finds the global line", {S, S, S, S}, false, 1, "FAR", 164, 64, 1, 1, 127},
      {"64 looks in the scene only", {S, S, S, S}, false, 1, "FAR", 64, 64, 0, 0, 0},
      {"a missing line", {S, S, S, S}, false, 1, "NOBODY", 64, 64, 0, 0, 0},
      {"reverse stereo moves 1 to 2", {S, S, S, S}, true, 1, "HELLO", 32, 64, 1, 2, 64},
      {"1 busy takes 3", {B, S, S, S}, false, 1, "HELLO", 32, 64, 1, 3, 64},
      {"1 locked takes 3", {L, S, S, S}, false, 1, "HELLO", 32, 64, 1, 3, 64},
      {"both busy take the one asked", {B, S, B, S}, false, 3, "HELLO", 32, 64, 1, 3, 64},
      {"channel 5 is refused", {S, S, S, S}, false, 5, "HELLO", 32, 64, 0, 0, 0},
      {"a negative volume plays nothing", {S, S, S, S}, false, 1, "HELLO", -3, 64, 0, 0, 0},
  };
  for (const Case& c : cases) {
    if ((sound.reverseStereo != 0) != c.reverse) ToggleReverseStereo();
    Prepare(c.marks);
    config.TalkVol = static_cast<uint16_t>(c.talkVol);
    // Cleared so each row measures only its own line's duration.
    effects.talkDuration = 0;
    size_t from = TraceSize();
    EXPECT_EQ(PlaySpeech(c.channel, c.name, c.volume, false), c.started) << c.what;
    if (!c.started) {
      EXPECT_TRUE(Trace("speech", from).empty()) << c.what;
      continue;
    }
    EXPECT_EQ(PlayedVolume(c.mapped, from), c.channelVolume) << c.what;
    int chosen = MapChannel(c.mapped);
    EXPECT_EQ(effects.channels[chosen].sample, kSpeechSample) << c.what;
    EXPECT_TRUE(effects.channels[chosen].speech) << c.what;
    // HELLO holds 4400 frames of 22050 Hz, FAR 2200 (GSM pads to whole 160-frame blocks).
    double seconds = std::strcmp(c.name, "FAR") == 0 ? 0.1 : 0.2;
    EXPECT_NEAR(effects.talkDuration, seconds, 0.01) << c.what;
  }
  EXPECT_TRUE(b().DialogTranscript().empty());  // missing lines are skipped without a box
}

TEST_F(EffectsTest, AGlobalSampleKeepsTheTalkDurationAndHasNoSpeechMark) {
  // A .SMP name with the last argument true takes the global sample path. Volume 64 with effects
  // volume 32 plays at 64, as an effect would, with no speech mark and talkDuration untouched.
  config.SFXVol = 32;
  effects.talkDuration = 1.5f;
  size_t from = TraceSize();
  EXPECT_EQ(PlaySpeech(2, "BEEP.SMP", 64, true), 1);
  EXPECT_EQ(PlayedVolume(2, from), 64);
  EXPECT_FALSE(effects.channels[2].speech);
  EXPECT_EQ(effects.channels[2].sample, kSpeechSample);
  EXPECT_FLOAT_EQ(effects.talkDuration, 1.5f);
}

TEST_F(EffectsTest, AnOversizedLineIsRefused) {
  // HUGE.S22 holds 61 seconds at 22050 Hz, and HUGE.SMP is two bytes over kSpeechCapacity. Both
  // archives point at this one pack so each path finds its item.
  std::vector<PakItem> items = {{"HUGE.S22", Line(61 * 22050)},
                                {"HUGE.SMP", std::vector<uint8_t>(kSpeechCapacity + 2, 0)}};
  Write(dir_ + "/BIG.PAK", Pak(items));
  int big = OpenPak((dir_ + "/BIG.PAK").c_str());
  effects.sceneArchive = effects.globalArchive = big;
  size_t out = b().StdoutText().size();
  EXPECT_EQ(PlaySpeech(1, "HUGE", 64, false), 0);
  EXPECT_EQ(PlaySpeech(1, "HUGE.SMP", 64, true), 0);
  std::string log = b().StdoutText().substr(out);
  // Each refusal prints one line on standard output, and neither leaves channel 1 playing.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_FALSE(IsChannelPlaying(1));
}

// Each channel decodes into a buffer of its own: a second line does not garble the first.
TEST_F(EffectsTest, ASecondLineLeavesTheFirstIntact) {
  std::vector<uint8_t> packed = Line(4400);
  // The reference is the same packed line decoded separately, and its 16-bit samples follow the
  // sample header.
  std::vector<uint8_t> want(static_cast<size_t>(DecodedSoundSize(packed.data(), packed.size())));
  ASSERT_GT(DecodeSound(packed.data(), packed.size(), want.data(), want.size()), 0);
  std::vector<int16_t> line =
      Pcm16(want.data() + kSampleHeaderSize, ReadSampleHeader(want.data()).length);
  uint64_t start = b().AudioFrames();
  ASSERT_EQ(PlaySpeech(1, "HELLO", 64, false), 1);
  // The second line starts while the first still plays, so both channels decode at the same time.
  Run(20);
  ASSERT_EQ(PlaySpeech(2, "OTHER", 64, false), 1);
  EXPECT_TRUE(IsChannelPlaying(1));
  Run(300);
  // Channel 1 plays far left at full volume: every other output frame is a sample of the line.
  const std::vector<int16_t>& all = b().AudioSamples();
  std::vector<int16_t> left;
  // Output is interleaved left and right, so frame f's left sample sits at index 2f. Line sample k
  // is frame start + 2k; for k = 3 that is index 2 × start + 12. A short capture ends the loop
  // early, and the size check then fails.
  for (size_t k = 0; k < line.size() && (start + 2 * k) * 2 < all.size(); ++k)
    left.push_back(all[(start + 2 * k) * 2]);
  ASSERT_EQ(left.size(), line.size());
  EXPECT_GT(SnrDb(line, left), 40.0);
}

TEST_F(EffectsTest, StopSpeechEndsTheSpeakingChannels) {
  // StopSpeech stops channel 1 and clears its speech mark, while the effect on channel 2 keeps
  // playing.
  ASSERT_EQ(PlaySpeech(1, "HELLO", 64, false), 1);
  ASSERT_EQ(PlayEffect(2, 0, 32, false), 2);
  StopSpeech();
  EXPECT_FALSE(IsChannelPlaying(1));
  EXPECT_FALSE(effects.channels[1].speech);
  EXPECT_TRUE(IsChannelPlaying(2));
}

}  // namespace
