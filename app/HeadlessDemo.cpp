/*
 * Fills a scene with twelve wandering animals and a census object, then steps it at a fixed 0.02 s
 * until the requested time is reached. Each animal's sequence moves it and adds to its own totals.
 * The census reads those totals while the run goes on, and the closing report sums them once more
 * after the last step.
 */
#include "app/HeadlessDemo.h"

#include <cmath>

#include "platform/core/Log.h"

namespace app {
namespace {

// Walks to random points around its home, resting in between.
class DemoWanderer : public wp::Component {
    WP_COMPONENT(DemoWanderer)
    static void Describe(wp::TypeBuilder<DemoWanderer>& t) {
        t.Field("speed", &DemoWanderer::speed).Field("range", &DemoWanderer::range);
        // StartSequence finds the coroutine by this string, so the two names must match.
        t.Sequence("Wander", &DemoWanderer::Wander);
    }

    float speed = 2;
    float range = 20;
    int walks = 0;
    float walked = 0;

    wp::Sequence Wander() {
        wp::Scene& scene = GetScene();
        // Taken once, before the first walk, so targets stay within range of the starting point
        // instead of drifting with the animal.
        wp::vec3 home = GetTransform().Position();
        for (;;) {
            co_await wp::Wait(scene.random.Range(1.0f, 3.0f));
            wp::vec2 d = scene.random.InsideUnitCircle() * range;
            wp::vec3 target = home + wp::vec3(d.x, 0, d.y);
            // The 0.05 margin ends the walk just short of the target, so the direction given to
            // LookRotation below is never zero.
            while (glm::distance(GetTransform().Position(), target) > 0.05f) {
                wp::vec3 from = GetTransform().Position();
                wp::vec3 to = wp::MoveTowards(from, target, speed * scene.time.frameTime);
                walked += glm::distance(from, to);
                GetTransform().SetPosition(to);
                GetTransform().SetRotation(wp::LookRotation(target - from));
                // Hands control back until the next frame; without it the whole walk would happen
                // within one step.
                co_await wp::NextFrame{};
            }
            // Counts arrivals only, while walked also includes the distance of a walk still under
            // way.
            ++walks;
        }
    }

protected:
    void OnFirstFrame() override { StartSequence("Wander"); }
};

// Prints a line about the herd every few seconds.
class DemoCensus : public wp::Component {
    WP_COMPONENT(DemoCensus)
    static void Describe(wp::TypeBuilder<DemoCensus>& t) { t.Op("Count", &DemoCensus::Count); }

    // Must be set before the first Count, which prints to it without a check.
    std::FILE* out = nullptr;
    void Count() {
        int walks = 0;
        float walked = 0;
        auto animals = GetScene().FindAllWithTag("Animal");
        for (wp::SceneObject* o : animals) {
            // Every object tagged "Animal" must carry a DemoWanderer, as the result is used
            // unchecked.
            auto* w = o->GetComponent<DemoWanderer>();
            walks += w->walks;
            walked += w->walked;
        }
        std::fprintf(out, "t=%5.1fs  %zu animals  %d walks finished  %.0f units walked\n",
                     GetScene().time.gameTime, animals.size(), walks, walked);
    }
};

}  // namespace

DemoReport RunHeadlessDemo(wp::Scene& scene, wp::PrefsStore& profile, float seconds, std::FILE* out) {
    int runs = profile.GetInt("DemoRuns") + 1;
    profile.SetInt("DemoRuns", runs);
    std::fprintf(out, "Wildpaw engine demo (headless), run %d, seed-driven and stepped at 50 fps\n", runs);

    wp::SceneObject* proto = scene.CreateTemplate("Rabbit");
    // The tag and component go on the template before any copy is made, so that each copy has
    // them.
    proto->SetTag("Animal");
    proto->AddComponent<DemoWanderer>();

    const char* names[] = {"Rabbit", "Deer", "Zebra", "Boar"};
    for (int i = 0; i < 12; ++i) {
        // Spaces the homes 30 degrees apart on a circle of radius 60; i = 3 lands near (0, 0, 60).
        float angle = float(i) / 12.0f * 6.2831853f;
        wp::vec3 home(std::cos(angle) * 60, 0, std::sin(angle) * 60);
        wp::SceneObject* animal = scene.Instantiate(*proto, home, wp::quat(1, 0, 0, 0));
        animal->SetName(names[i % 4]);
        // Speed follows the name: i = 5 gives a "Deer" at 1.75.
        animal->GetComponent<DemoWanderer>()->speed = 1.5f + 0.25f * float(i % 4);
    }
    auto* census = scene.CreateObject("Census")->AddComponent<DemoCensus>();
    census->out = out;
    census->Schedule("Count", 2, 2);

    DemoReport report;
    const float dt = 0.02f;
    // Time is worked out from the frame count, so rounding errors do not add up. One second takes
    // 50 frames; zero or less takes none.
    for (; report.frames * dt < seconds; ++report.frames) scene.Step(dt);
    for (wp::SceneObject* o : scene.FindAllWithTag("Animal")) {
        auto* w = o->GetComponent<DemoWanderer>();
        ++report.animals;
        report.walksFinished += w->walks;
        report.distanceWalked += w->walked;
    }
    std::fprintf(out, "done: %d frames, %d animals, %d walks, %.0f units walked\n", report.frames,
                 report.animals, report.walksFinished, report.distanceWalked);
    return report;
}

}  // namespace app
