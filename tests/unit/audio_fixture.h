// Sound on the headless backend with a small game folder: music files under MUSIC, a scene
// archive and a global archive with spoken lines, scene samples, and the sound trace read back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "formats/packed_sound_writer.h"
#include "formats/pak_format.h"
#include "frame/configuration.h"
#include "headless_fixture.h"
#include "resources/pak_archive.h"
#include "sound_samples.h"

class AudioTest : public HeadlessTest {
 protected:
  void SetUp() override { Boot(true); }
  void Boot(bool withSound) {
    headless::Environment env;
    env.audioSink = headless::AudioSink::Wav;
    env.soundAvailable = withSound;
    Start(env);
    ASSERT_EQ(StartFrameClock(IdleForTests), 0);
    SoundInit(IdleForTests, 44100);
    ASSERT_EQ(sound.soundOn != 0, withSound);
    MakeGameFolder();
    ResetAudioState();
  }
  void TearDown() override {
    CloseAllPaks();
    SoundShutdown();
    if (sound.reverseStereo) ToggleReverseStereo();
    ResetAudioState();
    for (auto& buffer : effects.speechBuffers) buffer.reset();
    std::filesystem::remove_all(dir_);
    dataRoot[0] = 0;
    HeadlessTest::TearDown();
  }

  static void ResetAudioState() {
    std::memset(music.name, 0, sizeof music.name);
    std::memset(music.savedName, 0, sizeof music.savedName);
    music.fade = 0;
    music.factor = 1.0f;
    music.off = 0;
    music.gameLoaded = 0;
    ResetEffects();
    effects.talkDuration = 0;
    config.MusicVol = 35;
    config.SFXVol = 64;
    config.TalkVol = 64;
    config.MusDownOnOff = 1;
  }

  // Half a second of a stereo tone, looping: a music file.
  static std::vector<uint8_t> MusicFile() {
    return EncodeAdpcmStereo(Sine(22050, 330, 44100, 8000, 2), 0);
  }
  // A mono sample of Part-6.3 form: header and PCM of `frames` frames at 22050 Hz.
  static std::vector<uint8_t> Sample(uint32_t frames, int16_t level = 6000) {
    std::vector<int16_t> pcm = Sine(frames, 440, 22050, level);
    std::vector<uint8_t> out(kSampleHeaderSize + pcm.size() * 2);
    SampleHeader h;
    h.length = static_cast<uint32_t>(pcm.size() * 2);
    WriteSampleHeader(h, out.data());
    std::memcpy(out.data() + kSampleHeaderSize, pcm.data(), pcm.size() * 2);
    return out;
  }
  // A packed spoken line (GSM) of `frames` frames.
  static std::vector<uint8_t> Line(uint32_t frames) {
    return EncodeGsm16(Sine(frames, 200, 22050, 9000), kNoLoop);
  }

  void MakeGameFolder() {
    dir_ = (std::filesystem::temp_directory_path() / ("rv_audio_" + std::to_string(getpid())))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/MUSIC");
    for (const char* name : {"TR03-22.PMS", "TR05-22.PMS", "TR02-22.PMS", "TR202-22.PMS"})
      Write(dir_ + "/MUSIC/" + name, MusicFile());
    Write(dir_ + "/SCENE.PAK",
          Pak({{"HELLO.S22", Line(4400)}, {"LONG.S22", Line(4400)}, {"OTHER.S22", Line(8800)}}));
    Write(dir_ + "/GLOBAL.PAK", Pak({{"FAR.S22", Line(2200)}, {"BEEP.SMP", Sample(1000)}}));
    std::snprintf(dataRoot, sizeof dataRoot, "%s/", dir_.c_str());
    effects.sceneArchive = OpenPak((dir_ + "/SCENE.PAK").c_str());
    effects.globalArchive = OpenPak((dir_ + "/GLOBAL.PAK").c_str());
  }
  static std::vector<uint8_t> Pak(const std::vector<PakItem>& items) {
    std::vector<uint8_t> out;
    std::string error;
    WritePak(items, out, error);
    return out;
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // The scene's samples: owned here, registered with the effects.
  void SceneSamples(std::initializer_list<const char*> names, uint32_t frames = 22050) {
    samples_.clear();
    names_.assign(names.begin(), names.end());
    for (size_t i = 0; i < names_.size(); ++i) {
      samples_.push_back(Sample(frames));
      SetEffectSample(static_cast<int>(i), samples_.back().data(), names_[i].c_str());
    }
  }

  // Runs virtual time on by ms; the device and the streamer run as they would.
  void Run(uint32_t ms) { b().AdvanceTo(b().VirtualNow() + ms * headless::kMs); }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) FadeMusicTick();
  }
  static int Level() { return MusicFadeNow().level; }
  static MusicFade State() { return MusicFadeNow().state; }

  // The trace lines from `from` on that hold `text`.
  static std::vector<std::string> Trace(const std::string& text, size_t from = 0) {
    std::vector<std::string> out;
    const std::vector<std::string>& all = b().SoundTrace();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].find(text) != std::string::npos) out.push_back(all[i]);
    return out;
  }
  // The volumes handed to a channel, in order.
  static std::vector<int> Volumes(int channel, size_t from = 0) {
    std::vector<int> out;
    std::string key = " ms " + std::to_string(channel) + " volume ";
    for (const std::string& line : Trace(key, from))
      out.push_back(std::stoi(line.substr(line.find(key) + key.size())));
    return out;
  }
  static size_t TraceSize() { return b().SoundTrace().size(); }

  std::string dir_;
  std::vector<std::vector<uint8_t>> samples_;
  std::vector<std::string> names_;
};
