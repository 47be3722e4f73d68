#include "tools/gamecontent/GameContent.h"
#include "tools/gamecontent/GameSceneFrontEnd.h"
#include "tools/gamecontent/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainNoise.h"
#include "platform/view/AnimalModel.h"
#include "tools/gamecontent/Interface.h"
#include "tools/gamecontent/Landscape.h"
#include "tools/gamecontent/Minimap.h"
#include "tools/gamecontent/PauseOverlay.h"
#include "tools/gamecontent/Regions.h"
#include "tools/gamecontent/SceneEdges.h"

namespace gamecontent {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// ---- the tables ------------------------------------------------------------

struct Kind {
    const char* name;  // object and template name, the names table key
    const char* model;
    const char* controller;
    const char* type;  // Creature.Type
    const char* kind;  // Level.Kind
    int level;
    int health;
    int damage;
    float walkSpeed, runSpeed, walkRange, attackSpeed, attackRange, detection;
    const char* tag;
    std::vector<const char*> targets;
    const char* icon;  // minimap colour
};

const char* kSmall = "animators/quadruped_small.controller.json";
const char* kLarge = "animators/quadruped_large.controller.json";
const char* kPredator = "animators/predator.controller.json";

// Plant-eaters run from meat-eaters and companions (and the player, always);
// meat-eaters hunt plant-eaters and companions (and the player); companions
// hunt everything wild. Level and health rise with size.
const std::vector<Kind> kKinds = {
    {"Rabbit", "models/rabbit.json", kSmall, "Cowardly", "OtculSmall", 1, 30, 0, 1.2f, 5.0f, 25, 1, 1.0f, 14,
     "Herbivore", {"Predator", "Companion"}, "#9be37a"},
    {"Boar", "models/boar.json", kSmall, "Cowardly", "OtculSmall", 4, 90, 0, 1.5f, 6.5f, 30, 1, 1.6f, 16,
     "Herbivore", {"Predator", "Companion"}, "#9be37a"},
    {"Deer", "models/deer.json", kLarge, "Cowardly", "OtculBig", 3, 70, 0, 1.8f, 8.5f, 35, 1, 1.8f, 22,
     "Herbivore", {"Predator", "Companion"}, "#9be37a"},
    {"Zebra", "models/zebra.json", kLarge, "Cowardly", "OtculBig", 6, 140, 0, 1.8f, 8.5f, 35, 1, 2.0f, 20,
     "Herbivore", {"Predator", "Companion"}, "#9be37a"},
    {"Elephant", "models/elephant.json", kLarge, "Cowardly", "OtculBig", 12, 420, 0, 1.5f, 4.5f, 40, 1, 3.0f, 18,
     "Herbivore", {"Predator", "Companion"}, "#9be37a"},
    {"Hyena", "models/hyena.json", kPredator, "Hostile", "EtcilSmall", 5, 80, 8, 1.8f, 7.5f, 40, 1.2f, 1.8f, 20,
     "Predator", {"Herbivore", "Companion"}, "#e3674f"},
    {"Wolf", "models/wolf.json", kPredator, "Hostile", "EtcilSmall", 7, 100, 10, 2.0f, 8.0f, 45, 1.1f, 1.8f, 22,
     "Predator", {"Herbivore", "Companion"}, "#e3674f"},
    {"Crocodile", "models/crocodile.json", kPredator, "Hostile", "EtcilBig", 10, 200, 15, 1.0f, 4.0f, 25, 1.4f, 2.4f,
     16, "Predator", {"Herbivore", "Companion"}, "#e3674f"},
    {"Lion", "models/lion.json", kPredator, "Hostile", "EtcilBig", 12, 240, 18, 2.0f, 8.5f, 50, 1.3f, 2.4f, 25,
     "Predator", {"Herbivore", "Companion"}, "#e3674f"},
};

// The player's two lions, maneless and paler so they are not taken for wild
// ones. Their health and bite are the progression's to set; these are a fresh
// profile's.
const Kind kCompanion = {"Companion", "models/lioness.json", kPredator, "Companion", "EtcilBig", 1, 100, 10, 2.0f, 8.5f,
                         30, 1.0f, 2.4f, 20, "Companion", {"Herbivore", "Predator"}, ""};

// Chosen by CreatureTemplate from the creature's type. Each list is written into both the Creature
// and the Level component, so the two hold the same clips.
struct Sounds {
    std::vector<const char*> attack, chase, death;
};
const Sounds kPreySounds = {{"sounds/creature/bite1.wav", "sounds/creature/bite2.wav"},
                            {"sounds/creature/chase1.wav", "sounds/creature/chase2.wav"},
                            {"sounds/creature/death1.wav", "sounds/creature/death2.wav"}};
const Sounds kHunterSounds = {{"sounds/creature/bite1.wav", "sounds/creature/bite2.wav"},
                              {"sounds/creature/growl1.wav", "sounds/creature/growl2.wav"},
                              {"sounds/creature/death1.wav", "sounds/creature/death2.wav"}};

// The world: hills closed in by mountains, with a lake (Landscape.cpp).
constexpr float kWorldSize = 1280;
constexpr float kWaterLevel = 4;
const wp::vec2 kPlayerStart{20, -30};
// Seeds the one generator that places creatures and props. Another seed moves nearly everything in
// the scene; the player, companions and quest items stay, as they use fixed offsets.
constexpr uint64_t kPlacementSeed = 14;

// ---- helpers ---------------------------------------------------------------

float Round(float v, float step = 0.01f) { return std::round(v / step) * step; }
// Positions and sizes are kept to hundredths, so 1.234 becomes 1.23 before it is stored.
Json Vec(wp::vec3 v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
// Built with push_back so that the result is an array for a list of any length, including one or
// none.
Json Strings(const std::vector<const char*>& list) {
    Json a = Json::array();
    for (const char* s : list) a.push_back(s);
    return a;
}

// Indented, except that anything short enough stays on one line: one line per
// creature, prop or component keeps the files readable and their diffs small.
void Dump(const Json& v, int indent, std::string& out) {
    // The flat form is tried first at each level, and a value is split only when that form is too
    // long. The limit of 150 counts the value and its indent but not the key in front of it, so a
    // finished line can be somewhat longer. Plain values and empty containers stay flat at any
    // length, as there is nothing to split.
    std::string flat = v.dump();
    if (flat.size() + size_t(indent) <= 150 || !v.is_structured() || v.empty()) {
        out += flat;
        return;
    }
    bool object = v.is_object();
    out += object ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        out.append(size_t(indent + 1), ' ');
        // The key goes through a JSON string of its own, which adds the quotes and escapes what
        // needs escaping.
        if (object) out += Json(it.key()).dump() + ": ";
        Dump(*it, indent + 1, out);
        // JSON allows no comma after the last element: with three elements, i is 0, 1 and 2, and
        // only the first two pass i + 1 < 3.
        out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out.append(size_t(indent), ' ');
    out += object ? "}" : "]";
}

// Ordered JSON keeps keys in the order they were inserted, so the order in which the builders
// write them is the order in the file. Moving a key in a builder therefore changes the text even
// when the meaning stays the same.
std::string Text(const Json& doc) {
    std::string text;
    Dump(doc, 0, text);
    return text + "\n";
}

// Sizes of the drawn animal, for its body, agent and sensing volume.
struct Body {
    // In the model's own units, with halfWidth measured from the middle to one side; the
    // colliders, the agent and the heights of the child objects are worked out from these.
    float height, halfWidth, length;
};

// Fills `out` only when the model loads; on failure it is left as it was and the loader's message
// is in `error`. The model path is taken relative to contentRoot.
bool BodyOf(const std::string& contentRoot, const std::string& model, Body& out, std::string& error) {
    wp::AnimalDescription d;
    if (!wp::LoadAnimalDescription(contentRoot + "/" + model, d, error)) return false;
    out = {d.Height(), d.HalfWidth(), d.Length()};
    return true;
}

// ---- templates -------------------------------------------------------------

Json CreatureTemplate(const Kind& k, const Body& b) {
    // Only "Cowardly" animals get the prey sounds. Hostile ones and the companion share the
    // hunters' growls.
    const Sounds& s = std::string(k.type) == "Cowardly" ? kPreySounds : kHunterSounds;
    bool companion = std::string(k.type) == "Companion";
    // Keeps the agent between 0.2 and 1.0 whatever the model's width. It is apart from the body's
    // radius below, which may grow to 1.4.
    float agentRadius = std::clamp(b.halfWidth, 0.2f, 1.0f);
    // The body lies along the animal (z): as long as the animal, as thick as its trunk.
    float bodyRadius = std::clamp(std::max(b.halfWidth, b.height * 0.3f), 0.12f, 1.4f);
    // A capsule cannot be shorter than its own diameter. An animal 1.0 high, 0.2 in half width and
    // 0.5 long gets a radius of max(0.2, 0.3) = 0.3, and its length is raised from 0.5 to 0.6,
    // which makes the body a sphere.
    float bodyLength = std::max(b.length, 2 * bodyRadius);

    // A braced list becomes a JSON object when each of its elements is a pair that starts with a
    // string, and an array otherwise. That is why the fields are written as pairs, and why lists
    // of components are spelled out with Json::array.
    Json creature = {{"$type", "Creature"}, {"type", k.type}, {"level", k.level}, {"walkSpeed", k.walkSpeed},
                     {"runSpeed", k.runSpeed}, {"walkRange", k.walkRange}, {"attackRange", k.attackRange},
                     {"attackSpeed", k.attackSpeed}, {"chaseSounds", Strings(s.chase)},
                     {"attackSounds", Strings(s.attack)}, {"deathSounds", Strings(s.death)}};
    // Repeats much of the Creature component from the same table row. Health, damage, walk speed
    // and detection also go to other components below, so change a number in the table rather than
    // in one component.
    Json level = {{"$type", "Level"}, {"type", k.type}, {"kind", k.kind}, {"objeName", k.name},
                  {"level", k.level}, {"health", k.health}, {"damage", k.damage},
                  {"walkSpeed", k.walkSpeed}, {"runSpeed", k.runSpeed}, {"walkRange", k.walkRange},
                  {"attackSpeed", k.attackSpeed}, {"attackRange", k.attackRange}, {"detection", k.detection},
                  {"attackSounds", Strings(s.attack)}, {"chaseSounds", Strings(s.chase)},
                  {"deathSounds", Strings(s.death)}};
    // The capsule is centred at half the animal's height and laid along z by direction 2, so its
    // "height" is the animal's length. The agent's "height" is the real one. The agent starts at
    // walking speed.
    Json components = Json::array({
        creature,
        {{"$type", "CreatureHealther"}, {"health", k.health}},
        {{"$type", "Sinking"}, {"$enabled", false}},
        {{"$type", "NavAgent"}, {"speed", k.walkSpeed}, {"acceleration", 12}, {"angularSpeed", 300},
         {"radius", Round(agentRadius)}, {"height", Round(b.height)}},
        {{"$type", "CapsuleCollider"}, {"center", Vec({0, b.height * 0.5f, 0})}, {"radius", Round(bodyRadius)},
         {"height", Round(bodyLength)}, {"direction", 2}},
        {{"$type", "RigidBody"}, {"isKinematic", true}},
        {{"$type", "AudioSource"}, {"spatial", true}, {"minDistance", 4}, {"maxDistance", 90}},
        level,
    });
    // The drawn model and the senses are children of their own. The sensing sphere is a trigger on
    // the "Sensor" layer, apart from the solid capsule on the "Creature" layer, and its radius is
    // the row's detection distance, such as 14 for the rabbit.
    Json children = Json::array({
        {{"name", "Model"},
         {"components", Json::array({{{"$type", "Animator"}, {"controller", k.controller}},
                                     {{"$type", "AnimalRenderer"}, {"model", k.model}},
                                     {{"$type", "CreatureDamager"}, {"damage", k.damage}}})}},
        {{"name", "Senses"}, {"layer", "Sensor"}, {"position", Vec({0, b.height * 0.5f, 0})},
         {"components", Json::array({{{"$type", "SphereCollider"}, {"isTrigger", true}, {"radius", k.detection}},
                                     {{"$type", "CreatureDetection"}, {"targets", Strings(k.targets)}}})}},
    });
    // The companion's icon colour is empty in its row, so it gets no map icon. For the others the
    // icon floats 1 above the animal's top and faces up, towards a map seen from above.
    if (!companion)
        children.push_back({{"name", "Minimap Icon"}, {"layer", "Minimap"}, {"position", Vec({0, b.height + 1, 0})},
                            {"components", Json::array({{{"$type", "WorldSprite"}, {"color", k.icon}, {"size", {4, 4}},
                                                         {"faceUp", true}}})}});
    return {{"name", k.name}, {"tag", k.tag}, {"layer", "Creature"}, {"components", components}, {"children", children}};
}

// Takes the vectors in the order anchorMin, anchorMax, pivot, position, size. All five have the
// same type, so the compiler does not notice two that are swapped.
Json Rect(wp::vec2 anchorMin, wp::vec2 anchorMax, wp::vec2 pivot, wp::vec2 pos, wp::vec2 size) {
    return {{"$type", "UIRect"}, {"anchorMin", {anchorMin.x, anchorMin.y}}, {"anchorMax", {anchorMax.x, anchorMax.y}},
            {"pivot", {pivot.x, pivot.y}}, {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
}

// Writes no text of its own: the labels are empty until something fills them, and the health bar's
// component below holds the paths to its three.
Json Label(const char* name, Json rect, int size, const char* align, const char* color) {
    return {{"name", name},
            {"components", Json::array({rect, {{"$type", "Text"}, {"color", color}, {"fontSize", size},
                                               {"alignment", align}, {"wrap", false}}})}};
}

// 120 x 14 canvas units at 2 cm each: a bar 2.4 units wide, its name above, level to the left.
Json HealthBarTemplate() {
    Json fill = {{"name", "Fill"},
                 {"components", Json::array({Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-4, -4}),
                                             {{"$type", "Image"}, {"color", "#D9261CFF"}, {"type", "Filled"},
                                              {"fillMethod", "Horizontal"}}})}};
    Json children = Json::array({
        fill,
        Label("Health", Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), 10, "MiddleCenter", "#FFFFFFFF"),
        Label("Name", Rect({0, 1}, {1, 1}, {0.5f, 0}, {0, 2}, {40, 20}), 16, "MiddleCenter", "#FFFFFFFF"),
        Label("Level", Rect({0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {-4, 0}, {30, 18}), 14, "MiddleRight", "#FFD94AFF"),
    });
    Json bar = {{"$type", "EnergyBarFollowObject"},
                {"slider", "/Health Bar/Fill:Image"},
                {"nameText", "/Health Bar/Name:Text"},
                {"levelText", "/Health Bar/Level:Text"},
                {"healthText", "/Health Bar/Health:Text"},
                {"burnSpeed", 1.5},
                // 14 to 29 pixels high in a 720-pixel view, near the camera or far off.
                {"minScreenHeight", 0.02},
                {"maxScreenHeight", 0.04},
                {"keepApart", true}};
    return {{"name", "Health Bar"},
            {"layer", "UI"},
            {"scale", {0.02, 0.02, 0.02}},
            {"components", Json::array({Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 14}),
                                        {{"$type", "Image"}, {"color", "#141414D9"}}, bar})},
            {"children", children}};
}

