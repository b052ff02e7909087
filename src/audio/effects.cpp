// Effects and spoken lines: channel choice over the side lists and marks, the speech buffers
// and the sweep.
#include "audio/effects.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "audio/sound_output.h"
#include "formats/sound_format.h"
#include "frame/configuration.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"
#include "resources/sound_decode.h"

EffectState effects;

namespace {

constexpr int kLeftList[kEffectChannels] = {1, 3, 2, 4};
constexpr int kRightList[kEffectChannels] = {2, 4, 1, 3};

bool LeftSide(int channel) {
  return channel == 1 || channel == 3;
}

const int* SideList(int channel) {
  return LeftSide(channel) ? kLeftList : kRightList;
}

bool Silent(int channel) {
  return !IsChannelPlaying(MapChannel(channel));
}

// The first channel of `channel`'s side list without the mark; 0 when all carry it.
int FirstWithout(int channel, uint8_t EffectChannel::*mark) {
  for (int i = 0; i < kEffectChannels; ++i) {
    int c = SideList(channel)[i];
    if (!(effects.channels[c].*mark)) return c;
  }
  return 0;
}

// Step a of the choice: a free channel, or one whose effect may be cut.
int WalkSideList(int channel) {
  for (int i = 0; i < kEffectChannels; ++i) {
    int c = SideList(channel)[i];
    const EffectChannel& e = effects.channels[c];
    if ((Silent(c) && !e.locked && !e.speech) || e.replaceable) return c;
  }
  return 0;
}

uint8_t* SpeechBuffer(int mapped) {
  std::unique_ptr<uint8_t[]>& buffer = effects.speechBuffers[mapped];
  if (!buffer) buffer.reset(new (std::nothrow) uint8_t[kSpeechCapacity]);
  return buffer.get();
}

// The channel a line takes: the first of the side's pair that is silent and not locked, else
// the one requested.
int SpeechChannel(int channel) {
  int pair[2] = {LeftSide(channel) ? 1 : 2, LeftSide(channel) ? 3 : 4};
  for (int c : pair)
    if (Silent(c) && !effects.channels[c].locked) return c;
  return channel;
}

void RecordSpeech(int channel, int volume) {
  effects.channels[channel].sample = kSpeechSample;
  effects.channels[channel].volume = static_cast<int16_t>(volume);
}

// A line is traced under the channel asked for; with the sides swapped, also the one it plays on.
void TraceSpeech(int channel, int mapped, const char* name) {
  if (mapped == channel)
    TraceSound("%d speech %s", channel, name);
  else
    TraceSound("%d speech %s (plays on %d)", channel, name, mapped);
}

// A finished sample from "GLOBAL.PAK", played as it is.
int PlayGlobalSample(int channel, const char* name, int volume) {
  int mapped = MapChannel(channel);
  int32_t size = PakFileSize(effects.globalArchive, name);
  if (size > static_cast<int32_t>(kSpeechCapacity)) {
    SoundLog("spoken line too long: %s", name);
    return 0;
  }
  uint8_t* buffer = SpeechBuffer(mapped);
  if (!buffer) return 0;
  StopChannel(mapped);  // it may be playing from this very buffer
  // No existence test first: a missing member shows the file layer's box.
  if (LoadPakFile(effects.globalArchive, name, buffer, kSpeechCapacity) < 0) return 0;
  if (size < static_cast<int32_t>(kSampleHeaderSize) ||
      ReadSampleHeader(buffer).length > static_cast<uint32_t>(size) - kSampleHeaderSize)
    return 0;
  PlaySample(mapped, buffer, volume * config.SFXVol / 64);
  RecordSpeech(channel, volume);
  TraceSpeech(channel, mapped, name);
  return 1;
}

// The archive that holds the line: the scene's, and with a volume above 100 also the global
// one; -1 when neither does.
int SpeechArchive(const char* member, bool alsoGlobal) {
  if (PakFileExists(effects.sceneArchive, member) > 0) return effects.sceneArchive;
  if (alsoGlobal && PakFileExists(effects.globalArchive, member) > 0) return effects.globalArchive;
  return -1;
}

}  // namespace

void ResetEffects() {
  for (EffectChannel& c : effects.channels) c = EffectChannel{};
  std::fill(std::begin(effects.samples), std::end(effects.samples), nullptr);
  std::fill(std::begin(effects.names), std::end(effects.names), nullptr);
  std::fill(std::begin(effects.lastChannel), std::end(effects.lastChannel), int8_t{0});
  effects.sampleCount = 0;
}

void SetEffectSample(int index, const uint8_t* sample, const char* name) {
  if (index < 0 || index >= kMaxEffectSamples) return;
  effects.samples[index] = sample;
  effects.names[index] = name;
  effects.sampleCount = std::max(effects.sampleCount, index + 1);
}

void SweepEffectChannels() {
  for (int c = 1; c <= kEffectChannels; ++c) {
    if (!Silent(c)) continue;
    effects.channels[c].locked = 0;
    effects.channels[c].replaceable = 0;
  }
}

