// --record and --replay: the file's first line, the profile it carries, a
// recorded run played back to the same world, and files that cannot be read.

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// The process id keeps test processes that run side by side out of each other's files. Within one
// process the same name gives the same path, which the "missing" case below relies on when it
// calls this twice.
std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("wp_replay_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns. Earlier content is replaced.
void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Besides building the options this fills process-wide state: the registered types and the content
// root. The seed stays at the Options default, and recording and replay start from the same
// returned object.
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
    // The largest 64-bit value. Read through a double it would round to 18446744073709551616, so
    // the check shows that the seed keeps its digits as an integer.
    h.seed = 18446744073709551615ull;
    h.scene = "player";
    h.host = {"desktop", 7.5f};
    h.hasControls = true;
    // The controls are JSON text carried as a string inside the JSON header, so their quotes have
    // to be escaped on writing and come back unchanged.
    h.controls = R"({"buttons": {"Jump": {"keys": ["J"]}}})";
    app::ProfileValue level, sound, name;
    level.key = "Level", level.type = "int", level.intValue = 7;
    // 0.35 has no exact binary form and is compared with == below, so the header has to hold
    // enough digits to give back the same float.
    sound.key = "Sound", sound.type = "float", sound.floatValue = 0.35f;
    name.key = "Name", name.type = "string", name.stringValue = "Nala";
    h.profile = {level, sound, name};
    app::ReplayHeader back;
    std::string error;
    ASSERT_TRUE(app::ReadReplayHeader(app::WriteReplayHeader(h), "f", back, error)) << error;
    EXPECT_EQ(back.seed, h.seed);
    EXPECT_EQ(back.scene, "player");
    EXPECT_EQ(back.host.name, "desktop");
    EXPECT_EQ(back.host.videoSeconds, 7.5f);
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
    // Three values for three stored profile keys: the unrelated key is left out, and profile keys
    // missing from the store are not filled in with defaults.
    ASSERT_EQ(values.size(), 3u);
    wp::PrefsStore copy;
    // A second store that starts empty, so what it holds afterwards can have come only from
    // WriteProfile.
    copy.OpenInMemory();
    app::WriteProfile(values, copy);
    EXPECT_EQ(copy.GetInt("Level"), 4);
    EXPECT_EQ(copy.GetFloat("Sound"), 0.5f);
    EXPECT_EQ(copy.GetString("Name"), "Kiara");
    EXPECT_FALSE(copy.HasKey("Unrelated"));
    EXPECT_FALSE(copy.HasKey("Vitality")) << "absent keys stay absent";
}

// The header every case below starts from, and one good frame.
const std::string kHead = R"({"wildpawReplay": 2, "seed": 1, "scene": "", "host": "none")";
// kHead is left without its closing brace so that cases can add fields such as videoSeconds or
// profile before closing it themselves; kHeader is the closed form.
const std::string kHeader = kHead + "}\n";
// The line end is a separate ordinary literal, because \n inside the raw string would be a
// backslash and an n.
const std::string kFrame = R"({"dt": 0.02, "screen": [640, 480]})" "\n";

