// Sound output: seven channels (0 the device's primary buffer, 1 to 6 streamed secondary
// buffers in left/right pairs), the streamer that refills their rings every 50 ms, file streams
// decoded on the fly on channels 5 and 6, and the volume, pan, reverse-stereo and surround model.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"
#include "resources/sound_decode.h"

constexpr int kSoundChannels = 7;

// Channel flags.
constexpr uint16_t kChannelCountMask = 0x0003;  // 1 mono, 2 stereo
constexpr uint16_t kCompressedStream = 0x0004;
constexpr uint16_t kSixteenBit = 0x0010;
constexpr uint16_t kChannelPlaying = 0x0040;
constexpr uint16_t kChannelPaused = 0x0080;
constexpr uint16_t kSourceDraining = 0x0100;
constexpr uint16_t kStreamDraining = 0x0200;
constexpr uint16_t kFrequencyControl = 0x0400;
constexpr uint16_t kPanControl = 0x0800;
constexpr uint16_t kVolumeControl = 0x1000;
constexpr uint16_t kSampleFlags = 0x1811;  // mono, 16-bit, pan and volume control
constexpr uint16_t kMusicFlags = 0x1016;   // stereo compressed stream, 16-bit, volume control

constexpr uint32_t kMonoRingBytes = 88200;     // doubled for stereo
constexpr uint32_t kStreamChunkBytes = 44032;  // per channel of a compressed stream
constexpr int kStreamerSlot = 0;
constexpr uint32_t kStreamerPeriodMs = 50;
constexpr int kNoFile = -1;

// One channel. The fields that other threads read without holding the channels (flags, the
// buffer, positions and segment, for IsChannelPlaying, ChannelPosition and SetChannelVolume) are
// shared words; the rest belong to whoever holds the channels.
struct SoundChannel {
  Shared<uint8_t> pan{128};
  uint32_t frequency = 0;
  Shared<uint16_t> flags{0};
  Shared<uint32_t> position{0};  // logical play position in the source, bytes
  uint32_t lastPosition = 0;
  const uint8_t* data = nullptr;
  uint32_t drainCount = 0;
  Shared<uint32_t> writePosition{0};
  Shared<uint32_t> segmentStart{0}, segmentLength{0};
  uint32_t length = 0;
  uint32_t loopStart = 0;
  Shared<uint32_t> loopLength{0};
  uint32_t sourcePosition = 0;
  uint32_t ringBytes = 0;
  // File streams.
  uint32_t streamLength = 0, streamLoopStart = 0, streamLoopLength = 0;
  uint32_t streamReadPosition = 0, streamRefillPosition = 0, streamDrainCount = 0;
  uint32_t streamBytes = 0;       // the stream buffer's size
  uint32_t streamDataOffset = 0;  // where the compressed data start in the file
  uint8_t* streamBuffer = nullptr;
  uint8_t* compressedBuffer = nullptr;
  uint32_t chunkSize = 0;
  int file = kNoFile;
  Shared<int> buffer{0};  // the host sound buffer; 0 while the channel is free
};

struct SoundState {
  SoundChannel channels[kSoundChannels];
  DecoderState decoders[kSoundChannels];  // channels 4 to 6 stream
  Shared<uint32_t> soundOn{0};
  Shared<uint32_t> reverseStereo{0};  // 0 or 2
  Shared<uint32_t> surround{0};       // 0 or 1
  int (*waitCallback)() = nullptr;
};

extern SoundState sound;

int MapChannel(int channel);
int SoundInit(int (*waitCallback)(), int sampleRate);
void SoundShutdown();
int PlayBuffer(int channel, const uint8_t* data, uint32_t length, uint32_t loopStart,
               uint32_t loopLength, uint16_t flags, uint32_t frequency, int volume, int pan);
// sample: a 12-byte sample header and the PCM; volume 0..64.
int PlaySample(int channel, const uint8_t* sample, int volume);
int StreamFile(int channel, const char* path, uint32_t loopStart, uint32_t loopLength,
               uint16_t flags, uint32_t frequency, int volume);
void StopChannel(int channel);
void PauseChannel(int channel);
void PauseAllSound();
void ResumeAllSound();
int IsChannelPlaying(int channel);
void SetChannelVolume(int channel, int volume);
uint32_t ChannelPosition(int channel);
void ToggleReverseStereo();
void SetReverseStereo(int on);
void SetSurround(int on);

// The volume model, in hundredths of a decibel.
int32_t VolumeToCentibels(int volume);
int32_t PanToCentibels(int pan);
// One streamer pass (timer slot 0 runs it every 50 ms).
void StreamerPass();
// A line of the sound trace (the headless backend's sound.log): the channel first, then what
// happened to it.
void TraceSound(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line on the game's standard output for a sound request refused as bad input.
void SoundLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
