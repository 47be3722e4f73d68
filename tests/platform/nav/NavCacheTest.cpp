/*
 * Builds small navigation meshes again and again and checks when the cache file is loaded, when it
 * is set aside for a new build, and in which folder it ends up. Tests get a temporary folder of
 * their own, so the first build finds no file and has to write the one that later builds load.
 * Evidence comes from three sides: the build's report, the captured log and the files on disk. Two
 * tests also point the static content root at that folder and put the old one back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NavTestWorld.h"
#include "../prefs/OrdinaryUser.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Terrain.h"

namespace wp {
namespace {

class NavCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's, so tests of this fixture do not find each
        // other's cache files.
        dir_ = std::filesystem::temp_directory_path() /
               ("wp_nav_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "Test.navcache").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A fresh scene's build of `input` with the cache file.
    NavBuildReport BuildOnce(const NavBuildInput& input) {
        // The scene dies with the call, so the only thing one call can hand to the next is the
        // file at path_.
        Scene scene;
        NavWorld& world = scene.GetSystem<NavWorld>();
        world.cachePath = path_;
        world.settings.tileCells = 64;
        NavBuildReport r = world.Build(input);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(world.NearestPoint(vec3(10, 0, 60), 3).found);
        return r;
    }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(NavCache, UsedWhenUnchangedRebuiltWhenTheGeometryChanges) {
    NavBuildInput input = test::MakeTestWorld();
    // Captures from before the first build, so the empty check further down covers two builds:
    // neither a missing file nor a good one may log a line.
    LogCapture log;
    NavBuildReport first = BuildOnce(input);
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(std::filesystem::exists(path_));

    NavBuildReport second = BuildOnce(input);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.stats.polys, first.stats.polys);
    EXPECT_TRUE(log.Lines().empty());

    input.cylinders.push_back({vec3(70, 0, 70), 1.0f, 5.0f});
    NavBuildReport third = BuildOnce(input);
    EXPECT_FALSE(third.fromCache);
    EXPECT_NE(third.key, first.key);
    EXPECT_TRUE(log.Contains("nav: cache " + path_ + " is stale"));
    EXPECT_TRUE(BuildOnce(input).fromCache);  // the rebuilt mesh was written back
}

TEST_F(NavCache, ADamagedFileIsRebuiltWithALogLine) {
    NavBuildInput input = test::MakeTestWorld();
    BuildOnce(input);
    const auto size = std::filesystem::file_size(path_);
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"a flipped byte in a tile",
         [&] {
             std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(std::streamoff(size / 2));
             char c = 0;
             f.read(&c, 1);
             // Read and write share one file position, which the read moved on by one, so it has
             // to go back to hit the same byte.
             f.seekp(std::streamoff(size / 2));
             c = char(c ^ 0x5a);
             f.write(&c, 1);
         }},
        {"cut short", [&] { std::filesystem::resize_file(path_, size - 100); }},
        {"not a cache at all", [&] { std::ofstream(path_, std::ios::trunc) << "hello"; }},
        {"empty", [&] { std::ofstream(path_, std::ios::trunc); }},
    };
    for (const Damage& d : damages) {
        d.apply();
        LogCapture log;
        NavBuildReport r = BuildOnce(input);
        EXPECT_FALSE(r.fromCache) << d.what;
        EXPECT_TRUE(log.Contains("nav: cache " + path_ + " is damaged")) << d.what;
        EXPECT_EQ(std::filesystem::file_size(path_), size) << d.what << ": written again";
        EXPECT_TRUE(BuildOnce(input).fromCache) << d.what;
    }
}

TEST_F(NavCache, AnUnwritableCacheStillGivesAMesh) {
    Scene scene;
    NavWorld& world = scene.GetSystem<NavWorld>();
    // The test makes neither of these folders and sets no spare one, so the write has nowhere to
    // go. The mesh must still be usable from memory.
    world.cachePath = (dir_ / "missing" / "dir" / "Test.navcache").string();
    LogCapture log;
    EXPECT_TRUE(world.Build(test::MakeTestWorld()).ok);
    EXPECT_TRUE(log.Contains("cannot write"));
    EXPECT_TRUE(world.NearestPoint(vec3(10, 0, 60), 3).found);
}

// An installed content folder cannot be written: the cache goes to the spare
// folder without an error line, and the next run loads it from there. A
// readable cache shipped in the content folder is still used first.
TEST_F(NavCache, AReadOnlyContentFolderKeepsItsCacheInTheSpareFolder) {
    std::filesystem::path content = dir_ / "content", spare = dir_ / "user" / "cache";
    std::filesystem::create_directories(content);
    // Lets the build create the spare folder under here even when it runs as another user than the
    // one who made dir_.
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    NavBuildInput input = test::MakeTestWorld();
    auto readOnly = [&] {
        using std::filesystem::perms;
        // Without a write bit no file can be created in the folder, while read and execute still
        // let a cache in it be found and opened.
        std::filesystem::permissions(content, perms::owner_read | perms::owner_exec | perms::others_read | perms::others_exec);
    };
    auto build = [&](LogCapture& log) {
        Scene scene;
        NavWorld& world = scene.GetSystem<NavWorld>();
        world.cachePath = (content / "world.navcache").string();
        world.spareCacheFolder = spare.string();
        world.settings.tileCells = 64;
        world.buildThreads = 1;
        NavBuildReport r;
        {
            // Lives only for the build, in its own scope; the checks after it and the changes of
            // permission run without it.
            test::OrdinaryUser user;
            r = world.Build(input);
        }
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(world.NearestPoint(vec3(10, 0, 60), 3).found);
        for (const LogLine& line : log.Lines())
            EXPECT_NE(line.level, LogLevel::Error) << line.text << ": said only on the debug log";
        return r;
    };
    readOnly();
    LogCapture log;
    EXPECT_FALSE(build(log).fromCache);
    EXPECT_TRUE(log.Contains("kept in " + (spare / "world.navcache").string() + " instead"));
    EXPECT_FALSE(std::filesystem::exists(content / "world.navcache"));
    EXPECT_TRUE(std::filesystem::exists(spare / "world.navcache"));
    EXPECT_TRUE(build(log).fromCache);

    // A shipped cache in the content folder wins over the spare one.
    std::filesystem::permissions(content, std::filesystem::perms::all);
    // Moving the file needs the write permission given above and empties the spare folder, so the
    // next load has to come from the content folder.
    std::filesystem::rename(spare / "world.navcache", content / "world.navcache");
    readOnly();
    EXPECT_TRUE(build(log).fromCache);
    EXPECT_FALSE(std::filesystem::exists(spare / "world.navcache"));
    // TearDown has to delete what is in this folder, which takes write permission on it.
    std::filesystem::permissions(content, std::filesystem::perms::all);
}

// A scene names its cache file inside the content folder; a name that leaves
// it is refused with one line (when the surface comes up) and caches nothing.
TEST_F(NavCache, ASceneFileNamesItsCacheInsideTheContentFolder) {
    const std::string savedRoot = Assets::ContentRoot();
    Assets::SetContentRoot(dir_.string());
    struct Case {
        std::string cacheFile;
        bool cached;
    };
    // The last name is an absolute path. It does lie inside the content root, as path_ is in dir_,
    // and is refused all the same.
    const Case cases[] = {{"world.navcache", true}, {"../escape.navcache", false}, {path_, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cacheFile);
        Scene scene;
        LogCapture log;
        SceneObject* ground = scene.CreateObject("Ground");
        ground->AddComponent<Terrain>()->Generate(17, [](float, float) { return 0.0f; });
        ground->AddComponent<NavSurface>()->cacheFile = c.cacheFile;
        // Fields are set after a component comes up: switch it off and on as a loader's build does.
        ground->SetActive(false);
        ground->SetActive(true);
        NavWorld& world = scene.GetSystem<NavWorld>();
        world.buildThreads = 1;
        EXPECT_TRUE(world.BuildFromScene().ok);
        const std::string refused = "nav: NavSurface on \"Ground\": cacheFile \"" + c.cacheFile +
                                    "\" must be a path inside the content folder; the mesh is not cached";
        EXPECT_EQ(log.Contains(refused), !c.cached);
        // Joining dir_ with an absolute path gives that path alone, so the last case looks at
        // path_ itself; the "../" case looks beside dir_.
        EXPECT_EQ(std::filesystem::exists(dir_ / c.cacheFile), c.cached);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "escape.navcache"));
    EXPECT_FALSE(std::filesystem::exists(path_));
    Assets::SetContentRoot(savedRoot);
}

// Reads byte for byte, with no newline conversion; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The navigation system lives on across scene loads: a scene that names no
// cache file (the menu) must neither read nor overwrite the file the scene
// before it named (the game's), which would then be rebuilt at every visit.
TEST_F(NavCache, ASceneWithoutACacheFileLeavesTheLastScenesFileAlone) {
    const std::string savedRoot = Assets::ContentRoot();
    Assets::SetContentRoot(dir_.string());
    Scene scene;
    // Registers a scene whose ground is made anew at each load. The jobs keep the cacheFile
    // pointer, not a copy of the text, so callers must pass strings that outlive the scene, such
    // as literals.
    auto land = [&scene](int index, float height, const char* cacheFile) {
        scene.RegisterScene(index, [height, cacheFile] {
            return std::make_unique<FunctionSceneJob>([height, cacheFile](Scene& s) {
                SceneObject* ground = s.CreateObject("Ground");
                ground->AddComponent<Terrain>()->Generate(17, [height](float, float) { return height; });
                ground->AddComponent<NavSurface>()->cacheFile = cacheFile;
            });
        });
    };
    land(0, 0.0f, "game.navcache");
    // At height 2 instead of 0 this mesh differs from the game's, so a comparison with the game's
    // file would log "stale" and a write would change its bytes.
    land(1, 2.0f, "");
    NavWorld& world = scene.GetSystem<NavWorld>();
    world.buildThreads = 1;
    const std::filesystem::path file = dir_ / "game.navcache";
    ASSERT_TRUE(scene.LoadSceneNow(0));
    EXPECT_FALSE(world.BuildFromScene().fromCache);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Time and bytes are both kept: a rewrite with equal contents would show only in the time.
    const auto written = std::filesystem::last_write_time(file);
    const std::string gameCache = ReadAll(file);
    {
        LogCapture log;
        ASSERT_TRUE(scene.LoadSceneNow(1));
        EXPECT_TRUE(world.BuildFromScene().ok);
        EXPECT_FALSE(log.Contains("stale")) << "the menu's mesh was checked against the game's file";
    }
    EXPECT_EQ(ReadAll(file), gameCache);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    ASSERT_TRUE(scene.LoadSceneNow(0));
    EXPECT_TRUE(world.BuildFromScene().fromCache);
    Assets::SetContentRoot(savedRoot);
}

}  // namespace
}  // namespace wp
