/*
 * Picks the first absolute data folder offered by the environment or the user database and appends
 * the profile's fixed location, with the working directory as last resort.
 */
#include "platform/prefs/ProfilePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace wp {
namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // No usable HOME (services, stripped environments): ask the user database.
    passwd entry{};
    passwd* found = nullptr;
    // Backs the strings in `entry`, so `pw_dir` must be copied into the returned path before this
    // goes away.
    std::string buffer(16384, '\0');
    // A user without an entry also returns 0, leaving `found` null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return ".";
}

}  // namespace

std::filesystem::path DefaultProfilePath() {
    std::filesystem::path dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        dataHome = xdg;
    else
        dataHome = HomeFolder() / ".local" / "share";
    return dataHome / "wildpaw" / "profile.db";
}

}  // namespace wp
