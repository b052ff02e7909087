// Sound output: channel records over the host's sound buffers, the ring refill and file-stream
// refill of the streamer, the hold that keeps the streamer and the main thread apart, and the
// volume model.
#include "audio/sound_output.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/frame_clock.h"
#include "platform/host/host.h"
#include "resources/file_layer.h"

SoundState sound;

namespace {

using host::SoundResult;

constexpr uint32_t kPlainStreamSilence = 70;  // bytes zeroed at the head of a plain stream

// The hold: a mutex the streamer only tries to take. Each thread counts how deep it holds, so
// that a hold taken inside a hold (an error box inside a pass, a pause around a stop) nests.
std::mutex channelLock;
thread_local int holdDepth = 0;
// The hold PauseAllSound takes and ResumeAllSound gives back: one, however often the window
// asks to pause before it asks to resume.
thread_local bool pauseHeld = false;

host::Audio& Device() {
  return *host::Get().audio;
}

void HoldChannels() {
  if (holdDepth++ > 0) return;
  // Pump while a pass runs; once the pump says stop, wait for the pass without pumping.
  while (!channelLock.try_lock()) {
    if (!sound.waitCallback || sound.waitCallback()) {
      channelLock.lock();
      break;
    }
  }
}

void ReleaseChannels() {
  if (holdDepth > 0 && --holdDepth == 0) channelLock.unlock();
}

struct Held {
  Held() { HoldChannels(); }
  ~Held() { ReleaseChannels(); }
};

bool Stereo(const SoundChannel& c) {
  return (c.flags & kChannelCountMask) == 2;
}
bool IsFileStream(const SoundChannel& c) {
  return c.streamBuffer != nullptr;
}

void ClearChannel(SoundChannel& c) {
  c.pan = 128;
  c.frequency = 0;
  c.flags = 0;
  c.position = 0;
  c.lastPosition = 0;
  c.data = nullptr;
  c.drainCount = 0;
  c.writePosition = 0;
  c.segmentStart = 0;
  c.segmentLength = 0;
  c.length = c.loopStart = 0;
  c.loopLength = 0;
  c.sourcePosition = 0;
  c.ringBytes = 0;
  c.streamLength = c.streamLoopStart = c.streamLoopLength = 0;
  c.streamReadPosition = c.streamRefillPosition = c.streamDrainCount = 0;
  c.streamBytes = c.streamDataOffset = 0;
  c.streamBuffer = nullptr;
  c.compressedBuffer = nullptr;
  c.chunkSize = 0;
  c.file = kNoFile;
  c.buffer = 0;
}

void FreeStream(SoundChannel& c) {
  if (c.file != kNoFile) CloseFile(c.file);
  c.file = kNoFile;
  delete[] c.streamBuffer;
  delete[] c.compressedBuffer;
  c.streamBuffer = c.compressedBuffer = nullptr;
  c.data = nullptr;
}

// Stops and releases the buffer and frees the stream: the channel is free afterwards.
void FreeChannel(SoundChannel& c) {
  if (c.buffer) {
    Device().Stop(c.buffer);
    Device().ReleaseBuffer(c.buffer);
  }
  FreeStream(c);
  ClearChannel(c);
}

// The end of a source: the buffer stops but stays until the channel is used again.
void StopAtEnd(SoundChannel& c) {
  TraceSound("%d end", static_cast<int>(&c - sound.channels));
  Device().Stop(c.buffer);
  c.flags = c.flags & ~(kChannelPlaying | kChannelPaused);
  if (IsFileStream(c)) FreeStream(c);
}

// ---------------------------------------------------------------------------------------------
// Writing into a ring

void SoundBox(const char* text) {
  host::Get().dialogs->MessageBox(text, "Message", host::BoxButtons::Ok);
}

const char* LockErrorText(SoundResult r) {
  switch (r) {
    case SoundResult::BufferLost:
      return "DSERR_BUFFERLOST";
    case SoundResult::InvalidCall:
      return " DSERR_INVALIDCALL";
    case SoundResult::InvalidParam:
      return "DSERR_INVALIDPARAM";
    case SoundResult::PrioLevelNeeded:
      return "DSERR_PRIOLEVELNEEDED";
    default:
      return nullptr;
  }
}

bool LockRing(int buffer, uint32_t offset, uint32_t bytes, host::SoundRegions& r) {
  SoundResult result = Device().Lock(buffer, offset, bytes, r);
  if (result == SoundResult::Ok) return true;
  if (const char* text = LockErrorText(result)) SoundBox(text);
  if (result == SoundResult::InvalidParam) return false;
  Device().Restore(buffer);
  return Device().Lock(buffer, offset, bytes, r) == SoundResult::Ok;
}

// One lock and copy: `bytes` from `from` into the ring at `offset`, wrapping at its end.
bool WriteRing(SoundChannel& c, uint32_t offset, const uint8_t* from, uint32_t bytes) {
  if (bytes == 0) return true;
  host::SoundRegions r;
  if (!LockRing(c.buffer, offset, bytes, r)) return false;
  std::memcpy(r.first, from, r.firstBytes);
  if (r.secondBytes) std::memcpy(r.second, from + r.firstBytes, r.secondBytes);
  if (Device().Unlock(c.buffer, r) != SoundResult::Ok) {
    SoundBox("unlock err");
    return false;
  }
  return true;
}

int16_t Get16(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}
void Put16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// Source bytes on their way into a stereo ring take the reverse-stereo and surround settings.
void ApplyStereoSettings(uint8_t* frames, uint32_t bytes) {
  bool reverse = sound.reverseStereo != 0, surround = sound.surround != 0;
  if (!reverse && !surround) return;
  for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
    int16_t left = Get16(frames + i), right = Get16(frames + i + 2);
    int16_t negLeft = static_cast<int16_t>(-left);  // -32768 stays -32768
    Put16(frames + i, reverse ? right : surround ? negLeft : left);
    Put16(frames + i + 2, reverse ? (surround ? negLeft : left) : right);
  }
}