Json BloodSplatTemplate() {
    // Saved inactive, and the effect has playOnEnable set, so switching the object on is what
    // starts the burst. The burst of 16 stays below the limit of 40 particles, and the longest
    // lifetime of 0.8 ends well before the timer's 3.
    return {{"name", "Blood Splat"},
            {"active", false},
            {"components",
             Json::array({
                 {{"$type", "ParticleEffect"}, {"duration", 0.1}, {"playOnEnable", true}, {"burst", 16}, {"rate", 0},
                  {"maxParticles", 40}, {"lifetime", {0.35, 0.8}}, {"startSpeed", {1.2, 2.8}}, {"coneAngle", 70},
                  {"radius", 0.1}, {"gravity", 0.9}, {"startSize", 0.13}, {"endSize", 0.03},
                  {"startColor", "#8C0A0AFF"}, {"endColor", "#4D000000"}},
                 {{"$type", "AudioSource"}, {"spatial", true}, {"minDistance", 3}, {"maxDistance", 60}},
                 {{"$type", "RandomHitSound"},
                  {"hitSounds", Strings({"sounds/creature/hit1.wav", "sounds/creature/hit2.wav",
                                         "sounds/creature/hit3.wav"})}},
                 // Freed for the pool after its burst has settled.
                 {{"$type", "DisableTimer"}, {"tm", 3}},
             })}};
}

