/*
 * Builds the game scene's screen interface as JSON: small helpers turn rectangles, pictures and
 * texts into nodes, part functions nest those nodes, and InterfaceCanvas joins the parts under the
 * HUD root. Objects refer to each other by absolute path, "/A/B" for an object and "/A/B:Type" for
 * a component on it, so the names given while building and the path strings in
 * ProgressionComponents have to stay in step. InterfaceTexts walks the finished canvas to find
 * where each fixed text ended up. The remaining functions return loose pieces (marker, particles,
 * controller components, death panel overrides) whose paths assume where the caller places them.
 */
#include "tools/gamecontent/Interface.h"

#include <string>

#include "tools/gamecontent/Bindings.h"
#include "tools/gamecontent/Minimap.h"

namespace gamecontent {

namespace {

// ---- widgets -------------------------------------------------------------

Json V2(wp::vec2 v) { return Json::array({v.x, v.y}); }

// A rectangle anchored at one point of its parent.
Json At(wp::vec2 anchor, wp::vec2 pivot, wp::vec2 pos, wp::vec2 size) {
    // Both anchors are the same point, so sizeDelta is the plain width and height and the
    // rectangle does not stretch with its parent. Positive y points up: a part hung from the top
    // edge has a negative y.
    return {{"$type", "UIRect"}, {"anchorMin", V2(anchor)}, {"anchorMax", V2(anchor)}, {"pivot", V2(pivot)},
            {"anchoredPosition", V2(pos)}, {"sizeDelta", V2(size)}};
}
// A rectangle covering its parent, `inset` units in from each edge (top inset apart).
Json Fill(float inset = 0, float top = -1) {
    // A negative `top` means "same as the other edges", so a top inset of 0 can still be asked for
    // explicitly.
    float t = top < 0 ? inset : top;
    // With anchors at opposite corners sizeDelta is added to the parent's size, and the centre
    // moves by half the difference of the two insets. Fill(0, 76) gives position y -38 and size
    // (0, -76): the bottom edge stays put and the top drops 76. Fill(3) in a 248 by 22 bar leaves
    // 242 by 16.
    return {{"$type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 0.5}},
            {"anchoredPosition", {0, -(t - inset) / 2}}, {"sizeDelta", {-2 * inset, -(inset + t)}}};
}

// Makes one scene object. The rectangle goes in front of the other components, so callers pass
// only what comes after it, and "children" is left out when there are none. The name becomes a
// step in every path that runs through the object.
Json Node(const std::string& name, Json rect, Json components = Json::array(), Json children = Json::array()) {
    components.insert(components.begin(), std::move(rect));
    Json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}
// Works on its own copy and returns it, so it can wrap any node expression. The object stays in
// the document with its children and paths intact, merely inactive at the start.
Json Hidden(Json o) {
    o["active"] = false;
    return o;
}

// An empty `picture` leaves a plain coloured rectangle; the pointer is dereferenced, so it must
// not be null. Colours are written red, green, blue, alpha.
Json Picture(const char* picture, const char* color = "#FFFFFFFF", bool raycast = false) {
    Json i = {{"$type", "Image"}, {"color", color}};
    if (*picture) i["picture"] = picture;
    // Pictures ignore presses unless asked otherwise, so an icon lying on a button does not take
    // the press meant for it. The backgrounds of buttons, sliders and the name field pass true for
    // that reason.
    if (!raycast) i["raycastTarget"] = false;
    return i;
}
Json Plain(const char* color) { return Picture("", color); }

Json TextOf(const std::string& text, int size, const char* align, const char* color = "#FFFFFFFF") {
    // Labels let presses through to the button beneath them, and they do not wrap: a line break
    // has to be in the text itself.
    return {{"$type", "Text"}, {"text", text}, {"fontSize", size}, {"alignment", align}, {"color", color},
            {"wrap", false}, {"raycastTarget", false}};
}


// ---- fixed texts ---------------------------------------------------------

// Every fixed text of the interface: object name = key, so its path is stable.
struct Fixed {
    // Serves as the object's name as well as the text's key, so it must not contain a slash, which
    // would split the path.
    const char* key;
    const char* english;
};
// A new fixed text needs a row here and a FixedText node using the same key. A row without a node
// yields no entry in InterfaceTexts, and a node without a row shows its bare key.
const Fixed kFixed[] = {
    {"quest.title", "Quest"},
    {"quest.allDone", "All quests done"},
    {"banner.thanks", "You finished every quest!"},
    {"tab.upgrades", "Upgrades"},
    {"tab.map", "Map"},
    {"tab.settings", "Settings"},
    {"upgrade.level", "Level"},
    {"upgrade.vitality", "Vitality"},
    {"upgrade.strength", "Strength"},
    {"upgrade.health", "Health"},
    {"upgrade.bite", "Bite"},
    {"skill.0", "Health x6//level 10"},
    {"skill.1", "Bite x1.1//level 20"},
    {"skill.2", "Health x7//level 30"},
    {"skill.3", "Bite x1.2//level 40"},
    {"skill.4", "Health x8//level 50"},
    {"settings.volume", "Volume"},
    {"upgrade.reward", "Watch a video: +10000 experience"},
    {"settings.name", "Your lions' name"},
    {"settings.namePlaceholder", "Type a name"},
    {"settings.randomName", "Random name"},
    {"settings.nameHint", "N: type a name   D-pad →: random name"},
    {"settings.menu", "Main menu"},
};

std::string English(const char* key) {
    for (const Fixed& f : kFixed)
        if (std::string(f.key) == key) return f.english;
    // An unknown key is shown as it stands, which makes a misspelt key visible on screen instead
    // of stopping the build of the scene.
    return key;
}
// "//" in the table is a line break.
std::string Shown(const std::string& s) {
    // Turns "Health x6//level 10" into two lines. On the last character the comparison sees a
    // single character, which cannot equal "//", so a lone slash at the end is copied unchanged.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            out += '\n';
            // Steps over the second slash; the loop's own increment takes the first.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
Json FixedText(const char* key, Json rect, int size, const char* align, const char* color = "#FFFFFFFF") {
    // Naming the object after its key is what lets InterfaceTexts find it again, so a fixed text
    // must be made here and not with a bare TextOf.
    return Node(key, std::move(rect), Json::array({TextOf(Shown(English(key)), size, align, color)}));
}

// ---- paths ---------------------------------------------------------------

const std::string kHud = "/HUD";
// These strings are built from one another at start-up, and within a file that happens from top to
// bottom: each must stay below the ones it uses.
const std::string kPanel = kHud + "/Sliding Panel";
const std::string kPage0 = kPanel + "/Page 0";
const std::string kPage2 = kPanel + "/Page 2";
const std::string kGc = "/GameController";
const std::string kFrontEnd = "/Front End";  // the front end's generator puts the name drawer there
const char* kGold = "#F2C14EFF";
const char* kFrameTint = "#FFFFFFF0";

// ---- the parts -------------------------------------------------------------

Json LevelAndExperience() {
    Json badge = Node("Level Badge", At({0, 1}, {0, 1}, {24, -68}, {64, 64}),
                      Json::array({Picture("pictures/ui/badge.png")}),
                      Json::array({Node("Level", Fill(), Json::array({TextOf("1", 28, "MiddleCenter", "#2B1A05FF")}))}));
    // The bar is an image filled from 0 to 1 and not a Slider, so progress is shown through
    // fillAmount. PrefsManager gets this image under the field name expSlider.
    Json fill = {{"$type", "Image"}, {"color", "#8EE05AFF"}, {"type", "Filled"}, {"fillMethod", "Horizontal"},
                 {"fillAmount", 0}, {"raycastTarget", false}};
    Json bar = Node("Experience Bar", At({0, 1}, {0, 1}, {96, -88}, {248, 22}), Json::array({Plain("#141414C8")}),
                    Json::array({Node("Fill", Fill(3), Json::array({fill}))}));
    // Returns two siblings and no parent; InterfaceCanvas uses this array as the start of the
    // canvas's child list and appends the other parts to it.
    return Json::array({badge, bar});
}

Json PanelButton() {
    // The panel's own close button makes this same call, so ChangePos serves both for opening and
    // for closing.
    Json button = {{"$type", "Button"}, {"onClick", Json::array({Call(kPanel, "ChangePos")})}};
    return Node("Panel Button", At({0, 1}, {0, 1}, {24, -142}, {80, 80}),
                Json::array({Picture("pictures/ui/button.png", "#FFFFFFFF", true), button}),
                Json::array({Node("Icon", At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {54, 54}),
                                  Json::array({Picture("pictures/ui/upgrade.png")})),
                             Node("Up Arrow", At({1, 1}, {0.5f, 0.5f}, {-6, -6}, {38, 38}),
                                  Json::array({Picture("pictures/ui/up_arrow.png")}))}));
}

Json QuestPanel() {
    // Name, Progress and Prize are plain texts that QuestManager reaches by path; they have no
    // key, so they stay out of InterfaceTexts. The "all done" text lies over the same area as the
    // icon and the quest's texts and therefore starts hidden.
    Json children = Json::array({
        Node("Icon", At({0, 0.5f}, {0, 0.5f}, {12, 0}, {76, 76}), Json::array({Picture("pictures/icons/rabbit.png")})),
        FixedText("quest.title", At({0, 1}, {0, 1}, {100, -8}, {220, 24}), 18, "MiddleLeft", kGold),
        Node("Name", At({0, 1}, {0, 1}, {100, -32}, {220, 30}), Json::array({TextOf("", 24, "MiddleLeft")})),
        Node("Progress", At({0, 0}, {0, 0}, {100, 10}, {100, 26}), Json::array({TextOf("(0/1)", 20, "MiddleLeft")})),
        Node("Prize", At({1, 0}, {1, 0}, {-12, 10}, {130, 26}),
             Json::array({TextOf("475 经验", 20, "MiddleRight", "#8EE05AFF")})),
        Hidden(FixedText("quest.allDone", At({0, 0.5f}, {0, 0.5f}, {16, 0}, {300, 40}), 24, "MiddleLeft", kGold)),
    });
    return Node("Quest Panel", At({1, 1}, {1, 1}, {-20, -20}, {340, 100}),
                Json::array({Picture("pictures/ui/frame.png", kFrameTint)}), children);
}

Json Banner() {
    Json notification = {{"$type", "Notification"}, {"speed", 4}};
    // The thanks text has exactly the prize's rectangle, so the two must not be shown together; it
    // starts hidden.
    Json children = Json::array({
        Node("Icon", At({0, 0.5f}, {0, 0.5f}, {16, 0}, {92, 92}), Json::array({Picture("pictures/icons/rabbit.png")})),
        Node("State", At({0, 1}, {0, 1}, {122, -12}, {320, 70}),
             Json::array({{{"$type", "Text"}, {"text", ""}, {"fontSize", 26}, {"alignment", "UpperLeft"},
                           {"wrap", false}, {"raycastTarget", false}}})),
        Node("Prize", At({0, 0}, {0, 0}, {122, 12}, {320, 30}),
             Json::array({TextOf("", 22, "MiddleLeft", "#8EE05AFF")})),
        Hidden(FixedText("banner.thanks", At({0, 0}, {0, 0}, {122, 12}, {320, 30}), 20, "MiddleLeft", kGold)),
    });
    // Hung from the top edge by its centre, 75 above it and 130 high, the banner spans 10 to 140
    // units above the screen: it rests out of sight even when it is active.
    return Hidden(Node("Banner", At({0.5f, 1}, {0.5f, 0.5f}, {0, 75}, {470, 130}),
                       Json::array({Picture("pictures/ui/frame.png", kFrameTint), notification}), children));
}

// `path` must be the absolute path the slider will have once placed, its own name included,
// because the references to its fill and handle are absolute. A null `onChange` leaves out the
// handler. The background takes presses; the fill and the handle do not.
Json Slider(const std::string& name, Json rect, float max, bool whole, bool interactable, Json onChange,
            const std::string& path) {
    Json slider = {{"$type", "Slider"}, {"minValue", 0}, {"maxValue", max}, {"wholeNumbers", whole},
                   {"value", 0}, {"interactable", interactable},
                   {"fillRect", path + "/Fill:UIRect"}, {"handleRect", path + "/Handle:UIRect"}};
    if (!onChange.is_null()) slider["onValueChanged"] = Json::array({onChange});
    return Node(name, std::move(rect), Json::array({Picture("", "#00000080", true), slider}),
                Json::array({Node("Fill", Fill(3), Json::array({Plain("#F2C14EFF")})),
                             Node("Handle", At({0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 30}), Json::array({Plain("#FFFFFFFF")}))}));
}

// One row of the upgrades page: 0 is vitality and health, anything else strength and bite. The
// index also goes into the UpgradeStat call and the object's name, and ProgressionComponents lists
// the rows' parts in the same order.
Json StatRow(int i) {
    std::string row = kPage0 + "/Stat " + std::to_string(i);
    // Rows are 70 high and 78 apart: row 0 starts 70 below the page's top, row 1 at 148 and ends
    // at 218, just above the points text at 224. A third row would run into it.
    float y = -70.0f - 78.0f * float(i);
    Json plus = {{"$type", "Button"}, {"onClick", Json::array({CallInt(kGc, "UpgradeStat", i)})}};
    // The slider is a display of 0 to 50 in whole steps: it is not interactable and has no
    // handler, so the stat is raised through the plus button.
    return Node("Stat " + std::to_string(i), At({0, 1}, {0, 1}, {20, y}, {620, 70}), Json::array(),
                Json::array({
                    FixedText(i == 0 ? "upgrade.vitality" : "upgrade.strength", At({0, 1}, {0, 1}, {0, 0}, {200, 30}),
                              22, "MiddleLeft", kGold),
                    FixedText(i == 0 ? "upgrade.health" : "upgrade.bite", At({0, 0}, {0, 0}, {0, 4}, {104, 30}), 18,
                              "MiddleLeft"),
                    Node("Value", At({0, 0}, {0, 0}, {108, 4}, {100, 30}), Json::array({TextOf("", 22, "MiddleLeft")})),
                    Slider("Slider", At({0, 0.5f}, {0, 0.5f}, {210, -4}, {300, 22}), 50, true, false, nullptr,
                           row + "/Slider"),
                    Node("Plus", At({1, 0.5f}, {1, 0.5f}, {-10, 0}, {64, 64}),
                         Json::array({Picture("pictures/ui/button.png", "#FFFFFFFF", true), plus}),
                         Json::array({Node("Icon", At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}),
                                           Json::array({Picture("pictures/ui/plus.png")}))})),
                }));
}

Json Skills() {
    Json slots = Json::array();
    // Five slots of 116, 124 apart, end at 4 * 124 + 116 = 612, inside the 620 wide strip. The
    // count must match the "skill." rows of the table and the skillLocks loop in
    // ProgressionComponents.
    for (int i = 0; i < 5; ++i) {
        std::string key = "skill." + std::to_string(i);
        slots.push_back(Node("Skill " + std::to_string(i), At({0, 0}, {0, 0}, {124.0f * float(i), 0}, {116, 84}),
                             Json::array({Picture("pictures/ui/frame.png", "#FFFFFFB0")}),
                             Json::array({FixedText(key.c_str(), Fill(4), 16, "MiddleCenter"),
                                          // Astride the top edge, so the step it stands for stays readable.
                                          Node("Lock", At({1, 1}, {0.5f, 0.5f}, {-14, 0}, {30, 30}),
                                               Json::array({Picture("pictures/ui/lock.png")}))})));
    }
    return Node("Skills", At({0, 0}, {0, 0}, {20, 16}, {620, 84}), Json::array(), slots);
}

// The advert's experience belongs with the upgrades it pays for.
Json RewardButton() {
    Json reward = {{"$type", "Button"}, {"onClick", Json::array({Call(kGc, "ADReward")})}};
    return Node("Reward Button", At({0.5f, 1}, {0.5f, 1}, {0, -262}, {560, 52}),
                Json::array({Picture("pictures/ui/wide_button.png", "#FFFFFFFF", true), reward}),
                Json::array({Node("Icon", At({0, 0.5f}, {0, 0.5f}, {14, 0}, {40, 40}),
                                  Json::array({Picture("pictures/ui/video.png")})),
                             FixedText("upgrade.reward", Fill(4), 20, "MiddleCenter", "#2B1A05FF")}));
}

Json UpgradesPage() {
    // The one page not wrapped in Hidden, so it is the page shown first; this agrees with Tabs,
    // which leaves tab 0 at full width. The top inset of 76 clears the tabs, which end 68 below
    // the panel's top.
    return Node("Page 0", Fill(0, 76), Json::array(),
                Json::array({
                    FixedText("upgrade.level", At({0, 1}, {0, 1}, {20, -8}, {130, 34}), 24, "MiddleLeft", kGold),
                    Node("Level", At({0, 1}, {0, 1}, {156, -8}, {90, 34}), Json::array({TextOf("1", 26, "MiddleLeft")})),
                    Node("Experience", At({1, 1}, {1, 1}, {-20, -8}, {300, 34}),
                         Json::array({TextOf("0/255", 22, "MiddleRight", "#8EE05AFF")})),
                    StatRow(0),
                    StatRow(1),
                    Node("Points", At({0, 1}, {0, 1}, {20, -224}, {400, 32}),
                         Json::array({TextOf("", 22, "MiddleLeft", kGold)})),
                    RewardButton(),
                    Skills(),
                }));
}

Json MapPage() {
    // The minimap's display; its own visibility switches the map camera.
    return Hidden(Node("Page 1", Fill(0, 76), Json::array(),
                       Json::array({Hidden(MinimapDisplay(At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400})))})));
}

