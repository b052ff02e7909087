// Fuzz target: the quick load's choice among hostile folder listings. The bytes are names split
// at line feeds; the first byte chooses the version. The chosen name must be one the quick save
// could have made.
#include <cstdint>
#include <string>
#include <vector>

#include "session/savegames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool light = (data[0] & 1) != 0;
  std::vector<std::string> names(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\n')
      names.emplace_back();
    else
      names.back().push_back(static_cast<char>(data[i]));
  }
  int chosen = NewestQuickSave(names, "Quick Save", light);
  if (chosen < -1 || chosen >= static_cast<int>(names.size())) __builtin_trap();
  if (chosen >= 0 && names[static_cast<size_t>(chosen)].size() != 31) __builtin_trap();
  return 0;
}
