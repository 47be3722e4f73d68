#pragma once
// The interface system of a scene: lays out every canvas after each frame's
// updates (OnLateFrame), builds the draw list for the renderer, and delivers
// pointer and keyboard events to widgets.
//
// Coordinates: screen pixels, origin at the bottom-left, y up (a host that
// gets SDL's top-left positions passes (x, height - y)).
//
// Events are handled when they are given, against the layout the player last
// saw (the previous frame's); before the first layout, or after the screen
// size or UI scale changed, the system lays out first.

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"

namespace wp {

class Canvas;
class Graphic;
class Scene;
class Component;

class UISystem : public SceneSystem {
public:
    explicit UISystem(Scene& scene);
    // After input (frame start) and after the game's late updates.
    int Order() const override { return 100; }

    // When the scene has an Input system, the interface reads the mouse's
    // left button and the touches from it at each frame start and turns them
    // into pointer events (turn off for a host that calls PointerDown/Move/Up itself).
    bool readMouseFromInput = true;
    bool readTouchesFromInput = true;
    // And hands the frame's typing (Input::Typed) to the focused text field.
    // While a field has the focus the Input's keyboard is captured: the keys
    // type, they do not play (Input::SetKeyboardCaptured).
    bool readTypingFromInput = true;

    void SetScreenSize(vec2 pixels);
    vec2 ScreenSize() const { return screen_; }
    // The players' interface-scale setting, multiplying every screen canvas' scale (default 1).
    void SetUIScale(float scale);
    float UIScale() const { return uiScale_; }

    // Pointer events. Returns whether the interface took the event (a widget
    // or at least a raycast graphic was under it), so the game can ignore
    // touches that land on buttons.
    bool PointerDown(int pointerId, vec2 position);
    bool PointerMove(int pointerId, vec2 position);
    bool PointerUp(int pointerId, vec2 position);
    // Whether a pointer that is down went down on the interface.
    bool PointerCaptured(int pointerId) const;
    bool IsPointerOverUI(vec2 position);
    // The widget a press at this screen point would go to (the handler on the
    // topmost graphic there or above it); nullptr over no widget.
    Component* HandlerAt(vec2 position);

    // Keyboard, for the focused input field (the frame's typing from Input arrives here too).
    void TextInput(std::string_view utf8);
    void KeyPress(EditKey key);
    bool WantsTextInput() const { return focus_ != nullptr; }
    InputField* Focus() const { return focus_; }
    void SetFocus(InputField* field);

    // Lays out all canvases and rebuilds the draw list (OnLateFrame does it).
    void Layout();
    const UIDrawList& DrawList() const { return drawList_; }
    // The topmost raycast graphic under a screen point (screen-space canvases).
    Graphic* HitTest(vec2 position);

    // Called at each frame start after input, for widgets that feed input
    // once per frame (the touch pad's finger delta).
    int AddFrameStartHook(std::function<void()> hook);
    void RemoveFrameStartHook(int id);

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // A widget is going away (disabled, hidden or destroyed): drop every reference to it.
    void Forget(Component* c);

    void OnFrameStart(Scene&) override;
    void OnFrame(Scene&, float frameTime) override;
    void OnLateFrame(Scene&) override;
    // Pointers held down (on which widget, from where), the focus and the
    // screen size: what the next frame's clicks and drags are measured against.
    void VisitState(FieldVisitor& v) const override;
    void OnSceneLoaded(Scene&, int) override;

private:
    struct HitEntry {
        Graphic* graphic;
        mat3 toScreen;
        Rect rect;
        bool clipped;
        Rect clip;
    };
    struct Pointer {
        Component* handler = nullptr;  // the handler it went down on (maybe none)
        bool overUI = false;
        vec2 pressPosition{0};
        vec2 last{0};
    };
    struct WalkState;

    void EnsureLayout();
    void ReadInputPointers();
    void ReadInputTyping();
    void CaptureKeyboard();
    void Walk(SceneObject* object, const Rect& parentRect, const mat3& parentToScreen, WalkState& state);
    PointerHandler* HandlerFor(Graphic* g, Component** asComponent);

    Scene& scene_;
    vec2 screen_{800, 600};
    float uiScale_ = 1;
    bool layoutStale_ = true;
    std::vector<Canvas*> canvases_;
    UIDrawList drawList_;
    std::vector<HitEntry> hits_;  // in drawing order of the screen canvases, topmost last
    std::unordered_map<int, Pointer> pointers_;
    InputField* focus_ = nullptr;
    double clock_ = 0;
    std::vector<std::pair<int, std::function<void()>>> frameStartHooks_;
    int nextHook_ = 1;
    bool mouseHeld_ = false;
    vec2 lastMouse_{0};
    std::unordered_map<int, vec2> lastTouches_;
};

}  // namespace wp
