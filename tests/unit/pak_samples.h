// Sample archives for the tests and the fuzz seeds: a good archive and a table of hostile ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/pak_format.h"

namespace paksamples {

inline std::vector<uint8_t> Bytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> out(n);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : out) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return out;
}

// Sizes around the 64 KiB pieces whole members are read in.
inline std::vector<PakItem> GoodItems() {
  return {{"GLOBAL.ICS", Bytes(100, 1)},   {"INV_M.BM", Bytes(65536, 2)},
          {"SC001.CCG", Bytes(65537, 3)},  {"A", Bytes(1, 4)},
          {"MUSIC.PMS", Bytes(140000, 5)}, {"\xA5\xB9.TXT", Bytes(10, 6)}};
}

inline std::vector<uint8_t> Archive(const std::vector<PakItem>& items) {
  std::vector<uint8_t> out;
  std::string error;
  WritePak(items, out, error);
  return out;
}

inline void Put32(std::vector<uint8_t>& a, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) a[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Hostile {
  const char* what;
  std::vector<uint8_t> bytes;
  PakCheck check;
};

// Damaged copies of a good archive whose first entry is "GLOBAL.ICS": its fields stand at 16
// (offset), 20 (size), 24 (name length) and 28 (name: ten letters and the zero at 38).
inline std::vector<Hostile> HostileArchives(
    const std::vector<uint8_t>& good = Archive(GoodItems())) {
  std::vector<Hostile> out;
  auto with = [&](const char* what, PakCheck check, auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    out.push_back({what, b, check});
  };
  with("empty file", PakCheck::ShortHeader, [](auto& b) { b.clear(); });
  with("truncated header", PakCheck::ShortHeader, [](auto& b) { b.resize(10); });
  with("fourth magic byte not zero", PakCheck::BadMagic, [](auto& b) { b[3] = '!'; });
  with("wrong magic", PakCheck::BadMagic, [](auto& b) { b[0] = 'Z'; });
  with("huge entry count", PakCheck::CountTooLarge, [](auto& b) { Put32(b, 4, 0xFFFFFFFFu); });
  with("count one past what fits", PakCheck::CountTooLarge,
       [](auto& b) { Put32(b, 4, static_cast<uint32_t>((b.size() - 16) / 13 + 1)); });
  with("offset past the end", PakCheck::DataOutside,
       [](auto& b) { Put32(b, 16, static_cast<uint32_t>(b.size())); });
  with("size past the end", PakCheck::DataOutside,
       [](auto& b) { Put32(b, 20, static_cast<uint32_t>(b.size())); });
  with("offset and size wrap around 32 bits", PakCheck::DataOutside, [](auto& b) {
    Put32(b, 16, 0xFFFFFFF0u);
    Put32(b, 20, 0x20u);
  });
  with("name length 0", PakCheck::BadNameLength, [](auto& b) { Put32(b, 24, 0); });
  with("overlong name", PakCheck::BadNameLength, [](auto& b) { Put32(b, 24, 261); });
  with("huge name length", PakCheck::BadNameLength, [](auto& b) { Put32(b, 24, 0x80000000u); });
  with("unterminated name", PakCheck::NameUnterminated, [](auto& b) { b[38] = 'X'; });
  with("directory cut short", PakCheck::ShortDirectory, [](auto& b) {
    Put32(b, 4, 1);
    Put32(b, 24, 50);  // the name runs past the end of the file
    b.resize(16 + 12 + 20);
  });
  return out;
}

}  // namespace paksamples
