// Game paths on the Linux file system: backslashes, case-insensitive names, sorted listings.
#pragma once

#include <string>
#include <vector>

namespace host {

// A game path ("SAVEGAME\\Quick Save*.*", ".\\MOVIES\\INTRO.AVX") as a file-system path: '\\'
// becomes '/', and each component that does not exist as written is matched ignoring ASCII case.
// For a file about to be created the leaf keeps an existing case variant, else its own spelling.
std::string ResolvePath(const std::string& gamePath);
bool FileReadable(const std::string& gamePath);
// The names in a folder that match a wildcard ('*', '?', "*.*" = every name), ignoring case,
// sorted by their upper-case form.
std::vector<std::string> ListWildcard(const std::string& gamePattern);
// Creates a file-system folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace host
