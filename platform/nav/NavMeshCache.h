#pragma once
// The navigation mesh's cache file: the built tiles stored beside the scene,
// keyed by the hash of the geometry and settings they were built from. A file
// is used only when its key matches and its checksum and every tile check out.
//
// Layout (little-endian): "WPNAVMSH", u32 format, u32 tile count, u64 key,
// mesh layout (3 floats origin, 2 floats tile size, 2 ints max tiles / polygons),
// then per tile i32 x, i32 z, i32 byte count and the Detour tile bytes,
// and last a u64 checksum of everything before it.

#include <cstdint>
#include <string>

#include "platform/nav/NavMeshBuilder.h"

namespace wp {

enum class NavCacheResult { Loaded, Missing, Stale, Damaged };

// Writes atomically (a temporary file renamed over the old one). Returns false
// and sets `error` if the file cannot be written.
bool SaveNavCache(const std::string& path, uint64_t key, const NavMeshData& data, std::string& error);

// Loads `path` into `data` if its key is `key`. Otherwise `reason` says why
// not (missing, stale: built from other geometry or settings, damaged: what is wrong).
NavCacheResult LoadNavCache(const std::string& path, uint64_t key, NavMeshData& data, std::string& reason);

}  // namespace wp
