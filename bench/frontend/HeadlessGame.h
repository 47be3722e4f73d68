#pragma once
// The front-end benchmarks' start: the game registered and set up as the
// executable does, headless and silent, on the shipped content, error lines
// on stderr.

#include <cstdio>

#include "app/GameContent.h"
#include "app/HostSetup.h"
#include "app/Options.h"
#include "app/RegisterEngine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace benchfrontend {

inline void SetUpHeadlessGame() {
    wp::Log::AddSink([](const wp::LogLine& line) {
        if (line.level == wp::LogLevel::Error) std::fprintf(stderr, "error: %s\n", line.text.c_str());
    });
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
    app::RegisterEngine();
    app::RegisterGame();
    app::Options options;
    options.host = "none";
    app::SetUpGame(options);
    wp::Assets::SetContentRoot(WP_GAME_CONTENT);
}

}  // namespace benchfrontend
