// Single-instance lock, the classic random generator, environment and checksum helpers.
#include "platform/host/common/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>

namespace host {

namespace {
// The descriptor that holds the flock; it stays -1 until AcquireInstanceLock succeeds.
int lockFd = -1;
// State shared by CrtSeed and CrtRand, with no synchronisation; it is 1 until CrtSeed is called.
uint32_t randState = 1;
}  // namespace

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string DefaultInstanceLockPath() {
  std::string path = Env("RV_INSTANCE_LOCK");
  if (!path.empty()) return path;
  std::string runtime = Env("XDG_RUNTIME_DIR");
  // The runtime folder is used only when this process may write to it. The /tmp fallback carries
  // the uid so different users get different lock files.
  if (!runtime.empty() && access(runtime.c_str(), W_OK) == 0) return runtime + "/Rook Vantell.lock";
  return "/tmp/Rook Vantell-" + std::to_string(getuid()) + ".lock";
}

bool AcquireInstanceLock(const std::string& path) {
  // A second call in the same process succeeds at once without opening the file again.
  if (lockFd >= 0) return true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: run rather than refuse
  // LOCK_NB makes a lock held by another process fail at once instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  lockFd = fd;
  return true;
}

void ReleaseInstanceLock() {
  if (lockFd >= 0) flock(lockFd, LOCK_UN);
}

void CrtSeed(uint32_t seed) { randState = seed; }

int CrtRand() {
  // Arithmetic wraps modulo 2^32. From seed 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 =
  // 41, so the first CrtRand returns 41.
  randState = randState * 214013u + 2531011u;
  return static_cast<int>((randState >> 16) & 0x7FFF);
}

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  // Passing an earlier result as crc continues the checksum, so Crc32(b, nb, Crc32(a, na)) is the
  // CRC of a followed by b.
  return static_cast<uint32_t>(
      crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

}  // namespace host
