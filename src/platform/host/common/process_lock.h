// Single-instance lock and other small process services shared by the backends.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// $RV_INSTANCE_LOCK, else $XDG_RUNTIME_DIR/Rook Vantell.lock, else /tmp/Rook Vantell-<uid>.lock.
std::string DefaultInstanceLockPath();
// Takes the named instance lock. False when another process holds it.
bool AcquireInstanceLock(const std::string& path);
void ReleaseInstanceLock();

// The C library's classic generator: 15-bit results, 0..32767.
void CrtSeed(uint32_t seed);
int CrtRand();

// A read of the environment (only the host layer may do this).
std::string Env(const char* name);

// CRC-32 (the zlib polynomial) of a byte range.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace host
