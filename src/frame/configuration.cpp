// Reading and writing the persistent settings in the game's registry key.
#include "frame/configuration.h"

#include <algorithm>
#include <cstring>

#include "platform/app_services.h"
#include "platform/host/common/registry_file.h"
#include "platform/host/host.h"

Config config;
uint16_t inWindow;
uint32_t lightVersion;
char dataRoot[256];

std::string GamePath(const std::string& relative) {
  return std::string(dataRoot) + relative;
}

namespace {

constexpr size_t kMaxDirectoryBytes = 512;  // the value's limit, terminator included

host::RegistryFile Registry() {
  return host::RegistryFile(host::Get().registryPath);
}

// The two ways the key is opened: for reading, and for reading and writing.
bool OpenForRead(const host::RegistryFile& reg) {
  return reg.KeyExists(host::kGameKey);
}
bool OpenForAllAccess(const host::RegistryFile& reg) {
  return reg.KeyExists(host::kGameKey) && reg.CanWrite();
}

// A value read into a 4-byte buffer: a dword, or binary data of exactly four bytes. 0 otherwise.
uint32_t ReadFourBytes(const host::RegistryFile& reg, const char* name) {
  std::optional<host::RegValue> v = reg.Query(host::kGameKey, name);
  if (!v) return 0;
  if (v->type == host::RegType::Dword) return v->dword;
  if (v->type != host::RegType::Binary || v->bytes.size() != 4) return 0;
  const std::vector<uint8_t>& b = v->bytes;
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Copies a zero-terminated string into a fixed buffer, cutting it short when it does not fit.
template <size_t N>
void CopyTruncated(char (&dst)[N], const std::string& src) {
  size_t n = std::min(src.size(), N - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

}  // namespace

std::string ReadInstallDirectory() {
  host::RegistryFile reg = Registry();
  if (!OpenForRead(reg)) return "";
  std::optional<host::RegValue> v = reg.Query(host::kGameKey, "Directory");
  if (!v || v->type != host::RegType::String) return "";
  if (v->str.size() + 1 > kMaxDirectoryBytes) return "";
  return v->str.substr(0, v->str.find('\0'));
}

uint32_t ReadSettings(Config& c) {
  host::RegistryFile reg = Registry();
  // Deliberately literal: a key we may not write is not opened at all, so InWindow and EasyVer
  // stay unread too.
  if (!OpenForAllAccess(reg)) return 0;
  inWindow = static_cast<uint16_t>(ReadFourBytes(reg, "InWindow") & 0xFFFF);
  lightVersion = ReadFourBytes(reg, "EasyVer") != 0 ? 1 : 0;
  std::optional<host::RegValue> v = reg.Query(host::kGameKey, "Config");
  if (!v || v->type != host::RegType::Binary || v->bytes.size() != kConfigSize) return 0;
  c = DecodeConfig(v->bytes.data());
  ClampOptions(c);
  return 1;
}

void ClampOptions(Config& c) {
  struct Range {
    const char* name;
    uint16_t Config::*field;
    uint16_t most;
  };
  static const Range kRanges[] = {{"WalkSpeed", &Config::WalkSpeed, 6},
                                  {"TalkOnOff", &Config::TalkOnOff, 1},
                                  {"DialogOnOff", &Config::DialogOnOff, 1},
                                  {"BulletOnOff", &Config::BulletOnOff, 1},
                                  {"MusicVol", &Config::MusicVol, 64},
                                  {"SFXVol", &Config::SFXVol, 64},
                                  {"TalkVol", &Config::TalkVol, 64},
                                  {"RevStereoOnOff", &Config::RevStereoOnOff, 1},
                                  {"SurroundOnOff", &Config::SurroundOnOff, 1},
                                  {"MusDownOnOff", &Config::MusDownOnOff, 1}};
  for (const Range& r : kRanges) {
    uint16_t& v = c.*r.field;
    if (v <= r.most) continue;
    LogLine("The option %s of %u is held to %u", r.name, v, r.most);
    v = r.most;
  }
}

uint32_t WriteConfig(const Config& c, uint32_t size) {
  host::RegistryFile reg = Registry();
  if (!OpenForAllAccess(reg)) return 0;
  if (size != 0) {
    uint8_t bytes[kConfigSize];
    EncodeConfig(c, bytes);
    host::RegValue v;
    v.type = host::RegType::Binary;
    v.bytes.assign(bytes, bytes + std::min<size_t>(size, kConfigSize));
    reg.Set(host::kGameKey, "Config", v);  // a failed write goes unnoticed, like every other
  }
  return 1;
}

void SaveConfiguration() {
  WriteConfig(config, kConfigSize);
}

void SetConfigDefaults(Config& c) {
  c.TalkOnOff = 1;
  c.DialogOnOff = 1;
  c.WalkSpeed = 1;
  c.BulletOnOff = 1;
  c.MusicVol = 35;
  c.SFXVol = 32;
  c.TalkVol = 64;
  c.RevStereoOnOff = 0;
  c.introPending = 1;
  c.SurroundOnOff = 1;
  c.MusDownOnOff = 1;
}

namespace {

uint32_t ReadKey() {
  std::string directory = ReadInstallDirectory();
  if (directory.empty()) return 0;  // no key: every setting stays 0
  if (!ReadSettings(config)) {
    SetConfigDefaults(config);
    CopyTruncated(dataRoot, directory + "\\");
    WriteConfig(config, kConfigSize);
  }
  CopyTruncated(config.mediaRoot, "C:\\");
  CopyTruncated(dataRoot, directory + "\\");
  return 1;
}

}  // namespace

uint32_t ReadConfiguration() {
  uint32_t found = ReadKey();
  // --window or --fullscreen hold for this run only; nothing writes "InWindow" back.
  if (std::optional<bool> w = host::Get().inWindowOverride) inWindow = *w ? 1 : 0;
  return found;
}

void ResetConfigurationState() {
  config = Config{};
  inWindow = 0;
  lightVersion = 0;
  std::memset(dataRoot, 0, sizeof dataRoot);
}
