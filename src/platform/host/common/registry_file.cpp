// The registry store: reads REGEDIT4 text files and rewrites single values in place, atomically.
#include "platform/host/common/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/host/common/host_file.h"

namespace host {

namespace {

// A registry file holds a few hundred bytes; anything this large is not ours to parse.
constexpr size_t kMaxFileSize = 1u << 20;

// A section header, or a value line with its continuation lines, as byte ranges of the file.
enum class EntryKind { Other, Section, Value };

struct Entry {
  size_t begin = 0;
  size_t contentEnd = 0;  // before the final line terminator
  size_t end = 0;         // after it
  EntryKind kind = EntryKind::Other;
  bool valid = true;  // a section header without its closing bracket names no key
  std::string name;   // the key of a section, the name of a value
  std::string data;   // a value's text after '=', continuation lines joined
};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(s[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a quoted text starting at s[0] == '"'; a backslash takes the next character literally.
// Returns the characters consumed, or 0 when the closing quote is missing.
size_t ParseQuoted(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '"') return i + 1;
    if (s[i] == '\\') {
      if (++i == s.size()) return 0;
    }
    out.push_back(s[i]);
  }
  return 0;
}

// A physical line: [begin, contentEnd) without "\n" or "\r\n", next = start of the next line.
struct PhysLine {
  size_t begin = 0, contentEnd = 0, next = 0;
};

PhysLine LineAt(const std::string& text, size_t pos) {
  PhysLine l;
  l.begin = pos;
  size_t nl = text.find('\n', pos);
  if (nl == std::string::npos) {
    l.contentEnd = l.next = text.size();
    return l;
  }
  l.contentEnd = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
  l.next = nl + 1;
  return l;
}

std::string_view Content(const std::string& text, const PhysLine& l) {
  return std::string_view(text).substr(l.begin, l.contentEnd - l.begin);
}

// Fills kind, name and data from the first line of an entry.
void ClassifyLine(std::string_view line, Entry& e) {
  line = TrimLeft(line);
  if (line.empty()) return;
  if (line.front() == '[') {
    e.kind = EntryKind::Section;
    size_t close = line.rfind(']');
    e.valid = close != std::string_view::npos;
    if (e.valid) e.name = std::string(line.substr(1, close - 1));
    return;
  }
  size_t used = 0;
  if (line.front() == '@') {
    used = 1;  // the key's default value
  } else if (line.front() == '"') {
    used = ParseQuoted(line, e.name);
    if (used == 0) return;
  } else {
    return;
  }
  std::string_view rest = TrimLeft(line.substr(used));
  if (rest.empty() || rest.front() != '=') return;
  e.kind = EntryKind::Value;
  e.data = std::string(TrimLeft(rest.substr(1)));
}

// A hex value ending in a backslash goes on in the next line, unless that line starts something
// else: a damaged value must not swallow the section after it.
bool ContinuesInto(std::string_view next) {
  next = Trim(next);
  return !next.empty() && next.front() != '[' && next.front() != '"' && next.front() != '@';
}

// Drops trailing blanks in place (no copies: a value may run over thousands of lines).
bool EndsInBackslash(std::string& data) {
  while (!data.empty() && (IsBlank(data.back()) || data.back() == '\r')) data.pop_back();
  return !data.empty() && data.back() == '\\';
}

// The sections and values of the file; other lines are only skipped over.
std::vector<Entry> Parse(const std::string& text) {
  std::vector<Entry> entries;
  size_t pos = 0;
  while (pos < text.size()) {
    PhysLine l = LineAt(text, pos);
    Entry e;
    e.begin = l.begin;
    ClassifyLine(Content(text, l), e);
    if (e.kind == EntryKind::Value && StartsWithNoCase(e.data, "hex")) {
      while (EndsInBackslash(e.data) && l.next < text.size()) {
        PhysLine n = LineAt(text, l.next);
        if (!ContinuesInto(Content(text, n))) break;
        e.data.pop_back();
        e.data += Trim(Content(text, n));
        l = n;
      }
    }
    e.contentEnd = l.contentEnd;
    e.end = l.next;
    if (e.kind != EntryKind::Other) entries.push_back(std::move(e));
    pos = l.next;
  }
  return entries;
}

std::optional<RegValue> DecodeString(std::string_view data) {
  RegValue v;
  size_t used = ParseQuoted(data, v.str);
  if (used == 0 || !Trim(data.substr(used)).empty()) return std::nullopt;
  return v;
}

std::optional<RegValue> DecodeDword(std::string_view digits) {
  digits = Trim(digits);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  RegValue v;
  v.type = RegType::Dword;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v.dword = (v.dword << 4) | static_cast<uint32_t>(d);
  }
  return v;
}

// Comma-separated bytes of one or two hex digits; a trailing comma is tolerated.
std::optional<RegValue> DecodeHex(std::string_view list) {
  RegValue v;
  v.type = RegType::Binary;
  list = Trim(list);
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    if (item.empty() || item.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : item) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    v.bytes.push_back(static_cast<uint8_t>(value));
    if (comma == std::string_view::npos) break;
    list = Trim(list.substr(comma + 1));
  }
  return v;
}