TEST(Replay, BadFilesAreOneLineNamingTheFileAndLine) {
    struct Case {
        std::string text;
        const char* error;  // after the file name
    };
    const Case cases[] = {
        {"", ": the file is empty"},
        {"hello\n", ": line 1: not a replay file (its first line names no \"wildpawReplay\" format)"},
        {R"({"wildpawReplay": 1, "seed": 1, "scene": ""})" "\n",
         ": line 1: wildpawReplay: format 1 cannot be played back by this build (2 can; record the run again)"},
        {R"({"wildpawReplay": 2, "seed": -1, "scene": "", "host": "none"})" "\n", ": line 1: seed: must be a whole number"},
        {R"({"wildpawReplay": 2, "seed": 1, "scene": ""})" "\n", ": line 1: host: must name the run's host"},
        {R"({"wildpawReplay": 2, "seed": 1, "scene": "", "host": "android"})" "\n",
         ": line 1: host: \"android\" is a host this build cannot play back (desktop, none or script)"},
        {kHead + R"(, "videoSeconds": 0})" "\n", ": line 1: videoSeconds: must be seconds from 1 to 60"},
        // Profile values hold to their key's type and range.
        {kHead + R"(, "profile": [["Level", "int", "x"]]})" "\n",
         ": line 1: profile[0]: expected an integer, got \"x\""},
        {kHead + R"(, "profile": [["Level", "int", 99999999999]]})" "\n",
         ": line 1: profile[0]: expected a 32-bit integer, got 99999999999"},
        {kHead + R"(, "profile": [["Level", "float", 1]]})" "\n",
         ": line 1: profile[0]: \"Level\" holds int values, not float"},
        {kHead + R"(, "profile": [["Sound", "float", 1e300]]})" "\n",
         ": line 1: profile[0]: expected a number in float range, got 1e+300"},
        {kHead + R"(, "profile": [["Levle", "int", 1]]})" "\n",
         ": line 1: profile[0]: \"Levle\" is not a key of the saved profile"},
        // Frames: what the input system and the engine take.
        {kHeader + kFrame + R"({"dt": 0.02, "screen": [640, 480], "keys": ["Spacebar"]})" "\n",
         ": line 3: keys[0]: unknown key 'Spacebar'"},
        {kHeader + R"({"dt": 1e300, "screen": [640, 480]})" "\n", ": line 2: dt: must be seconds from 0 to 0.1"},
        {kHeader + R"({"dt": 0.5, "screen": [640, 480]})" "\n", ": line 2: dt: must be seconds from 0 to 0.1"},
        {kHeader + R"({"dt": -0.01, "screen": [640, 480]})" "\n", ": line 2: dt: must be 0 or more"},
        {kHeader + R"({"dt": 0.02, "screen": [1e30, 480]})" "\n", ": line 2: screen[0]: must be whole pixels from 16 to 16384"},
        {kHeader + R"({"dt": 0.02, "screen": [0, 480]})" "\n",
         ": line 2: screen[0]: must be whole pixels from 16 to 16384"},
        {kHeader + R"({"dt": 0.02, "screen": [640, -5]})" "\n",
         ": line 2: screen[1]: must be whole pixels from 16 to 16384"},
        {kHeader + R"({"dt": 0.02})" "\n", ": line 2: screen[0]: must be whole pixels from 16 to 16384"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480], "mouseDelta": [3e37, 0]})" "\n",
         ": line 2: mouseDelta[0]: must be from -1e+06 to 1e+06"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480], "pad": [0, 2, 0, 0, 0, 0]})" "\n",
         ": line 2: pad[1]: must be from -1 to 1"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480], "axes": [["Mouse X", 9e30]]})" "\n",
         ": line 2: axes[0]: must be from -10000 to 10000"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480], "mouseButtons": 255})" "\n",
         ": line 2: mouseButtons: only the 3 mouse buttons' bits may be set"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480], "typed": [["text", ")" + std::string(5000, 'a') + "\"]]}\n",
         ": line 2: typed[0]: a text of at most 4096 bytes"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480], "typed": [)" + [] {
             std::string keys;
             // Builds 65 entries, one more than a frame may hold, with a comma before each but the
             // first. The lambda is called on the spot, so its result joins the text around it.
             for (int i = 0; i < 65; ++i) keys += std::string(i ? "," : "") + R"(["key", "Backspace"])";
             return keys;
         }() + "]}\n",
         ": line 2: typed: at most 64 in one frame"},
        // Host lines.
        {kHeader + R"({"host": [["AD", "CallBack"]]})" "\n" + kFrame,
         ": line 2: host[0]: must be [object, method, value]"},
        {kHeader + kFrame + R"({"host": [["AD", "CallBack", ""]]})" "\n",
         ": line 3: host messages with no frame after them"},
        // The file's shape: what follows the last frame, NUL bytes, empty lines.
        {kHeader + kFrame + "{\"dt\"", ": line 3: 5 bytes after the last line end"},
        {kHeader + kFrame + "\n", ": line 3: an empty line"},
        {kHeader + R"({"dt": 0.02, "screen": [640, 480]})" + std::string(1, '\0') + "junk\n",
         ": line 2: a NUL byte at column 35 (not a text file)"},
    };
    const std::string file = TempFile("bad");
    for (const Case& c : cases) {
        // One file serves all the cases, since each write replaces the text before it.
        WriteText(file, c.text);
        size_t frames = 0;
        std::string error;
        EXPECT_FALSE(app::CheckReplayFile(file, frames, error)) << c.text;
        // The whole message is compared, so a second line or a missing file name would fail too.
        EXPECT_EQ(error, file + c.error) << c.text;
    }
    // The header and frame that the cases are built from are accepted as they stand, so the
    // refusals above come from what each case changed. The count covers the two frames and not the
    // header line.
    WriteText(file, kHeader + kFrame + kFrame);
    size_t frames = 0;
    std::string error;
    EXPECT_TRUE(app::CheckReplayFile(file, frames, error)) << error;
    EXPECT_EQ(frames, 2u);
    std::filesystem::remove(file);
}