int EffectChannelVolume(int volume) {
  if (volume < 0 || volume > 64) return -1;
  int level = std::min(volume * 2, 64) * config.SFXVol / 64;
  return std::min(level * 2, 127);  // the channel doubles what PlaySample is given
}

int ChooseEffectChannel(int channel, bool replaceable) {
  if (channel >= 11 && channel <= 14) {
    effects.channels[channel - 10].locked = 1;
    return channel - 10;
  }
  if (channel < 1 || channel > 4) return 0;  // channel fields are 1..4 or 11..14
  int taken = WalkSideList(channel);
  if (taken && !replaceable) effects.channels[taken].replaceable = 0;
  int chosen = taken ? taken : channel;
  bool found = taken != 0;
  // The redirections: when every channel of the side carries the mark, nothing plays (the walk
  // would otherwise end on the locked channel and cut a ringing telephone).
  if (effects.channels[chosen].locked) {
    chosen = FirstWithout(chosen, &EffectChannel::locked);
    if (!chosen) return 0;
    found = true;
  }
  if (effects.channels[chosen].speech) {
    chosen = FirstWithout(chosen, &EffectChannel::speech);
    if (!chosen) return 0;
    found = true;
  }
  if (replaceable) {
    if (!found) return 0;
    effects.channels[chosen].replaceable = 1;
  }
  return chosen;
}

int PlayEffect(int channel, int index, int volume, bool replaceable) {
  if (index < 0 || !sound.soundOn) return 0;
  // Outside input: a sound the scene does not have, or whose sample could not be loaded, and a
  // volume outside 0..64 play nothing.
  if (index >= effects.sampleCount || !effects.samples[index]) return 0;
  if (volume < 0 || volume > 64) return 0;
  volume = std::min(volume * 2, 64);
  int chosen = ChooseEffectChannel(channel, replaceable);
  if (!chosen) return 0;
  EffectChannel& e = effects.channels[chosen];
  PlaySample(MapChannel(chosen), effects.samples[index], volume * config.SFXVol / 64);
  e.sample = static_cast<int16_t>(index);
  e.volume = static_cast<int16_t>(volume);
  effects.lastChannel[index] = static_cast<int8_t>(chosen);
  TraceSound("%d effect %s%s%s", chosen, effects.names[index] ? effects.names[index] : "?",
             e.locked ? " locked" : "", e.replaceable ? " replaceable" : "");
  return chosen;
}

int PlaySpeech(int channel, const char* name, int volume, bool fromGlobal) {
  if (!sound.soundOn) return 0;
  if (channel < 1 || channel > kEffectChannels || !name) return 0;  // channels 1..4 only
  channel = SpeechChannel(channel);
  if (fromGlobal) return PlayGlobalSample(channel, name, volume);
  effects.channels[channel].speech = 1;
  char member[40];
  ReplaceExtension(member, sizeof member, name, "S22");
  bool alsoGlobal = volume > 100;
  if (alsoGlobal) volume -= 100;
  if (volume < 0) return 0;
  int archive = SpeechArchive(member, alsoGlobal);
  if (archive < 0) return 0;  // a line found nowhere is skipped
  std::vector<uint8_t> packed;
  if (!LoadWholePakFile(archive, member, packed)) return 0;
  int64_t decoded = DecodedSoundSize(packed.data(), packed.size());
  if (decoded < 0) return 0;
  if (decoded > static_cast<int64_t>(kSpeechCapacity)) {
    SoundLog("spoken line too long: %s", member);
    return 0;
  }
  int mapped = MapChannel(channel);
  uint8_t* buffer = SpeechBuffer(mapped);
  if (!buffer) return 0;
  StopChannel(mapped);  // it may be playing from this very buffer
  int64_t written = DecodeSound(packed.data(), packed.size(), buffer, kSpeechCapacity);
  // A line is a mono sample: its header must describe PCM that was written.
  if (written < static_cast<int64_t>(kSampleHeaderSize) ||
      ReadSampleHeader(buffer).length > static_cast<uint64_t>(written) - kSampleHeaderSize)
    return 0;
  PlaySample(mapped, buffer, volume * config.TalkVol / 64);
  RecordSpeech(channel, volume);
  effects.talkDuration = static_cast<float>(ReadSampleHeader(buffer).length) / 44100.0f;
  TraceSpeech(channel, mapped, member);
  return 1;
}

void StopSpeech() {
  for (int c = 1; c <= kEffectChannels; ++c) {
    if (!effects.channels[c].speech) continue;
    effects.channels[c].speech = 0;
    StopChannel(MapChannel(c));
  }
}

int EffectChannelOf(int index) {
  if (index < 0 || index >= effects.sampleCount) return 0;
  int channel = effects.lastChannel[index];
  if (channel < 1 || channel > kEffectChannels) return 0;
  return effects.channels[channel].sample == index ? channel : 0;
}