// Volume, the companions' name (typed, or drawn at random for a player
// without a keyboard) and the way back to the menu; the graphics rows join
// from the front end's generator.
Json SettingsPage() {
    Json menu = {{"$type", "Button"}, {"onClick", Json::array({CallInt(kGc, "GoScene", 0)})}};
    Json random = {{"$type", "Button"}, {"onClick", Json::array({Call(kFrontEnd, "Pick")})}};
    // Used for the input field's references to its own children. The placeholder is a fixed text,
    // so its key is part of the path and renaming the key means changing it here too.
    std::string field = kPage2 + "/Name Field";
    Json input = {{"$type", "InputField"}, {"characterLimit", 16}, {"textComponent", field + "/Text:Text"},
                  {"placeholder", field + "/settings.namePlaceholder:Text"},
                  {"onEndEdit", Json::array({CallValue(kGc, "SetName")})}};
    return Hidden(Node(
        "Page 2", Fill(0, 76), Json::array(),
        Json::array({
            FixedText("settings.volume", At({0, 1}, {0, 1}, {20, -14}, {160, 34}), 22, "MiddleLeft", kGold),
            Slider("Volume Slider", At({0, 1}, {0, 1}, {190, -20}, {400, 24}), 1, false, true,
                   CallValue(kGc, "SetSound"), kPage2 + "/Volume Slider"),
            FixedText("settings.name", At({0, 1}, {0, 1}, {20, -66}, {300, 34}), 22, "MiddleLeft", kGold),
            Node("Companion Name", At({1, 1}, {1, 1}, {-20, -66}, {300, 34}),
                 Json::array({TextOf("", 22, "MiddleRight")})),
            Node("Name Field", At({0, 1}, {0, 1}, {20, -104}, {400, 52}),
                 Json::array({Picture("", "#000000A0", true), input}),
                 Json::array({Node("Text", Fill(10), Json::array({TextOf("", 24, "MiddleLeft")})),
                              FixedText("settings.namePlaceholder", Fill(10), 24, "MiddleLeft", "#FFFFFF70")})),
            Node("Random Name", At({1, 1}, {1, 1}, {-20, -104}, {220, 52}),
                 Json::array({Picture("pictures/ui/wide_button.png", "#FFFFFFFF", true), random}),
                 Json::array({FixedText("settings.randomName", Fill(4), 20, "MiddleCenter", "#2B1A05FF")})),
            FixedText("settings.nameHint", At({0, 1}, {0, 1}, {20, -160}, {640, 26}), 18, "MiddleLeft", "#FFFFFFC0"),
            Node("Menu Button", At({0.5f, 0}, {0.5f, 0}, {0, 20}, {300, 60}),
                 Json::array({Picture("pictures/ui/wide_button.png", "#FFFFFFFF", true), menu}),
                 Json::array({FixedText("settings.menu", Fill(4), 22, "MiddleCenter", "#2B1A05FF")})),
        })));
}

