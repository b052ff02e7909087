// WAVE files: chunk walking with every size checked against the file, and a plain PCM writer.
#include "formats/wav_format.h"

#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Unsigned, unlike the sound format's 16-bit reader. ReadWav casts the result to int16_t for
// 16-bit samples.
uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// An extensible format chunk is read by the tag of its sub-format, at byte 24 of the chunk.
constexpr uint16_t kFormatPcm = 1, kFormatExtensible = 0xFFFE;

struct Format {
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
};

// Takes the chunk's body and length. The bit depth is read at byte 14; the two fields in between
// are not read.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "the format chunk is too short";
    return false;
  }
  f.tag = Get16(p);
  f.channels = Get16(p + 2);
  f.rate = Get32(p + 4);
  f.bits = Get16(p + 14);
  // An extensible chunk shorter than 26 bytes keeps the tag 0xFFFE and so fails the PCM test
  // below.
  if (f.tag == kFormatExtensible && size >= 26) f.tag = Get16(p + 24);  // the sub-format's tag
  if (f.tag != kFormatPcm || (f.bits != 8 && f.bits != 16)) {
    error = "not 8- or 16-bit PCM";
    return false;
  }
  if (f.channels < 1 || f.channels > 8 || f.rate < 1000 || f.rate > 384000) {
    error = "unsupported channel count or sample rate";
    return false;
  }
  return true;
}

}  // namespace

bool ReadWav(const uint8_t* bytes, size_t size, WavData& out, std::string& error) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    error = "not a WAVE file";
    return false;
  }
  Format f;
  bool haveFormat = false;
  // Chunks start at byte 12, after "RIFF", the size and "WAVE". Each has an 8-byte header of name
  // and length, and the walk stops when fewer than 8 bytes remain.
  for (size_t at = 12; at + 8 <= size;) {
    uint32_t chunk = Get32(bytes + at + 4);
    const uint8_t* body = bytes + at + 8;
    size_t left = size - at - 8;
    if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
      // ReadFormat sets its own reason when it fails, so the fallback text is meant for a chunk
      // longer than what is left of the file.
      if (chunk > left || !ReadFormat(body, chunk, f, error)) {
        if (error.empty()) error = "the format chunk runs past the end of the file";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(bytes + at, "data", 4) == 0) {
      if (!haveFormat) {
        error = "the data chunk comes before the format chunk";
        return false;
      }
      size_t n = chunk < left ? chunk : left;  // a cut-off recording keeps what it has
      size_t width = f.bits / 8;
      // The sample bytes are cut to whole frames. For 16-bit stereo a frame is 4 bytes, so 10
      // bytes become 8, giving 4 samples.
      n -= n % (width * f.channels);
      out.rate = f.rate;
      out.channels = f.channels;
      out.samples.resize(n / width);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = width == 2 ? static_cast<int16_t>(Get16(body + 2 * i))
                                    : static_cast<int16_t>((body[i] - 128) << 8);
      return true;
    }
    // A chunk that runs past the end stops the walk, and the function fails with the message
    // below.
    if (chunk > left) break;
    // Odd-sized chunks are followed by one pad byte: a 5-byte chunk moves the walk on by 8 + 5 + 1
    // = 14.
    at += 8 + static_cast<size_t>(chunk) + (chunk & 1);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

void WriteWavHeader(uint32_t rate, uint32_t channels, uint32_t dataBytes, uint8_t* h) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size counts everything after its first 8 bytes: the 36 header bytes that follow, plus
  // the data.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, kFormatPcm);
  Put16(h + 22, static_cast<uint16_t>(channels));
  Put32(h + 24, rate);
  // The byte rate assumes 16-bit samples: 44100 Hz stereo gives 176400.
  Put32(h + 28, rate * channels * 2);
  Put16(h + 32, static_cast<uint16_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

std::vector<uint8_t> WriteWav(const WavData& wav) {
  // The size is kept in 32 bits, as the header's size fields require.
  uint32_t dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
  std::vector<uint8_t> out(44 + dataBytes);
  WriteWavHeader(wav.rate, wav.channels, dataBytes, out.data());
  for (size_t i = 0; i < wav.samples.size(); ++i)
    Put16(&out[44 + 2 * i], static_cast<uint16_t>(wav.samples[i]));
  return out;
}
