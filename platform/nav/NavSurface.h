#pragma once
// The scene's navigation settings, on any one object of the scene: how the
// mesh is built and where its cache file lives, as a path under the content
// folder beside the scene file (for example "scenes/game.navcache"; empty for
// no cache). A scene file can never name a file outside the content folder;
// code that keeps its cache elsewhere sets NavWorld::cachePath instead.

#include <string>

#include "platform/core/Component.h"
#include "platform/nav/NavSettings.h"

namespace wp {

class NavSurface : public Component {
    WP_COMPONENT(NavSurface)

    static void Describe(TypeBuilder<NavSurface>& t) {
        t.Field("settings", &NavSurface::settings).Field("cacheFile", &NavSurface::cacheFile);
        t.NoState();  // the mesh it builds follows from the scene
    }

    NavSettings settings;
    std::string cacheFile;

    // The cache file's path to open, "" for none; a cacheFile that leaves the
    // content folder gives "" and `error`.
    std::string CachePath(std::string& error) const;

protected:
    // Says at once (so the content check hears it) when cacheFile is not usable.
    void OnEnable() override;
};

}  // namespace wp