Json Tabs() {
    // The order is that of the pages: tab i calls OpenPanel with i, and PanelManager's panels and
    // tabs lists run in the same order.
    const char* keys[] = {"tab.upgrades", "tab.map", "tab.settings"};
    Json tabs = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json button = {{"$type", "Button"}, {"onClick", Json::array({CallInt(kGc, "OpenPanel", i)})}};
        // Tabs are 196 wide and 204 apart. Their pivot is the top left corner, so a tab narrowed
        // to 0.9, about 176 wide, keeps its left edge in place.
        Json tab = Node("Tab " + std::to_string(i), At({0, 1}, {0, 1}, {16.0f + 204.0f * float(i), -12}, {196, 56}),
                        Json::array({Picture("pictures/ui/tab.png", "#FFFFFFFF", true), button}),
                        // Small enough for the longest name, "Verbesserungen", on a narrowed tab.
                        Json::array({FixedText(keys[i], Fill(4), 19, "MiddleCenter", "#2B1A05FF")}));
        // The page shown first is drawn at full size, the others narrowed.
        if (i != 0) tab["scale"] = {0.9, 1, 1};
        tabs.push_back(tab);
    }
    return Node("Tabs", Fill(), Json::array(), tabs);
}

Json SlidingPanel() {
    // A little below the middle, so in a 4:3 window its top clears the quest panel.
    Json tween = {{"$type", "HudTween"}, {"speed", 2500}, {"closePos", {-720, -20}}, {"openPos", {20, -20}}};
    Json close = {{"$type", "Button"}, {"onClick", Json::array({Call(kPanel, "ChangePos")})}};
    Json closeButton = Node("Close", At({1, 1}, {1, 1}, {-10, -10}, {52, 52}),
                            Json::array({Picture("pictures/ui/button.png", "#FFFFFFFF", true), close}),
                            Json::array({Node("Icon", At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30}),
                                              Json::array({Picture("pictures/ui/close.png")}))}));
    return Hidden(Node("Sliding Panel", At({0, 0.5f}, {0, 0.5f}, {-720, -20}, {680, 500}),
                       Json::array({Picture("pictures/ui/frame.png", "#FFFFFFF5", true), tween}),
                       Json::array({Tabs(), closeButton, UpgradesPage(), MapPage(), SettingsPage()})));
}

}  // namespace

