// Byte layout of the options record, field by field so that no padding or host order leaks in.
#include "formats/config_record.h"

#include <iterator>

namespace {

constexpr size_t kMediaRootOffset = 24;

// The twelve 16-bit fields in record order; their offsets are 2 * index.
constexpr uint16_t Config::*kWords[] = {
    &Config::soundAvailable, &Config::TalkOnOff,    &Config::DialogOnOff,   &Config::WalkSpeed,
    &Config::BulletOnOff,    &Config::MusicVol,     &Config::SFXVol,        &Config::TalkVol,
    &Config::RevStereoOnOff, &Config::introPending, &Config::SurroundOnOff, &Config::MusDownOnOff,
};
static_assert(std::size(kWords) * 2 == kMediaRootOffset);
static_assert(kMediaRootOffset + sizeof(Config::mediaRoot) == kConfigSize);

}  // namespace

void EncodeConfig(const Config& c, uint8_t out[kConfigSize]) {
  for (size_t i = 0; i < std::size(kWords); ++i) {
    uint16_t v = c.*kWords[i];
    out[2 * i] = static_cast<uint8_t>(v & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  for (size_t i = 0; i < sizeof(c.mediaRoot); ++i) {
    out[kMediaRootOffset + i] = static_cast<uint8_t>(c.mediaRoot[i]);
  }
}

Config DecodeConfig(const uint8_t in[kConfigSize]) {
  Config c{};
  for (size_t i = 0; i < std::size(kWords); ++i) {
    c.*kWords[i] = static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
  }
  for (size_t i = 0; i < sizeof(c.mediaRoot); ++i) {
    c.mediaRoot[i] = static_cast<char>(in[kMediaRootOffset + i]);
  }
  return c;
}
