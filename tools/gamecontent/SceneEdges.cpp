#include "tools/gamecontent/SceneEdges.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Terrain.h"

namespace gamecontent {

namespace {

using Json = nlohmann::ordered_json;

constexpr float kThickness = 8;   // half of it lies over the land, half beyond
constexpr float kAboveEdge = 30;  // higher than any jump or camera over the edge
constexpr float kBelowGround = 10;
constexpr float kFence = 3;  // deeper than the camera's look-ahead in front of the player

float Whole(float v) {
    return std::round(v);
}

}  // namespace

Json BorderWalls(const wp::Terrain& terrain, float size) {
    const float half = size / 2;
    // The tallest ground along the four edges decides the top.
    float top = terrain.MinHeight();
    for (float t = -half; t <= half; t += 1) {
        for (float edge : {-half, half}) {
            top = std::max({top, terrain.HeightAt(edge, t), terrain.HeightAt(t, edge)});
        }
    }
    const float bottom = Whole(terrain.MinHeight() - kBelowGround);
    top = Whole(top + kAboveEdge);
    const float height = top - bottom, centreY = (top + bottom) / 2, length = size + 2 * kThickness;
    struct Side {
        const char* name;
        wp::vec2 outwards;
    };
    const Side sides[] = {{"North", {0, 1}}, {"South", {0, -1}}, {"East", {1, 0}}, {"West", {-1, 0}}};
    Json walls = Json::array();
    auto wall = [&](const Side& s, const char* suffix, const char* layer, float inner, float thickness,
                    bool nav) {
        const float middle = inner + thickness / 2;
        const float across = s.outwards.x != 0 ? thickness : length,
                    along = s.outwards.x != 0 ? length : thickness;
        Json box = {{"$type", "BoxCollider"}, {"size", Json::array({across, height, along})}};
        if (nav) box["navObstacle"] = true;
        walls.push_back({{"name", std::string("Border ") + s.name + suffix},
                         {"layer", layer},
                         {"position", Json::array({s.outwards.x * middle, centreY, s.outwards.y * middle})},
                         {"components", Json::array({box})}});
    };
    for (const Side& s : sides) {
        // The wall the camera and the navigation mesh see.
        wall(s, "", "Obstacle", half - kThickness / 2, kThickness, true);
        // Just inside it, a fence only the player's body meets (casts and
        // senses pass it): the point the orbit camera looks at, a step ahead
        // of the animal, never reaches into the wall.
        wall(s, " Fence", "Fence", half - kThickness / 2 - kFence, kFence, false);
    }
    return {{"name", "Border"}, {"children", walls}};
}

Json AdObject() {
    return {{"name", "AD"}, {"components", Json::array({{{"$type", "AD"}, {"isPlaying", true}}})}};
}

}  // namespace gamecontent
