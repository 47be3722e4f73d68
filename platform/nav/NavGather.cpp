/*
 * Turns a scene into plain build input that no longer refers to its components. The NavSurface is
 * read first, then the Terrain, which is required, and last the colliders, each reduced to a box
 * or an upright cylinder. A failure can therefore come after settings and cachePath have already
 * been replaced.
 */
#include "platform/nav/NavGather.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"

namespace wp {

NavHeightfield GroundFromTerrain(const Terrain& terrain) {
    NavHeightfield g;
    g.origin = terrain.Origin();
    g.sizeX = terrain.sizeX;
    g.sizeZ = terrain.sizeZ;
    g.resolution = terrain.resolution;
    g.heights = terrain.heights;
    // Pads missing heights with 0 and drops surplus ones, so that Height stays in range for each
    // vertex.
    g.heights.resize(size_t(g.resolution) * size_t(g.resolution), 0.0f);
    return g;
}

bool GatherNavInput(Scene& scene, NavBuildInput& input, NavSettings& settings, std::string& cachePath,
                    std::string& error) {
    // Only the input is reset; without a NavSurface, settings and cachePath keep the caller's
    // values.
    input = {};
    if (NavSurface* surface = scene.FindComponent<NavSurface>()) {
        settings = surface->settings;
        std::string why;
        if (!surface->cacheFile.empty()) cachePath = surface->CachePath(why);
        if (!why.empty()) Log::Error("nav: " + why);
    }
    Terrain* terrain = scene.FindComponent<Terrain>();
    if (!terrain) {
        error = "the scene has no Terrain";
        return false;
    }
    // Two vertices make the single quad a grid needs, and the vertex spacing divides by resolution
    // - 1.
    if (terrain->resolution < 2) {
        error = "the Terrain on \"" + terrain->Object()->Name() + "\" has fewer than 2 vertices a side";
        return false;
    }
    input.ground = GroundFromTerrain(*terrain);
    // Static obstacles: colliders marked so, not triggers, not part of a body.
    for (SceneObject* o : scene.AllObjects()) {
        if (!o->ActiveInHierarchy()) continue;
        for (Collider* c : o->GetComponents<Collider>()) {
            if (!c->navObstacle || c->isTrigger || !c->Enabled() || c->AttachedRigidBody()) continue;
            ColliderWorldShape w = c->WorldShape();
            switch (w.kind) {
            case ColliderShape::Box: input.boxes.push_back({w.center, w.halfExtents, w.rotation}); break;
            case ColliderShape::Sphere:
                // The cylinder that encloses the sphere: centre height 3 and radius 1 give a base
                // at 2 and a height of 2.
                input.cylinders.push_back({w.center - vec3(0, w.radius, 0), w.radius, 2 * w.radius});
                break;
            case ColliderShape::Capsule: {
                vec3 axis = w.segmentB - w.segmentA;
                // Upright means the sideways lean is under 1% of the rise: for a rise of 2, a lean
                // of 0.01 passes and 0.05 does not. The tiny addend lets a capsule of zero length
                // pass as well.
                if (std::abs(axis.x) + std::abs(axis.z) < 0.01f * (std::abs(axis.y) + 1e-6f)) {
                    // The segment's ends may come in either order, and the round caps add a radius
                    // at each: ends at 1 and 2 with radius 0.5 span 0.5 to 2.5.
                    float lo = std::min(w.segmentA.y, w.segmentB.y) - w.radius;
                    float hi = std::max(w.segmentA.y, w.segmentB.y) + w.radius;
                    input.cylinders.push_back({vec3(w.center.x, lo, w.center.z), w.radius, hi - lo});
                } else {  // lying or tilted: its bounds
                    input.boxes.push_back({(w.boundsMin + w.boundsMax) * 0.5f, (w.boundsMax - w.boundsMin) * 0.5f,
                                           quat(1, 0, 0, 0)});
                }
                break;
            }
            case ColliderShape::Terrain: break;
            }
        }
    }
    return true;
}

}  // namespace wp