std::optional<RegValue> DecodeData(std::string_view data) {
  if (!data.empty() && data.front() == '"') return DecodeString(data);
  if (StartsWithNoCase(data, "dword:")) return DecodeDword(data.substr(6));
  if (StartsWithNoCase(data, "hex:")) return DecodeHex(data.substr(4));
  return std::nullopt;  // another type, or garbage
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A line break or a zero byte cannot be written into a one-line value.
bool Writable(const std::string& s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

std::string FormatValue(const std::string& name, const RegValue& value) {
  std::string line = "\"" + Escape(name) + "\"=";
  char buf[16];
  switch (value.type) {
    case RegType::String:
      return line + "\"" + Escape(value.str) + "\"";
    case RegType::Dword:
      std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(value.dword));
      return line + buf;
    case RegType::Binary:
      line += "hex:";
      for (size_t i = 0; i < value.bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", value.bytes[i]);
        line += buf;
      }
      return line;
  }
  return line;
}

// Reads the whole file; a missing file reads as empty. False when it cannot be read.
bool ReadWhole(const std::string& path, std::string& text, bool* exists = nullptr) {
  text.clear();
  if (exists) *exists = false;
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) <= kMaxFileSize;
  char buf[4096];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
    ok = text.size() <= kMaxFileSize;  // the file may grow while we read it
  }
  close(fd);
  if (exists) *exists = ok;
  return ok;
}

// The folder that holds a path: "a/b" -> "a", "b" -> ".", "/b" -> "/".
std::string Parent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsWritableDir(const std::string& dir) {
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(dir.c_str(), W_OK | X_OK) == 0;
}

bool MakeDirs(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT || dir == "/" || dir == ".") return false;
  if (!MakeDirs(Parent(dir))) return false;
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// Serialises read-modify-write cycles of every file in a folder. The folder is locked rather
// than the file because the file is replaced by rename and may not exist yet.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir)
      : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Writes a temporary file beside the path, flushes it to disk and renames it over the path.
bool ReplaceFile(const std::string& path, const std::string& data, mode_t mode) {
  return WriteFileAtomic(path, data.data(), data.size(), static_cast<unsigned>(mode));
}

// The file a write lands in: a symbolic link is followed so that the link itself survives.
std::string WriteTarget(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) {
    return resolved;
  }
  return path;
}

