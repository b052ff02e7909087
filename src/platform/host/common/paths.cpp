// Case-insensitive resolution of game paths and sorted wildcard listings.
#include "platform/host/common/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace host {

namespace {

// ASCII letters only; every other byte is compared unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperCase(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat, so a symbolic link counts as present even when its target is missing.
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ReadFolder(const std::string& folder) {
  std::vector<std::string> names;
  // An empty folder means the current one; the bytewise sort fixes which case variant
  // MatchComponent takes first, e.g. "DATA" before "data".
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The component as it exists in the folder: exact first, else the first case variant in order.
std::string MatchComponent(const std::string& folder, const std::string& component) {
  std::string joined = folder.empty() ? component : folder + "/" + component;
  // An exact name is taken without listing the folder; with no match the component is returned as
  // given, so the path still builds and fails later where it is used.
  if (component == "." || component == ".." || Exists(joined)) return component;
  std::string wanted = UpperCase(component);
  for (const std::string& name : ReadFolder(folder))
    if (UpperCase(name) == wanted) return name;
  return component;
}

std::string ParentOf(const std::string& path, std::string* leaf) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *leaf = path;
    return std::string();
  }
  *leaf = path.substr(slash + 1);
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string ResolvePath(const std::string& gamePath) {
  std::string path = gamePath;
  std::replace(path.begin(), path.end(), '\\', '/');
  // A leading slash is kept; empty components from doubled or trailing slashes are skipped.
  std::string out(!path.empty() && path[0] == '/' ? 1 : 0, '/');
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string component = path.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty()) continue;
    // Each component is matched in the folder built so far, e.g. "Data\\Maps\\a.map" becomes
    // "data/MAPS/a.map" when those folders exist under those names.
    std::string matched = MatchComponent(out, component);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(matched);
  }
  return out;
}

bool MakeFolders(const std::string& path) {
  // Each prefix ending before a slash is created, then the whole path: "a/b/c" makes "a", "a/b"
  // and "a/b/c"; starting at 1 skips the root of an absolute path.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos < path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    // EEXIST is accepted even when the prefix is a file; the final stat refuses that case.
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileReadable(const std::string& gamePath) {
  return access(ResolvePath(gamePath).c_str(), R_OK) == 0;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative '*' matching with backtracking to the last star.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    // '?' matches any one character, and letters match ignoring case.
    if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // After a mismatch, the last star swallows one more name character and matching resumes just
      // after it.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  // Leftover stars and a trailing ".*" can match nothing, so "FOO.*" matches "foo".
  while (p < pattern.size() && (pattern[p] == '*' || (pattern[p] == '.' && p + 1 < pattern.size() &&
                                                      pattern[p + 1] == '*')))
    ++p;
  return p == pattern.size();
}

std::vector<std::string> ListWildcard(const std::string& gamePattern) {
  std::string pattern = gamePattern;
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  std::string leaf;
  // Only the folder part is resolved; the leaf stays the pattern, and the names returned carry no
  // folder.
  std::string folder = ParentOf(pattern, &leaf);
  std::string resolved = folder.empty() ? std::string() : ResolvePath(folder);
  std::vector<std::string> names;
  for (const std::string& name : ReadFolder(resolved))
    if (WildcardMatch(leaf, name)) names.push_back(name);
  // The sort ignores case and is stable, so names that differ only in case keep ReadFolder's
  // bytewise order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCase(a) < UpperCase(b);
  });
  return names;
}

}  // namespace host
