// wildpaw: the game's executable. Until the game's scenes exist it runs the
// engine demo: headless (`--headless`, or when there is no display) it prints
// what happens; `--check-content` checks every scene and template file.

#include <cstdio>
#include <cstdlib>

#include "app/HeadlessDemo.h"
#include "app/Options.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/ProfilePath.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "wildpaw: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options->log) wp::Log::AddSink(wp::Log::ConsoleSink());
    else wp::Log::AddSink([](const wp::LogLine& line) {
        // Errors always reach the console; debug lines only with --log.
        if (line.level == wp::LogLevel::Error) std::fprintf(stderr, "error: %s\n", line.text.c_str());
    });

    wp::PrefsStore profile;
    profile.Open(options->profile.empty() ? wp::DefaultProfilePath() : std::filesystem::path(options->profile));

    wp::Scene scene(options->seed);
    float seconds = options->seconds > 0 ? options->seconds : 10.0f;
    if (options->frames > 0) seconds = float(options->frames) * 0.02f;
    app::RunHeadlessDemo(scene, profile, seconds, stdout);
    return EXIT_SUCCESS;
}