// ---- the scene -------------------------------------------------------------

struct World {
    // Owns the terrain object, so `terrain` is valid as long as this World is and must not be
    // deleted through that pointer.
    wp::Scene scene;
    wp::Terrain* terrain = nullptr;
    // The generator's seed and resolution as a finished component, which TerrainObject puts into
    // the scene so that the land there matches the land measured here.
    Json noise;

    World() {
        wp::RegisterPhysicsComponents();
        wp::SceneObject* o = scene.CreateObject("Terrain");
        o->transform.SetPosition({-kWorldSize / 2, 0, -kWorldSize / 2});
        terrain = o->AddComponent<wp::Terrain>();
        terrain->sizeX = terrain->sizeZ = kWorldSize;
        noise = ShapeLand(*o->AddComponent<wp::TerrainNoise>());
    }
    float Height(float x, float z) const { return terrain->HeightAt(x, z); }
    bool GoodGround(float x, float z, float margin) const {
        if (std::abs(x) > kWorldSize / 2 - margin || std::abs(z) > kWorldSize / 2 - margin) return false;
        return Height(x, z) > kWaterLevel + 2.5f && terrain->NormalAt(x, z).y > 0.85f;
    }
};

// Puts the name first, then the extra keys in their given order, and the components last. A
// "components" key in `extra` would be overwritten.
Json SceneObject(const std::string& name, Json components, Json extra = Json::object()) {
    Json o = {{"name", name}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    o["components"] = std::move(components);
    return o;
}

Json TerrainObject(const World& w) {
    // The mesh is laid on the land by the build itself, wherever Recast's own
    // samples leave it more than the error off; Recast samples every 4 units,
    // as at 2 its detail took half of the first start's build for points the
    // build then replaces.
    Json nav = {{"cellSize", 1.0}, {"cellHeight", 0.25}, {"tileCells", 64}, {"agentRadius", 0.5},
                {"agentMaxSlope", 40}, {"detailSampleDistance", 4}, {"detailSampleMaxError", 0.25}};
    return SceneObject("Terrain",
                       Json::array({{{"$type", "Terrain"}, {"sizeX", kWorldSize}, {"sizeZ", kWorldSize},
                                     {"resolution", w.noise["resolution"]}},
                                    w.noise,
                                    {{"$type", "TerrainCollider"}},
                                    // The first start writes the mesh beside the scene, later starts load it.
                                    {{"$type", "NavSurface"}, {"settings", nav}, {"cacheFile", "scenes/game.navcache"}}}),
                       {{"layer", "Ground"}, {"position", Vec({-kWorldSize / 2, 0, -kWorldSize / 2})}});
}

// The player's lion from its template, wired to the touch-control kit: the
// death panel, the walk/run picture and the health bar. Its bite starts at a
// fresh profile's 10 until the progression writes it from the profile.
Json PlayerObject(const World& w) {
    wp::vec3 start(kPlayerStart.x, w.Height(kPlayerStart.x, kPlayerStart.y), kPlayerStart.y);
    Json controller = {{"$type", "CustomCharacterController"},
                       {"deathPanel", "/Touch Controls/Death Panel"},
                       {"runWalkImage", "/Touch Controls/Walk Run Button/Icon:Image"},
                       {"walkSprite", "pictures/ui/walk.png"},
                       {"runSprite", "pictures/ui/run.png"},
                       {"damage", 10},
                       {"aimHelp", true}};
    Json health = {{"$type", "PlayerHealther"},
                   {"healthSlider", "/Touch Controls/Health Bar/Fill:Image"},
                   {"healthText", "/Touch Controls/Health Bar/Text:Text"}};
    // The map is centred on the lion; a white mark, larger than the creatures', says so.
    Json mapIcon = {{"name", "Minimap Icon"}, {"layer", "Minimap"}, {"position", Vec({0, 2.5f, 0})},
                    {"components", Json::array({{{"$type", "WorldSprite"}, {"color", "#FFFFFF"}, {"size", {6, 6}},
                                                 {"faceUp", true}}})}};
    return {{"name", "Player"}, {"template", "templates/player/Player"}, {"position", Vec(start)},
            {"overrides", Json::array({controller, health})}, {"children", Json::array({LevelUpEffect(), mapIcon})}};
}

// The on-screen controls; the attack and walk/run buttons call the player.
Json TouchControls() {
    Json attack = {{"$object", "Attack Button"}, {"$type", "TouchButton"},
                   {"onPress", Json::array({{{"target", "/Player"}, {"operation", "Attack"}}})}};
    Json walkRun = {{"$object", "Walk Run Button"}, {"$type", "Button"},
                    {"onClick", Json::array({{{"target", "/Player"}, {"operation", "ChangeWalk"}}})}};
    Json overrides = Json::array({attack, walkRun});
    for (Json& o : DeathPanelOverrides()) overrides.push_back(o);
    return {{"name", "Touch Controls"}, {"template", "templates/player/TouchControls"}, {"overrides", overrides}};
}

// The orbit camera over the player: blocked by the land and by trunks and
// rocks, never below the water, and pinching (the wheel on the desktop) from
// the start, with the range the graphics settings give a 720-pixel screen.
Json CameraObject() {
    return SceneObject("Main Camera",
                       // Every layer but "Minimap": the map icons are for the map camera.
                       Json::array({{{"$type", "Camera"}, {"farClip", 700}, {"fogStart", 180},
                                     {"fogEnd", 650}, {"clearColor", "#8FBAEBFF"},
                                     {"cullingMask", ~int(wp::Layers::Bit(wp::Layers::Index("Minimap")))}},
                                    {{"$type", "AudioListener"}},
                                    {{"$type", "RpgCamera"},
                                     {"minPos", kWaterLevel + 1},
                                     {"collisionLayers", Json::array({"Ground", "Obstacle"})},
                                     // In front of a trunk, close to it, rather than past the animal's head.
                                     {"collisionBuffer", 0.3},
                                     {"groundLayers", Json::array({"Ground"})},
                                     // A trunk right behind the animal is seen through, not come in front of.
                                     {"nearestInFront", 2},
                                     {"minRange", 400},
                                     // A newcomer sees the whole animal, and may look much further out.
                                     {"distance", 9},
                                     {"maxDistance", 22},
                                     {"followBehind", true}}}),
                       {{"tag", "MainCamera"}, {"position", Vec({kPlayerStart.x, 20, kPlayerStart.y - 6})}});
}

// One of each quest item a short walk from the start, on the ground.
Json Items(const World& w) {
    struct Item {
        // The object's name, which GameController repeats in its quest paths. It may differ from
        // the template's file name, as "Treasure Chest" does from "TreasureChest".
        const char* name;
        const char* file;
        wp::vec2 offset;
    };
    const Item items[] = {{"Diamond", "Diamond", {9, 14}},  {"Heart", "Heart", {-12, 18}},
                          {"Skull", "Skull", {22, 4}},      {"Star", "Star", {-20, -6}},
                          {"Treasure Chest", "TreasureChest", {4, 30}}};
    Json group = {{"name", "Items"}, {"children", Json::array()}};
    for (const Item& i : items) {
        // The diamond's offset of 9, 14 puts it at 29, -16. Offsets are used as they stand,
        // without asking GoodGround, so check a new one against the land.
        wp::vec2 p = kPlayerStart + i.offset;
        group["children"].push_back({{"name", i.name}, {"template", std::string("templates/items/") + i.file},
                                     {"position", Vec({p.x, w.Height(p.x, p.y), p.y})}});
    }
    return group;
}

// The death manager's list of creatures is filled by the spawner's command.
Json GameController(const QuestContent& quests) {
    Json items = Json::array({"/Items/Diamond", "/Items/Heart", "/Items/Skull", "/Items/Star", "/Items/Treasure Chest"});
    for (const std::string& p : quests.itemPaths) items.push_back(p);
    Json components = Json::array({{{"$type", "DeathManager"},
                                     {"pooledSlider", "/World Canvas/Health Bar"},
                                     {"splatTemplate", {{"template", "templates/effects/BloodSplat"}}}},
                                    {{"$type", "EnemyLocalize"}, {"table", "names.json"}},
                                    // The quest items carry their names in the chosen language.
                                    {{"$type", "CollectLocalizer"}, {"questObjects", items}},
                                    {{"$type", "DamageManager"}, {"number", kDamageNumberPath}},
                                    // More lions join as the player grows: copies of the first companion.
                                    {{"$type", "LionCreate"}, {"lion", "/Companion"}},
                                    {{"$type", "AudioSource"}}});
    for (Json& c : ProgressionComponents(quests)) components.push_back(c);
    return SceneObject("GameController", components, {{"tag", "GameController"}});
}

Json Companions(const World& w) {
    Json list = Json::array();
    // Ahead of the lion on either side: the camera starts behind it, and a
    // lioness behind stood by the lens, cut by the screen's edge, her bar huge.
    const wp::vec2 offsets[2] = {{-3.5f, 3}, {3.5f, 3}};
    for (const wp::vec2& o : offsets) {
        wp::vec2 p = kPlayerStart + o;
        list.push_back({{"name", "Companion"}, {"template", "templates/creatures/Companion"},
                        {"position", Vec({p.x, w.Height(p.x, p.y), p.y})}});
    }
    return list;
}

// The creatures are not placed here: the region spawners at the end place
// them when `make game-content` runs `wildpaw-author spawn` on this scene.
Json GameScene(const World& w) {
    wp::Random rnd(kPlacementSeed);

    Json objects = Json::array();
    objects.push_back(TerrainObject(w));
    objects.push_back(BorderWalls(*w.terrain, kWorldSize));
    objects.push_back(AdObject());
    objects.push_back(AmbientSound());
    objects.push_back(SceneObject("Water", Json::array({{{"$type", "WaterPlane"}, {"sizeX", kWorldSize},
                                                         {"sizeZ", kWorldSize}}}),
                                  {{"position", Vec({0, kWaterLevel, 0})}}));
    objects.push_back(SceneObject("Directional Light", Json::array({{{"$type", "Light"}, {"shadows", "Soft"}}}),
                                  {{"rotation", {48, 35, 0}}}));
    objects.push_back(CameraObject());
    Json canvas = SceneObject("World Canvas", Json::array({{{"$type", "Canvas"}, {"renderMode", "WorldSpace"}}}),
                              {{"layer", "UI"}});
    canvas["children"] = Json::array(
        {{{"name", "Health Bar"}, {"template", "templates/hud/HealthBar"}, {"active", false}}, DamageNumber()});
    objects.push_back(canvas);
    objects.push_back(MinimapCamera());
    Ground ground{[&w](float x, float z) { return w.Height(x, z); },
                  [&w](float x, float z) { return w.GoodGround(x, z, 12); }};
    QuestContent quests = MakeQuests(ground, kPlayerStart);
    // Before the creatures: the companions take their bars from it as they come up.
    objects.push_back(GameController(quests));
    objects.push_back(TouchControls());
    objects.push_back(InterfaceCanvas());
    objects.push_back(PauseCanvas());
    objects.push_back(QuestMarker());
    objects.push_back(quests.items);
    objects.push_back(PlayerObject(w));
    objects.push_back(Items(w));
    for (Json& c : Companions(w)) objects.push_back(c);
    PropGround props{[&w](float x, float z) { return w.Height(x, z); },
                     [&w](float x, float z) { return w.GoodGround(x, z, 8); },
                     [&w](float x, float z) { return w.terrain->NormalAt(x, z).y; }};
    for (Json& g : LandmarkProps(props, kPlayerStart, rnd)) objects.push_back(g);
    objects.push_back(DeepWater(*w.terrain, kWorldSize, kWaterLevel));
    objects.push_back(RegionSpawners(kPlayerStart));
    return {{"buildIndex", 1}, {"objects", objects}};
}

}  // namespace

std::string ContentText(const nlohmann::ordered_json& doc) { return Text(doc); }

bool MakeGameContent(const std::string& contentRoot, std::vector<GeneratedFile>& out, std::string& error) {
    out.clear();
    for (const Kind* k : [] {
             std::vector<const Kind*> all;
             for (const Kind& kind : kKinds) all.push_back(&kind);
             all.push_back(&kCompanion);
             return all;
         }()) {
        Body body;
        if (!BodyOf(contentRoot, k->model, body, error)) return false;
        out.push_back({"templates/creatures/" + std::string(k->name) + ".json", Text(CreatureTemplate(*k, body))});
    }
    out.push_back({"templates/hud/HealthBar.json", Text(HealthBarTemplate())});
    out.push_back({"templates/effects/BloodSplat.json", Text(BloodSplatTemplate())});
    World world;
    Json game = GameScene(world);
    if (!AddGameFrontEnd(contentRoot, game, error)) return false;
    out.push_back({"scenes/game.json", Text(game)});
    return MakeMenuScene(contentRoot, out, error);
}

}  // namespace gamecontent
