/*
 * Resolves the cache file named in the scene and reports an unusable name as soon as the component
 * is enabled.
 */
#include "platform/nav/NavSurface.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace wp {

std::string NavSurface::CachePath(std::string& error) const {
    if (cacheFile.empty()) return "";
    std::string path = Assets::Resolve(cacheFile);
    if (path.empty())
        error = "NavSurface on \"" + Object()->Name() + "\": cacheFile \"" + cacheFile +
                "\" must be a path inside the content folder; the mesh is not cached";
    return path;
}

void NavSurface::OnEnable() {
    std::string error;
    // Called only for its error; an empty cacheFile sets none, so nothing is logged.
    CachePath(error);
    if (!error.empty()) Log::Error("nav: " + error);
}

}  // namespace wp
