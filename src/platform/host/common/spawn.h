// Starting other programs: the only place that creates processes.
#pragma once

#include <string>

namespace host {

// Starts `program` (an absolute path, never looked up in PATH or the current directory) with no
// arguments, in `workDir`, in a session of its own and with none of our descriptors beyond the
// standard three. It is not waited for. False when it could not be started.
bool Spawn(const std::string& program, const std::string& workDir);

// True when `path` names a regular file (or a link to one).
bool FileExists(const std::string& path);

// The folder that holds the running program, without a trailing slash; empty when unknown.
std::string OwnDirectory();

}  // namespace host
