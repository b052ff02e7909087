// rvtool snd: packs WAVE files into the engine's sounds and samples, unpacks them, describes them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "formats/packed_sound_writer.h"
#include "formats/sound_format.h"
#include "formats/wav_format.h"
#include "platform/host/common/host_file.h"
#include "resources/sound_decode.h"

namespace {

const char kHelp[] =
    "usage: rvtool snd encode --method 50|51|53 [--loop-start FRAME] IN.wav OUT\n"
    "       rvtool snd encode --s16 [--loop-start FRAME] IN.wav OUT.S16\n"
    "       rvtool snd decode IN OUT.wav\n"
    "       rvtool snd info IN\n"
    "encode  packs 8- or 16-bit PCM: 50 mono IMA ADPCM and 53 GSM 06.10 at 22050 Hz, 51 stereo\n"
    "        IMA ADPCM at 44100 Hz (music), --s16 a plain 16-bit sample at 22050 Hz. Other rates\n"
    "        and channel counts are converted. FRAME counts frames of the written sound; ADPCM\n"
    "        loops start on a multiple of 8.\n"
    "decode  writes any packed sound or plain sample as a 16-bit WAVE file.\n"
    "info    prints the method, sizes, loop and duration.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool snd: %s\n", message.c_str());
  return 1;
}

bool ParseFrame(const char* text, uint32_t& frame) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  // This refuses empty text, trailing characters and a leading '-' (which strtoul would wrap
  // around to a large value), and any value at or above kNoLoop, which means no loop.
  if (!*text || *end || text[0] == '-' || v >= kNoLoop) return false;
  frame = static_cast<uint32_t>(v);
  return true;
}

int Encode(int argc, char** argv) {
  // A method of 0 means --method was not given.
  int method = 0;
  bool plain = false;
  uint32_t loop = kNoLoop;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    // A "--method" or "--loop-start" that is the last argument falls through to the unknown-option
    // error.
    if (a == "--method" && i + 1 < argc) {
      std::string m = argv[++i];
      if (m != "50" && m != "51" && m != "53") return Fail("--method must be 50, 51 or 53");
      method = std::stoi(m);
    } else if (a == "--s16") {
      plain = true;
    } else if (a == "--loop-start" && i + 1 < argc) {
      if (!ParseFrame(argv[++i], loop)) return Fail("--loop-start needs a frame number");
    } else if (a.rfind("--", 0) == 0) {
      return Fail("unknown option '" + a + "' (see rvtool snd --help)");
    } else {
      files.push_back(a);
    }
  }
  // Exactly one of --method and --s16 must be given.
  if ((method != 0) == plain) return Fail("encode needs either --method or --s16");
  if (files.size() != 2) return Fail("encode needs IN.wav and OUT");
  WavData wav;
  std::string error;
  if (!ReadWavInput(files[0], wav, error)) return Fail(error);
  // Only stereo ADPCM is written at 44100 Hz with 2 channels; every other method is mono at 22050
  // Hz.
  bool stereo = method == kAdpcmStereo;
  std::vector<int16_t> pcm = ConvertPcm(wav, stereo ? 44100 : 22050, stereo ? 2 : 1);
  size_t frames = pcm.size() / (stereo ? 2 : 1);
  if (frames == 0) return Fail(files[0] + ": too short");
  if (loop != kNoLoop && loop >= frames)
    return Fail("--loop-start " + std::to_string(loop) + " is past the end (" +
                std::to_string(frames) + " frames)");
  bool adpcm = method == kAdpcmMono || method == kAdpcmStereo;
  // ADPCM loops must start on a multiple of 8: frame 1000 is accepted, frame 1004 is refused.
  if (adpcm && loop != kNoLoop && loop % 8 != 0)
    return Fail("--loop-start must be a multiple of 8 for ADPCM");
  if (frames > 100000000) return Fail(files[0] + ": too long");
  // Method 53 is the case that falls through to the GSM encoder.
  std::vector<uint8_t> out = plain                    ? EncodePlainSample(pcm, loop)
                             : method == kAdpcmMono   ? EncodeAdpcmMono(pcm, loop)
                             : method == kAdpcmStereo ? EncodeAdpcmStereo(pcm, loop)
                                                      : EncodeGsm16(pcm, loop);
  // An empty result is taken as the GSM encoder failing, the only encoder reported this way.
  if (out.empty()) return Fail("the GSM encoder could not be created");
  if (!host::WriteWholeFile(files[1], out.data(), out.size()))
    return Fail(files[1] + ": cannot be written");
  return 0;
}

