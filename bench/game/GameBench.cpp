// The game benchmark: the shipped game scene (its terrain, props, managers,
// companions and player) filled up to N registered creatures of the
// real templates, stepped frame by frame through Scene::Step, at 0.02 s
// unless --step says otherwise (--step=0.016667: 60 frames a second of game).
//
// Two rows per count: every creature switched on (the distance switch's range
// set past the world), and the game's own range of 150 with the player
// roaming (driven through its input, and too sturdy to die), which leaves
// about a tenth of them on. The frame is split by two
// clock systems that run first and last in each hook of the frame.
//
// A third row has every creature on and the interface open: the sliding
// panel open on page 1, so the minimap display is shown and its camera runs
// (the scene's own panel when it has one, else a stand-in screen canvas
// holding just the display). Its difference from the first row is the
// interface's own cost. With --draw every timed frame is also drawn
// offscreen at 1280 x 720, and the drawing is timed apart ("draw").
//
// --map-picture=FILE (with --draw) writes what the map camera drew last as a PNG.
//
//   bench_game [--creatures=1000] [--seeds=1,2] [--warmup=500] [--frames=3000] [--only=on|roaming|interface]
//              [--step=0.02] [--draw [--map-picture=FILE]] [--quiet]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/GameContent.h"
#include "bench/ScaleFigures.h"
#include "app/Project.h"
#include "app/RegisterEngine.h"
#include "game/creatures/Creature.h"
#include "game/creatures/DeathManager.h"
#include "game/host/AD.h"
#include "game/hud/HudTween.h"
#include "game/hud/MinimapEnabler.h"
#include "game/hud/PanelManager.h"
#include "game/player/PlayerHealther.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/render/GlWindow.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "tests/game/support/PlayerDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// CPU time summed over all threads of the process. Its growth divided by wall time gives the
// average number of busy cores: 3 s of CPU in 2 s of wall time is 1.5.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Where one frame's time went, milliseconds.
struct Split {
    double total = 0, physics = 0, components = 0, agentsAnimators = 0, callsLate = 0, layout = 0;
    void Add(const Split& o) {
        total += o.total, physics += o.physics, components += o.components;
        agentsAnimators += o.agentsAnimators, callsLate += o.callsLate, layout += o.layout;
    }
};

// Time stamps of the current frame, written by the two clock systems and read by Run once
// Scene::Step has returned. physics is a sum instead of a stamp, so that several physics steps in
// one frame add up.
struct Marks {
    Clock::time_point start, physicsStart, componentsEnd, systemsEnd, lateEnd, layoutEnd;
    double physics = 0;
};

// Its very low order puts each of its hooks ahead of the other systems' hooks, so a stamp taken
// here closes the phase before it. m must be set before the first Step, because the hooks write
// through it unchecked.
class FirstClock : public wp::SceneSystem {
public:
    explicit FirstClock(wp::Scene&) {}
    Marks* m = nullptr;
    int Order() const override { return -1000000; }
    // The physics sum has to restart each frame, or it would carry over the steps of earlier
    // frames.
    void OnFrameStart(wp::Scene&) override { m->physics = 0; }
    void OnPhysicsStep(wp::Scene&, float) override { m->physicsStart = Clock::now(); }
    // Components' each-frame callbacks have all run; systems' follow.
    void OnFrame(wp::Scene&, float) override { m->componentsEnd = Clock::now(); }
    // Scheduled calls, timed sequences and components' after-frame callbacks have run.
    void OnLateFrame(wp::Scene&) override { m->lateEnd = Clock::now(); }
};

// The counterpart with a very high order: its stamps are taken after the other systems have done
// their part of a hook. It also needs m set before the first Step, and it relies on FirstClock
// having stamped physicsStart in the same physics step.
class LastClock : public wp::SceneSystem {
public:
    explicit LastClock(wp::Scene&) {}
    Marks* m = nullptr;
    int Order() const override { return 1000000; }
    void OnPhysicsStep(wp::Scene&, float) override { m->physics += Ms(m->physicsStart, Clock::now()); }
    void OnFrame(wp::Scene&, float) override { m->systemsEnd = Clock::now(); }
    void OnLateFrame(wp::Scene&) override { m->layoutEnd = Clock::now(); }
};

