#pragma once
// Keeping a damaged file out of the way without ever losing it.

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace wp {

// SQLite's side files of a database: its write-ahead log, the log's index and
// the rollback journal, each named "<file><suffix>".
inline constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

// The suffixes of the side files that exist beside `file` now.
std::vector<std::string> SideFilesOf(const std::filesystem::path& file);

struct MoveAsideResult {
    // Where the file went; empty when it is (again) where it was.
    std::filesystem::path target;
    // False when the file moved but a side file did not follow and could not
    // be put back: the two now lie apart (`problem` says where).
    bool complete = false;
    // What failed, for the error line; empty when everything moved.
    std::string problem;
};

// Renames `file` to "<file>.damaged-<YYYYMMDD-HHMMSS>" (UTC time `when`),
// adding "-2", "-3", ... if that name or one of its side names is taken; an
// existing file is never replaced. The side files named by `sides` (suffixes)
// that exist move with it under the new name, so the kept copy can still be
// opened with its log. If one of them cannot move, whatever moved is put back,
// so the file stays whole in one place.
MoveAsideResult MoveAside(const std::filesystem::path& file, std::time_t when,
                          const std::vector<std::string>& sides = {"-wal", "-shm", "-journal"});

// Makes the names in `folder` (renames, new files) survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace wp
