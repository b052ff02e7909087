// Files on the host: buffered streams, unbuffered read-only descriptors, whole-file helpers, and
// fault injection for tests. Paths are file-system paths (resolve game paths with ResolvePath).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---------------------------------------------------------------------------------------------
// Buffered streams (the C library's), for the plain-file layer.
struct Stream;
constexpr int kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2;

Stream* StreamOpen(const std::string& path, const char* mode);  // null on failure
// Flushes and closes. A failed flush keeps the stream open (so a retry can flush again) and
// returns false; after a good flush the stream is gone and the answer is true.
bool StreamClose(Stream* s);
// Closes the stream's descriptor and nothing else: no flush, no freeing, no lock. For the crash
// handler, which may have interrupted the C library anywhere.
void StreamAbandon(Stream* s);
size_t StreamRead(Stream* s, void* dest, size_t count);
bool StreamWrite(Stream* s, const void* data, size_t count);
bool StreamSeek(Stream* s, int64_t offset, int origin);
int64_t StreamLength(Stream* s);  // -1 when unknown
bool StreamHitEnd(Stream* s);     // the stream's end-of-file flag
bool StreamAtEnd(Stream* s);      // no byte is left to read (looks at the next one)
// One scanning conversion ("%d", "%4095s", ...) into dest; the number of values stored.
int StreamScan(Stream* s, const char* conversion, void* dest);
// Reads up to capacity - 1 bytes of one line, line feed included, and a terminating zero.
bool StreamReadLine(Stream* s, char* dest, int capacity);

// ---------------------------------------------------------------------------------------------
// Read-only descriptors without buffering, for archives.
int DescOpen(const std::string& path);  // -1 on failure
bool DescClose(int fd);
size_t DescRead(int fd, void* dest, size_t count);  // fewer than count at the end or on error
bool DescSeek(int fd, int64_t offsetFromStart);
int64_t DescLength(int fd);  // -1 when unknown

// ---------------------------------------------------------------------------------------------
// Whole files, for the tools.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Writes the file atomically (WriteFileAtomic).
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

// Whole files from outside input (savegames): a regular file of at most `most` bytes, refused
// by its size before anything is allocated. The injected open and read faults apply.
enum class ReadResult { Ok, Missing, NotRegular, TooLarge, Failed };
ReadResult ReadBoundedFile(const std::string& path, size_t most, std::vector<uint8_t>& out);
// Writes a temporary file in the target's folder, named with a leading "." and a random part (so
// that no listing of the game picks it up), checks every write, the fsync and the close, renames
// it over the target and syncs the folder. On any failure the target is untouched and the
// temporary file is gone. The injected open, write and close faults apply; a failed write
// stores half of its bytes first.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode = 0644);
bool IsFolder(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Fault injection: the next `times` operations of a kind fail as a real device would. A failed
// read delivers only the first half of what was asked, a failed close keeps the stream open.
enum class FileFault { Open, Read, Write, Seek, Close };
void InjectFileFault(FileFault kind, int times);
void ClearFileFaults();

}  // namespace host