void AppendSource(const SoundChannel& c, std::vector<uint8_t>& out, uint32_t from, uint32_t n) {
  size_t at = out.size();
  out.insert(out.end(), c.data + from, c.data + from + n);
  if (Stereo(c)) ApplyStereoSettings(out.data() + at, n);
}

// The next `bytes` of the channel's source: the rest of the segment, then the loop as often as
// needed, or silence after a source without a loop (which then starts draining).
std::vector<uint8_t>& ComposeSource(SoundChannel& c, uint32_t bytes) {
  thread_local std::vector<uint8_t> out;
  out.clear();
  uint32_t segmentEnd = c.segmentStart + c.segmentLength;
  uint32_t first = c.sourcePosition < segmentEnd ? segmentEnd - c.sourcePosition : 0;
  first = std::min(first, bytes);
  AppendSource(c, out, c.sourcePosition, first);
  c.sourcePosition += first;
  if (first == bytes) return out;
  if (c.loopLength) {
    c.segmentStart = c.loopStart;
    c.segmentLength = c.loopLength.Load();
    uint32_t loopEnd = c.loopStart + c.loopLength;
    while (out.size() < bytes) {
      if (c.sourcePosition >= loopEnd || c.sourcePosition < c.loopStart)
        c.sourcePosition = c.loopStart;
      uint32_t n = std::min(loopEnd - c.sourcePosition, bytes - static_cast<uint32_t>(out.size()));
      AppendSource(c, out, c.sourcePosition, n);
      c.sourcePosition += n;
    }
    return out;
  }
  out.resize(bytes, 0);
  if (!(c.flags & kSourceDraining)) {
    c.flags = c.flags | kSourceDraining;
    c.drainCount = c.ringBytes;
  }
  return out;
}

// A position `moved` bytes on in the current segment: past its end it counts again from the
// segment's start when the source loops, and stays at the segment's length when it does not.
uint32_t AdvancedPosition(const SoundChannel& c, uint32_t position, uint32_t moved) {
  uint64_t p = static_cast<uint64_t>(position) + moved;
  uint64_t start = c.segmentStart, length = c.segmentLength, end = start + length;
  if (c.loopLength && length > 0) {
    if (p >= end) p = start + (p - end) % length;
  } else if (p > end) {
    p = length;
  }
  return static_cast<uint32_t>(p);
}

uint32_t PlayCursor(const SoundChannel& c) {
  uint32_t cursor = 0;
  if (Device().GetPosition(c.buffer, cursor) != SoundResult::Ok) cursor = 0;
  return cursor;
}

void RefillRing(SoundChannel& c) {
  uint32_t cursor = PlayCursor(c), write = c.writePosition;
  if (cursor == write || c.ringBytes == 0) return;
  uint32_t free = write < cursor ? cursor - write : c.ringBytes - write + cursor;
  c.lastPosition = c.position;
  c.position = AdvancedPosition(c, c.position, free);
  if (c.flags & kSourceDraining) {
    if (free >= c.drainCount) {
      StopAtEnd(c);
      return;
    }
    c.drainCount -= free;
  }
  std::vector<uint8_t>& bytes = ComposeSource(c, free);
  WriteRing(c, write, bytes.data(), free);
  c.writePosition = (write + free) % c.ringBytes;
}