// The line ending the file already uses, so that an edit does not mix styles.
std::string LineEnding(const std::string& text) {
  size_t nl = text.find('\n');
  return (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
}

// Returns the file text with the value line replaced, or added to its section, or added in a
// new section at the end; every other byte stays as it was.
std::string Edit(const std::string& text, const std::string& key, const std::string& name,
                 const std::string& line) {
  std::vector<Entry> entries = Parse(text);
  const std::string eol = LineEnding(text);
  const Entry* found = nullptr;
  const Entry* lastSection = nullptr;
  const Entry* insertAfter = nullptr;
  bool inKey = false;
  for (const Entry& e : entries) {
    if (e.kind == EntryKind::Section) {
      inKey = e.valid && SameName(e.name, key);
      if (inKey) lastSection = insertAfter = &e;
    } else if (inKey && e.kind == EntryKind::Value) {
      if (SameName(e.name, name)) found = &e;
      insertAfter = &e;
    }
  }
  if (found) {
    return text.substr(0, found->begin) + line + text.substr(found->contentEnd);
  }
  if (lastSection) {
    size_t at = insertAfter->end;
    std::string add = (at == insertAfter->contentEnd ? eol : "") + line + eol;
    return text.substr(0, at) + add + text.substr(at);
  }
  std::string out = text.empty() ? "REGEDIT4" + eol : text;
  if (out.back() != '\n') out += eol;
  if (out.size() < 2 * eol.size() || out.compare(out.size() - 2 * eol.size(), eol.size(), eol)) {
    out += eol;  // a blank line before the new section
  }
  return out + "[" + key + "]" + eol + line + eol;
}

}  // namespace

std::string DefaultRegistryPath() {
  const char* file = std::getenv("RV_REGISTRY_FILE");
  if (file && *file) return file;
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    base = xdg;  // a relative XDG_CONFIG_HOME is invalid and ignored
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : ".";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/velmora/registry.reg";
}

bool RegistryFile::KeyExists(const std::string& key) const {
  std::string text;
  if (!ReadWhole(path_, text)) return false;
  for (const Entry& e : Parse(text)) {
    if (e.kind == EntryKind::Section && e.valid && SameName(e.name, key)) return true;
  }
  return false;
}

bool RegistryFile::CanWrite() const {
  if (path_.empty()) return false;
  std::string target = WriteTarget(path_);
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    // The replacement is renamed in, so the folder must take new files too.
    return S_ISREG(st.st_mode) && access(target.c_str(), W_OK) == 0 &&
           IsWritableDir(Parent(target));
  }
  if (errno != ENOENT) return false;
  // A missing file is fine when the nearest existing folder above it lets us create the rest.
  std::string dir = Parent(target);
  while (stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || dir == "/" || dir == ".") return false;
    dir = Parent(dir);
  }
  return IsWritableDir(dir);
}

std::optional<RegValue> RegistryFile::Query(const std::string& key, const std::string& name) const {
  std::string text;
  if (!ReadWhole(path_, text)) return std::nullopt;
  const Entry* found = nullptr;  // a later line overrides an earlier one, as on import
  bool inKey = false;
  std::vector<Entry> entries = Parse(text);
  for (const Entry& e : entries) {
    if (e.kind == EntryKind::Section) inKey = e.valid && SameName(e.name, key);
    if (inKey && e.kind == EntryKind::Value && SameName(e.name, name)) found = &e;
  }
  if (!found) return std::nullopt;
  return DecodeData(found->data);
}

bool RegistryFile::Set(const std::string& key, const std::string& name, const RegValue& value) {
  if (key.empty() || !Writable(key) || !Writable(name)) return false;
  if (value.type == RegType::String && !Writable(value.str)) return false;
  if (!CanWrite()) return false;
  std::string target = WriteTarget(path_);
  std::string dir = Parent(target);
  if (!MakeDirs(dir)) return false;
  FolderLock lock(dir);
  if (!lock.Held()) return false;
  std::string text;
  bool exists = false;
  if (!ReadWhole(target, text, &exists)) return false;
  struct stat st;
  mode_t mode = (exists && stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  return ReplaceFile(target, Edit(text, key, name, FormatValue(name, value)), mode);
}

}  // namespace host
