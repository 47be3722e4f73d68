#pragma once
// Command-line options of the wildpaw executable. The app's own options are
// read here; the window's (size, shadows, frames, ...) are passed on to the
// desktop front end, and anything else is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool log = false;           // print debug lines too (errors always print)
    bool checkContent = false;  // load every scene and template, report problems, exit
    bool help = false;
    uint64_t seed = 1;          // the one random source's seed
    std::string profile;        // profile file; empty: the default location
    std::string content = "content";
    std::string host = "desktop";  // host back end: desktop or none
    std::vector<std::string> desktopArgs;  // for wp::ParseDesktopArgs, argv[0] first
};

// Parses argv; on a bad option fills `error` and returns nothing.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace app
