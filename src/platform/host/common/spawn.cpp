// Starting programs with posix_spawn, detached, in a chosen working directory.
#include "platform/host/common/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

extern char** environ;

namespace host {

namespace {

// Frees the spawn attributes and file actions however Spawn leaves.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

}  // namespace

bool Spawn(const std::string& program, const std::string& workDir) {
  // A relative name would be found through the working directory: refuse it.
  if (program.empty() || program[0] != '/' || workDir.empty()) return false;
  SpawnSetup s;
  // Its own session (no terminal signals from ours), a clean signal mask and default actions.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setsigdefault(&s.attr, &all);
  posix_spawnattr_setflags(&s.attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (posix_spawn_file_actions_addchdir_np(&s.actions, workDir.c_str()) != 0) return false;
  if (posix_spawn_file_actions_addclosefrom_np(&s.actions, 3) != 0) return false;
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  // glibc reports a failed chdir or exec here, before posix_spawn returns.
  return posix_spawn(&pid, program.c_str(), &s.actions, &s.attr, argv, environ) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string OwnDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace host
