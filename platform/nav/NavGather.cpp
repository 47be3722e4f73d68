#include "platform/nav/NavGather.h"

#include "platform/core/Scene.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/Terrain.h"

namespace wp {

NavHeightfield GroundFromTerrain(const Terrain& terrain) {
    NavHeightfield g;
    g.origin = terrain.Origin();
    g.sizeX = terrain.sizeX;
    g.sizeZ = terrain.sizeZ;
    g.resolution = terrain.resolution;
    g.heights = terrain.heights;
    g.heights.resize(size_t(g.resolution) * size_t(g.resolution), 0.0f);
    return g;
}

bool GatherNavInput(Scene& scene, NavBuildInput& input, NavSettings& settings, std::string& cachePath,
                    std::string& error) {
    input = {};
    if (NavSurface* surface = scene.FindComponent<NavSurface>()) {
        settings = surface->settings;
        cachePath = surface->cacheFile;
    }
    Terrain* terrain = scene.FindComponent<Terrain>();
    if (!terrain) {
        error = "the scene has no Terrain";
        return false;
    }
    if (terrain->resolution < 2) {
        error = "the Terrain on \"" + terrain->Object()->Name() + "\" has fewer than 2 vertices a side";
        return false;
    }
    input.ground = GroundFromTerrain(*terrain);
    return true;
}

}  // namespace wp