const std::vector<InterfaceText>& InterfaceTexts() {
    // Built on the first call and kept, so the reference stays valid for the rest of the run.
    // Entries come in the canvas's order, not the table's, and their English still holds "//"
    // where the screen shows a line break.
    static const std::vector<InterfaceText> all = [] {
        std::vector<InterfaceText> out;
        // Where each key lives; found by walking the canvas for objects named after a key.
        std::function<void(const Json&, const std::string&)> walk = [&](const Json& o, const std::string& parent) {
            // Read without a check, so every object in the canvas must have a name. Hidden objects
            // are walked like the others, since "active" is not looked at. The placeholder, for
            // example, gets "/HUD/Sliding Panel/Page 2/Name Field/settings.namePlaceholder:Text".
            std::string path = parent + "/" + o["name"].get<std::string>();
            for (const Fixed& f : kFixed)
                if (o["name"] == f.key) out.push_back({f.key, f.english, path + ":Text"});
            if (o.contains("children"))
                for (const Json& c : o["children"]) walk(c, path);
        };
        walk(InterfaceCanvas(), "");
        return out;
    }();
    return all;
}

// The root's name must stay "HUD", because kHud and every path built on it start there. It is
// written out by hand since, unlike Node's objects, it has a layer and puts its Canvas ahead of
// the UIRect.
Json InterfaceCanvas() {
    Json children = LevelAndExperience();
    children.push_back(PanelButton());
    children.push_back(QuestPanel());
    children.push_back(Banner());
    children.push_back(SlidingPanel());
    // Above the touch controls (10): its buttons take a press before the touch pad under them.
    return {{"name", "HUD"},
            {"layer", "UI"},
            {"components", Json::array({{{"$type", "Canvas"}, {"referenceResolution", {1280, 720}},
                                         {"matchWidthOrHeight", 1}, {"sortOrder", 20}},
                                        {{"$type", "UIRect"}}})},
            {"children", children}};
}

