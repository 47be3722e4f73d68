#include "tools/gamecontent/Landscape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Random.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainNoise.h"

namespace gamecontent {

namespace {

using Json = nlohmann::ordered_json;

constexpr float kWorld = 1280;
// The lake south-west of the start, past the dens: deep enough in the middle
// that it holds water whatever the hills do there.
const wp::vec2 kLake{-200, -230};
constexpr float kLakeRadius = 55, kLakeDepth = 60;
// Mountains over the last 90 metres, up to 80 high: foothills for the first
// 45, then a cliff of some 45 metres that rises more than two metres for
// every one across, steeper than anything walks or the navigation mesh
// takes, so walkers stop at its foot, well short of the border wall.
constexpr float kRimHeight = 80, kRimWidth = 90;

constexpr float kShoreCell = 6;       // pillars stand this far apart
constexpr float kFlatForRocks = 0.97f;  // the ground's normal's y under a boulder
constexpr float kDeepEnough = 0.6f;   // metres of water where the shore stops the player

float Round(float v, float step = 0.01f) { return std::round(v / step) * step; }
Json Vec(wp::vec3 v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// One kind of prop strewn over a disc.
struct Strewn {
    const char* group;
    const char* mesh;  // a prop mesh, or "acacia"
    wp::vec2 centre;
    float radius;
    int count;
    float minScale, maxScale;
    float startClear = 14;  // metres round the player's start kept free of them
};

// The savanna's acacia is the broadleaf tree spread wide and pressed low, in
// the dry season's olive.
constexpr float kAcaciaWide = 1.5f, kAcaciaTall = 0.8f;

// The landmarks. The forest's trees stand close enough that a path through
// it winds; the stone hills are big boulders; the savanna is open grass with
// a lone tree here and there; the meadow gets a few bushes, and bushes
// alone dot the land between.
const Strewn kStrewn[] = {
    {"Old Forest", "tree", {-270, 230}, 170, 520, 0.9f, 1.5f},
    {"Old Forest", "pine", {-270, 230}, 170, 420, 0.9f, 1.6f},
    {"Old Forest", "bush", {-270, 230}, 170, 200, 0.8f, 1.4f},
    {"Pine Slopes", "pine", {100, 470}, 160, 240, 0.8f, 1.5f},
    {"Stone Hills", "rock", {260, -260}, 130, 260, 1.0f, 4.0f},
    {"Stone Hills", "bush", {260, -260}, 130, 60, 0.7f, 1.2f},
    {"Savanna", "tree", {300, 160}, 220, 70, 1.0f, 1.6f},
    {"Savanna", "bush", {300, 160}, 220, 150, 0.7f, 1.3f},
    {"Lakeside", "tree", {-200, -230}, 110, 60, 0.9f, 1.4f},
    {"Lakeside", "bush", {-200, -230}, 110, 90, 0.7f, 1.3f},
    {"Meadow", "bush", {20, -30}, 90, 50, 0.7f, 1.2f},
    {"Meadow", "tree", {20, -30}, 90, 14, 0.9f, 1.3f},
    {"Wide Land", "bush", {0, 0}, 620, 220, 0.7f, 1.3f},
    // Last, so the groups above keep their places: flat-topped acacias over
    // the savanna, and lone trees out in the open between the landmarks.
    {"Savanna", "acacia", {300, 160}, 220, 60, 1.0f, 1.5f},
    // The meadow round the start keeps only its own few small trees: a big
    // crown beside the camera's line there would hide the animal at once.
    {"Wide Land", "tree", {0, 0}, 620, 160, 0.8f, 1.4f, 90},
};

// What blocks: a trunk for the walkers and the navigation mesh, and the
// crown for the camera (and a leaping animal), which the mesh ignores.
Json Colliders(const std::string& mesh) {
    if (mesh == "acacia") {
        // Its scale is wide and low, and a ball grows with the widest side: the
        // crown is a box, flattened with it, that the camera stays out of and
        // the animals pass under.
        return Json::array({{{"$type", "PropRenderer"}, {"mesh", "tree"}, {"color", {0.9, 0.85, 0.55, 1}}},
                            {{"$type", "CapsuleCollider"}, {"center", Vec({0, 1.5f, 0})}, {"radius", 0.3},
                             {"height", 3}, {"navObstacle", true}},
                            {{"$type", "BoxCollider"}, {"center", Vec({0, 4.1f, 0})}, {"size", {2.8, 2.8, 2.8}}}});
    }
    Json c = Json::array({{{"$type", "PropRenderer"}, {"mesh", mesh}}});
    if (mesh == "tree") {
        c.push_back({{"$type", "CapsuleCollider"}, {"center", Vec({0, 1.5f, 0})}, {"radius", 0.3}, {"height", 3},
                     {"navObstacle", true}});
        c.push_back({{"$type", "SphereCollider"}, {"center", Vec({0, 4.1f, 0})}, {"radius", 1.7}});
    } else if (mesh == "pine") {
        c.push_back({{"$type", "CapsuleCollider"}, {"center", Vec({0, 1.5f, 0})}, {"radius", 0.3}, {"height", 3},
                     {"navObstacle", true}});
        c.push_back({{"$type", "SphereCollider"}, {"center", Vec({0, 3.8f, 0})}, {"radius", 1.5}});
    } else if (mesh == "rock") {
        // The stone is 1.6 wide and 1.3 deep at scale 1, lifted a quarter.
        c.push_back({{"$type", "SphereCollider"}, {"center", Vec({0, 0.25f, 0})}, {"radius", 0.72},
                     {"navObstacle", true}});
    }
    return c;  // bushes are soft: walked through
}

}  // namespace

wp::vec2 LakeCentre() { return kLake; }

Json ShapeLand(wp::TerrainNoise& n) {
    n.basinCenter = {(kLake.x + kWorld / 2) / kWorld, (kLake.y + kWorld / 2) / kWorld};
    n.basinRadius = kLakeRadius;
    n.basinDepth = kLakeDepth;
    n.rimHeight = kRimHeight;
    n.rimWidth = kRimWidth;
    n.Generate();
    return {{"$type", "TerrainNoise"}, {"seed", n.seed}, {"resolution", n.resolution},
            {"basinDepth", n.basinDepth}, {"basinRadius", n.basinRadius},
            {"basinCenter", {n.basinCenter.x, n.basinCenter.y}}, {"rimHeight", n.rimHeight},
            {"rimWidth", n.rimWidth}};
}

Json DeepWater(const wp::Terrain& terrain, float size, float waterLevel) {
    Json pillars = Json::array();
    const float half = size / 2, reach = kShoreCell * 0.75f;
    for (float x = -half + kShoreCell / 2; x < half; x += kShoreCell) {
        for (float z = -half + kShoreCell / 2; z < half; z += kShoreCell) {
            // Neighbouring pillars overlap, so the deep water is closed without a gap.
            if (terrain.HeightAt(x, z) >= waterLevel - kDeepEnough) continue;
            pillars.push_back({{"name", "Deep Water"},
                               {"layer", "Fence"},
                               {"position", Vec({x, waterLevel, z})},
                               {"components", Json::array({{{"$type", "CapsuleCollider"},
                                                            {"radius", Round(reach)},
                                                            {"height", 40},
                                                            {"navObstacle", true}}})}});
        }
    }
    return {{"name", "Deep Water"}, {"children", pillars}};
}

Json AmbientSound() {
    // Ducked: it gives way to the fight music (whose source has `ducking`) and comes back as that fades.
    return {{"name", "Ambient"},
            {"components", Json::array({{{"$type", "AudioSource"}, {"clip", "sounds/music/ambient.wav"},
                                         {"volume", 0.45}, {"loop", true}, {"playOnEnable", true},
                                         {"ducked", true}}})}};
}

std::vector<Json> LandmarkProps(const PropGround& ground, wp::vec2 start, wp::Random& rnd) {
    std::vector<Json> groups;
    for (const Strewn& s : kStrewn) {
        std::string mesh = s.mesh;
        std::string name = std::string(s.group) + " " + mesh + (mesh == "bush" ? "es" : "s");
        Json group = {{"name", name}, {"children", Json::array()}};
        for (int i = 0; i < s.count; ++i) {
            wp::vec2 at = s.centre + rnd.InsideUnitCircle() * s.radius;
            // The start stays clear, so the first view is of the animal and its companions.
            if (glm::length(at - start) < s.startClear || !ground.good(at.x, at.y)) continue;
            // A boulder on a slope would leave the navigation mesh a hole whose rim cuts into the hill.
            if (mesh == "rock" && ground.upright(at.x, at.y) < kFlatForRocks) continue;
            float scale = Round(rnd.Range(s.minScale, s.maxScale));
            float wide = mesh == "acacia" ? Round(scale * kAcaciaWide) : scale;
            float tall = mesh == "acacia" ? Round(scale * kAcaciaTall) : scale;
            group["children"].push_back({{"name", s.mesh},
                                         {"layer", "Obstacle"},
                                         {"position", Vec({at.x, ground.height(at.x, at.y) - 0.1f, at.y})},
                                         {"rotation", {0, Round(rnd.Range(0.0f, 360.0f), 1), 0}},
                                         {"scale", {wide, tall, wide}},
                                         {"components", Colliders(s.mesh)}});
        }
        groups.push_back(group);
    }
    return groups;
}

}  // namespace gamecontent