// What is not a file to read says what it is, at once.
TEST(Replay, OnlyRegularFilesAreRead) {
    const std::string dir = TempFile("dir"), fifo = TempFile("fifo"), sparse = TempFile("sparse");
    std::filesystem::create_directories(dir);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a check that
    // simply opened the path would hang. mkfifo also fails if the path already exists.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The sparse file starts with a good header, which leaves its size as the reason for the
    // refusal: 1024 MB against a limit of 512 MB.
    WriteText(sparse, kHeader);
    std::filesystem::resize_file(sparse, uintmax_t(1) << 30);  // a gigabyte of holes, refused before it is read
    // /dev/zero has no end, so reading it to the last byte would not finish; it has to be refused
    // by its kind.
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {dir, dir + ": not a regular file (a folder)"},
        {fifo, fifo + ": not a regular file (a pipe)"},
        {"/dev/zero", "/dev/zero: not a regular file (a device)"},
        {sparse, sparse + ": the file is larger than 512 MB"},
        {TempFile("missing"), TempFile("missing") + ": no such file"},
    };
    for (const Case& c : cases) {
        size_t frames = 0;
        std::string error;
        EXPECT_FALSE(app::CheckReplayFile(c.path, frames, error));
        EXPECT_EQ(error, c.error);
    }
    std::filesystem::remove(dir);
    std::filesystem::remove(fifo);
    std::filesystem::remove(sparse);
}

// A run driven frame by frame as the desktop front end does, recorded, then
// played back: the same world at the end.
TEST(Replay, ARecordedRunPlaysBackToTheSameWorld) {
    app::Options options = GameOptions();
    const std::string file = TempFile("run");
    // Declared outside the block because the scene and recorder are gone by the time the replays
    // are compared with it.
    uint64_t recorded = 0;
    {
        // The default host is shared by the process, so it is cleared before the scene is made, in
        // line with the "none" in the options.
        wp::HostBridge::SetDefaultHost({});
        wp::Scene scene(options.seed);
        app::InputRecorder recorder;
        std::string error;
        // The recorder is opened before the start scene loads and before the first frame, so
        // nothing of the run comes ahead of it.
        ASSERT_TRUE(recorder.Open(file, options, error)) << error;
        auto& script = scene.GetSystem<wp::Input>().AddSource<wp::ScriptedInput>();
        // At sets the time for the calls chained after it. D is held from 0.1 s to 0.6 s, while W
        // goes down at 0.1 s and is not released. The last event is at 1.7 s, well inside the run.
        script.At(0.1f).Key(wp::Key::W, true).Key(wp::Key::D, true).At(0.6f).Key(wp::Key::D, false);
        script.At(0.7f).MouseMove({640, 500}).At(0.8f).MouseButton(0, true).At(0.85f).MouseButton(0, false);
        script.At(1.0f).Tap(wp::Key::LeftShift).At(1.2f).Key(wp::Key::Space, true).At(1.5f).Key(wp::Key::Space, false);
        script.At(1.6f).MouseButton(1, true).MouseMove({700, 450}).At(1.7f).MouseButton(1, false).Wheel(-1);
        ASSERT_TRUE(app::OpenStartScene(scene, options, error)) << error;
        scene.GetSystem<wp::UISystem>().SetScreenSize({1280, 720});
        // Uneven frames, as a window's clock gives them.
        const float steps[] = {0.016f, 0.017f, 0.021f, 0.0333f};
        // Four steps add up to 0.0873 s, so 150 frames cover about 3.26 s: 37 rounds of four and
        // two more frames. The uneven steps make the replay depend on the recorded dt of each
        // frame.
        for (int i = 0; i < 150; ++i) {
            // The two recorder calls enclose the step; both are needed for each frame, in this
            // order.
            recorder.BeforeFrame(scene);
            scene.Step(steps[i % 4]);
            recorder.AfterFrame(scene);
        }
        // Finish comes before the file is played back, and the hash is taken while the scene still
        // exists.
        ASSERT_TRUE(recorder.Finish(scene, error)) << error;
        recorded = wp::WorldHash(scene);
    }
    // Set only now, because InputRecorder::Open refuses options that already name a replay.
    options.replay = file;
    // Played twice in one process, so state that the first playback left behind would show as a
    // different hash in the second.
    for (int run = 0; run < 2; ++run) {
        app::ReplayResult result;
        std::string error;
        ASSERT_TRUE(app::PlayReplay(options, {}, result, error)) << error;
        EXPECT_EQ(result.frames, 150u);
        // The hashes are compared as text, so a failure prints them in the form the program
        // prints.
        EXPECT_EQ(wp::HashText(result.hash), wp::HashText(recorded)) << "run " << run;
    }
    std::filesystem::remove(file);
}

TEST(Replay, RecordingAndReplayingAtOnceIsRefused) {
    app::Options o;
    // This test does not create the file: the conflict is found from the two options together and
    // not from reading it.
    o.replay = "a.replay";
    app::InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Open(TempFile("both"), o, error));
    EXPECT_EQ(error, "--record and --replay cannot be used together");
}

}  // namespace
