#pragma once
// Where the content folder is. `--content DIR` names it; without it the
// folder is looked for beside the executable, so the game starts from any
// working folder: in an installed tree (<prefix>/bin/wildpaw with
// <prefix>/share/wildpaw/content), in the build tree (build/<preset>/app/wildpaw
// next to the repository's content/), and last in the working folder.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The executable's own path (from /proc/self/exe, else argv[0] made absolute).
std::filesystem::path ExecutablePath(const char* argv0);

// The folders looked in, in order, for an executable at `executable`.
std::vector<std::filesystem::path> ContentCandidates(const std::filesystem::path& executable);

// The content folder to use: `given` when it names a folder, else the first
// candidate that is one. Empty, with one line in `error` naming --content,
// when there is none.
std::string FindContent(const std::string& given, const std::filesystem::path& executable, std::string& error);

// The user's cache folder for the game: $XDG_CACHE_HOME/wildpaw when that is
// an absolute path, else ~/.cache/wildpaw; "" without either. Not created here.
std::string UserCacheFolder();

}  // namespace app
