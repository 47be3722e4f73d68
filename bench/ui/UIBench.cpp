// Per-frame cost of the interface: laying out a HUD-sized tree of widgets and
// texts that do not change (the usual frame), texts whose numbers change every
// frame, and shaping of new strings.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace {

// A canvas with one panel per widget and one text label inside each panel. The constructor ends
// with a layout, so the first pass over the new tree is done before a benchmark starts its loop.
struct Hud {
    wp::Scene scene;
    // Members are initialised in order of declaration, so scene has to stay above this reference,
    // which is taken from it.
    wp::UISystem& ui = scene.GetSystem<wp::UISystem>();
    // Plain pointers to the labels in creation order, kept so that a benchmark can change their
    // strings; they are usable only while scene lives.
    std::vector<wp::Text*> texts;

    explicit Hud(int widgets) {
        ui.SetScreenSize({1920, 1080});
        wp::SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<wp::UIRect>();
        canvas->AddComponent<wp::Canvas>();
        for (int i = 0; i < widgets; ++i) {
            wp::SceneObject* panel = scene.CreateObject("Panel", canvas);
            auto* r = panel->AddComponent<wp::UIRect>();
            // Ten panels to a row, 60 apart, with rows 40 apart. Widget 23 is column 3 of row 2
            // and lands at (-120, -120). Panels are 120 wide, so neighbours in a row overlap.
            r->anchoredPosition = {float(i % 10) * 60 - 300, float(i / 10) * 40 - 200};
            r->sizeDelta = {120, 30};
            panel->AddComponent<wp::Image>();
            wp::SceneObject* label = scene.CreateObject("Label", panel);
            auto* lr = label->AddComponent<wp::UIRect>();
            lr->anchorMin = {0, 0};
            lr->anchorMax = {1, 1};
            lr->sizeDelta = {0, 0};
            auto* t = label->AddComponent<wp::Text>();
            // Even widgets get two lines of Chinese with a colour tag and odd ones a single Latin
            // line, so the tree mixes scripts and markup.
            t->text = i % 2 ? "Upgrade points: 3" : "新任务\n<color=#00ffffff>兔子</color>";
            t->language = 5;
            texts.push_back(t);
        }
        ui.Layout();
    }
};

void BM_LayoutStaticHud(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hud.ui.Layout();
        benchmark::DoNotOptimize(hud.ui.DrawList().quads.data());
    }
    // Read after the loop, so it reports the size of the last draw list.
    state.counters["quads"] = static_cast<double>(hud.ui.DrawList().quads.size());
}
BENCHMARK(BM_LayoutStaticHud)->Arg(20)->Arg(100);

void BM_LayoutChangingNumbers(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // Every text shows a health figure that changes each frame (75 / 120 style).
        ++frame;
        // Adding the index makes neighbouring labels differ by one: in frame 1 they read 1, 2, 3,
        // and after 499 the figure wraps to 0. Building these strings is timed along with the
        // layout.
        for (size_t i = 0; i < hud.texts.size(); ++i)
            hud.texts[i]->text = std::to_string((frame + static_cast<int>(i)) % 500) + " / 500";
        hud.ui.Layout();
    }
}
BENCHMARK(BM_LayoutChangingNumbers)->Arg(20)->Arg(100);

void BM_ShapeNewString(benchmark::State& state) {
    wp::FontLibrary& fonts = wp::FontLibrary::Instance();
    int n = 0;
    for (auto _ : state) {
        // The growing number gives each pass within a run a string it has not shaped before,
        // behind an unchanged Hindi prefix.
        std::string s = "अपग्रेड अंक: " + std::to_string(n++);
        benchmark::DoNotOptimize(fonts.Shape(s, 6).glyphs.size());
    }
}
BENCHMARK(BM_ShapeNewString);

}  // namespace
BENCHMARK_MAIN();
