#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace app {
namespace {

template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* Usage() {
    return "usage: wildpaw [--headless] [--frames N] [--seconds S] [--seed N] [--log]\n"
           "               [--profile PATH] [--screenshot PATH] [--content DIR] [--check-content]\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") o.headless = true;
        else if (arg == "--log") o.log = true;
        else if (arg == "--check-content") o.checkContent = true;
        else if (arg == "--seed" || arg == "--frames" || arg == "--seconds") {
            const char* v = value();
            if (!v) return std::nullopt;
            bool ok = arg == "--seed" ? ParseNumber(v, o.seed)
                      : arg == "--frames" ? ParseNumber(v, o.frames)
                                          : ParseNumber(v, o.seconds);
            if (!ok) {
                error = arg + ": expected a number, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--profile" || arg == "--screenshot" || arg == "--content") {
            const char* v = value();
            if (!v) return std::nullopt;
            (arg == "--profile" ? o.profile : arg == "--screenshot" ? o.screenshot : o.content) = v;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
