#include "tools/gamecontent/Regions.h"

#include <string>
#include <vector>

namespace gamecontent {

namespace {

using Json = nlohmann::ordered_json;

struct Count {
    const char* kind;  // the template under templates/creatures/
    int count;
};

struct Region {
    const char* name;
    wp::vec2 offset;  // from the start
    float poss;       // half side of its square
    std::vector<Count> animals;
};

// The meadow's square reaches 60 units from the start; the hyenas' dens lie
// about 120 away (their senses reach 20, their roaming 40); the lions at
// least 290.
const std::vector<Region> kRegions = {
    {"Meadow", {0, 0}, 60, {{"Rabbit", 24}, {"Deer", 6}}},
    {"Grassland East", {170, 0}, 70, {{"Rabbit", 8}, {"Boar", 8}, {"Deer", 6}, {"Zebra", 5}}},
    {"Grassland West", {-170, 0}, 70, {{"Rabbit", 8}, {"Boar", 8}, {"Deer", 6}, {"Zebra", 5}}},
    {"Grassland North", {0, 170}, 70, {{"Rabbit", 8}, {"Boar", 6}, {"Deer", 8}, {"Zebra", 5}}},
    {"Grassland South", {0, -170}, 70, {{"Rabbit", 8}, {"Boar", 6}, {"Deer", 8}, {"Zebra", 5}}},
    // Hyena dens between the grassland squares, 120 units out: packs of their own.
    {"Den North East", {85, 85}, 16, {{"Hyena", 3}}},
    {"Den North West", {-85, 85}, 16, {{"Hyena", 3}}},
    {"Den South East", {85, -85}, 16, {{"Hyena", 3}}},
    {"Den South West", {-85, -85}, 16, {{"Hyena", 3}}},
    // The far lands after their landmarks: the savanna's grazers and lions to
    // the north-east, the old forest's wolves to the north-west, the stone
    // hills' hyenas to the south-east, and the lake's crocodiles with the
    // animals that come down to drink to the south-west.
    {"Savanna", {260, 260}, 90, {{"Zebra", 12}, {"Elephant", 5}, {"Lion", 4}, {"Hyena", 4}}},
    {"Old Forest", {-260, 260}, 90, {{"Deer", 8}, {"Boar", 6}, {"Wolf", 12}}},
    {"Stone Hills", {260, -260}, 90, {{"Hyena", 10}, {"Wolf", 4}, {"Zebra", 6}, {"Elephant", 2}}},
    {"Lakeside", {-220, -200}, 90, {{"Crocodile", 14}, {"Deer", 6}, {"Zebra", 6}, {"Elephant", 3}}},
    // Below the mountains, the far edges of the land.
    {"Badlands North", {0, 460}, 80, {{"Elephant", 4}, {"Wolf", 5}, {"Lion", 6}, {"Crocodile", 2}}},
    {"Badlands South", {0, -440}, 80, {{"Elephant", 4}, {"Wolf", 5}, {"Lion", 6}, {"Crocodile", 2}}},
    {"Badlands East", {450, 0}, 80, {{"Elephant", 4}, {"Wolf", 5}, {"Lion", 6}, {"Crocodile", 2}}},
    {"Badlands West", {-470, 0}, 80, {{"Elephant", 4}, {"Wolf", 5}, {"Lion", 6}, {"Crocodile", 2}}},
};

}  // namespace

Json RegionSpawners(wp::vec2 start) {
    Json children = Json::array();
    for (const Region& r : kRegions) {
        Json animals = Json::array();
        for (const Count& c : r.animals)
            animals.push_back({{"template", {{"template", std::string("templates/creatures/") + c.kind}}},
                               {"count", c.count}});
        wp::vec2 centre = start + r.offset;
        children.push_back({{"name", std::string("Spawner ") + r.name},
                            {"components", Json::array({{{"$type", "EnemySpawner"},
                                                         {"poss", r.poss},
                                                         {"animals", animals},
                                                         {"centre", {centre.x, centre.y}},
                                                         {"region", r.name}}})}});
    }
    return {{"name", "Spawners"}, {"children", children}};
}

}  // namespace gamecontent
