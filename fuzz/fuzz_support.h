// What the fuzz targets share: a headless host whose I/O errors give up instead of asking, and
// scratch files that are written fresh each run and removed at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/headless/headless_host.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"

namespace fuzz {

inline bool GiveUp(int8_t, const char*) {
  return false;
}

// A scratch file of this process, named by its leaf (".pak", ".pic", ".PMS").
inline std::string ScratchPath(const char* leaf) {
  return (std::filesystem::temp_directory_path() / ("rv_fuzz_" + std::to_string(getpid()) + leaf))
      .string();
}

inline void RemoveScratchFiles() {
  for (const char* leaf : {".pak", ".pic", ".PMS"}) std::filesystem::remove(ScratchPath(leaf));
}

// The headless host, once per process; no box may wait for an answer.
inline void StartHeadless() {
  static const bool ready = [] {
    headless::TheBackend().Reset({});
    headless::TheBackend().Install("", "");
    pakErrorHandler = GiveUp;
    SetFileErrorHandler(GiveUp);
    std::atexit(RemoveScratchFiles);
    return true;
  }();
  (void)ready;
}

// A fresh file each time: truncating one that holds data makes the file system flush it.
inline void SaveFresh(const std::string& path, const uint8_t* data, size_t size) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
