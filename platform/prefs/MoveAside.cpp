/*
 * Renames a file and its side files to a time-stamped name, passing over names already in use.
 * MoveAside looks for a free name and moves the main file; MoveSides then moves the side files
 * and, if one fails, tries to undo the moves made so far. RenameNoReplace carries out the renames,
 * and SyncFolder runs once the main file has moved.
 */
#include "platform/prefs/MoveAside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace wp {
namespace {

// Does not follow links, so a dangling link counts as existing. A path that cannot be examined,
// for lack of access for instance, counts as existing too, which errs towards leaving the name
// alone.
bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// rename() that fails instead of replacing an existing target.
// Returns 0, or an errno value.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot do it atomically; check first, as well as we can.
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A time of 0 gives "19700101-000000".
std::string TimeStamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Side names count as well, because SQLite would take a stray log beside the kept copy for its
// own.
bool Taken(const std::filesystem::path& target) {
    if (Exists(target)) return true;
    for (const char* side : kSideFileSuffixes)
        if (Exists(target.string() + side)) return true;
    return false;
}

// Moves the side files after the main file has gone to `target`; on a
// failure puts everything back if it can.
MoveAsideResult MoveSides(const std::filesystem::path& file, const std::filesystem::path& target,
                          const std::vector<std::string>& sides) {
    std::vector<std::string> moved;
    for (const std::string& side : sides) {
        const std::string from = file.string() + side;
        if (!Exists(from)) continue;
        const int error = RenameNoReplace(from, target.string() + side);
        if (error == 0) {
            moved.push_back(side);
            continue;
        }
        const std::string why = from + " could not be moved (" + std::generic_category().message(error) + ")";
        bool undone = true;
        // The rename stands before "&& undone" so that each side file is tried even after one
        // could not go back.
        for (auto s = moved.rbegin(); s != moved.rend(); ++s)
            undone = RenameNoReplace(target.string() + *s, file.string() + *s) == 0 && undone;
        // The main file returns only if all its side files did; otherwise it stays at target and
        // the result says so.
        undone = undone && RenameNoReplace(target, file) == 0;
        SyncFolder(file.parent_path());
        if (undone) return {{}, false, why};
        return {target, false, why + " and the files that had moved could not all be put back"};
    }
    SyncFolder(file.parent_path());
    return {target, true, {}};
}

}  // namespace

std::vector<std::string> SideFilesOf(const std::filesystem::path& file) {
    std::vector<std::string> present;
    for (const char* side : kSideFileSuffixes)
        if (Exists(file.string() + side)) present.emplace_back(side);
    return present;
}

void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder. Failures go
    // unreported.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

MoveAsideResult MoveAside(const std::filesystem::path& file, std::time_t when,
                          const std::vector<std::string>& sides) {
    const std::string base = file.string() + ".damaged-" + TimeStamp(when);
    for (int counter = 1; counter < 10000; ++counter) {
        std::filesystem::path target = counter == 1 ? base : base + "-" + std::to_string(counter);
        if (Taken(target)) continue;
        const int error = RenameNoReplace(file, target);
        if (error == EEXIST) continue;  // someone took the name just now
        // Any other error ends the search, with the file still under its old name.
        if (error != 0) return {{}, false, std::generic_category().message(error)};
        return MoveSides(file, target, sides);
    }
    return {{}, false, "every name for the kept copy is taken"};
}

}  // namespace wp