// A plain sample: a sample header whose length the file holds.
bool IsPlainSample(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kSampleHeaderSize) return false;
  SampleHeader s = ReadSampleHeader(bytes.data());
  // The header must check out against the bytes after it, and its length must be even because
  // samples are 16-bit.
  return CheckSampleHeader(s, bytes.size() - kSampleHeaderSize) == SoundCheck::Ok &&
         s.length % 2 == 0;
}

bool IsPackedMethod(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kCodecHeaderSize) return false;
  uint32_t method = ReadCodecHeader(bytes.data()).method;
  // Only methods from kAdpcmMono through kGsm16 count as packed.
  return method >= kAdpcmMono && method <= kGsm16;
}

// Decodes a file's sound into a WAVE record; the sample header when it has one.
bool DecodeFile(const std::string& path, WavData& wav, SampleHeader* sample, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!host::ReadWholeFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  if (IsPackedMethod(bytes)) {
    // DecodedSoundSize is negative for a sound it cannot size; the buffer is then empty and the
    // sound is not decoded.
    int64_t need = DecodedSoundSize(bytes.data(), bytes.size());
    SoundCheck check = SoundCheck::Ok;
    std::vector<uint8_t> out(need > 0 ? static_cast<size_t>(need) : 0);
    if (need < 0 || DecodeSound(bytes.data(), bytes.size(), out.data(), out.size(), &check) < 0) {
      uint32_t decoded = 0;
      // On failure the sound is checked again, only to get the text of the reason.
      error = path + ": " + SoundCheckText(CheckPackedSound(bytes.data(), bytes.size(), decoded));
      return false;
    }
    uint32_t method = ReadCodecHeader(bytes.data()).method;
    wav.rate = method == kAdpcmStereo ? 44100 : 22050;
    wav.channels = method == kAdpcmStereo ? 2 : 1;
    // Stereo output has no sample header; mono output starts with one, which is skipped here and
    // returned when asked for.
    size_t skip = method == kAdpcmStereo ? 0 : kSampleHeaderSize;
    if (sample && skip) *sample = ReadSampleHeader(out.data());
    if (method == kGsm8) {
      // GSM-to-8-bit output is unsigned and centred on 128, widened by a shift: byte 200 gives
      // (200 - 128) << 8 = 18432.
      for (size_t i = skip; i < out.size(); ++i)
        wav.samples.push_back(static_cast<int16_t>((out[i] - 128) << 8));
    } else {
      // Bytes are paired little-endian; an odd trailing byte is dropped.
      for (size_t i = skip; i + 1 < out.size(); i += 2)
        wav.samples.push_back(static_cast<int16_t>(out[i] | (out[i + 1] << 8)));
    }
    return true;
  }
  if (IsPlainSample(bytes)) {
    SampleHeader s = ReadSampleHeader(bytes.data());
    if (sample) *sample = s;
    wav.rate = 22050;
    wav.channels = 1;
    // The 16-bit samples are read little-endian starting at byte 12 of the file.
    for (uint32_t i = 0; i < s.length; i += 2)
      wav.samples.push_back(static_cast<int16_t>(bytes[12 + i] | (bytes[13 + i] << 8)));
    return true;
  }
  error = path + ": neither a packed sound nor a plain sample";
  return false;
}

int Decode(int argc, char** argv) {
  if (argc != 2) return Fail("decode needs IN and OUT.wav");
  WavData wav;
  std::string error;
  if (!DecodeFile(argv[0], wav, nullptr, error)) return Fail(error);
  std::vector<uint8_t> bytes = WriteWav(wav);
  if (!host::WriteWholeFile(argv[1], bytes.data(), bytes.size()))
    return Fail(std::string(argv[1]) + ": cannot be written");
  return 0;
}

const char* MethodName(uint32_t method) {
  switch (method) {
    case kAdpcmMono:
      return "50 (IMA ADPCM mono, 22050 Hz)";
    case kAdpcmStereo:
      return "51 (IMA ADPCM stereo, 44100 Hz)";
    case kGsm8:
      return "52 (GSM 06.10 to 8-bit, 22050 Hz)";
    case kGsm16:
      return "53 (GSM 06.10 to 16-bit, 22050 Hz)";
  }
  return "plain 16-bit sample, 22050 Hz";
}

