// The registry store: one text file in REGEDIT4 syntax, one section per key, typed values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

enum class RegType { String, Dword, Binary };

struct RegValue {
  RegType type = RegType::String;
  std::string str;             // String
  uint32_t dword = 0;          // Dword
  std::vector<uint8_t> bytes;  // Binary
};

// The game's key, as the section of the file names it.
inline constexpr const char* kGameKey = "HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo";

// $RV_REGISTRY_FILE, else $XDG_CONFIG_HOME/velmora/registry.reg (~/.config when unset).
std::string DefaultRegistryPath();

// Every call reads the file afresh; writes replace it atomically (temporary file, then rename)
// and keep every other section, value and comment as it was.
class RegistryFile {
 public:
  explicit RegistryFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  bool KeyExists(const std::string& key) const;  // the section is present
  bool CanWrite() const;  // the file (or, when absent, its folder) is writable
  std::optional<RegValue> Query(const std::string& key, const std::string& name) const;
  // Creates the file and the section when missing. False when the file cannot be written.
  bool Set(const std::string& key, const std::string& name, const RegValue& value);

 private:
  std::string path_;
};

}  // namespace host
