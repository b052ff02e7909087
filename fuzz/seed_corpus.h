// What the seed writers share: the corpus folder from the command line, and saving one seed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

class SeedCorpus {
 public:
  // False (with a usage line) unless the command line names exactly one folder.
  bool Open(int argc, char** argv) {
    if (argc != 2) {
      std::fprintf(stderr, "usage: %s DIR\n", argc > 0 ? argv[0] : "seeds");
      return false;
    }
    dir_ = argv[1];
    return true;
  }
  void Save(const std::string& name, const std::vector<uint8_t>& bytes) const {
    Save(name, std::string(bytes.begin(), bytes.end()));
  }
  void Save(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }

 private:
  std::string dir_;
};

}  // namespace fuzz
