#pragma once
// Where the content folder is. `--content DIR` names it; without it the
// folder is looked for beside the executable, so the game starts from any
// working folder: in the build tree (build/<preset>/app/wildpaw next to the
// repository's content/), in an installed tree (<prefix>/bin/wildpaw with
// <prefix>/share/wildpaw/content), and last in the working folder.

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

}  // namespace app
