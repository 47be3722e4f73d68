/*
 * Adds the graphics controls and the "Front End" object to a scene document, and ties the texts on
 * screen to the tables under texts/. GraphicsControls builds buttons, text entries and tick
 * positions in one pass, so FrontEndTexts can list the same keys without a second table.
 * AddGameFrontEnd hangs the buttons on the settings page, matches each text with texts/game.json,
 * then appends one object whose components hold the results. The settings page must already be in
 * the scene by then. Failures come back as false, with the reason in `error` where a check here
 * fails.
 */
#include "tools/gamecontent/GameSceneFrontEnd.h"

#include <array>

#include "game/frontend/TextTable.h"
#include "tools/gamecontent/Bindings.h"
#include "tools/gamecontent/PauseOverlay.h"

namespace gamecontent {

namespace {

// Both paths are spelled out again as object names: kPage must exist in the scene for Find, and
// kFrontEnd must match the "Front End" object that AddGameFrontEnd appends, since the buttons'
// calls are addressed to it.
const std::string kPage = "/HUD/Sliding Panel/Page 2";
const std::string kFrontEnd = "/Front End";

// The death panel's texts come with the touch controls.
const InterfaceText kDeathPanel[] = {
    {"killed", "You were killed", "/Touch Controls/Death Panel/Title:Text"},
    {"playAgain", "Play again", "/Touch Controls/Death Panel/Restart/Label:Text"},
    {"backToStart", "Back to start", "/Touch Controls/Death Panel/Menu/Label:Text"},
};

// Top-left anchored, as the settings page lays out its rows.
Json Rect(float x, float y, float w, float h) {
    return {{"$type", "UIRect"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}},
            {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}
Json Label(const std::string& key, const std::string& english, Json rect, int size, const char* align, const char* color) {
    return {{"name", key},
            {"components", Json::array({rect, {{"$type", "Text"}, {"text", english}, {"fontSize", size}, {"alignment", align},
                                               {"color", color}, {"wrap", false}, {"raycastTarget", false}}})}};
}

// The graphics rows of the settings page: four resolution levels and shadows
// on and off, each row with its tick mark. Returns the keys they show.
struct Controls {
    Json children = Json::array();
    std::vector<InterfaceText> texts;
    // One position per choice, in the order the Choice calls are made; `poses` is for the
    // resolution tick and `lightPoses` for the shadow tick.
    Json poses = Json::array(), lightPoses = Json::array();
};

// Rows are measured from the page's top, so lower rows are more negative. A step of 118 with a
// width of 112 leaves a gap of 6: column 0 covers 170 to 282 and column 1 starts at 288.
constexpr float kGraphicsRow = -246, kShadowRow = -296, kFirstButton = 170, kButtonStep = 118, kButtonWidth = 112;
constexpr float kTickSize = 24;

void Row(Controls& c, const std::string& key, const std::string& english, float y) {
    c.texts.push_back({key, english, kPage + "/" + key + ":Text"});
    c.children.push_back(Label(key, english, Rect(20, y - 4, 150, 34), 22, "MiddleLeft", "#F2C14EFF"));
}

// `span` columns wide: the two shadow choices take two each, as "Désactivées" needs.
void Choice(Controls& c, const std::string& key, const std::string& english, int column, float y, const char* op, int arg,
            Json& poses, int span = 1) {
    const std::string name = "Choice " + key;
    const float x = kFirstButton + kButtonStep * float(column);
    // A wider button also swallows the gaps between its columns: span 2 gives 112 + 118 = 230, so
    // column 0 ends at 400 and column 2 starts at 406.
    const float width = kButtonWidth + kButtonStep * float(span - 1);
    // This path repeats the nesting built below, button then label, and must change with it. The
    // part after the colon names the component.
    c.texts.push_back({key, english, kPage + "/" + name + "/" + key + ":Text"});
    Json click = CallInt(kFrontEnd, op, arg);
    c.children.push_back({{"name", name},
                          {"components", Json::array({Rect(x, y, width, 40),
                                                      {{"$type", "Image"}, {"picture", "pictures/ui/wide_button.png"}},
                                                      {{"$type", "Button"}, {"onClick", Json::array({click})}}})},
                          {"children", Json::array({Label(key, english, Rect(kTickSize, 0, width - kTickSize - 4, 40),
                                                          18, "MiddleCenter", "#2B1A05FF")})}});
    // Centres the 24 high tick in the 40 high button, 8 from the top and bottom. The label starts
    // at kTickSize so that the tick has room to its left.
    poses.push_back({x + 2, y - 8});
}

Controls GraphicsControls() {
    Controls c;
    Row(c, "settings.graphics", "Graphics", kGraphicsRow);
    const std::array<std::pair<const char*, const char*>, 4> levels = {
        {{"settings.low", "Low"}, {"settings.medium", "Medium"}, {"settings.high", "High"}, {"settings.ultra", "Ultra"}}};
    // The argument passed to ChangeResolution equals the index of that level's entry in `poses`,
    // so the two orders must stay together.
    for (int i = 0; i < 4; ++i)
        Choice(c, levels[size_t(i)].first, levels[size_t(i)].second, i, kGraphicsRow, "ChangeResolution", i, c.poses);
    Row(c, "settings.shadows", "Shadows", kShadowRow);
    // On is added first, so `lightPoses` holds On then Off, while their arguments are 1 and 0.
    Choice(c, "settings.on", "On", 0, kShadowRow, "ChangeLight", 1, c.lightPoses, 2);
    Choice(c, "settings.off", "Off", 2, kShadowRow, "ChangeLight", 0, c.lightPoses, 2);
    // Both ticks are built at 0, 0; their places are in the pose lists. AddGameFrontEnd refers to
    // them by these names.
    for (const char* tick : {"Resolution Tick", "Shadow Tick"})
        c.children.push_back({{"name", tick},
                              {"components", Json::array({Rect(0, 0, kTickSize, kTickSize),
                                                          {{"$type", "Image"}, {"picture", "pictures/ui/tick.png"},
                                                           {"raycastTarget", false}}})}});
    return c;
}

// The object at `path` ("/HUD/Sliding Panel/Page 2") in the scene document.
Json* Find(Json& scene, const std::string& path) {
    Json* list = &scene["objects"];
    Json* found = nullptr;
    // Starts past the leading slash, so "/HUD/Sliding Panel/Page 2" yields "HUD", "Sliding Panel"
    // and "Page 2".
    size_t at = 1;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(at, end - at);
        found = nullptr;
        for (Json& o : *list)
            if (o.value("name", "") == name) found = &o;
        if (!found) return nullptr;
        if (!found->contains("children")) (*found)["children"] = Json::array();
        list = &(*found)["children"];
        at = end + 1;
    }
    return found;
}

}  // namespace

std::vector<InterfaceText> FrontEndTexts() {
    std::vector<InterfaceText> texts(std::begin(kDeathPanel), std::end(kDeathPanel));
    // The loop may run over a member of a temporary: binding to `texts` keeps the whole Controls
    // object alive until the loop ends.
    for (const InterfaceText& t : GraphicsControls().texts) texts.push_back(t);
    for (const InterfaceText& t : PauseTexts()) texts.push_back(t);
    return texts;
}

// Overwrites `out` and fills one field per text key. A missing key stops it midway, so `out` is
// complete only when it returns true.
bool HostLocalizerComponent(const std::string& contentRoot, Json& out, std::string& error) {
    const std::string file = contentRoot + "/texts/host.json";
    game::TextTable table;
    if (!game::LoadTextTable(file, table, error)) return false;
    out = {{"$type", "HostLocalizer"}};
    const std::pair<const char*, const char*> fields[] = {{"video.title", "videoTitle"},
                                                          {"video.countdown", "videoCountdown"},
                                                          {"close", "close"},
                                                          {"sceneAd.title", "sceneAdTitle"},
                                                          {"sceneAd.message", "sceneAdMessage"}};
    for (const auto& [key, field] : fields) {
        auto it = table.texts.find(key);
        if (it == table.texts.end()) {
            error = file + ": /texts/" + key + ": the host's panels show this text; add it";
            return false;
        }
        out[field] = it->second;
    }
    return true;
}

// Changes the scene as it goes: the buttons are added before the texts are checked, so after a
// false return the scene is half done and should be dropped. A second call on the same scene would
// add everything twice.
bool AddGameFrontEnd(const std::string& contentRoot, Json& scene, std::string& error) {
    const std::string file = contentRoot + "/texts/game.json";
    game::TextTable table;
    if (!game::LoadTextTable(file, table, error)) return false;

    Controls controls = GraphicsControls();
    Json* page = Find(scene, kPage);
    if (!page) {
        error = "the game scene has no " + kPage + " for the graphics settings";
        return false;
    }
    for (Json& c : controls.children) (*page)["children"].push_back(c);

    std::vector<InterfaceText> texts = InterfaceTexts();
    for (const InterfaceText& t : FrontEndTexts()) texts.push_back(t);
    Json objects = Json::array();
    for (const InterfaceText& t : texts) {
        auto it = table.texts.find(t.key);
        if (it == table.texts.end()) {
            error = file + ": /texts/" + t.key + ": the game scene shows this text (\"" + t.english + "\"); add it";
            return false;
        }
        // Entry 0 is the English text and must equal the scene's exactly: "Play Again" in the
        // table against "Play again" in the scene fails. This keeps the table and the built-in
        // labels from drifting apart.
        if (it->second[0] != t.english) {
            error = file + ": /texts/" + t.key + "/0: \"" + it->second[0] + "\" is not the scene's English \"" + t.english + "\"";
            return false;
        }
        objects.push_back({{"txt", t.path}, {"strings", it->second}});
    }
    Json settings = {{"$type", "ResolutionSetter"},
                     {"tickRes", kPage + "/Resolution Tick:UIRect"},
                     {"poses", controls.poses},
                     {"tickLight", kPage + "/Shadow Tick:UIRect"},
                     {"lightPoses", controls.lightPoses}};
    // The companions' name at one press, from the names of the language in use.
    Json choices = Json::array();
    for (const std::vector<std::string>& names : table.nameChoices) choices.push_back({{"names", names}});
    if (table.nameChoices[0].empty()) {
        error = file + ": /nameChoices: the game scene draws companion names from it; add it";
        return false;
    }
    Json randomName = {{"$type", "RandomName"},
                       {"field", kPage + "/Name Field:InputField"},
                       {"choices", choices},
                       {"onPicked", Json::array({CallValue("/GameController", "SetName")})}};
    Json host;
    if (!HostLocalizerComponent(contentRoot, host, error)) return false;
    // Comes last, after every check has passed. Growing the top-level array can move its objects,
    // so `page` must not be used after this.
    scene["objects"].push_back({{"name", "Front End"},
                                {"components", Json::array({{{"$type", "Localizer"}, {"game", true}, {"objects", objects}},
                                                            settings, randomName, host})}});
    return true;
}

}  // namespace gamecontent
