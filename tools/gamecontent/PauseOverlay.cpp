#include "tools/gamecontent/PauseOverlay.h"

#include <string>

#include "tools/gamecontent/Bindings.h"
namespace gamecontent {

namespace {

const std::string kPause = "/Pause";
const std::string kOverlay = kPause + "/Overlay";
const std::string kGameController = "/GameController";

struct PauseButton {
    const char* key;
    const char* english;
    const char* name;
};
const PauseButton kButtons[] = {{"pause.resume", "Resume", "Resume"},
                                {"pause.settings", "Settings", "Settings"},
                                {"pause.menu", "Main menu", "Menu"},
                                {"pause.quit", "Quit game", "Quit"}};
constexpr float kButtonWidth = 320, kButtonHeight = 64, kButtonGap = 80, kFirstButtonY = 40;

// The keys on the desktop, bottom right where the touch kit's buttons sit.
const InterfaceText kHints[] = {
    {"hint.move", "WASD: move   Shift: walk/run   Space: jump   F or click: bite", ""},
    {"hint.look", "Right drag: turn camera   Wheel: zoom   U: upgrades   Esc: pause", ""},
};

// The same places for a controller in hand, the panel's buttons on a line of their own.
const InterfaceText kPadHints[] = {
    {"hint.pad.panel", "Y: upgrades and map   Back: next page   D-pad left / right: train", ""},
    {"hint.pad.move", "Left stick: move   L3: walk/run   A: jump   X: bite", ""},
    {"hint.pad.look", "Right stick: turn camera   LB / RB: zoom   Start: pause", ""},
};

Json Rect(wp::vec2 anchor, wp::vec2 pos, wp::vec2 size) {
    return {{"$type", "UIRect"}, {"anchorMin", {anchor.x, anchor.y}}, {"anchorMax", {anchor.x, anchor.y}},
            {"pivot", {0.5, 0.5}}, {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
}
Json Covering() {
    return {{"$type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 0.5}},
            {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
}
Json Words(const std::string& english, int size, const char* align, const char* color) {
    return {{"$type", "Text"}, {"text", english}, {"fontSize", size}, {"alignment", align},
            {"color", color}, {"wrap", false}, {"raycastTarget", false}};
}

// What each button does; Settings and Menu give time back before they go on.
Json OnClick(const std::string& name) {
    Json resume = Call(kPause, "Resume");
    if (name == "Resume") return Json::array({resume});
    if (name == "Settings")
        return Json::array({resume, Call("/HUD/Panel Button", "Click"), CallInt(kGameController, "OpenPanel", 2)});
    if (name == "Menu") return Json::array({resume, CallInt(kGameController, "GoScene", 0)});
    return Json::array({Call(kPause, "Quit")});
}

Json Button(const PauseButton& b, int row) {
    Json label = {{"name", b.key},
                  {"components", Json::array({Covering(), Words(b.english, 30, "MiddleCenter", "#2B1A05FF")})}};
    return {{"name", b.name},
            {"components", Json::array({Rect({0.5f, 0.5f}, {0, kFirstButtonY - kButtonGap * float(row)},
                                             {kButtonWidth, kButtonHeight}),
                                        {{"$type", "Image"}, {"picture", "pictures/ui/wide_button.png"}},
                                        {{"$type", "Button"}, {"onClick", OnClick(b.name)}}})},
            {"children", Json::array({label})}};
}

Json Overlay() {
    // The dim layer takes every click, so nothing under the pause is pressed.
    Json children = Json::array({{{"name", "pause.title"},
                                  {"components", Json::array({Rect({0.5f, 0.5f}, {0, 150}, {600, 80}),
                                                              Words("Paused", 56, "MiddleCenter", "#F2C14EFF")})}}});
    int row = 0;
    for (const PauseButton& b : kButtons) children.push_back(Button(b, row++));
    return {{"name", "Overlay"},
            {"active", false},
            {"components", Json::array({Covering(), {{"$type", "Image"}, {"color", "#000000A0"}}})},
            {"children", children}};
}

// The panel keys for the first seconds, with a countdown that hides it; a
// key hint like the others, so a touch screen never shows it. The panel key
// comes first: the training and video keys work on the page it opens on (a
// loaded scene opens it on the upgrades), not in the world.
const InterfaceText kStartHint = {"hint.keys", "U upgrades: 1 2 train, R video reward   Tab next page", ""};

Json StartHint() {
    // A line above the others, in gold, clear of the sliding panel's bottom
    // edge; the countdown at its end.
    Json words = Covering();
    words["sizeDelta"] = {-40, 0};
    words["anchoredPosition"] = {-20, 0};
    Json countdown = {{"name", "Countdown"},
                      {"components", Json::array({Rect({1, 0.5f}, {-15, 0}, {30, 30}), Words("12", 20, "MiddleRight", "#F2C14EFF"),
                                                  {{"$type", "Countdown"}, {"start", 12}, {"plus", ""}}})}};
    return {{"name", "Start Hint"},
            {"components", Json::array({Rect({1, 0}, {-470, 74}, {900, 30})})},
            {"children", Json::array({{{"name", kStartHint.key},
                                       {"components", Json::array({words, Words(kStartHint.english, 20, "MiddleRight",
                                                                                "#F2C14EFF")})}},
                                      countdown})}};
}

// Hint lines from `y` down, one 28 apart, after what `children` holds.
template <size_t N>
Json HintLines(Json children, const InterfaceText (&hints)[N], float y) {
    for (const InterfaceText& h : hints) {
        children.push_back({{"name", h.key},
                            {"components", Json::array({Rect({1, 0}, {-470, y}, {900, 30}),
                                                        Words(h.english, 20, "MiddleRight", "#FFFFFFE0")})}});
        y -= 28;
    }
    return children;
}

Json KeyHints() {
    return {{"name", "Key Hints"},
            {"components", Json::array({Covering()})},
            {"children", HintLines(Json::array({StartHint()}), kHints, 44)}};
}

Json PadHints() {
    return {{"name", "Pad Hints"},
            {"active", false},
            {"components", Json::array({Covering()})},
            {"children", HintLines(Json::array(), kPadHints, 72)}};
}

}  // namespace

Json PauseCanvas() {
    Json buttons = Json::array();
    for (const PauseButton& b : kButtons) buttons.push_back(kOverlay + "/" + b.name + ":Button");
    Json pause = {{"$type", "PauseMenu"},
                  {"overlay", kOverlay},
                  {"buttons", buttons},
                  {"blockers", {"/HUD/Sliding Panel", "/Touch Controls/Death Panel"}},
                  {"quietWhilePaused",
                   {"/Player:DesktopControls", "/Main Camera:RpgCamera", kGameController + ":InterfaceKeys"}}};
    Json kit = {{"$type", "TouchKit"},
                {"touchOnly",
                 {"/Touch Controls/Joystick", "/Touch Controls/Attack Button", "/Touch Controls/Jump Button",
                  "/Touch Controls/Walk Run Button"}},
                {"keyHints", kPause + "/Key Hints"},
                {"padHints", kPause + "/Pad Hints"}};
    return {{"name", "Pause"},
            {"layer", "UI"},
            {"components", Json::array({{{"$type", "Canvas"}, {"referenceResolution", {1280, 720}},
                                         {"matchWidthOrHeight", 1}, {"sortOrder", 40}},
                                        {{"$type", "UIRect"}}, pause, kit})},
            {"children", Json::array({KeyHints(), PadHints(), Overlay()})}};
}

std::vector<InterfaceText> PauseTexts() {
    std::vector<InterfaceText> texts = {{"pause.title", "Paused", kOverlay + "/pause.title:Text"}};
    for (const PauseButton& b : kButtons)
        texts.push_back({b.key, b.english, kOverlay + "/" + b.name + "/" + b.key + ":Text"});
    for (const InterfaceText& h : kHints) texts.push_back({h.key, h.english, kPause + "/Key Hints/" + h.key + ":Text"});
    for (const InterfaceText& h : kPadHints) texts.push_back({h.key, h.english, kPause + "/Pad Hints/" + h.key + ":Text"});
    texts.push_back({kStartHint.key, kStartHint.english, kPause + "/Key Hints/Start Hint/" + kStartHint.key + ":Text"});
    return texts;
}

}  // namespace gamecontent
