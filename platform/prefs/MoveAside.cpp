#include "platform/prefs/MoveAside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace wp {
namespace {

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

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

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string TimeStamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

std::filesystem::path MoveAside(const std::filesystem::path& file, std::time_t when) {
    const std::string base = file.string() + ".damaged-" + TimeStamp(when);
    for (int counter = 1; counter < 10000; ++counter) {
        std::filesystem::path target = counter == 1 ? base : base + "-" + std::to_string(counter);
        bool taken = Exists(target);
        for (const char* side : kSideFiles) taken = taken || Exists(target.string() + side);
        if (taken) continue;

        int error = RenameNoReplace(file, target);
        if (error == EEXIST) continue;  // someone took the name just now
        if (error != 0) return {};
        for (const char* side : kSideFiles) {
            std::filesystem::path from = file.string() + side;
            if (Exists(from) && RenameNoReplace(from, target.string() + side) != 0) return {};
        }
        SyncFolder(file.parent_path());
        return target;
    }
    return {};
}

}  // namespace wp
