#pragma once
// Keeping a damaged file out of the way without ever losing it.

#include <ctime>
#include <filesystem>

namespace wp {

// Renames `file` to "<file>.damaged-<YYYYMMDD-HHMMSS>" (UTC time `when`),
// adding "-2", "-3", ... if that name is taken; an existing file is never
// replaced. SQLite's side files ("-wal", "-shm", "-journal") move with it
// under the new name, so the kept copy can still be opened with its log.
// Returns the new path, or an empty path if the file could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::time_t when);

}  // namespace wp
