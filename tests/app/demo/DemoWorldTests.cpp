// The demo world builds from its file and runs a minute of game time cleanly.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/anim/Animator.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/ui/UISystem.h"
#include "platform/core/Scene.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/view/RenderWorld.h"

#include "app/demo/DemoWorld.h"

namespace wp {
namespace {

// Points the user's cache folder at a fresh temporary one for the test's life,
// so the navigation cache neither comes from nor lands in the real home.
struct TempCacheHome {
    std::filesystem::path dir;
    std::string previous;
    bool hadPrevious = false;
    TempCacheHome() {
        dir = std::filesystem::temp_directory_path() / ("wildpaw-render-cache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        if (const char* p = std::getenv("XDG_CACHE_HOME")) previous = p, hadPrevious = true;
        setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    }
    ~TempCacheHome() {
        if (hadPrevious) setenv("XDG_CACHE_HOME", previous.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        std::filesystem::remove_all(dir);
    }
};

TEST(DemoWorld, RunsSixtySecondsOfGameTimeWithoutErrors) {
    TempCacheHome cache;
    LogCapture log;
    Scene scene;
    ASSERT_TRUE(BuildDemoWorld(scene)) << (log.Errors().empty() ? "" : log.Errors().front());
    RenderWorld& world = scene.GetSystem<RenderWorld>();
    EXPECT_GT(world.Props().size(), 2000u);
    EXPECT_GE(world.Animals().size(), 100u);  // the herd and the player
    ASSERT_EQ(world.Cameras().size(), 1u);
    SceneObject* player = scene.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    vec3 start = player->transform.Position();
    std::vector<vec3> before;
    for (AnimalRenderer* a : world.Animals()) before.push_back(a->GetTransform().Position());

    float farthest = 0;  // the autopilot walks a circle, back near the start after a minute
    std::map<std::string, int> statesSeen;
    for (int i = 0; i < 60 * 20; ++i) {
        scene.Step(1.0f / 20);
        farthest = std::max(farthest, glm::distance(player->transform.Position(), start));
        if (i % 20 == 0)
            for (AnimalRenderer* a : world.Animals())
                if (Animator* anim = a->Object()->GetComponent<Animator>()) ++statesSeen[std::string(anim->CurrentState())];
    }
    EXPECT_GE(scene.time.gameTime, 59.9);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    // The player walked (autopilot) and most animals wandered off their spawn points.
    EXPECT_GT(farthest, 20.0f);
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        moved += glm::distance(world.Animals()[i]->GetTransform().Position(), before[i]) > 1.0f;
    EXPECT_GT(moved, int(before.size()) / 2);
    // They walked on navigation agents over the mesh built from the scene.
    NavWorld* nav = scene.FindSystem<NavWorld>();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->LastBuild().ok);
    int agents = 0, onMesh = 0;
    for (AnimalRenderer* a : world.Animals())
        if (NavAgent* agent = a->Object()->GetComponent<NavAgent>()) ++agents, onMesh += agent->IsOnNavMesh();
    EXPECT_GE(agents, 100);
    EXPECT_GT(onMesh, agents * 9 / 10);
    // Animators went through idling, walking and running, driven by the speed.
    for (const char* s : {"Idle", "Walk", "Run"}) EXPECT_GT(statesSeen[s], 0) << s;
    // The health bars are world-space canvases in the interface's draw list.
    const UIDrawList& ui = scene.GetSystem<UISystem>().DrawList();
    int worldCanvases = 0;
    for (const UICanvasDraw& c : ui.canvases) worldCanvases += c.worldSpace && c.count >= 2;
    EXPECT_GE(worldCanvases, 3);
    // The cache went to the user's cache folder, not next to the content.
    EXPECT_TRUE(std::filesystem::exists(cache.dir / "wildpaw" / "world.navcache"));
    EXPECT_FALSE(std::filesystem::exists("content/demo/world.navcache"));
    // The camera keeps following.
    EXPECT_LT(glm::distance(world.Cameras()[0]->GetTransform().Position(), player->transform.Position()), 20.0f);
}

TEST(DemoWorld, SecondBuildLoadsTheNavigationCache) {
    TempCacheHome cache;
    LogCapture log;
    for (bool expectCached : {false, true}) {
        Scene scene;
        ASSERT_TRUE(BuildDemoWorld(scene));
        NavWorld& nav = scene.GetSystem<NavWorld>();
        ASSERT_TRUE(nav.EnsureMesh());
        EXPECT_EQ(nav.LastBuild().fromCache, expectCached);
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A copy of the shipped demo with one member changed: the check reads the file
// and what it names, and says what is wrong in one line, with nothing built.
TEST(DemoWorld, CheckNamesTheFileAndTheValue) {
    RegisterAnimComponents();
    auto root = std::filesystem::temp_directory_path() / ("wildpaw-demo-check-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::copy("content", root, std::filesystem::copy_options::recursive);
    std::string saved = Assets::ContentRoot();
    Assets::SetContentRoot(root.string());
    std::string world;
    {
        std::ifstream in(root / "demo/world.json");
        world.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = world;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string file = root.string() + "/demo/world.json: ";
    const std::pair<std::string, std::string> cases[] = {
        {world, ""},
        {replace("\"seed\"", "\"sead\""), file + "/terrain/sead: unknown member (expected seed, size, resolution, "
                                                  "hillHeight, hillScale, detailHeight or detailScale)"},
        {replace("\"waterLevel\"", "\"waterlevel\""),
         file + "/waterlevel: unknown member (expected terrain, waterLevel, sky, sun, props, animals, animalArea, "
                "animalController, healthBars, nav or player)"},
        {replace("\"resolution\": 257", "\"resolution\": 1e10"), file + "/terrain/resolution: expected a 32-bit integer, got 10000000000.0"},
        {replace("\"count\": 1400", "\"count\": 14.5"), file + "/props/0/count: expected an integer, got 14.5"},
        {replace("\"mesh\": \"tree\"", "\"mesh\": \"oak\""),
         file + "/props/0/mesh: expected one of tree, pine, rock, bush or grass, got \"oak\""},
        {replace("\"shadows\": \"Soft\"", "\"shadows\": \"Sharp\""),
         file + "/sun/shadows: expected one of None, Hard or Soft, got \"Sharp\""},
        {replace("models/deer.json", "models/none.json"), root.string() + "/models/none.json: no such file"},
        // Settings the navigation builder refuses, which the run would only find when it builds.
        {replace("\"agentMaxSlope\": 40", "\"agentMaxSlope\": 120"),
         file + "/nav/agentMaxSlope: 120 is not from 0 to 90 (degrees)"},
        {replace("\"tileCells\": 64", "\"tileCells\": 4096"), file + "/nav/tileCells: 4096 is not from 8 to 1024 (cells)"},
        {replace("\"animals\": [", "\"animals\": [" + std::string(250, '[')),
         file + "nested deeper than 200 levels at line 12, column 213"},
    };
    for (auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        std::ofstream(root / "demo/world.json", std::ios::trunc) << text;
        std::vector<std::string> problems;
        EXPECT_EQ(CheckDemoWorld("demo/world.json", problems), message.empty());
        EXPECT_EQ(problems, message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    }
    Assets::SetContentRoot(saved);
    std::filesystem::remove_all(root);
}

TEST(DemoWorld, MissingFileIsOneClearError) {
    LogCapture log;
    Scene scene;
    EXPECT_FALSE(BuildDemoWorld(scene, "demo/no-such-world.json"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("demo/no-such-world.json"), std::string::npos);
}

// Where props and animals stand comes from the run's seed, not from the file.
TEST(DemoWorld, TheRunsSeedDecidesWherePropsAndAnimalsStand) {
    LogCapture log;
    auto layout = [](uint64_t seed) {
        Scene scene(seed);
        EXPECT_TRUE(BuildDemoWorld(scene));
        std::vector<vec3> at;
        for (const char* group : {"/trees", "/Animals"})
            for (SceneObject* o : scene.FindPath(group)->Children()) at.push_back(o->transform.Position());
        return at;
    };
    std::vector<vec3> one = layout(1), again = layout(1), other = layout(2);
    ASSERT_GT(one.size(), 100u);
    EXPECT_EQ(one, again);
    size_t same = 0;
    for (size_t i = 0; i < std::min(one.size(), other.size()); ++i) same += one[i] == other[i];
    EXPECT_LT(same, one.size() / 10);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace wp