// ---------------------------------------------------------------------------------------------
// File streams

void SilenceStream(SoundChannel& c, uint32_t at, uint32_t n) {
  std::memset(c.streamBuffer + at, 0, n);
  if (!(c.flags & kStreamDraining)) {
    c.flags = c.flags | kStreamDraining;
    c.streamDrainCount = c.streamBytes;
  }
}

// Reads n bytes of the stream (n / 4 of the file for a compressed one) into the buffer at `at`.
bool ReadStreamPiece(SoundChannel& c, int channel, uint32_t at, uint32_t n) {
  if (!(c.flags & kCompressedStream))
    return ReadFile(c.file, c.streamBuffer + at, static_cast<int32_t>(n)) == 0;
  DecoderState& d = sound.decoders[channel];
  for (uint32_t done = 0; done < n;) {
    uint32_t piece = std::min(n - done, c.chunkSize);
    if (ReadFile(c.file, c.compressedBuffer, static_cast<int32_t>(piece / 4)) != 0) return false;
    SetDecoderPiece(d, c.compressedBuffer, piece / 4, c.streamBuffer + at + done, piece, piece);
    bool ok = Stereo(c) ? DecodeAdpcmStereo(d, true) : DecodeAdpcmMono(d, true);
    if (!ok) return false;
    done += piece;
  }
  return true;
}

bool SeekStreamToLoop(SoundChannel& c) {
  uint32_t at = (c.flags & kCompressedStream) ? c.streamDataOffset + c.streamLoopStart / 4
                                              : c.streamLoopStart;
  return SeekFile(c.file, static_cast<int32_t>(at), kFromStart) == 0;
}

// n bytes of the stream into the buffer at `at` (not across the buffer's end); at the stream's
// end a looping stream goes on from its loop start, any other ends in silence and drains.
void FillStreamPart(SoundChannel& c, int channel, uint32_t at, uint32_t n) {
  while (n > 0) {
    uint32_t left = c.streamLength - c.streamReadPosition;
    if (left == 0 && !(c.flags & kStreamDraining) && c.streamLoopLength && SeekStreamToLoop(c)) {
      c.streamReadPosition = c.streamLoopStart;
      continue;
    }
    uint32_t k = std::min(n, left);
    if (k == 0 || (c.flags & kStreamDraining) || !ReadStreamPiece(c, channel, at, k)) {
      SilenceStream(c, at, n);  // also what is left after a read the player gave up on
      return;
    }
    c.streamReadPosition += k;
    at += k;
    n -= k;
  }
}

void FillStream(SoundChannel& c, int channel, uint32_t at, uint32_t n) {
  uint32_t first = std::min(n, c.streamBytes - at);
  FillStreamPart(c, channel, at, first);
  if (n > first) FillStreamPart(c, channel, 0, n - first);
}

void RefillStream(SoundChannel& c, int channel) {
  uint32_t played = ChannelPosition(channel), at = c.streamRefillPosition;
  if (played == at) return;
  played = played > at ? played - at : played + c.streamBytes - at;
  if (played < c.chunkSize) return;
  uint32_t amount = played > 2 * c.chunkSize ? 2 * c.chunkSize : c.chunkSize;
  if (c.flags & kStreamDraining) {
    if (amount >= c.streamDrainCount) {
      StopAtEnd(c);
      return;
    }
    c.streamDrainCount -= amount;
  }
  FillStream(c, channel, at, amount);
  c.streamRefillPosition = (at + amount) % c.streamBytes;
}

// A stream being set up: its buffers and file, owned here until the channel takes them.
struct StreamSetup {
  uint8_t* buffer = nullptr;
  uint8_t* compressed = nullptr;
  int file = kNoFile;
  ~StreamSetup() {
    delete[] buffer;
    delete[] compressed;
    if (file != kNoFile) CloseFile(file);
  }
};