// Starts inactive, as it is a pattern to copy. ProgressionComponents refers to it as "/Quest
// Marker", so it has to be placed at the scene's root under this name.
Json QuestMarker() {
    // Scaled by 100 when placed, so 0.08 makes an 8-unit mark on the map.
    return {{"name", "Quest Marker"},
            {"active", false},
            {"layer", "Minimap"},
            {"components", Json::array({{{"$type", "WorldSprite"}, {"color", "#FFE03AFF"}, {"size", {0.08, 0.08}},
                                         {"faceUp", true}}})}};
}

// Silent until started: playOnEnable is false, and PrefsManager holds it as "/Player/Level
// Up:ParticleEffect", which fixes both its name and its parent. With rate 0 the particles come as
// a burst of 40, and the limit of 120 leaves room for three bursts at once. The end colour's alpha
// is 00, so they fade out.
Json LevelUpEffect() {
    return {{"name", "Level Up"},
            {"position", {0, 0.2, 0}},
            {"components",
             Json::array({{{"$type", "ParticleEffect"}, {"duration", 0.3}, {"playOnEnable", false}, {"burst", 40},
                           {"rate", 0}, {"maxParticles", 120}, {"lifetime", {0.8, 1.4}}, {"startSpeed", {2, 4}},
                           {"coneAngle", 25}, {"radius", 0.8}, {"gravity", -0.3}, {"startSize", 0.18},
                           {"endSize", 0.04}, {"startColor", "#FFE27AFF"}, {"endColor", "#FFB00000"}}})}};
}

