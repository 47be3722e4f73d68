#include <cmath>
#include <map>
#include <string>

#include "platform/core/Random.h"
#include "tools/gamecontent/Interface.h"

namespace gamecontent {

namespace {

// The chain: plant-eaters near the start first, then the small meat-eaters,
// the big ones and the rarer items, each kind asked for in growing numbers.
struct Quest {
    const char* target;
    int count;
};
const Quest kChain[60] = {
    {"Rabbit", 3},     {"Heart", 1},      {"Rabbit", 5},    {"Deer", 2},        {"Star", 1},
    {"Deer", 4},       {"Boar", 2},       {"Rabbit", 8},    {"Heart", 2},       {"Boar", 4},
    {"Hyena", 1},      {"Zebra", 2},      {"Deer", 6},      {"Star", 2},        {"Hyena", 3},
    {"Zebra", 4},      {"Wolf", 1},       {"Diamond", 1},   {"Boar", 6},        {"Wolf", 3},
    {"Hyena", 5},      {"Zebra", 6},      {"Heart", 3},     {"Wolf", 5},        {"Crocodile", 1},
    {"Skull", 1},      {"Rabbit", 15},    {"Crocodile", 2}, {"Deer", 10},       {"Star", 3},
    {"Wolf", 7},       {"Elephant", 1},   {"Crocodile", 3}, {"Diamond", 2},     {"Zebra", 10},
    {"Lion", 1},       {"Hyena", 8},      {"Elephant", 2},  {"Skull", 2},       {"Lion", 2},
    {"Boar", 12},      {"Crocodile", 5},  {"Treasure Chest", 1}, {"Wolf", 10},  {"Elephant", 3},
    {"Lion", 3},       {"Diamond", 3},    {"Hyena", 12},    {"Crocodile", 7},   {"Skull", 3},
    {"Elephant", 5},   {"Lion", 5},       {"Treasure Chest", 2}, {"Wolf", 15},  {"Crocodile", 10},
    {"Elephant", 8},   {"Lion", 8},       {"Diamond", 5},   {"Treasure Chest", 3}, {"Lion", 12},
};

// The item templates by item name.
const std::map<std::string, const char*> kItems = {{"Diamond", "Diamond"}, {"Heart", "Heart"}, {"Skull", "Skull"},
                                                   {"Star", "Star"},       {"Treasure Chest", "TreasureChest"}};

std::string Icon(const std::string& target) {
    std::string file;
    for (char c : target)
        if (c != ' ') file += char(std::tolower(static_cast<unsigned char>(c)));
    return "pictures/icons/" + file + ".png";
}

float Round(float v) { return std::round(v * 100) / 100; }

constexpr uint64_t kItemSeed = 60;

}  // namespace

QuestContent MakeQuests(const Ground& ground, wp::vec2 start) {
    QuestContent out;
    out.items = {{"name", "Quest Items"}, {"children", Json::array()}};
    wp::Random rnd(kItemSeed);
    for (int q = 0; q < 60; ++q) {
        const Quest& quest = kChain[q];
        Json entry = {{"progressName", quest.target}, {"image", Icon(quest.target)}, {"count", quest.count}};
        auto item = kItems.find(quest.target);
        if (item != kItems.end()) {
            // The quest's own items, shown while it is active, lie further out the later the quest:
            // the first a short walk from the start, the last near the edge of the herds' land.
            std::string group = "Quest " + std::to_string(q);
            Json holder = {{"name", group}, {"active", false}, {"children", Json::array()}};
            Json positions = Json::array();
            float reach = 30 + 5.5f * float(q);
            float heading = rnd.Range(0.0f, 6.2831853f);
            for (int i = 0; i < quest.count; ++i) {
                wp::vec2 p = start;
                for (int attempt = 0; attempt < 400; ++attempt) {
                    float a = heading + rnd.Range(-0.6f, 0.6f);
                    float r = reach * rnd.Range(0.8f, 1.2f);
                    wp::vec2 c = start + wp::vec2(std::cos(a), std::sin(a)) * r;
                    if (ground.good(c.x, c.y)) {
                        p = c;
                        break;
                    }
                }
                float y = ground.height(p.x, p.y);
                // Each in a holder of its own, so every item has a path of its own.
                std::string spot = "Item " + std::to_string(i);
                Json thing = {{"name", quest.target},
                              {"template", std::string("templates/items/") + item->second},
                              {"position", {Round(p.x), Round(y), Round(p.y)}}};
                holder["children"].push_back({{"name", spot}, {"children", Json::array({thing})}});
                positions.push_back({Round(p.x), Round(y + 2), Round(p.y)});
                out.itemPaths.push_back("/Quest Items/" + group + "/" + spot + "/" + quest.target);
            }
            entry["questObject"] = "/Quest Items/" + group;
            entry["questPosition"] = positions;
            out.items["children"].push_back(holder);
        }
        out.quests.push_back(entry);
    }
    return out;
}

}  // namespace gamecontent