struct Row {
    int creatures;
    bool allOn;
    double targetMs;
    bool interface = false;  // the panel open on the minimap's page
};

struct Result {
    double mean = 0, p95 = 0, cpuOverWall = 0, activeMean = 0, drawMean = 0;
    double heapBytes = 0;  // in use after the warm-up, over before the scene was made
    int creatures = 0;     // registered, the scene's own included
    Split share;  // mean per frame
    int kills = 0, belowGround = 0;
    wp::NavCounters nav;  // what the agents asked of the mesh over the timed frames
};

// The game scene, topped up to `count` registered creatures: copies of the
// scene's own kinds in turn, spread over the same area as its herds (within
// 380 units of the player's start, on dry and gentle ground), as a spawner
// filling the land would place them.
bool Build(wp::Scene& scene, int count, std::string& error) {
    if (!wp::LoadSceneFile(scene, "scenes/game.json", error)) return false;
    auto* deaths = scene.FindComponent<game::DeathManager>();
    auto* terrain = scene.FindComponent<wp::Terrain>();
    wp::SceneObject* player = scene.FindWithTag("Player");
    if (!deaths || !terrain || !player || deaths->creatures.empty()) {
        error = "scenes/game.json: no DeathManager, Terrain, Player or creatures";
        return false;
    }
    const wp::vec3 start = player->transform.Position();
    auto good = [&](float x, float z) {
        return std::abs(x) < 600 && std::abs(z) < 600 && terrain->HeightAt(x, z) > 6.5f && terrain->NormalAt(x, z).y > 0.85f;
    };
    std::vector<game::Creature*> own = deaths->creatures;
    std::map<std::string, wp::SceneObject*> templates;
    wp::SceneObject* enemies = scene.Find("Enemies");
    for (int i = int(own.size()); i < count; ++i) {
        const std::string& name = own[size_t(i) % own.size()]->Object()->Name();
        wp::SceneObject*& t = templates[name];
        if (!t && !(t = wp::LoadTemplateFile(scene, "templates/creatures/" + name, error))) return false;
        wp::vec3 at = start;
        for (int attempt = 0; attempt < 100; ++attempt) {
            wp::vec2 d = scene.random.InsideUnitCircle() * 380.0f;
            at = start + wp::vec3(d.x, 0, d.y);
            if (good(at.x, at.z)) break;
        }
        at.y = terrain->HeightAt(at.x, at.z);
        wp::SceneObject* copy = scene.Instantiate(*t, at, wp::Euler(0, scene.random.Range(0.0f, 360.0f), 0), enemies);
        deaths->creatures.push_back(copy->GetComponent<game::Creature>());
    }
    return true;
}

// Opens the interface as a player would: the sliding panel open on page 1,
// which shows the minimap display and switches its camera on.
void OpenInterface(wp::Scene& scene) {
    if (!scene.FindPath("/AD")) scene.CreateObject("AD")->AddComponent<game::AD>();
    game::PanelManager* tabs = scene.FindComponent<game::PanelManager>();
    if (tabs) {
        for (wp::SceneObject* o : scene.AllObjects())
            if (auto* t = o->GetComponent<game::HudTween>(); t && !t->mainmenu && !t->open) t->ChangePos();
        tabs->OpenPanel(game::PanelManager::kMapPage);
        tabs->EnableMap();
        return;
    }
    // A scene without its panel yet: the display alone on a screen canvas.
    scene.BeginBatch();
    wp::SceneObject* canvas = scene.CreateObject("Bench Interface");
    canvas->AddComponent<wp::Canvas>();
    canvas->AddComponent<wp::UIRect>();
    wp::SceneObject* display = scene.CreateObject("Minimap", canvas);
    display->AddComponent<wp::UIRect>()->sizeDelta = {256, 256};
    display->AddComponent<wp::Image>()->cameraTexture = "Minimap";
    display->AddComponent<game::MinimapEnabler>()->cam = scene.FindPath("/Minimap Camera");
    scene.EndBatch();
}