// Wires the controller's components to the canvas by path. Nothing here checks that a path exists,
// so renaming or moving an object in the functions above means changing its string here. Only
// q.quests is used; placing q.items in the scene is left to the caller.
Json ProgressionComponents(const QuestContent& q) {
    std::string stat = kPage0 + "/Stat ";
    // The lists for the stats go by index, so entry 0 must be the row whose plus button calls
    // UpgradeStat with 0. The level has two texts, one on the HUD's badge and one on the upgrades
    // page.
    Json prefs = {
        {"$type", "PrefsManager"},
        {"levelText", kHud + "/Level Badge/Level:Text"},
        {"expSlider", kHud + "/Experience Bar/Fill:Image"},
        {"levelTextPanel", kPage0 + "/Level:Text"},
        {"experienceText", kPage0 + "/Experience:Text"},
        {"statTexts", {stat + "0/Value:Text", stat + "1/Value:Text"}},
        {"upSliders", {stat + "0/Slider:Slider", stat + "1/Slider:Slider"}},
        {"upButtons", {stat + "0/Plus:Button", stat + "1/Plus:Button"}},
        {"pointText", kPage0 + "/Points:Text"},
        {"skillLocks", Json::array()},
        {"soundSlider", kPage2 + "/Volume Slider:Slider"},
        {"levelUpSound", "sounds/player/levelup.wav"},
        {"upgradeSound", "sounds/player/upgrade.wav"},
        {"levelUp", "/Player/Level Up:ParticleEffect"},
        {"upArrow", kHud + "/Panel Button/Up Arrow"},
    };
    // The locks are listed in the order of the skill slots, from level 10 up to level 50.
    for (int i = 0; i < 5; ++i) prefs["skillLocks"].push_back(kPage0 + "/Skills/Skill " + std::to_string(i) + "/Lock");
    std::string banner = kHud + "/Banner";
    Json quests = {
        {"$type", "QuestManager"},
        {"quests", q.quests},
        {"questImage", kHud + "/Quest Panel/Icon:Image"},
        {"questName", kHud + "/Quest Panel/Name:Text"},
        {"questProgress", kHud + "/Quest Panel/Progress:Text"},
        {"questPrize", kHud + "/Quest Panel/Prize:Text"},
        {"posObject", "/Quest Marker"},
        {"noMore", kHud + "/Quest Panel/quest.allDone"},
        {"noMoreIcon", "pictures/ui/done.png"},
        {"notiNext", banner + "/banner.thanks"},
        {"notification", banner + ":Notification"},
        {"notiIcon", banner + "/Icon:Image"},
        {"notiPrize", banner + "/Prize:Text"},
        {"notiState", banner + "/State:Text"},
        {"completedSound", "sounds/quest/completed.wav"},
        {"newSound", "sounds/quest/new.wav"},
    };
    // Panels and tabs are matched by position. The minimap's path relies on the name
    // MinimapDisplay gives its object, which MapPage does not set itself.
    Json pages = {{"$type", "PanelManager"},
                  {"panels", {kPanel + "/Page 0", kPanel + "/Page 1", kPanel + "/Page 2"}},
                  {"tabs", {kPanel + "/Tabs/Tab 0:UIRect", kPanel + "/Tabs/Tab 1:UIRect", kPanel + "/Tabs/Tab 2:UIRect"}},
                  {"tabSound", "sounds/interface/tab.wav"},
                  {"minimap", kPanel + "/Page 1/Minimap"}};
    // Adds the button's name to a copy of the action: "click" presses a button, "slider" with
    // "step" moves a slider, "focus" goes to an input field, and "tabs" comes with its "pages".
    auto key = [](const char* button, Json what) {
        what["button"] = button;
        return what;
    };
    std::string tab = kPanel + "/Tabs/Tab ";
    // A list and not an object keyed by button, because "Back" stands in it twice: once for the
    // panel's close button and once for the death panel's menu button. The last two entries point
    // into "/Touch Controls", outside this canvas. A volume step of 0.1 crosses the slider's range
    // of 0 to 1 in ten presses.
    Json keys = Json::array({
        key("Panel", {{"click", kHud + "/Panel Button:Button"}}),
        key("Back", {{"click", kPanel + "/Close:Button"}}),
        key("Next Page", {{"tabs", {tab + "0:Button", tab + "1:Button", tab + "2:Button"}},
                          {"pages", {kPanel + "/Page 0", kPanel + "/Page 1", kPanel + "/Page 2"}}}),
        key("Upgrade 1", {{"click", stat + "0/Plus:Button"}}),
        key("Upgrade 2", {{"click", stat + "1/Plus:Button"}}),
        key("Volume Down", {{"slider", kPage2 + "/Volume Slider:Slider"}, {"step", -0.1}}),
        key("Volume Up", {{"slider", kPage2 + "/Volume Slider:Slider"}, {"step", 0.1}}),
        key("Reward", {{"click", kPage0 + "/Reward Button:Button"}}),
        key("Name", {{"focus", kPage2 + "/Name Field:InputField"}}),
        key("Random Name", {{"click", kPage2 + "/Random Name:Button"}}),
        key("Confirm", {{"click", "/Touch Controls/Death Panel/Restart:Button"}}),
        key("Back", {{"click", "/Touch Controls/Death Panel/Menu:Button"}}),
    });
    Json naming = {{"$type", "CustomizeManager"},
                   {"nameText", kPage2 + "/Companion Name:Text"},
                   {"field", kPage2 + "/Name Field:InputField"}};
    return Json::array({prefs, quests, naming, pages, {{"$type", "InterfaceKeys"}, {"keys", keys}}});
}

Json DeathPanelOverrides() {
    // These object paths have no leading slash: they are relative to the touch controls, unlike
    // the absolute paths used elsewhere. Scene 0 is the menu, as for the settings page's menu
    // button, and restarting goes to scene 1.
    return Json::array({
        {{"$object", "Death Panel/Restart"}, {"$type", "Button"},
         {"onClick", Json::array({CallInt(kGc, "GoScene", 1)})}},
        {{"$object", "Death Panel/Menu"}, {"$type", "Button"},
         {"onClick", Json::array({CallInt(kGc, "GoScene", 0)})}},
    });
}

}  // namespace gamecontent
