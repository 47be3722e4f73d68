#pragma once
// Command-line options of the wildpaw executable.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;      // no window: stepped clock, no display needed
    bool log = false;           // print debug and error lines to the console
    bool checkContent = false;  // load every scene and template, report problems, exit
    uint64_t seed = 1;          // the one random source's seed
    int frames = -1;            // stop after this many frames (-1: run until closed)
    float seconds = -1;         // or after this much game time
    std::string profile;        // profile file; empty: the default location
    std::string screenshot;     // write a PNG of the last frame here
    std::string content = "content";
};

// Parses argv; on a bad option fills `error` and returns nothing.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace app