// The offscreen window and renderer of --draw; none without it.
struct Drawing {
    wp::GlWindow window;
    wp::Renderer renderer;
};
Drawing* gDrawing = nullptr;
std::string gMapPicture;  // --map-picture: where the interface row writes what its map camera drew last
float gStep = 0.02f;      // --step: game seconds a frame

Result Run(const Row& row, uint64_t seed, int warmup, int frames, double& setupSeconds) {
    Result r;
    auto t0 = Clock::now();
    const double heap0 = wp::bench::HeapInUse();
    wp::Scene scene(seed);
    std::string error;
    if (!Build(scene, row.creatures, error)) {
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
        std::exit(1);
    }
    wp::SceneObject* player = scene.FindWithTag("Player");
    player->GetComponent<game::PlayerHealther>()->SetHealth(1000000, 0);
    gametest::PlayerDriver::Attach(scene).Roam(player->transform.Position(), 120);
    Marks marks;
    scene.GetSystem<FirstClock>().m = &marks;
    scene.GetSystem<LastClock>().m = &marks;
    auto* deaths = scene.FindComponent<game::DeathManager>();
    auto* terrain = scene.FindComponent<wp::Terrain>();
    if (row.allOn) deaths->range = 1e6f;
    if (row.interface) OpenInterface(scene);
    wp::RenderOptions drawOptions;
    auto draw = [&] {
        if (!gDrawing) return 0.0;
        auto d0 = Clock::now();
        gDrawing->renderer.Render(scene, 1280, 720, drawOptions);
        glFinish();
        return Ms(d0, Clock::now());
    };
    for (int i = 0; i < warmup; ++i) scene.Step(gStep);
    r.heapBytes = wp::bench::HeapInUse() - heap0;
    r.creatures = int(deaths->creatures.size());
    for (int i = 0; i < std::min(warmup, 30); ++i) draw();  // meshes and shaders upload first
    setupSeconds = std::chrono::duration<double>(Clock::now() - t0).count();

    std::vector<double> ms;
    ms.reserve(size_t(frames));
    Split sum;
    double active = 0;
    std::vector<bool> wasDead(deaths->creatures.size(), false);
    const wp::NavCounters nav0 = scene.GetSystem<wp::NavWorld>().Counters();
    double cpu0 = CpuSeconds();
    auto wall0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        marks.start = Clock::now();
        scene.Step(gStep);
        auto end = Clock::now();
        Split s;
        s.total = Ms(marks.start, end);
        s.physics = marks.physics;
        s.components = Ms(marks.start, marks.componentsEnd) - marks.physics;
        s.agentsAnimators = Ms(marks.componentsEnd, marks.systemsEnd);
        s.callsLate = Ms(marks.systemsEnd, marks.lateEnd);
        s.layout = Ms(marks.lateEnd, marks.layoutEnd);
        sum.Add(s);
        ms.push_back(s.total);
        r.drawMean += draw() / double(frames);
        if (i % 50 == 0) {
            for (size_t k = 0; k < deaths->creatures.size(); ++k) {
                game::Creature* c = deaths->creatures[k];
                bool on = c->Object()->ActiveInHierarchy();
                active += on;
                if (c->dead && !wasDead[k]) ++r.kills;
                wasDead[k] = c->dead;
                wp::vec3 p = c->GetTransform().Position();
                if (on && !c->dead && p.y < terrain->HeightAt(p.x, p.z) - 0.5f) {
                    if (r.belowGround++ == 0)
                        std::fprintf(stderr, "  under the ground: %s at (%.1f, %.1f, %.1f), ground %.1f, state %d%s\n",
                                     c->Object()->Name().c_str(), p.x, p.y, p.z, terrain->HeightAt(p.x, p.z),
                                     int(c->state), c->agent && c->agent->IsOnNavMesh() ? "" : ", off the mesh");
                }
            }
        }
    }
    if (gDrawing && row.interface && !gMapPicture.empty()) {
        std::string error;
        if (!wp::WritePng(gMapPicture, gDrawing->renderer.ReadTargetImage("Minimap"), error))
            std::fprintf(stderr, "bench_game: --map-picture: %s\n", error.c_str());
    }
    double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const wp::NavCounters& nav1 = scene.GetSystem<wp::NavWorld>().Counters();
    r.nav = {nav1.requests - nav0.requests,           nav1.searches - nav0.searches,
             nav1.retargets - nav0.retargets,         nav1.standStills - nav0.standStills,
             nav1.surfaceMoves - nav0.surfaceMoves,   nav1.surfaceSearches - nav0.surfaceSearches,
             nav1.cornerLookups - nav0.cornerLookups, nav1.nearestLookups - nav0.nearestLookups};
    r.cpuOverWall = (CpuSeconds() - cpu0) / std::max(wall, 1e-9);
    double n = double(frames);
    for (double v : ms) r.mean += v / n;
    std::sort(ms.begin(), ms.end());
    r.p95 = ms[std::min(ms.size() - 1, size_t(std::ceil(0.95 * n)) - 1)];
    r.share = {sum.total / n, sum.physics / n, sum.components / n, sum.agentsAnimators / n, sum.callsLate / n,
               sum.layout / n};
    r.activeMean = active / std::ceil(n / 50) / double(deaths->creatures.size());
    return r;
}

