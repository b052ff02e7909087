// A fixture for the file and archive layers: a fresh folder, and the layers' tables, handlers
// and injected faults cleared after each test.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/png_image.h"
#include "headless_fixture.h"
#include "platform/host/common/host_file.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"

// What a run of the content tool printed and how it ended.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IoTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    dir_ = std::filesystem::temp_directory_path() /
           ("rv_io_" + std::to_string(run.random_seed()) + "_" +
            run.current_test_info()->test_suite_name() + "_" + run.current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // A Cancel that was not meant ends the test program: say why before it goes.
    b().onExit = [](int code) {
      std::fprintf(stderr, "The program ended with code %d after these boxes:\n", code);
      for (const std::string& line : b().DialogTranscript())
        std::fprintf(stderr, "%s\n", line.c_str());
      return code;
    };
  }
  void TearDown() override {
    b().onExit = nullptr;
    host::ClearFileFaults();
    CloseAllFiles();
    CloseAllPaks();
    SetFileErrorHandler(nullptr);
    pakErrorHandler = DefaultIoErrorHandler;
    fullScreenQuestionBox = nullptr;
    std::filesystem::remove_all(dir_);
    HeadlessTest::TearDown();
  }
  std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  // Runs rvtool with the arguments (already quoted for the shell).
  ToolRun Tool(const std::string& args) const {
    std::string command = std::string(RV_TOOL_PATH) + " " + args + " >'" +
                          (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
    ToolRun r;
    int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = Slurp(dir_ / "stdout");
    r.err = Slurp(dir_ / "stderr");
    return r;
  }
  std::string Write(const std::string& leaf, const std::string& bytes) const {
    std::filesystem::create_directories((dir_ / leaf).parent_path());
    std::ofstream(dir_ / leaf, std::ios::binary) << bytes;
    return Path(leaf);
  }
  std::string Write(const std::string& leaf, const std::vector<uint8_t>& bytes) const {
    return Write(leaf, std::string(bytes.begin(), bytes.end()));
  }
  // A picture as a PNG file in the test's folder.
  void WritePng(const std::string& leaf, const RgbaImage& image) const {
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(image, png, error)) << error;
    Write(leaf, png);
  }
  // In the child of a death test: what is left open is reported after the boxes.
  static void ReportOpenOnExit() {
    b().onExit = [](int code) {
      for (const std::string& line : b().DialogTranscript())
        std::fprintf(stderr, "%s\n", line.c_str());
      int files = 0, paks = 0;
      for (const PlainFile& f : openFiles) files += f.inUse ? 1 : 0;
      for (const PakArchive& a : pakArchives) paks += a.descriptor >= 0 ? 1 : 0;
      std::fprintf(stderr, "left open: %d files, %d archives; quit %u\n", files, paks,
                   static_cast<unsigned>(appFrame.quitRequested));
      return code;
    };
  }
  std::filesystem::path dir_;
};
