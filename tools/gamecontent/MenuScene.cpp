/*
 * Builds the start menu as one JSON scene and appends it to the output as scenes/menu.json.
 * MakeMenuScene loads the text table, generates a small hill to read ground heights from, places
 * the camera and animals on it, then assembles the canvas from helpers that each return a JSON
 * object. One Texts collector passes through the panel builders and gathers the labels' paths and
 * strings, so its results are complete only once the canvas is built. Objects refer to each other
 * by path strings such as "/Menu Canvas/Buttons/Play:Button", so renaming an object means changing
 * its paths as well. Nothing is appended until the checks have passed.
 */
#include "tools/gamecontent/MenuScene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/frontend/Localizer.h"
#include "game/frontend/TextTable.h"
#include "tools/gamecontent/GameSceneFrontEnd.h"
#include "platform/core/Scene.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainNoise.h"
#include "tools/gamecontent/Bindings.h"
#include "tools/gamecontent/Landscape.h"

namespace gamecontent {

namespace {

using Json = nlohmann::ordered_json;

// These two paths must match the names given to the root objects below, "Menu Canvas" in Canvas()
// and "Menu" in MakeMenuScene; the button calls and the key rows are built from them.
constexpr const char* kCanvas = "/Menu Canvas";
constexpr const char* kMenu = "/Menu";
constexpr float kLand = 240;  // the wanderers' hill, metres a side, centred on the origin
constexpr float kRoam = 18;   // radius of their circle

// The position in this list is the number a flag button passes to ChangeLanguage, and the code
// names both the button and its picture. MainMenu's flag list is built from the same array, so the
// two stay in step when the order changes.
const char* const kFlagCodes[] = {"en", "es", "ru", "pt", "ja", "zh", "hi", "de", "ko", "tr", "fr", "it"};

// Rounds to two decimals, halves away from zero: 3.14159 becomes 314.159, then 314, then 3.14.
// Heights written to the scene are therefore within about half a centimetre of the sampled ground.
float R2(float v) { return std::round(v * 100) / 100; }

// Both anchors are the same point, so `size` is the rectangle's own size and does not depend on
// the parent's. With anchor {0.5, 1} and position {0, -26} it sits 26 units below the middle of
// the parent's top edge.
Json Rect(std::array<float, 2> anchor, std::array<float, 2> pos, std::array<float, 2> size) {
    return {{"$type", "UIRect"}, {"anchorMin", anchor}, {"anchorMax", anchor}, {"anchoredPosition", pos},
            {"sizeDelta", size}};
}
// With the anchors on opposite corners, sizeDelta is added to the parent's size: zero fills the
// parent, and Button() below uses a negative width to leave room.
Json Stretch() {
    return {{"$type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}
// Leaves out the "children" key when there are none, so leaf objects carry no empty array.
Json Obj(const std::string& name, Json components, Json children = Json::array()) {
    Json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

// Writes the menu's texts: every label the Localizer fills is authored in English.
class Texts {
public:
    // Holds a reference, so the table has to outlive this object.
    explicit Texts(const game::TextTable& table) : table_(table) {}

    // A text object `name` under `parentPath` showing text `id`, recorded for the Localizer.
    Json Label(const std::string& parentPath, const std::string& name, const std::string& id, Json rect, int size,
               const char* align = "MiddleCenter", const char* color = "#FFFFFFFF") {
        auto it = table_.texts.find(id);
        if (it == table_.texts.end()) {
            // An unknown id does not stop the build: the object comes back without a Text
            // component and the id is kept for MakeMenuScene to report. When several are unknown,
            // the last one is kept.
            missing_ = id;
            return Obj(name, Json::array({rect}));
        }
        const std::string path = parentPath + "/" + name;
        // The path is put together from what the caller passes, not found in the scene, so
        // `parentPath` must be the place where the returned object really ends up. A wrong one
        // records a target that does not exist.
        objects_.push_back({{"txt", path + ":Text"}, {"strings", it->second}});
        // Takes the first string as the authored text, so an entry needs at least one. The label
        // is no raycast target, which leaves clicks to the plate behind it.
        return Obj(name, Json::array({rect, {{"$type", "Text"}, {"text", game::WithLineBreaks(it->second[0])},
                                             {"fontSize", size}, {"alignment", align}, {"color", color},
                                             {"raycastTarget", false}}}));
    }
    const Json& Objects() const { return objects_; }
    // Empty while every id asked for so far was found.
    const std::string& Missing() const { return missing_; }

private:
    const game::TextTable& table_;
    Json objects_ = Json::array();
    std::string missing_;
};

// A button: a coloured plate with a label, calling `onClick`.
// `tickRoom` keeps the label right of a tick mark at the button's left.
Json Button(Texts& t, const std::string& parentPath, const std::string& name, const std::string& textId, Json rect,
            const char* color, Json onClick, int fontSize = 26, float tickRoom = 0) {
    const std::string path = parentPath + "/" + name;
    // Narrowing by tickRoom and shifting by half of it moves only the left edge. With tickRoom 26
    // in a button 146 wide, the label is 120 wide and its centre moves 13 to the right, so it
    // covers 26 to 146.
    Json label = Stretch();
    label["sizeDelta"] = {-tickRoom, 0};
    label["anchoredPosition"] = {tickRoom / 2, 0};
    return Obj(name,
               Json::array({rect, {{"$type", "Image"}, {"color", color}}, {{"$type", "Button"}, {"onClick", onClick}}}),
               Json::array({t.Label(path, "Label", textId, label, fontSize, "MiddleCenter", "#1A140DFF")}));
}

// The twelve flags in a 4 x 3 grid, each choosing its language.
Json LanguagePanel(Texts& t, const std::string& parent) {
    const std::string path = parent + "/Language Panel";
    Json children = Json::array({t.Label(path, "Heading", "language", Rect({0.5f, 1}, {0, -26}, {300, 40}), 28)});
    // Only the picture the scene is authored with; MainMenu receives this image as its activeFlag,
    // by the name given here.
    children.push_back(Obj("Chosen Flag", Json::array({Rect({0.5f, 1}, {0, -82}, {90, 60}),
                                                       {{"$type", "Image"}, {"picture", "pictures/flags/zh.png"}}})));
    for (int i = 0; i < 12; ++i) {
        // Column is i % 4 and row is i / 4 in whole numbers, so the division has to happen before
        // the cast to float. Flag 5 is column 1, row 1: x = -111 + 74 = -37 and y = -150 - 56 =
        // -206. The columns run from -111 to 111, centred on the panel, with 8 units between flags
        // 66 wide.
        float x = -111 + float(i % 4) * 74, y = -150 - float(i / 4) * 56;
        children.push_back(Obj(std::string("Flag ") + kFlagCodes[i],
                               Json::array({Rect({0.5f, 1}, {x, y}, {66, 44}),
                                            {{"$type", "Image"}, {"picture", std::string("pictures/flags/") + kFlagCodes[i] + ".png"}},
                                            {{"$type", "Button"}, {"onClick", Json::array({CallInt(kMenu, "ChangeLanguage", i)})}}})));
    }
    // Anchored to the middle of the left edge: 320 wide around x = 190, it covers 30 to 350. The
    // settings panel mirrors this on the right.
    return Obj("Language Panel", Json::array({Rect({0, 0.5f}, {190, -40}, {320, 330}), {{"$type", "Image"}, {"color", "#0D141CB3"}}}),
               children);
}

// The tick positions: levels 0 and 1 on the upper row, 2 and 3 below.
// Wide enough for "Desactivadas" beside its tick on one line.
const std::array<std::array<float, 2>, 4> kLevelButtons = {{{-75, -100}, {75, -100}, {-75, -146}, {75, -146}}};
// The first place is the On button's and the second the Off button's, while those buttons pass 1
// and 0 to ChangeLight; the index here is not that argument.
const std::array<std::array<float, 2>, 2> kShadowButtons = {{{-75, -222}, {75, -222}}};
// The button centres are 150 apart across and 46 apart down, so this size leaves gaps of 4 and 6
// units. A larger button would need the positions above moved too.
constexpr float kChoiceWidth = 146, kChoiceHeight = 40;
constexpr float kTickLeft = 52;  // a tick sits left of its button's centre
constexpr float kTickRoom = 26;  // and the label right of it (Activées, Désactivées)

// `at` is the centre of the button the tick marks: for {-75, -146} the tick lands at {-127, -146}.
// It lies on top of the button's area, so it is no raycast target and the click still goes to the
// button.
Json Tick(const char* name, std::array<float, 2> at) {
    return Obj(name, Json::array({Rect({0.5f, 1}, {at[0] - kTickLeft, at[1]}, {26, 26}),
                                  {{"$type", "Image"}, {"picture", "pictures/ui/tick.png"}, {"raycastTarget", false}}}));
}

// `path` is the slider's full path: its last part becomes the object's name and the rest serves
// the references to its own children. "/Menu Canvas/Loading Panel/Loading Bar" gives an object
// named "Loading Bar" whose fill is ".../Loading Bar/Fill:UIRect". A slider that is not
// interactable gets no handle, which makes it a plain progress bar.
Json Slider(const std::string& path, Json rect, const char* fill, Json onValueChanged, bool interactable, float value) {
    Json slider = {{"$type", "Slider"}, {"value", value}, {"fillRect", path + "/Fill:UIRect"},
                   {"interactable", interactable}, {"onValueChanged", onValueChanged}};
    // Written only when the Handle child is made below; otherwise the reference would name an
    // object that is not there.
    if (interactable) slider["handleRect"] = path + "/Handle:UIRect";
    Json children = Json::array({Obj("Fill", Json::array({Stretch(), {{"$type", "Image"}, {"color", fill}, {"raycastTarget", false}}}))});
    if (interactable)
        children.push_back(Obj("Handle", Json::array({Rect({0, 0.5f}, {0, 0}, {22, 34}),
                                                      {{"$type", "Image"}, {"color", "#F2EFE6FF"}, {"raycastTarget", false}}})));
    return Obj(path.substr(path.rfind('/') + 1), Json::array({rect, {{"$type", "Image"}, {"color", "#00000099"}}, slider}),
               children);
}

// The panel object itself carries the ResolutionSetter, which is why the level and shadow buttons
// call their own panel's path.
Json SettingsPanel(Texts& t, const std::string& parent) {
    const std::string path = parent + "/Settings Panel";
    Json children = Json::array({t.Label(path, "Heading", "settings", Rect({0.5f, 1}, {0, -26}, {300, 40}), 28),
                                 t.Label(path, "Graphics", "graphics", Rect({0.5f, 1}, {0, -64}, {300, 30}), 22)});
    // The order fixes three things at once: the button's place in kLevelButtons, the number passed
    // to ChangeResolution, and the entry in "poses". Level 2 is "high" in all of them.
    const char* levels[] = {"low", "medium", "high", "ultra"};
    for (int i = 0; i < 4; ++i)
        children.push_back(Button(t, path, std::string("Level ") + std::to_string(i), levels[i],
                                  Rect({0.5f, 1}, kLevelButtons[size_t(i)], {kChoiceWidth, kChoiceHeight}), "#E8C27AFF",
                                  Json::array({CallInt(path, "ChangeResolution", i)}), 18, kTickRoom));
    children.push_back(t.Label(path, "Shadows", "shadows", Rect({0.5f, 1}, {0, -186}, {300, 30}), 22));
    children.push_back(Button(t, path, "Shadows On", "on", Rect({0.5f, 1}, kShadowButtons[0], {kChoiceWidth, kChoiceHeight}), "#E8C27AFF",
                              Json::array({CallInt(path, "ChangeLight", 1)}), 18, kTickRoom));
    children.push_back(Button(t, path, "Shadows Off", "off", Rect({0.5f, 1}, kShadowButtons[1], {kChoiceWidth, kChoiceHeight}), "#E8C27AFF",
                              Json::array({CallInt(path, "ChangeLight", 0)}), 18, kTickRoom));
    children.push_back(t.Label(path, "Volume", "volume", Rect({0.5f, 1}, {0, -262}, {300, 30}), 22));
    // Unlike the buttons above, the volume calls the menu object and not this panel. The slider is
    // authored at 1, and MainMenu also refers to it by path.
    children.push_back(Slider(path + "/Volume Slider", Rect({0.5f, 1}, {0, -298}, {240, 18}), "#E8C27AFF",
                              Json::array({{{"target", kMenu}, {"operation", "SetSound"}, {"argument", "EventValue"}}}), true, 1));
    // The ticks are authored on "high" and on shadows On.
    children.push_back(Tick("Resolution Tick", kLevelButtons[2]));
    children.push_back(Tick("Shadow Tick", kShadowButtons[0]));

    // These must use the same offset as Tick(), or a tick would jump sideways from its authored
    // place when moved. Level 0 at {-75, -100} gives {-127, -100} and level 1 at {75, -100} gives
    // {23, -100}.
    Json poses = Json::array(), lightPoses = Json::array();
    for (const auto& b : kLevelButtons) poses.push_back({b[0] - kTickLeft, b[1]});
    for (const auto& b : kShadowButtons) lightPoses.push_back({b[0] - kTickLeft, b[1]});
    // The menu shows the window at whatever size it has: no fixed size, no camera to tune.
    Json resolution = {{"$type", "ResolutionSetter"}, {"tickRes", path + "/Resolution Tick:UIRect"}, {"poses", poses},
                       {"tickLight", path + "/Shadow Tick:UIRect"}, {"lightPoses", lightPoses}};
    return Obj("Settings Panel",
               Json::array({Rect({1, 0.5f}, {-190, -40}, {320, 340}), {{"$type", "Image"}, {"color", "#0D141CB3"}}, resolution}),
               children);
}

// The gift button and the publisher's services (their texts are the
// publisher's own, in Chinese in every language), on a panel that slides in
// from the right over the settings' place; it starts closed, off the screen.
// The panel has no backdrop of its own: the host hides the services it does
// not offer (on the desktop, without a settings file, all of them), and an
// empty dark box under the gift would look broken. The gift comes first, so
// it sits under the More button whatever the host offers.
Json ServicePanel(Texts& t, const std::string& parent) {
    // This panel hangs directly under the canvas, beside "Buttons" and not inside it, so paths to
    // its children have no "/Buttons" part.
    const std::string path = parent + "/Service Panel";
    // The label is a plain literal that bypasses Texts::Label, so the Localizer gets no record of
    // it. The Button has no onClick here; the component named by `component` sits on the same
    // object.
    auto service = [&](const char* name, const char* label, const char* component, float y) {
        return Obj(name, Json::array({Rect({0.5f, 1}, {0, y}, {240, 46}), {{"$type", "Image"}, {"color", "#8CBFE6FF"}},
                                      {{"$type", "Button"}}, {{"$type", component}}}),
                   Json::array({Obj("Label", Json::array({Stretch(), {{"$type", "Text"}, {"text", label}, {"fontSize", 22},
                                                                     {"alignment", "MiddleCenter"}, {"color", "#0D141FFF"},
                                                                     {"raycastTarget", false}}}))}));
    };
    // Room for a long mail address on three lines.
    Json mailLine = Obj("Line", Json::array({Stretch(), {{"$type", "Text"}, {"text", "客服邮箱："}, {"fontSize", 15},
                                                         {"alignment", "MiddleCenter"}, {"raycastTarget", false}}}));
    Json children = Json::array({
        Button(t, path, "Gift", "gift", Rect({0.5f, 1}, {0, -32}, {280, 52}), "#F2B33DFF",
               Json::array({Call(kMenu, "SceneAD")}), 22),
        Obj("Email", Json::array({Rect({0.5f, 1}, {0, -100}, {280, 70}), {{"$type", "Image"}, {"color", "#0D141CE6"},
                                                                         {"raycastTarget", false}},
                                  {{"$type", "EmailManager"}, {"EmailNum", path + "/Email/Line:Text"}}}),
            Json::array({mailLine})),
        service("More Games", "更多精彩", "MoreGameManager", -162),
        service("Policy", "隐私政策", "PolicyManager", -218),
        service("Zhuxiao", "注销账号", "ZhuxiaoManager", -274),
    });
    // Positions are measured from the canvas's right edge to the panel's centre. The panel is 300
    // wide, so at 180 it lies 30 to 330 past the edge, out of sight, and at -170 it lies 20 to 320
    // inside it. The rect below starts at the same 180 as closePos; change the two together.
    Json tween = {{"$type", "HudTween"}, {"mainmenu", true}, {"closePos", {180, 0}}, {"openPos", {-170, 0}}};
    return Obj("Service Panel", Json::array({Rect({1, 0.5f}, {180, 0}, {300, 320}), tween}), children);
}

// The bar has no handler and no handle and starts empty. MainMenu receives both the panel and the
// bar by path, so their names have to stay as MakeMenuScene spells them.
Json LoadingPanel(Texts& t, const std::string& parent) {
    const std::string path = parent + "/Loading Panel";
    Json o = Obj("Loading Panel", Json::array({Stretch(), {{"$type", "Image"}, {"color", "#0A0D12F2"}}}),
                 Json::array({t.Label(path, "Loading", "loading", Rect({0.5f, 0.5f}, {0, 40}, {600, 60}), 40),
                              Slider(path + "/Loading Bar", Rect({0.5f, 0.5f}, {0, -20}, {560, 22}), "#F2B33DFF",
                                     Json::array(), false, 0),
                              t.Label(path, "Tip", "tip", Rect({0.5f, 0.5f}, {0, -100}, {900, 80}), 24)}));
    // Authored inactive, since its rect stretches over the whole canvas and would otherwise cover
    // the menu from the start.
    o["active"] = false;
    return o;
}

// The menu on the keyboard and the controller, in rows as the screen shows
// them; Play is selected first, so Return (or A) starts at once.
Json MenuKeys() {
    const std::string buttons = std::string(kCanvas) + "/Buttons";
    const std::string language = buttons + "/Language Panel/Flag ";
    const std::string settings = buttons + "/Settings Panel/";
    const std::string service = std::string(kCanvas) + "/Service Panel/";
    Json rows = Json::array({Json::array({buttons + "/More:Button"})});
    // The sliding panel's buttons, reachable only while it is open (and each only while the host offers it).
    for (const char* b : {"Gift", "More Games", "Policy", "Zhuxiao"}) rows.push_back({service + b + ":Button"});
    // Four codes to a row, the same split as the grid in LanguagePanel: row 1 takes indices 4 to
    // 7, "ja" to "de". If the grid's width changes, this has to change with it.
    for (int r = 0; r < 3; ++r) {
        Json flags = Json::array();
        for (int i = 4 * r; i < 4 * r + 4; ++i) flags.push_back(language + kFlagCodes[i] + ":Button");
        rows.push_back(flags);
    }
    // Two strings in braces become a JSON array here; nlohmann reads a brace list as an object
    // only when each element is itself a pair that starts with a string.
    rows.push_back({settings + "Level 0:Button", settings + "Level 1:Button"});
    rows.push_back({settings + "Level 2:Button", settings + "Level 3:Button"});
    rows.push_back({settings + "Shadows On:Button", settings + "Shadows Off:Button"});
    rows.push_back({settings + "Volume Slider:Slider"});
    // Play has to stay the last row, because the starting row below is counted from the end: one
    // row for More, four services, three of flags, two of levels, then shadows, volume and Play
    // make 13, so "row" is 12.
    rows.push_back({buttons + "/Play:Button"});
    Json list = Json::array();
    for (Json& r : rows) list.push_back({{"items", r}});
    return {{"$type", "MenuKeys"}, {"rows", list}, {"row", int(rows.size()) - 1}};
}

// The "Buttons" group holds Play, More and the language and settings panels, so they can be
// addressed as one object; MainMenu gets it as "apkbtns". The titles, the service panel and the
// loading panel stay outside it.
Json Canvas(Texts& t) {
    const std::string buttons = std::string(kCanvas) + "/Buttons";
    Json group = Obj("Buttons", Json::array({Stretch()}),
                     Json::array({Button(t, buttons, "Play", "play", Rect({0.5f, 0}, {0, 110}, {320, 84}), "#F2B33DFF",
                                         Json::array({Call(kMenu, "StartGame")}), 40),
                                  Button(t, buttons, "More", "more", Rect({1, 1}, {-100, -50}, {170, 52}), "#8CBFE6FF",
                                         Json::array({Call(kMenu, "OpenHudTween")}), 24),
                                  LanguagePanel(t, buttons), SettingsPanel(t, buttons)}));
    // Dark on the pale sky.
    Json children = Json::array({t.Label(kCanvas, "Title", "title", Rect({0.5f, 1}, {0, -72}, {1000, 100}), 76, "MiddleCenter",
                                         "#2B1D0EFF"),
                                 t.Label(kCanvas, "Tagline", "tagline", Rect({0.5f, 1}, {0, -140}, {1000, 40}), 28, "MiddleCenter",
                                         "#3A3024FF"),
                                 group, ServicePanel(t, kCanvas), LoadingPanel(t, kCanvas)});
    return Obj("Menu Canvas",
               Json::array({{{"$type", "Canvas"}, {"referenceResolution", {1280, 720}}}, Stretch()}), children);
}

// The wanderers' land: a gentle hill, built here as the scene builds it, so
// every animal and the camera stand on the ground.
struct Land {
    // Keeps the terrain object that `terrain` points to; Height() depends on both, so the Land has
    // to live until the last height is read.
    wp::Scene scene;
    wp::Terrain* terrain = nullptr;
    Json components;

    Land() {
        wp::RegisterPhysicsComponents();
        wp::SceneObject* o = scene.CreateObject("Terrain");
        // The position is the terrain's corner, not its centre: half the side back on x and z
        // makes it cover -120 to 120. World() writes the same offset into the scene.
        o->transform.SetPosition({-kLand / 2, 0, -kLand / 2});
        terrain = o->AddComponent<wp::Terrain>();
        terrain->sizeX = terrain->sizeZ = kLand;
        wp::TerrainNoise* n = o->AddComponent<wp::TerrainNoise>();
        n->seed = 7;
        n->resolution = terrain->resolution = 97;
        n->baseHeight = 6;
        n->hillHeight = 9;
        n->hillScale = 140;
        n->detailHeight = 1.2f;
        n->detailScale = 24;
        n->basinDepth = 0;
        // Has to come after all the numbers above and before the first Height() call, which reads
        // the generated shape.
        n->Generate();
        // A tile is 64 cells of 0.5, so 32 a side, and the land of 240 needs eight tiles each way.
        // The agent's radius is exactly one cell.
        Json nav = {{"cellSize", 0.5}, {"cellHeight", 0.2}, {"tileCells", 64}, {"agentRadius", 0.5},
                    {"agentMaxSlope", 40}, {"detailSampleDistance", 3}, {"detailSampleMaxError", 0.25}};
        // Written from the fields just used, so the land in the scene file has the shape the
        // heights were read from. basinDepth is the exception: it is a literal 0 both here and
        // above, and the two must change together.
        components = Json::array({{{"$type", "Terrain"}, {"sizeX", kLand}, {"sizeZ", kLand}, {"resolution", n->resolution}},
                                  {{"$type", "TerrainNoise"}, {"seed", n->seed}, {"resolution", n->resolution},
                                   {"baseHeight", n->baseHeight}, {"hillHeight", n->hillHeight}, {"hillScale", n->hillScale},
                                   {"detailHeight", n->detailHeight}, {"detailScale", n->detailScale}, {"basinDepth", 0}},
                                  {{"$type", "TerrainCollider"}},
                                  // Read back at every visit: building it again used the builder's
                                  // threads, whose blocks land in the heap in a different order each
                                  // time and leave resident memory a megabyte higher or lower.
                                  {{"$type", "NavSurface"}, {"settings", nav}, {"cacheFile", "scenes/menu.navcache"}}});
    }
    float Height(float x, float z) const { return terrain->HeightAt(x, z); }
};

Json Vec3(float x, float y, float z) { return Json::array({R2(x), R2(y), R2(z)}); }

Json World(const Land& land) {
    // Ground height at the centre of the animals' circle. The camera's height is taken from it
    // too, not from the ground below the camera, which stands at z = -21, 3 outside the circle's
    // radius of 18.
    const float h = land.Height(0, 0);
    Json objects = Json::array();
    objects.push_back({{"name", "Terrain"}, {"layer", "Ground"}, {"position", Vec3(-kLand / 2, 0, -kLand / 2)},
                       {"components", land.components}});
    objects.push_back({{"name", "Directional Light"}, {"rotation", {42, 150, 0}},
                       {"components", Json::array({{{"$type", "Light"}, {"shadows", "Soft"}}})}});
    // Low over the grass, the herd in the middle distance between the two panels.
    objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Vec3(0, h + 3.2f, -21)},
                       {"rotation", {5, 0, 0}},
                       {"components", Json::array({{{"$type", "Camera"}, {"farClip", 400}, {"fogStart", 80}, {"fogEnd", 260},
                                                    {"clearColor", "#A9CBEBFF"}},
                                                   {{"$type", "AudioListener"}}})}});
    // There is no height here; World() samples it at x and z, so an animal can be moved without
    // working out its y.
    struct Wanderer {
        const char* name;
        const char* model;
        float x, z, speed, yaw;
    };
    // The start points lie inside the roaming circle: the farthest, the elephant at (8, 10), is
    // about 12.8 from the centre. The zebras share a name, so a path could not tell them apart;
    // nothing here refers to them by path.
    const Wanderer herd[] = {{"Zebra", "models/zebra.json", -7, 4, 1.6f, 60},
                             {"Zebra", "models/zebra.json", -3, 9, 1.6f, 200},
                             {"Elephant", "models/elephant.json", 8, 10, 1.2f, 250},
                             {"Deer", "models/deer.json", 4, -2, 1.8f, 120},
                             {"Rabbit", "models/rabbit.json", -2, -6, 1.4f, 300}};
    Json group = {{"name", "Wanderers"}, {"children", Json::array()}};
    for (const Wanderer& w : herd) {
        // The same centre and range go to every animal, whatever its own start position.
        Json mover = {{"$type", "MainMover"}, {"range", kRoam}, {"firstPoss", Vec3(0, h, 0)}};
        group["children"].push_back(
            {{"name", w.name},
             {"position", Vec3(w.x, land.Height(w.x, w.z), w.z)},
             {"rotation", {0, w.yaw, 0}},
             {"components", Json::array({{{"$type", "NavAgent"}, {"speed", w.speed}, {"acceleration", 6}, {"angularSpeed", 180}},
                                         {{"$type", "Animator"}, {"controller", "animators/wanderer.controller.json"}},
                                         {{"$type", "AnimalRenderer"}, {"model", w.model}},
                                         mover})}});
    }
    objects.push_back(group);
    return objects;
}

}  // namespace

// On failure `error` is set and `out` is left as it was, because the append is the last step.
bool MakeMenuScene(const std::string& contentRoot, std::vector<GeneratedFile>& out, std::string& error) {
    game::TextTable table;
    if (!game::LoadTextTable(contentRoot + "/texts/menu.json", table, error)) return false;
    // A table can load without companion names, so this is checked separately; they go to MainMenu
    // as "playerNames".
    if (!table.hasCompanionNames) {
        error = contentRoot + "/texts/menu.json: /companionNames: the menu needs the companions' default names";
        return false;
    }
    Texts texts(table);
    Land land;
    Json objects = World(land);
    objects.push_back(Canvas(texts));
    // Can be asked only after Canvas() has run, since the labels are looked up while the panels
    // are built.
    if (!texts.Missing().empty()) {
        error = contentRoot + "/texts/menu.json: /texts/" + texts.Missing() + ": the menu shows this text; add it";
        return false;
    }
    const std::string canvas = kCanvas;
    Json flags = Json::array();
    for (const char* code : kFlagCodes) flags.push_back(std::string("pictures/flags/") + code + ".png");
    // A bare path names an object and a path ending in ":Type" names one component on it. They are
    // plain strings, so a misspelt one is not noticed here.
    Json menu = {{"$type", "MainMenu"},
                 {"flags", flags},
                 {"activeFlag", canvas + "/Buttons/Language Panel/Chosen Flag:Image"},
                 {"loadingPanel", canvas + "/Loading Panel"},
                 {"loadingSlider", canvas + "/Loading Panel/Loading Bar:Slider"},
                 {"tween", canvas + "/Service Panel:HudTween"},
                 {"playerNames", table.companionNames},
                 {"startSound", "sounds/interface/start.wav"},
                 {"apkbtns", canvas + "/Buttons"},
                 {"volumeSlider", canvas + "/Buttons/Settings Panel/Volume Slider:Slider"},
                 {"coveredPanel", canvas + "/Buttons/Settings Panel"}};
    Json host;
    if (!HostLocalizerComponent(contentRoot, host, error)) return false;
    // This object's name is what kMenu points to, so StartGame, OpenHudTween, SceneAD,
    // ChangeLanguage and SetSound are all sent here. The label records are read at this point,
    // after the whole canvas has added to them.
    objects.push_back({{"name", "Menu"},
                       {"components", Json::array({menu, {{"$type", "Localizer"}, {"game", false}, {"objects", texts.Objects()}},
                                                   {{"$type", "AudioSource"}}, MenuKeys(), host})}});
    objects.push_back(AmbientSound());
    // The ad component's first home; kept for the whole run, later copies remove themselves.
    objects.push_back({{"name", "AD"}, {"components", Json::array({{{"$type", "AD"}}})}});
    out.push_back({"scenes/menu.json", ContentText({{"buildIndex", 0}, {"objects", objects}})});
    return true;
}

}  // namespace gamecontent