// Reads numbers separated by commas and stops at the first text that isn't one, keeping what it
// has: "3,x" gives {3}. Empty text gives an empty list, which main turns down.
std::vector<int> ParseList(const char* text) {
    std::vector<int> out;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out.push_back(int(v));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

// Takes its own copy to sort. An even count gives the mean of the two middle values, so with the
// two default seeds this is their average; an empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> seeds{1, 2}, counts{1000};
    int warmup = 500, frames = 3000;
    bool quiet = false, drawFrames = false;
    std::string only;  // "on", "roaming" or "interface": just that row
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto value = [a](const char* name) -> const char* {
            size_t n = std::strlen(name);
            return std::strncmp(a, name, n) == 0 && a[n] == '=' ? a + n + 1 : nullptr;
        };
        if (const char* v = value("--seeds")) seeds = ParseList(v);
        else if (const char* v = value("--creatures")) counts = ParseList(v);
        else if (const char* v = value("--warmup")) warmup = std::atoi(v);
        else if (const char* v = value("--frames")) frames = std::atoi(v);
        else if (const char* v = value("--only")) only = v;
        else if (std::strcmp(a, "--quiet") == 0) quiet = true;
        else if (std::strcmp(a, "--draw") == 0) drawFrames = true;
        else if (const char* v = value("--map-picture")) gMapPicture = v;
        else if (const char* v = value("--step")) gStep = std::clamp(float(std::atof(v)), 0.001f, 0.1f);
        else {
            std::puts("bench_game [--creatures=1000] [--seeds=1,2] [--warmup=500] [--frames=3000]"
                      " [--only=on|roaming|interface] [--step=0.02] [--draw [--map-picture=FILE]] [--quiet]");
            return std::strcmp(a, "--help") == 0 ? 0 : 2;
        }
    }
    if (seeds.empty() || counts.empty() || frames <= 0) return 2;
    app::RegisterAll();
    wp::Assets::SetContentRoot(WP_GAME_CONTENT);
    wp::ProjectSettings project;
    std::vector<std::string> problems;
    if (!wp::ReadProjectFile(WP_GAME_CONTENT, project, problems)) {
        for (const std::string& p : problems) std::fprintf(stderr, "bench_game: %s\n", p.c_str());
        return 1;
    }
    app::ApplyProjectTables(project);
    // Errors only (a creature's debug lines would flood the run).
    int sink = wp::Log::AddSink([](const wp::LogLine& l) {
        if (l.level == wp::LogLevel::Error) std::fprintf(stderr, "error: %s\n", l.text.c_str());
    });

    std::unique_ptr<Drawing> drawing;  // only with --draw: the renderer needs its context to the end
    if (drawFrames) {
        drawing = std::make_unique<Drawing>();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        wp::WindowOptions wo;
        wo.hidden = true;
        wo.width = 1280;
        wo.height = 720;
        std::string error;
        if (!drawing->window.Open(wo, error) || !drawing->renderer.Init(error)) {
            std::fprintf(stderr, "bench_game: --draw: %s\n", error.c_str());
            return 1;
        }
        gDrawing = drawing.get();
    }

    // The interface row's target is the all-on row's: its own cost is the difference, reported apart.
    std::vector<Row> rows;
    for (int n : counts) {
        if (only.empty() || only == "on") rows.push_back({n, true, n == 1000 ? 1.0 : n == 5000 ? 6.0 : 0});
        if (only.empty() || only == "interface") rows.push_back({n, true, 0, true});
        if (only.empty() || only == "roaming") rows.push_back({n, false, n == 1000 ? 0.15 : 0});
    }
    // The scene with only its own creatures: what the added ones cost in memory is measured over it.
    double ownHeap = 0;
    int ownCreatures = 0;
    {
        double setup = 0;
        Result base = Run({0, true, 0}, 1, 10, 1, setup);
        ownHeap = base.heapBytes;
        ownCreatures = base.creatures;
    }
    std::vector<std::pair<double, double>> allOnCost, allOnCpu;
    std::vector<std::string> scaleRows;
    std::printf("game scene, frames: %d untimed, then %d timed at %.4f s; seeds:", warmup, frames, double(gStep));
    for (int s : seeds) std::printf(" %d", s);
    std::printf("\n\n%-22s %8s %8s %8s %6s %6s | %6s %6s %6s %6s %6s | %5s %5s %5s %7s %s\n", "creatures", "mean ms",
                "p95", "cpu ms", "on", "KB/cr", "phys", "comp", "nav+an", "calls", "layout", "kills", "under", "cpu/w", "draw",
                "target");
    double allOnMean = 0;
    for (const Row& row : rows) {
        std::vector<double> mean, p95, on, phys, comp, nav, calls, layout, cpu, heap, cpuMs, drawn;
        int registered = 0;
        int kills = 0, under = 0;
        wp::NavCounters navSum;
        for (int seed : seeds) {
            double setup = 0;
            Result r = Run(row, uint64_t(seed), warmup, frames, setup);
            mean.push_back(r.mean), p95.push_back(r.p95), on.push_back(r.activeMean);
            phys.push_back(r.share.physics), comp.push_back(r.share.components);
            nav.push_back(r.share.agentsAnimators), calls.push_back(r.share.callsLate);
            layout.push_back(r.share.layout), cpu.push_back(r.cpuOverWall), heap.push_back(r.heapBytes);
            registered = r.creatures;
            cpuMs.push_back(r.mean * r.cpuOverWall);
            drawn.push_back(r.drawMean);
            kills += r.kills, under += r.belowGround;
            navSum.requests += r.nav.requests, navSum.searches += r.nav.searches;
            navSum.retargets += r.nav.retargets, navSum.standStills += r.nav.standStills;
            navSum.surfaceMoves += r.nav.surfaceMoves, navSum.surfaceSearches += r.nav.surfaceSearches;
            navSum.cornerLookups += r.nav.cornerLookups;
            navSum.nearestLookups += r.nav.nearestLookups;
            if (!quiet)
                std::fprintf(stderr, "  %d %s seed %d: mean %.3f ms, p95 %.3f, %.0f%% on, setup %.1f s\n", row.creatures,
                             row.allOn ? "all on" : "roaming", seed, r.mean, r.p95, r.activeMean * 100, setup);
        }
        char label[40], target[48] = "", drawText[16] = "-";
        std::snprintf(label, sizeof label, "%d %s", row.creatures,
                      row.interface ? "all on, interface" : row.allOn ? "all on" : "roaming");
        double m = Median(mean);
        if (row.targetMs > 0) std::snprintf(target, sizeof target, "<= %g %s", row.targetMs, m <= row.targetMs ? "met" : "MISSED");
        const int added = registered - ownCreatures;
        const double kb = added > 0 ? (Median(heap) - ownHeap) / 1024 / added : 0;
        if (row.allOn && !row.interface) allOnMean = m;
        if (row.interface && allOnMean > 0) std::snprintf(target, sizeof target, "interface %+.3f ms", m - allOnMean);
        if (gDrawing) std::snprintf(drawText, sizeof drawText, "%.2f", Median(drawn));
        std::printf("%-22s %8.3f %8.3f %8.3f %5.0f%% %6.2f | %6.3f %6.3f %6.3f %6.3f %6.3f | %5d %5d %5.2f %7s %s\n",
                    label, m, Median(p95), Median(cpuMs), Median(on) * 100, kb, Median(phys), Median(comp), Median(nav),
                    Median(calls), Median(layout), kills, under, Median(cpu), drawText, target);
        const double steps = double(frames) * double(seeds.size());
        std::printf("  nav per frame: %.1f destinations, %.1f paths planned, %.1f ends slid, %.1f stand-stills;"
                    " %.1f surface moves (%.1f leaving their polygon), %.1f corner and %.1f nearest-polygon"
                    " lookups\n",
                    double(navSum.requests) / steps, double(navSum.searches) / steps,
                    double(navSum.retargets) / steps,
                    double(navSum.standStills) / steps, double(navSum.surfaceMoves) / steps,
                    double(navSum.surfaceSearches) / steps,
                    double(navSum.cornerLookups) / steps, double(navSum.nearestLookups) / steps);
        std::fflush(stdout);
        if (row.interface) continue;  // the growth and the scale lines compare the scene without its panels
        // By the creatures really there: a row below the scene's own count is not topped up.
        if (row.allOn) allOnCost.push_back({double(registered), m});
        if (row.allOn) allOnCpu.push_back({double(registered), Median(cpuMs)});
        char scale[160];
        std::snprintf(scale, sizeof scale, "scale bench_game %s %d %.4f %.4f %.2f", row.allOn ? "all-on" : "roaming",
                      registered, m, Median(cpuMs), kb);
        scaleRows.push_back(scale);
    }
    if (const double slope = wp::bench::GrowthExponent(allOnCost); !std::isnan(slope))
        std::printf("\ncost growth over the all-on rows: N^%.2f, on CPU time N^%.2f (target <= 1.1 %s)\n", slope,
                    wp::bench::GrowthExponent(allOnCpu), slope <= 1.1 ? "met" : "MISSED");
    for (const std::string& line : scaleRows) std::printf("%s\n", line.c_str());
    std::printf("\nphys: physics steps with trigger events and their handlers (sensing, bars); comp: components'\n"
                "each-frame callbacks (creatures, the player, sinking) and first-frame calls; nav+an: agents, animators\n"
                "and particles; calls: scheduled calls (the distance switch), timed sequences and after-frame\n"
                "callbacks (bars following); layout: the interface (world-space bars, the panels). kills and under:\n"
                "deaths seen and living creatures found under the ground, over all seeds. KB/cr: heap per creature\n"
                "added to the scene's own, after the warm-up; cpu ms: mean times cpu/w, the frame's own CPU time on a\n"
                "shared core. draw (--draw): drawing the frame offscreen at 1280 x 720, the minimap camera's texture\n"
                "too while the interface is open.\n");
    wp::Log::RemoveSink(sink);
    return 0;
}
