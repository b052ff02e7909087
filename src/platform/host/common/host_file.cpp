// Files on the host: C streams, POSIX descriptors, whole-file helpers and injected faults.
#include "platform/host/common/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

// One countdown per FileFault kind, indexed by the enum's value; zero, the static starting value,
// means no fault is due.
std::atomic<int> faults[5];

// True when an injected fault of this kind is due (and uses it up).
bool Faulty(FileFault kind) {
  std::atomic<int>& left = faults[static_cast<int>(kind)];
  // A failed compare_exchange_weak reloads n, so the loop retries until it takes one unit or sees
  // zero; two threads racing for the last unit get one true between them.
  int n = left.load(std::memory_order_relaxed);
  while (n > 0) {
    if (left.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

// Every Stream handed out comes from fopen, so the cast recovers the FILE it was made from.
FILE* File(Stream* s) {
  return reinterpret_cast<FILE*>(s);
}

}  // namespace

// Replaces the count rather than adding to it; a negative times acts as zero, because Faulty only
// takes from positive counts.
void InjectFileFault(FileFault kind, int times) {
  faults[static_cast<int>(kind)].store(times, std::memory_order_relaxed);
}

void ClearFileFaults() {
  for (std::atomic<int>& f : faults) f.store(0, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Streams

Stream* StreamOpen(const std::string& path, const char* mode) {
  if (Faulty(FileFault::Open)) return nullptr;
  return reinterpret_cast<Stream*>(std::fopen(path.c_str(), mode));
}

bool StreamClose(Stream* s) {
  // An injected close fault or a failed flush returns false before fclose, so the caller still
  // holds an open stream.
  if (Faulty(FileFault::Close) || std::fflush(File(s)) != 0) return false;
  // The data reached the system with the flush; a failing close cannot be repeated on a
  // released stream, so it is not reported.
  std::fclose(File(s));
  return true;
}

void StreamAbandon(Stream* s) {
  // Only the descriptor is closed; the FILE structure and its buffer stay allocated and unflushed.
  close(fileno(File(s)));
}

size_t StreamRead(Stream* s, void* dest, size_t count) {
  // An injected read fault asks for half, so a caller wanting 10 bytes gets at most 5 and sees a
  // short read.
  if (Faulty(FileFault::Read)) return std::fread(dest, 1, count / 2, File(s));
  return std::fread(dest, 1, count, File(s));
}

bool StreamWrite(Stream* s, const void* data, size_t count) {
  if (Faulty(FileFault::Write)) return false;
  return std::fwrite(data, 1, count, File(s)) == count;
}

bool StreamSeek(Stream* s, int64_t offset, int origin) {
  if (Faulty(FileFault::Seek)) return false;
  // Any origin other than kSeekCur or kSeekEnd is taken as kSeekSet.
  int whence = origin == kSeekCur ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
  return fseeko(File(s), static_cast<off_t>(offset), whence) == 0;
}

int64_t StreamLength(Stream* s) {
  struct stat st;
  // fstat measures the file behind the descriptor, so bytes still waiting in the stream's buffer
  // are not counted.
  if (fstat(fileno(File(s)), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool StreamHitEnd(Stream* s) {
  return std::feof(File(s)) != 0;
}

bool StreamAtEnd(Stream* s) {
  // When nothing is left, the peek sets the end-of-file flag, so StreamHitEnd then reads true; a
  // read error also returns EOF and answers true.
  int c = std::getc(File(s));
  if (c == EOF) return true;
  std::ungetc(c, File(s));
  return false;
}

int StreamScan(Stream* s, const char* conversion, void* dest) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::fscanf(File(s), conversion, dest);
#pragma GCC diagnostic pop
  // fscanf returns EOF when input ends before the first conversion; that is reported as 0 values
  // stored.
  return n < 0 ? 0 : n;
}

bool StreamReadLine(Stream* s, char* dest, int capacity) {
  return std::fgets(dest, capacity, File(s)) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Descriptors

int DescOpen(const std::string& path) {
  if (Faulty(FileFault::Open)) return -1;
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool DescClose(int fd) {
  if (Faulty(FileFault::Close)) return false;
  // On Linux the descriptor is released even when close reports an error.
  return close(fd) == 0 || errno == EINTR;
}

size_t DescRead(int fd, void* dest, size_t count) {
  // An injected fault halves the request, e.g. 4096 becomes 2048, and the loop then reads only
  // that much.
  if (Faulty(FileFault::Read)) count /= 2;
  size_t done = 0;
  // Short reads are resumed and EINTR is retried; the loop stops at end of file (0) or on an error
  // and returns what arrived so far.
  while (done < count) {
    ssize_t n = read(fd, static_cast<char*>(dest) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool DescSeek(int fd, int64_t offsetFromStart) {
  if (Faulty(FileFault::Seek)) return false;
  // lseek returns the new offset, so success means landing exactly on the requested one.
  return lseek(fd, static_cast<off_t>(offsetFromStart), SEEK_SET) == offsetFromStart;
}

int64_t DescLength(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

// ---------------------------------------------------------------------------------------------
// Whole files

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Only regular files are read, and fstat's size says how many bytes must arrive; a short read,
  // including an injected one in DescRead, gives false with out already resized.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    ok = DescRead(fd, out.data(), out.size()) == out.size();
  }
  close(fd);
  return ok;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  return WriteFileAtomic(path, data, size);
}

ReadResult ReadBoundedFile(const std::string& path, size_t most, std::vector<uint8_t>& out) {
  if (Faulty(FileFault::Open)) return ReadResult::Failed;
  // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so the
  // regular-file check below can refuse it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A missing file or a path through a non-folder is Missing; every other open error is Failed.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  struct stat st;
  ReadResult result = ReadResult::Ok;
  if (fstat(fd, &st) != 0) {
    result = ReadResult::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    result = ReadResult::NotRegular;
  } else if (static_cast<uint64_t>(st.st_size) > most) {
    result = ReadResult::TooLarge;
  } else {
    // One byte more than the size shows a file that grew since it was measured.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    // Example: measured at 100 bytes with most 200, 101 arriving bytes mean the file grew and give
    // Failed; with most 100 the same 101 bytes give TooLarge.
    size_t n = DescRead(fd, bytes.data(), bytes.size());
    if (n > most) {
      result = ReadResult::TooLarge;
    } else if (n != static_cast<size_t>(st.st_size)) {
      result = ReadResult::Failed;
    } else {
      bytes.resize(n);
      out = std::move(bytes);
    }
  }
  close(fd);
  return result;
}

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "a/b.sav" gives "a", "b.sav" gives ".", and "/b.sav" gives "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const void* data, size_t size) {
  if (Faulty(FileFault::Write)) {
    // The injected write fault stores the first half of the bytes and reports failure whatever
    // that write returned.
    if (write(fd, data, size / 2) < 0) return false;
    return false;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, static_cast<const char*>(data) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode) {
  if (Faulty(FileFault::Open)) return false;
  std::string folder = FolderOf(path);
  std::string temp = folder + "/.rvtmp-XXXXXX";
  // mkostemp fills in the XXXXXX inside temp, which then names the created file; keeping it in the
  // target's folder lets the rename stay within one file system.
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // fchmod sets the requested mode, since mkostemp creates the file as 0600; fsync puts the data
  // on disk before the rename can make it visible.
  bool ok =
      fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
  // An injected close fault still releases the descriptor; on Linux a real failure does too.
  bool closed = !Faulty(FileFault::Close);
  // The fault is drawn before close, so the descriptor is closed in every case, even after an
  // earlier failure.
  closed = close(fd) == 0 && closed;
  // rename replaces the target in one step, so readers see either the old file or the complete new
  // one.
  ok = ok && closed && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself durable.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // The rename is made; a folder that cannot be synced still holds the complete file.
    fsync(dir);
    close(dir);
  }
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace host