int Info(int argc, char** argv) {
  if (argc != 1) return Fail("info needs exactly one IN");
  WavData wav;
  SampleHeader s;
  std::string error;
  if (!DecodeFile(argv[0], wav, &s, error)) return Fail(error);
  std::vector<uint8_t> bytes;
  // The file is read a second time only to look at its codec header; DecodeFile has already proved
  // it readable.
  host::ReadWholeFile(argv[0], bytes);
  bool packed = IsPackedMethod(bytes);
  CodecHeader h = packed ? ReadCodecHeader(bytes.data()) : CodecHeader();
  size_t frames = wav.samples.size() / wav.channels;
  std::printf("method: %s\n", MethodName(h.method));
  if (packed) std::printf("compressed bytes: %u\n", h.compressedSize);
  // GSM-to-8-bit decodes to one byte per sample, and every other method to two.
  std::printf("decoded bytes: %zu\n", wav.samples.size() * (h.method == kGsm8 ? 1 : 2));
  if (h.method == kAdpcmStereo) {
    std::printf("loop: from frame %u (a stream always loops)\n", h.loopStart);
  } else if (s.loopLength) {
    std::printf("loop: from byte %u, %u bytes\n", s.loopStart, s.loopLength);
  } else {
    std::printf("loop: none\n");
  }
  // Duration is frames divided by rate: 44100 frames at 22050 Hz print 2.000 s.
  std::printf("duration: %.3f s\n", static_cast<double>(frames) / wav.rate);
  return 0;
}

}  // namespace

// To `channels` channels (averaged or copied) at `rate` (linear interpolation).
std::vector<int16_t> ConvertPcm(const WavData& in, uint32_t rate, uint32_t channels) {
  // A trailing partial frame is dropped by the integer division.
  size_t frames = in.samples.size() / in.channels;
  std::vector<int16_t> mixed(frames * channels);
  for (size_t f = 0; f < frames; ++f) {
    const int16_t* s = &in.samples[f * in.channels];
    // When the channel counts match, each frame is copied unchanged.
    if (channels == in.channels) {
      std::memcpy(&mixed[f * channels], s, channels * 2);
      continue;
    }
    int32_t sum = 0;
    for (uint32_t c = 0; c < in.channels; ++c) sum += s[c];
    // A mono source is copied to every output channel. Otherwise every output channel gets the
    // integer average, truncated toward zero: 100 and -51 give 24.
    for (uint32_t c = 0; c < channels; ++c)
      mixed[f * channels + c] =
          in.channels == 1 ? s[0] : static_cast<int16_t>(sum / static_cast<int32_t>(in.channels));
  }
  if (rate == in.rate || frames == 0) return mixed;
  // The output length is truncated: 11025 frames going from 11025 Hz to 22050 Hz give 22050
  // frames.
  size_t outFrames = static_cast<size_t>(static_cast<double>(frames) * rate / in.rate);
  std::vector<int16_t> out(outFrames * channels);
  for (size_t f = 0; f < outFrames; ++f) {
    double at = static_cast<double>(f) * in.rate / rate;
    size_t i = static_cast<size_t>(at);
    // at is the position in the input; j stays on the last frame so the read never passes the end.
    size_t j = i + 1 < frames ? i + 1 : i;
    double t = at - static_cast<double>(i);
    for (uint32_t c = 0; c < channels; ++c)
      out[f * channels + c] = static_cast<int16_t>(
          std::lround((1 - t) * mixed[i * channels + c] + t * mixed[j * channels + c]));
  }
  return out;
}

bool ReadWavInput(const std::string& path, WavData& wav, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!host::ReadWholeFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  if (!ReadWav(bytes.data(), bytes.size(), wav, error)) {
    error = path + ": " + error;
    return false;
  }
  // A WAVE file that decodes but holds no samples is refused, so the callers never convert an
  // empty sound.
  if (wav.samples.empty()) {
    error = path + ": holds no samples";
    return false;
  }
  return true;
}

int SndCommand(int argc, char** argv) {
  // Dispatch goes through RunAction, which handles help and unknown actions the same way as for
  // the pak command.
  return RunAction("snd", kHelp, argc, argv,
                   {{"encode", Encode}, {"decode", Decode}, {"info", Info}});
}
