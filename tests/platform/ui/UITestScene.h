#pragma once
// A scene with one screen canvas for interface tests: helpers make widgets
// with anchored rectangles and lay the canvas out.

#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace wp::test {

struct UITestScene {
    Scene scene;
    UISystem& ui = scene.GetSystem<UISystem>();
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    explicit UITestScene(vec2 screen = {800, 600}, vec2 reference = {800, 600}) {
        ui.SetScreenSize(screen);
        canvasObject = scene.CreateObject("Canvas");
        canvasObject->AddComponent<UIRect>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = reference;
    }

    // A widget with a rectangle of `size` whose anchors and pivot are all `anchor`.
    SceneObject* Widget(const std::string& name, SceneObject* parent, vec2 anchor, vec2 position, vec2 size) {
        SceneObject* o = scene.CreateObject(name, parent ? parent : canvasObject);
        auto* r = o->AddComponent<UIRect>();
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return o;
    }

    // A widget with a plain image to catch pointer events.
    SceneObject* Panel(const std::string& name, SceneObject* parent, vec2 anchor, vec2 position, vec2 size) {
        SceneObject* o = Widget(name, parent, anchor, position, size);
        o->AddComponent<Image>();
        return o;
    }

    static UIRect* RectOf(SceneObject* o) { return o->GetComponent<UIRect>(); }

    void Frame() { scene.Step(0.02f); }
    // Press and release at one point.
    void Tap(vec2 p, int pointer = kMousePointer) {
        ui.PointerDown(pointer, p);
        ui.PointerUp(pointer, p);
    }
};

}  // namespace wp::test