// Reads and checks the codec header of a compressed stream; the file then stands at its data.
bool ReadStreamHeader(SoundChannel& c, int channel, int file, const char* path) {
  uint8_t bytes[kCodecHeaderSize];
  if (ReadFile(file, bytes, kCodecHeaderSize) != 0) return false;
  CodecHeader h = ReadCodecHeader(bytes);
  uint32_t expected = Stereo(c) ? kAdpcmStereo : kAdpcmMono;
  int32_t size = FileSize(path);
  uint32_t offset = PackedDataOffset(h.method);
  if (h.method != expected || size < static_cast<int32_t>(offset) ||
      CheckAdpcmHeader(h, static_cast<uint32_t>(size) - offset) != SoundCheck::Ok)
    return false;
  sound.decoders[channel] = DecoderState();
  sound.decoders[channel].header = h;
  c.streamDataOffset = offset;
  c.streamLength = h.decodedSize;
  c.streamLoopStart = 4 * h.loopStart;
  c.streamLoopLength = c.streamLength - c.streamLoopStart;
  return SeekFile(file, static_cast<int32_t>(offset), kFromStart) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The volume model

int32_t VolumeToCentibels(int volume) {
  if (volume > 127) volume = 127;
  if (volume <= 0) return host::kSilentCentibels;
  return static_cast<int32_t>(std::log(volume * 0.007874) * 1600);
}

int32_t PanToCentibels(int pan) {
  pan = std::clamp(pan, 1, 255);
  if (pan == 128) return 0;
  if (pan < 128) return static_cast<int32_t>(std::log(pan * 0.007874) * 1600);
  return static_cast<int32_t>(std::log((256 - pan) * 0.007874) * -1600);
}

int MapChannel(int channel) {
  if (!sound.reverseStereo || channel < 1 || channel > 6) return channel;
  return channel % 2 ? channel + 1 : channel - 1;
}

void ToggleReverseStereo() {
  sound.reverseStereo = sound.reverseStereo ? 0 : 2;
}
void SetReverseStereo(int on) {
  sound.reverseStereo = on ? 2 : 0;
}
void SetSurround(int on) {
  sound.surround = on ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up and shut-down

int SoundInit(int (*waitCallback)(), int sampleRate) {
  if (sound.soundOn) return 0;
  host::Audio* audio = host::Get().audio;
  if (!audio) return 1;
  sound.waitCallback = waitCallback;
  for (SoundChannel& c : sound.channels) ClearChannel(c);
  if (!audio->Open(sampleRate)) return 1;
  int primary = audio->CreateBuffer({true, 2, static_cast<uint32_t>(sampleRate), 0, 0});
  // Without the timer service nothing would refill the rings: the game runs silent.
  if (!primary || !frameClock.running) {
    audio->Close();
    return 1;
  }
  sound.channels[0].buffer = primary;
  sound.channels[0].flags = kChannelPlaying | kSixteenBit | 2;
  audio->Play(primary);
  sound.soundOn = 1;
  if (StartTimer(kStreamerSlot, kStreamerPeriodMs, StreamerPass, kWorkerThread) != 0) {
    sound.soundOn = 0;
    ClearChannel(sound.channels[0]);
    audio->Close();
    return 1;
  }
  return 0;
}

void SoundShutdown() {
  if (!sound.soundOn) return;
  Held held;
  StopTimer(kStreamerSlot);
  for (int channel = kSoundChannels - 1; channel >= 0; --channel)
    FreeChannel(sound.channels[channel]);
  Device().Close();
  sound.soundOn = 0;
}

void StreamerPass() {
  if (holdDepth > 0 || !channelLock.try_lock()) return;  // the channels are held: skip
  holdDepth = 1;
  if (sound.soundOn) {
    for (int channel = 1; channel < kSoundChannels; ++channel) {
      SoundChannel& c = sound.channels[channel];
      if (c.buffer && (c.flags & kChannelPlaying)) RefillRing(c);
      if (channel >= 5 && IsFileStream(c) && (c.flags & kChannelPlaying)) RefillStream(c, channel);
    }
  }
  holdDepth = 0;
  channelLock.unlock();
}

// ---------------------------------------------------------------------------------------------
// Playing

int PlayBuffer(int channel, const uint8_t* data, uint32_t length, uint32_t loopStart,
               uint32_t loopLength, uint16_t flags, uint32_t frequency, int volume, int pan) {
  uint32_t count = flags & kChannelCountMask;
  if (!sound.soundOn || length == 0 || channel < 1 || channel > 6 || !data) return 1;
  if ((count != 1 && count != 2) ||
      (loopLength && static_cast<uint64_t>(loopStart) + loopLength > length))
    return 1;
  Held held;
  SoundChannel& c = sound.channels[channel];
  if (c.buffer) FreeChannel(c);
  flags |= kSixteenBit;
  uint32_t ring = kMonoRingBytes * count;
  uint32_t controls = ((flags & kPanControl) ? host::kCtrlPan : 0) |
                      ((flags & kFrequencyControl) ? host::kCtrlFrequency : 0) |
                      ((flags & kVolumeControl) ? host::kCtrlVolume : 0);
  int buffer = Device().CreateBuffer({false, static_cast<int>(count), frequency, ring, controls});
  if (!buffer) return 2;
  c.buffer = buffer;
  Device().SetPan(buffer, PanToCentibels(pan));
  Device().SetVolume(buffer, VolumeToCentibels(volume));
  Device().SetFrequency(buffer, frequency);
  Device().SetPosition(buffer, 0);
  c.pan = static_cast<uint8_t>(std::clamp(pan, 1, 255));
  c.frequency = frequency;
  c.flags = flags & ~(kChannelPlaying | kChannelPaused | kSourceDraining | kStreamDraining);
  c.data = data;
  c.length = length;
  c.loopStart = loopStart;
  c.loopLength = loopLength;
  c.segmentStart = 0;
  c.segmentLength = length;
  c.ringBytes = ring;
  // The first ring-full: the source, then its loop or silence. A short source without a loop
  // drains for its own length, so it stops at the first pass after it has played.
  std::vector<uint8_t>& bytes = ComposeSource(c, ring);
  if (length <= ring && !loopLength) c.drainCount = length;
  if (!WriteRing(c, 0, bytes.data(), ring)) {
    Device().ReleaseBuffer(buffer);
    ClearChannel(c);
    return 1;
  }
  Device().Play(buffer);
  c.flags = c.flags | kChannelPlaying;
  TraceSound("%d play %u bytes volume %d pan %d", channel, length, volume, static_cast<int>(c.pan));
  return 0;
}

int PlaySample(int channel, const uint8_t* sample, int volume) {
  if (channel < 1 || channel > 4 || !sample) return 1;
  SampleHeader h = ReadSampleHeader(sample);
  int level = std::min(volume * 2, 127);
  int pan = (channel == 1 || channel == 3) ? 1 : 255;
  return PlayBuffer(channel, sample + kSampleHeaderSize, h.length, h.loopStart, h.loopLength,
                    kSampleFlags, 22050, level, pan);
}

int StreamFile(int channel, const char* path, uint32_t loopStart, uint32_t loopLength,
               uint16_t flags, uint32_t frequency, int volume) {
  uint32_t count = flags & kChannelCountMask;
  if (!sound.soundOn || channel < 5 || channel > 6 || !path || (count != 1 && count != 2)) return 1;
  Held held;
  SoundChannel& c = sound.channels[channel];
  if (c.flags & (kChannelPlaying | kChannelPaused)) StopChannel(channel);
  bool compressed = flags & kCompressedStream;
  // Four seconds of sound, in whole decoder steps.
  uint32_t size = frequency * 4 * 2 * count;
  size -= size % 32;
  uint32_t chunk = compressed ? count * kStreamChunkBytes : size / 4 - size / 4 % 32;
  if (size == 0 || chunk == 0) return 1;
  StreamSetup setup;
  setup.buffer = new (std::nothrow) uint8_t[size];
  setup.compressed = compressed ? new (std::nothrow) uint8_t[3 * chunk / 4 + 8] : nullptr;
  if (!setup.buffer || (compressed && !setup.compressed)) return 1;
  setup.file = OpenFile(path, "rb");
  if (setup.file < 0) {
    setup.file = kNoFile;
    return 1;
  }
  // The stream is read through a scratch record first, then handed to the channel that
  // PlayBuffer has made.
  SoundChannel stream;
  stream.flags = flags;
  stream.streamBuffer = setup.buffer;
  stream.compressedBuffer = setup.compressed;
  stream.streamBytes = size;
  stream.chunkSize = chunk;
  stream.file = setup.file;
  if (compressed) {
    if (!ReadStreamHeader(stream, channel, setup.file, path)) return 1;
  } else {
    int32_t total = FileSize(path);
    if (total <= 0 || (loopLength && loopStart >= static_cast<uint32_t>(total))) return 1;
    stream.streamLength = static_cast<uint32_t>(total);
    stream.streamLoopStart = loopStart;
    stream.streamLoopLength = loopLength;
  }
  FillStream(stream, channel, 0, size);
  if (!compressed) std::memset(setup.buffer, 0, std::min(kPlainStreamSilence, size));
  if (PlayBuffer(channel, setup.buffer, size, 0, size, flags, frequency, volume, 127) != 0)
    return 1;
  c.flags = c.flags | (stream.flags & kStreamDraining);
  c.streamBuffer = setup.buffer;
  c.compressedBuffer = setup.compressed;
  c.file = setup.file;
  setup.buffer = setup.compressed = nullptr;  // the channel owns them now
  setup.file = kNoFile;
  c.chunkSize = chunk;
  c.streamBytes = size;
  c.streamDataOffset = stream.streamDataOffset;
  c.streamLength = stream.streamLength;
  c.streamLoopStart = stream.streamLoopStart;
  c.streamLoopLength = stream.streamLoopLength;
  c.streamReadPosition = stream.streamReadPosition;
  c.streamRefillPosition = 0;
  c.streamDrainCount = stream.streamDrainCount;
  stream.streamBuffer = stream.compressedBuffer = nullptr;
  TraceSound("%d stream %s", channel, path);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Channel control

void StopChannel(int channel) {
  if (channel < 0 || channel >= kSoundChannels || !sound.channels[channel].buffer) return;
  Held held;
  TraceSound("%d stop", channel);
  FreeChannel(sound.channels[channel]);
}

void PauseChannel(int channel) {
  if (!sound.soundOn || channel < 1 || channel >= kSoundChannels) return;
  Held held;
  SoundChannel& c = sound.channels[channel];
  if (!c.buffer) return;
  if (c.flags & kChannelPaused) {
    Device().Play(c.buffer);
    c.flags = (c.flags & ~kChannelPaused) | kChannelPlaying;
  } else if (c.flags & kChannelPlaying) {  // a channel that has ended stays ended
    Device().Stop(c.buffer);
    c.flags = (c.flags & ~kChannelPlaying) | kChannelPaused;
  }
}

void PauseAllSound() {
  if (!sound.soundOn) return;
  if (!pauseHeld) HoldChannels();
  pauseHeld = true;
  for (int channel = kSoundChannels - 1; channel >= 0; --channel)
    if (sound.channels[channel].buffer) Device().Stop(sound.channels[channel].buffer);
}

// Only channels that were playing come back: one that ended keeps its buffer, and playing it
// again would repeat whatever its ring still holds.
void ResumeAllSound() {
  if (!pauseHeld) return;
  if (sound.soundOn) {
    for (SoundChannel& c : sound.channels)
      if (c.buffer && (c.flags & kChannelPlaying) && !(c.flags & kChannelPaused))
        Device().Play(c.buffer);
  }
  pauseHeld = false;
  ReleaseChannels();
}

int IsChannelPlaying(int channel) {
  if (!sound.soundOn || channel < 0 || channel >= kSoundChannels) return 0;
  const SoundChannel& c = sound.channels[channel];
  int buffer = c.buffer;
  return buffer && (c.flags & kChannelPlaying) && Device().IsPlaying(buffer) ? 1 : 0;
}

void SetChannelVolume(int channel, int volume) {
  if (!sound.soundOn || channel < 0 || channel >= kSoundChannels) return;
  if (int buffer = sound.channels[channel].buffer) {
    Device().SetVolume(buffer, VolumeToCentibels(volume));
    TraceSound("%d volume %d", channel, volume);
  }
}

namespace {
struct SoundLine {
  char text[160];
};
SoundLine FormatSoundLine(const char* format, va_list args) {
  SoundLine line;
  std::vsnprintf(line.text, sizeof line.text, format, args);
  return line;
}
}  // namespace

void TraceSound(const char* format, ...) {
  host::Audio* audio = host::Get().audio;
  if (!audio) return;
  va_list args;
  va_start(args, format);
  SoundLine line = FormatSoundLine(format, args);
  va_end(args);
  audio->Trace(line.text);
}

void SoundLog(const char* format, ...) {
  host::Process* process = host::Get().process;
  if (!process) return;
  va_list args;
  va_start(args, format);
  SoundLine line = FormatSoundLine(format, args);
  va_end(args);
  process->WriteStdout(std::string(line.text) + "\n");
}

uint32_t ChannelPosition(int channel) {
  if (!sound.soundOn || channel < 0 || channel >= kSoundChannels) return 0;
  const SoundChannel& c = sound.channels[channel];
  if (!c.buffer || c.ringBytes == 0) return c.position;
  uint32_t cursor = PlayCursor(c), write = c.writePosition;
  uint32_t moved = cursor >= write ? cursor - write : c.ringBytes - write + cursor;
  return AdvancedPosition(c, c.position, moved);
}
