#pragma once
// A fuzz process's own content folder in the temporary folder, named after the
// process, removed when the process ends: by atexit at a normal end (time up,
// -runs), by the sanitizers' death callback on a crash or a leak report.
// Folders of the same kind left by processes that no longer run (killed with
// a signal, which leaves no time to clean) go when the next one starts.

#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace wpfuzz {

inline std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

inline void RemoveScratch() {
    std::error_code ec;
    if (!ScratchRoot().empty()) std::filesystem::remove_all(ScratchRoot(), ec);
}

// Sweeps the orphans, then makes "<temp>/<prefix><pid>" afresh and returns it.
inline std::filesystem::path MakeScratch(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(e.path(), ec);
    }
    fs::path root = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    ScratchRoot() = root;
    std::atexit(RemoveScratch);
    __sanitizer_set_death_callback(RemoveScratch);
    return root;
}

}  // namespace wpfuzz
