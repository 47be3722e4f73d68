// Memory across scene loads, headless, on the shipped content: the menu, then
// cycles of "start" (the menu's asynchronous load of the game scene), a while
// in the game, the death panel's restart (the game scene loaded over itself),
// a while more, and back to the menu. A row at the end of each of the three:
//   live    - bytes the program holds (malloc's in-use bytes, mapped blocks included);
//   heap    - bytes malloc holds from the system (arenas and mapped blocks);
//   rss     - resident memory, and the parts of it in the main heap and in
//             anonymous mappings (other threads' arenas, large blocks).
// Live bytes that climb cycle after cycle are kept by something; heap or
// resident memory that climbs while live bytes stay level is fragmentation.
// Under valgrind's memcheck each cycle also lists the blocks it added
// (valgrind --leak-check=full --show-leak-kinds=all bench_cycles).
//
//   bench_cycles [--cycles=8] [--seconds=20] [--keep-freed]

#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/FreedMemory.h"
#include "app/Project.h"
#include "bench/frontend/HeadlessGame.h"
#include "game/frontend/MainMenu.h"
#include "platform/core/Scene.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define WP_ADDED_LEAK_CHECK() VALGRIND_DO_ADDED_LEAK_CHECK
#else
#define WP_ADDED_LEAK_CHECK() ((void)0)
#endif

namespace {

constexpr float kFrame = 1.0f / 60;

double Megabytes(size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Resident memory of the main heap and of anonymous mappings (the other
// threads' malloc arenas, large blocks), from /proc/self/smaps.
struct Resident {
    double heap = 0, anonymous = 0;
};
Resident ResidentParts() {
    std::ifstream smaps("/proc/self/smaps");
    Resident r;
    std::string line;
    double* into = nullptr;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            // "start-end perms offset dev inode [name]": the name is the sixth field.
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, name;
            fields >> range >> perms >> offset >> device >> inode >> name;
            into = name == "[heap]" ? &r.heap : name.empty() ? &r.anonymous : nullptr;
        } else if (into && line.rfind("Rss:", 0) == 0) {
            *into += std::atof(line.c_str() + 4) / 1024.0;
        }
    }
    return r;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return Megabytes(size_t(resident) * size_t(sysconf(_SC_PAGESIZE)));
}

void Run(wp::Scene& scene, double seconds) {
    for (int frames = int(seconds / kFrame); frames > 0; --frames) scene.Step(kFrame);
}

// Steps until the scene of `index` is the active one (a load takes a few frames).
bool WaitFor(wp::Scene& scene, int index) {
    for (int frames = 0; frames < 100000; ++frames) {
        if (scene.ActiveSceneIndex() == index) return true;
        scene.Step(kFrame);
    }
    return false;
}

// One row: where the cycle is and the memory figures there; the live megabytes.
double Row(int cycle, const char* where) {
    struct mallinfo2 m = mallinfo2();
    double live = Megabytes(m.uordblks + m.hblkhd);
    Resident parts = ResidentParts();
    std::printf("%-6d %-8s %10.3f %10.3f %10.1f %10.1f %10.1f\n", cycle, where, live, Megabytes(m.arena + m.hblkhd),
                ResidentMegabytes(), parts.heap, parts.anonymous);
    std::fflush(stdout);
    return live;
}

// Returns the live megabytes back in the menu, or a negative number when a scene was not reached.
double Cycle(wp::Scene& scene, int cycle, double seconds) {
    auto* menu = scene.FindComponent<game::MainMenu>();
    if (!menu) return -1;
    menu->StartGame();
    if (!WaitFor(scene, game::MainMenu::kGameScene)) return -1;
    Run(scene, seconds / 2);
    Row(cycle, "game");
    scene.LoadScene(game::MainMenu::kGameScene);  // the death panel's restart
    scene.Step(kFrame);
    Run(scene, seconds / 2);
    Row(cycle, "restart");
    scene.LoadScene(game::MainMenu::kMenuScene);
    if (!WaitFor(scene, game::MainMenu::kMenuScene)) return -1;
    Run(scene, 1);
    return Row(cycle, "menu");
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = 8;
    double seconds = 20;
    bool keepFreed = false;  // --keep-freed: malloc left as it is (an arena a thread, freed pages kept), to compare
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cycles=", 9) == 0) cycles = std::max(2, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(0.1, std::atof(argv[i] + 10));
        if (std::strcmp(argv[i], "--keep-freed") == 0) keepFreed = true;
    }
    if (!keepFreed) app::UseOneMallocArena();  // as the game does
    benchfrontend::SetUpHeadlessGame();

    wp::Scene scene(1);
    scene.MakeCurrent();
    if (!keepFreed) app::GiveBackFreedMemoryAfterLoads(scene);
    if (app::StartProject(scene, "") != app::Start::Scene) {
        std::fprintf(stderr, "bench_cycles: the menu could not be opened\n");
        return 1;
    }
    Run(scene, 1);
    std::printf("%-6s %-8s %10s %10s %10s %10s %10s\n", "cycle", "where", "live MB", "heap MB", "rss MB", "rss heap",
                "rss anon");
    double firstLive = 0, lastLive = 0;
    for (int c = 1; c <= cycles; ++c) {
        double live = Cycle(scene, c, seconds);
        if (live < 0) {
            std::fprintf(stderr, "bench_cycles: cycle %d did not reach its scene\n", c);
            return 1;
        }
        WP_ADDED_LEAK_CHECK();
        if (c == 2) firstLive = live;  // the first cycle fills what is made once
        lastLive = live;
    }
    std::printf("live bytes kept a cycle after the first two: %.0f\n",
                (lastLive - firstLive) * 1024 * 1024 / std::max(1, cycles - 2));
    return 0;
}
