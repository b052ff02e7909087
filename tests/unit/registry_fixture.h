// What the registry and configuration tests share: a fresh folder holding registry.reg, and a
// check run as an ordinary user so that file permissions bind.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

class RegistryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "rv-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/registry.reg";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs `check` in a child process as the owner of `dir` and everything in it. Root hands the
  // folder to an ordinary user and becomes that user, so that permission bits bind as they would
  // for a player.
  static bool RunAsOwner(const std::string& dir, const std::function<bool()>& check) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
      if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (chown(e.path().c_str(), kNobody, kNobody) != 0) return false;
      }
    }
    pid_t pid = fork();
    if (pid == 0) {
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
      _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string dir_, path_;
};
