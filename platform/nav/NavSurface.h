#pragma once
// The scene's navigation settings, on any one object of the scene: how the
// mesh is built and where its cache file lives (beside the scene file,
// for example "content/scenes/Game.navcache"; empty for no cache).

#include <string>

#include "platform/core/Component.h"
#include "platform/nav/NavSettings.h"

namespace wp {

class NavSurface : public Component {
    WP_COMPONENT(NavSurface)

    static void Describe(TypeBuilder<NavSurface>& t) {
        t.Field("settings", &NavSurface::settings).Field("cacheFile", &NavSurface::cacheFile);
    }

    NavSettings settings;
    std::string cacheFile;
};

}  // namespace wp
