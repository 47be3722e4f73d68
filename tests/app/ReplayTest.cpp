// --record and --replay: the file's first line, the profile it carries, a
// recorded run played back to the same world, and files that cannot be read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameContent.h"
#include "app/HostSetup.h"
#include "app/Options.h"
#include "app/RegisterEngine.h"
#include "app/Replay.h"
#include "app/StartScene.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldHash.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UISystem.h"

namespace {

// Checks the header line of a recording, the profile values inside it, and a full run that is
// recorded and then played back to an equal world hash. A recording needs a fixed order: open the
// recorder, open the start scene, then call BeforeFrame, Step and AfterFrame for each frame, and
// Finish at the end. Temporary files carry the process id in their names, so test processes
// running side by side do not overwrite each other's files.
std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("wp_replay_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a reader opens the file. Binary mode keeps line ends as written, which matters for errors that
// count lines.
void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Besides returning the options it changes state of the whole process: it registers the engine and
// the game, sets the game up and points the content root at the repository's folder.
app::Options GameOptions() {
    app::Options o;
    o.host = "none";
    o.headless = true;
    o.scene = "player";
    app::RegisterEngine();
    app::RegisterGame();
    app::SetUpGame(o);
    wp::Assets::SetContentRoot("content");
    return o;
}

TEST(Replay, HeaderReadsBack) {
    app::ReplayHeader h;
    // The largest 64-bit value. A double would round it to 2^64, so it survives only if the header
    // writes and reads it as an integer.
    h.seed = 18446744073709551615ull;
    h.scene = "player";
    h.hasControls = true;
    // JSON text carried inside a JSON line, so its quotes and braces have to come back unchanged.
    h.controls = R"({"buttons": {"Jump": {"keys": ["J"]}}})";
    app::ProfileValue level, sound, name;
    // The type word says which of the three value fields counts, and each entry fills only that
    // one.
    level.key = "Level", level.type = "int", level.intValue = 7;
    sound.key = "Sound", sound.type = "float", sound.floatValue = 0.35f;
    name.key = "Name", name.type = "string", name.stringValue = "Nala";
    h.profile = {level, sound, name};
    app::ReplayHeader back;
    std::string error;
    // "f" is just the name to show in errors; the header is read from the string and no file is
    // opened.
    ASSERT_TRUE(app::ReadReplayHeader(app::WriteReplayHeader(h), "f", back, error)) << error;
    EXPECT_EQ(back.seed, h.seed);
    EXPECT_EQ(back.scene, "player");
    EXPECT_TRUE(back.hasControls);
    EXPECT_EQ(back.controls, h.controls);
    ASSERT_EQ(back.profile.size(), 3u);
    EXPECT_EQ(back.profile[0].intValue, 7);
    EXPECT_EQ(back.profile[1].floatValue, 0.35f);
    EXPECT_EQ(back.profile[2].stringValue, "Nala");
}

TEST(Replay, TheProfileTravelsWithItsTypes) {
    wp::PrefsStore store;
    store.OpenInMemory();
    store.SetInt("Level", 4);
    store.SetFloat("Sound", 0.5f);
    store.SetString("Name", "Kiara");
    store.SetInt("Unrelated", 9);  // not one of the profile's keys
    std::vector<app::ProfileValue> values = app::ReadProfile(store);
    // Four values were stored and three come back, because ReadProfile picks the profile's own
    // keys and leaves the rest.
    ASSERT_EQ(values.size(), 3u);
    wp::PrefsStore copy;
    copy.OpenInMemory();
    app::WriteProfile(values, copy);
    EXPECT_EQ(copy.GetInt("Level"), 4);
    EXPECT_EQ(copy.GetFloat("Sound"), 0.5f);
    EXPECT_EQ(copy.GetString("Name"), "Kiara");
    EXPECT_FALSE(copy.HasKey("Unrelated"));
    EXPECT_FALSE(copy.HasKey("Vitality")) << "absent keys stay absent";
}

TEST(Replay, BadFilesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;  // after the file name
    };
    const Case cases[] = {
        {"", ": the file is empty"},
        {"hello\n", ": line 1: not a replay file (its first line names no \"wildpawReplay\" format)"},
        {R"({"wildpawReplay": 2, "seed": 1, "scene": ""})", ": line 1: wildpawReplay: format 2 is not known (1 is)"},
        {R"({"wildpawReplay": 1, "seed": -1, "scene": ""})", ": line 1: seed: must be a whole number"},
        {R"({"wildpawReplay": 1, "seed": 1, "scene": "", "profile": [["Level", "int", "x"]]})",
         ": line 1: profile[0]: a value of type \"int\" was expected"},
        {"{\"wildpawReplay\": 1, \"seed\": 1, \"scene\": \"\"}\n{\"dt\": 0.02}\n{\"dt\": 0.02, \"keys\": [\"Spacebar\"]}\n",
         ": line 3: keys[0]: unknown key 'Spacebar'"},
    };
    const std::string file = TempFile("bad");
    for (const Case& c : cases) {
        WriteText(file, c.text);
        app::Replay r;
        std::string error;
        EXPECT_FALSE(app::ReadReplayFile(file, r, error));
        EXPECT_EQ(error, file + c.error);
    }
    // With the file gone, the same path has to give another message than the empty file in the
    // first row.
    std::filesystem::remove(file);
    app::Replay r;
    std::string error;
    EXPECT_FALSE(app::ReadReplayFile(file, r, error));
    EXPECT_EQ(error, file + ": cannot read the file");
}

// A run driven frame by frame as the desktop front end does, recorded, then
// played back: the same world at the end.
TEST(Replay, ARecordedRunPlaysBackToTheSameWorld) {
    app::Options options = GameOptions();
    const std::string file = TempFile("run");
    // Lives outside the block, so the recording scene and the recorder are destroyed before
    // playback starts and only the hash is left to compare with.
    uint64_t recorded = 0;
    {
        wp::HostBridge::SetDefaultHost({});
        wp::Scene scene(options.seed);
        app::InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file, options, error)) << error;
        // At() sets the time for the calls chained after it. W and D go down at 0.1 s and D comes
        // up at 0.6 s, while W is held to the end. The last event is at 1.7 s, well inside the run
        // of about 3.26 s.
        auto& script = scene.GetSystem<wp::Input>().AddSource<wp::ScriptedInput>();
        script.At(0.1f).Key(wp::Key::W, true).Key(wp::Key::D, true).At(0.6f).Key(wp::Key::D, false);
        script.At(0.7f).MouseMove({640, 500}).At(0.8f).MouseButton(0, true).At(0.85f).MouseButton(0, false);
        script.At(1.0f).Tap(wp::Key::LeftShift).At(1.2f).Key(wp::Key::Space, true).At(1.5f).Key(wp::Key::Space, false);
        script.At(1.6f).MouseButton(1, true).MouseMove({700, 450}).At(1.7f).MouseButton(1, false).Wheel(-1);
        ASSERT_TRUE(app::OpenStartScene(scene, options, error)) << error;
        // There is no window to give a size, so it is set by hand. The scripted mouse positions,
        // up to 700 across and 500 down, lie within it.
        scene.GetSystem<wp::UISystem>().SetScreenSize({1280, 720});
        // Uneven frames, as a window's clock gives them.
        const float steps[] = {0.016f, 0.017f, 0.021f, 0.0333f};
        for (int i = 0; i < 150; ++i) {
            // The two recorder calls enclose the step, one pair for each frame, which is why
            // playback has to report 150 frames.
            recorder.BeforeFrame(scene);
            scene.Step(steps[i % 4]);
            recorder.AfterFrame(scene);
        }
        ASSERT_TRUE(recorder.Finish(scene, error)) << error;
        recorded = wp::WorldHash(scene);
    }
    // Set only after recording, because a recorder refuses to open while a replay is named in the
    // options.
    options.replay = file;
    // The second playback shows whether the first left something behind in the process that
    // changes the result.
    for (int run = 0; run < 2; ++run) {
        app::ReplayResult result;
        std::string error;
        ASSERT_TRUE(app::PlayReplay(options, {}, result, error)) << error;
        EXPECT_EQ(result.frames, 150u);
        EXPECT_EQ(wp::HashText(result.hash), wp::HashText(recorded)) << "run " << run;
    }
    std::filesystem::remove(file);
}

// The refusal depends on the options alone, so a.replay does not have to exist.
TEST(Replay, RecordingAndReplayingAtOnceIsRefused) {
    app::Options o;
    o.replay = "a.replay";
    app::InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open(TempFile("both"), o, error));
    EXPECT_EQ(error, "--record and --replay cannot be used together");
}

}  // namespace
