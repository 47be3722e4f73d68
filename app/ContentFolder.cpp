/*
 * Turns the executable's path into an ordered list of candidate folders and picks the first that
 * exists on disk. FindContent takes that path as an argument, so ExecutablePath has to run before
 * it. Nothing is kept between calls.
 */
#include "app/ContentFolder.h"

#include <cstdlib>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// With the error_code overload a missing or unreadable path counts as "not a folder" instead of
// throwing, so the search can go on.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    if (!argv0 || !*argv0) return {};
    fs::path p = fs::absolute(argv0, ec);
    return ec ? fs::path(argv0) : p;
}

std::vector<fs::path> ContentCandidates(const fs::path& executable) {
    std::vector<fs::path> out;
    if (!executable.empty()) {
        fs::path dir = executable.parent_path();
        // The install first: an installed game three folders below some other
        // content folder (a prefix inside a checkout) still plays its own.
        out.push_back((dir / ".." / "share" / "wildpaw" / "content").lexically_normal());  // <prefix>/bin/
        // For /r/build/dev/app/wildpaw, `dir` is /r/build/dev/app and three steps up give
        // /r/content; the ".." parts are folded as text, without reading the disk.
        out.push_back((dir / ".." / ".." / ".." / "content").lexically_normal());  // build/<preset>/app/
    }
    out.push_back("content");
    return out;
}

std::string FindContent(const std::string& given, const fs::path& executable, std::string& error) {
    // A named folder that fails ends the search here; the candidates are not tried in its place.
    if (!given.empty()) {
        if (IsFolder(given)) return given;
        error = "--content: \"" + given + "\" is not a folder";
        return "";
    }
    std::string looked;
    for (const fs::path& p : ContentCandidates(executable)) {
        if (IsFolder(p)) return p.string();
        looked += (looked.empty() ? "" : ", ") + p.string();
    }
    error = "no content folder found (looked in " + looked + "); name it with --content DIR";
    return "";
}

std::string UserCacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // An empty variable counts as unset.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "wildpaw").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".cache" / "wildpaw").string();
    return "";
}

}  // namespace app
