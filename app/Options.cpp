#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <set>

namespace app {
namespace {

// The desktop front end's own options, with whether each takes a value.
const std::set<std::string>& DesktopFlags() {
    static const std::set<std::string> flags{"--headless", "--fullscreen", "--no-vsync", "--overlay", "--stats"};
    return flags;
}
const std::set<std::string>& DesktopValueOptions() {
    static const std::set<std::string> options{"--frames", "--seconds", "--screenshot", "--size",
                                               "--render-scale", "--shadows", "--fps"};
    return options;
}

}  // namespace

const char* Usage() {
    return "usage: wildpaw [options]\n"
           "  --headless            no window (also chosen when there is no display)\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time (headless: 10)\n"
           "  --screenshot PATH     write the last frame as a PNG\n"
           "  --size WxH            window size (1280x720)\n"
           "  --render-scale F      3D view size relative to the window, 0.1-1\n"
           "  --shadows on|off      the sun's shadows\n"
           "  --fullscreen          borderless full screen\n"
           "  --no-vsync            do not wait for the display\n"
           "  --fps N               frame cap\n"
           "  --overlay             show the frame-time overlay (F3 toggles it)\n"
           "  --stats               print frame statistics at the end\n"
           "  --seed N              seed of the game's random source (1)\n"
           "  --profile PATH        the saved profile (default: $XDG_DATA_HOME/wildpaw/profile.db)\n"
           "  --content DIR         the content folder (content)\n"
           "  --check-content       check every scene and template file and exit\n"
           "  --host desktop|none   the host of advertisements and publisher services (desktop)\n"
           "  --log                 print debug lines\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    o.desktopArgs.push_back(argc > 0 ? argv[0] : "wildpaw");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool takesValue = arg == "--seed" || arg == "--profile" || arg == "--content" || arg == "--host" ||
                          DesktopValueOptions().count(arg) > 0;
        if (takesValue && i + 1 >= argc) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        if (arg == "--log") o.log = true;
        else if (arg == "--check-content") o.checkContent = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--seed") {
            const char* v = argv[++i];
            const char* end = v + std::strlen(v);
            auto [ptr, ec] = std::from_chars(v, end, o.seed);
            if (ec != std::errc() || ptr != end) {
                error = "--seed: expected a whole number, got \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (arg == "--profile") o.profile = argv[++i];
        else if (arg == "--content") o.content = argv[++i];
        else if (arg == "--host") o.host = argv[++i];
        else if (DesktopFlags().count(arg)) o.desktopArgs.push_back(arg);
        else if (takesValue) {
            o.desktopArgs.push_back(arg);
            o.desktopArgs.push_back(argv[++i]);
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
