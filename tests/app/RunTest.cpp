// The wildpaw executable as a user starts it: refusals of bad options, the
// content found from another working folder, --scene, --dump, a display that
// points nowhere, headless runs that draw only what is asked for, the fresh
// profile's first-run values, and records and replays with their hosts.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Options.h"
#include "platform/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 if the shell could not be started or did not exit normally, so it cannot be
// mistaken for an exit code of the program.
struct Result {
    int code = -1;
    std::string output;  // stdout and stderr
};

// Inside single quotes a shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// string becomes '' and still counts as an argument, which the empty --content case needs.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs wildpaw in `cwd` with `env` ("NAME=value" words) before it.
Result Wildpaw(const std::vector<std::string>& args, const std::string& cwd = ".", const std::string& env = "") {
    // env is deliberately left unquoted so that the shell splits it into several words, such as -u
    // NAME followed by NAME=value. Its values therefore must not contain spaces or shell
    // characters. The program's path is resolved after the cd, so it has to be valid from the
    // other folder too.
    std::string cmd = "cd " + Quote(cwd) + " && env " + env + " " + Quote(WILDPAW_EXE);
    for (const std::string& a : args) cmd += " " + Quote(a);
    // popen captures standard output alone, so the error stream is joined to it here.
    cmd += " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Appends by length, so a NUL byte in the output does not cut it short.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int status = pclose(p);
    // The shell passes on the code of the last command it ran, so a failed cd shows up here as
    // well.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A run that needs a GL context; a machine without any cannot run it.
#define SKIP_WITHOUT_GL(r)                                                  \
    do {                                                                    \
        if ((r).code == 2 && (r).output.find("OpenGL") != std::string::npos) \
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << (r).output;   \
    } while (0)

// The folder name joins the process id and the running test's name, so tests do not share files.
// It can be made only while a test runs, since current_test_info() is null otherwise, and two of
// them in one test would be the same folder.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("wp_run_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Returns a string so that it fits straight into an argument list. The operator binds tighter
    // than + and !=, so "script:" + tmp / "script.json" joins the path first.
    std::string operator/(const char* name) const { return (path / name).string(); }
};

TEST(Executable, BadOptionsAreRefusedInOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--size", "320x200junk"},
         "wildpaw: --size: expected WIDTHxHEIGHT, each 16 to 16384, such as 1280x720, got \"320x200junk\" "
         "(wildpaw --help lists the options)\n"},
        {{"--content", ""}, "wildpaw: --content: expected a folder name, got \"\" (wildpaw --help lists the options)\n"},
        {{"--content", "/nonexistent-content"}, "wildpaw: --content: \"/nonexistent-content\" is not a folder\n"},
    };
    for (const Case& c : cases) {
        Result r = Wildpaw(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        // The full output is compared, so an extra line before or after the refusal fails the
        // test.
        EXPECT_EQ(r.output, c.line);
    }
}

TEST(Executable, HelpPrintsTheOptionTable) {
    Result r = Wildpaw({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, app::Usage());
}

TEST(Executable, FindsItsContentFromAnotherWorkingFolder) {
    TempDir elsewhere;
    // The new folder is empty, so a content folder looked up relative to the working folder would
    // not be found.
    Result r = Wildpaw({"--check-content"}, elsewhere.path.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("no content folder"), std::string::npos) << r.output;
}

TEST(Executable, UnknownSceneNamesItsFile) {
    TempDir tmp;
    // The profile goes into the temporary folder, so the test does not depend on a profile that is
    // already on the machine.
    Result r = Wildpaw({"--headless", "--content", WILDPAW_TEST_CONTENT, "--scene", "nosuch", "--profile", tmp / "p.db"});
    // A scene that does not exist ends with 1, unlike the badly formed options above, which end
    // with 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("wildpaw: --scene: no scene \"nosuch\" (" WILDPAW_TEST_CONTENT "/scenes/nosuch.json does not exist)"),
              std::string::npos)
        << r.output;
}

TEST(Executable, SceneRunsHeadlessAndDumpsItsObjects) {
    TempDir tmp;
    Result r = Wildpaw({"--headless", "--frames", "3", "--content", WILDPAW_TEST_CONTENT, "--scene", "small", "--profile",
                    tmp / "p.db", "--dump", tmp / "dump.jsonl"});
    // GTEST_SKIP returns from the function it stands in, so the macro has to be used in the test
    // body itself. It comes before the exit code is asserted, or a machine without OpenGL would
    // fail instead of skipping.
    SKIP_WITHOUT_GL(r);
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(tmp / "dump.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    nlohmann::json d = nlohmann::json::parse(line);
    EXPECT_EQ(d["frame"], 3);
    // Stops the test here if the count is wrong, because the lines below index into the array.
    ASSERT_EQ(d["objects"].size(), 5u);
    EXPECT_EQ(d["objects"][1]["name"], "Directional Light");
    EXPECT_EQ(d["objects"][1]["components"][0]["shadows"], "Hard");
    // The path starts at the root and names the parent, so this also checks that Sign was loaded
    // as a child of Crate.
    EXPECT_EQ(d["objects"][3]["path"], "/Crate/Sign");
    EXPECT_FALSE(std::getline(in, line)) << "one line at the end only";
}

// A DISPLAY that points nowhere: one line says so, and the run goes on headless
// (10 s unless told otherwise) instead of invisibly at full load.
TEST(Executable, DisplayThatPointsNowhereRunsHeadlessWithOneLine) {
    TempDir tmp;
    // No --headless is passed: the fallback has to come from the program. The environment words
    // drop the Wayland display, which could otherwise supply a window, and set an X display number
    // that is expected to have no server.
    Result r = Wildpaw({"--frames", "3", "--content", WILDPAW_TEST_CONTENT, "--scene", "small", "--profile", tmp / "p.db"},
                   ".", "-u WAYLAND_DISPLAY DISPLAY=:93");
    SKIP_WITHOUT_GL(r);
    EXPECT_EQ(r.code, 0) << r.output;
    // The reason in the brackets depends on the machine, so the text is checked on either side of
    // it.
    EXPECT_NE(r.output.find("wildpaw: no window could be opened on display :93 ("), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("), running headless for 3 frames\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frames 3 "), std::string::npos) << r.output;  // the headless statistics line
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
}

// What a line of the output after `marker` says, up to the line's end.
std::string After(const std::string& output, const std::string& marker) {
    // A missing marker gives an empty string. For "world hash ab12\n" and the marker "world hash "
    // the result is "ab12".
    size_t at = output.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    // If no line end follows, the count becomes a huge number and substr stops at the end of the
    // text.
    return output.substr(at, output.find('\n', at) - at);
}

// The stream is closed at the end of the statement, so a program started next reads the whole
// text.
void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators copy raw bytes and skip no white space; a file that cannot be opened
    // gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Executable, HeadlessRunsDrawOnlyThePicturesAskedFor) {
    TempDir tmp;
    const std::vector<std::string> run = {"--headless", "--frames", "30", "--content", WILDPAW_TEST_CONTENT,
                                          "--scene", "small", "--profile", tmp / "p.db"};
    Result plain = Wildpaw(run);
    // There is no OpenGL skip before this check: a run that is not asked for pictures has to
    // succeed on a machine without a context.
    ASSERT_EQ(plain.code, 0) << plain.output;
    EXPECT_NE(plain.output.find("on no window, not drawn ("), std::string::npos) << plain.output;

    std::vector<std::string> pictures = run;
    // --screenshot-every takes two values, the interval in seconds and the folder for the
    // pictures.
    pictures.insert(pictures.end(), {"--screenshot", tmp / "last.png", "--screenshot-every", "0.1", tmp / "shots"});
    Result drawn = Wildpaw(pictures);
    SKIP_WITHOUT_GL(drawn);
    ASSERT_EQ(drawn.code, 0) << drawn.output;
    EXPECT_EQ(drawn.output.find("not drawn"), std::string::npos) << drawn.output;
    // A PNG file begins with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(ReadText(tmp / "last.png").substr(1, 3), "PNG");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path / "shots")) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. The zero-padded numbers make text order the same as
    // frame order.
    std::sort(names.begin(), names.end());
    // 0.5 s of game time: the first frame, then one picture each time a tenth of a second has passed.
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000001.png", "frame-000006.png", "frame-000012.png",
                                               "frame-000018.png", "frame-000024.png", "frame-000030.png"}));
}

TEST(Executable, AFreshProfileStartsWithTheFirstRunValues) {
    TempDir tmp;
    {
        // The inner block ends the store's life before the program is started on the same file.
        wp::PrefsStore played;  // a profile that has been played keeps what it holds
        ASSERT_TRUE(played.Open(tmp / "played.db"));
        played.SetInt("Level", 4);
        played.SetInt("Language", 3);
    }
    struct Case {
        const char* file;
        int level, language, upgrade, resolution, shadow;
        float sound;
    } cases[] = {
        {"fresh.db", 1, 5, 1, 2, 1, 1.0f},
        {"played.db", 4, 3, 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        Result r = Wildpaw({"--headless", "--frames", "1", "--content", WILDPAW_TEST_CONTENT, "--scene", "small",
                            "--profile", tmp / c.file});
        ASSERT_EQ(r.code, 0) << r.output;
        wp::PrefsStore store;
        ASSERT_TRUE(store.Open(tmp / c.file));
        EXPECT_EQ(store.GetInt("Level"), c.level) << c.file;
        EXPECT_EQ(store.GetInt("Language"), c.language) << c.file;
        EXPECT_EQ(store.GetInt("Upgrade"), c.upgrade) << c.file;
        EXPECT_EQ(store.GetInt("Resolution"), c.resolution) << c.file;
        EXPECT_EQ(store.GetInt("Shadow"), c.shadow) << c.file;
        EXPECT_EQ(store.GetFloat("Sound"), c.sound) << c.file;
    }
}

// A run recorded with each host replays to its own hash, and only with the
// host's messages: without them the same input gives another world.
TEST(Executable, RecordedRunsReplayWithTheirHostsMessages) {
    TempDir tmp;
    fs::create_directories(tmp.path / "config" / "wildpaw");
    WriteText(tmp / "config/wildpaw/host.json", R"({"mail": "support", "policy": "https://example.com/p"})");
    // The script answers two of the host calls, sends one message at 0.2 s, and lists a call as
    // missing.
    WriteText(tmp / "script.json", R"({"answers": {"SetEmail": "help", "SetPolicy": "1"},
        "messages": [{"at": 0.2, "object": "AD", "method": "CallBack"}], "missing": ["SetMoreGame"]})");
    struct Case {
        std::string host;
        std::string seen;  // in the log of the recorded run
    } cases[] = {
        {"desktop", "wildpaw: recorded 40 frames"},
        // Registrations are made as the scene loads, before the first frame.
        {"script:" + tmp / "script.json",
         "[frame 0, 0.000 s] debug: host call SetEmail(\"Email\", \"setEmail\", \"-1\") at 0.00 s\n"},
    };
    for (const Case& c : cases) {
        // Both cases use the same recording and profile paths, so the second starts from the
        // profile that the first left behind.
        const std::string replay = tmp / "run.replay";
        Result recorded = Wildpaw({"--headless", "--frames", "40", "--content", WILDPAW_CONTENT, "--scene", "host",
                                   "--profile", tmp / "p.db", "--host", c.host, "--record", replay, "--log", "--log-time"},
                                  ".", "XDG_CONFIG_HOME=" + tmp / "config");
        ASSERT_EQ(recorded.code, 0) << recorded.output;
        EXPECT_NE(recorded.output.find(c.seen), std::string::npos) << recorded.output;
        // A 64-bit hash prints as 16 hex digits. Checking the length first keeps the comparisons
        // below from passing on two empty strings.
        const std::string hash = After(recorded.output, "world hash ");
        ASSERT_EQ(hash.size(), 16u) << recorded.output;
        std::string text = ReadText(replay);
        // The line end in the pattern ties the match to the start of a line after the header, so
        // the header's own host field cannot satisfy it.
        ASSERT_NE(text.find("\n{\"host\":[[\"Email\",\"setEmail\","), std::string::npos) << c.host;

        // No scene, host or profile is passed, so these have to come from the recording.
        Result replayed = Wildpaw({"--headless", "--replay", replay, "--content", WILDPAW_CONTENT});
        EXPECT_EQ(replayed.code, 0) << replayed.output;
        EXPECT_EQ(After(replayed.output, "world hash "), hash) << c.host << "\n" << replayed.output;

        std::string without;
        std::istringstream lines(text);
        // Copies the lines that do not start with {"host". Searching backwards from position 0 can
        // match only at the start of a line, so the header stays although it mentions a host
        // further in. The line end that getline removes is put back, because a replay must end
        // with one.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("{\"host\"", 0) != 0) without += line + "\n";
        WriteText(replay, without);
        Result deaf = Wildpaw({"--headless", "--replay", replay, "--content", WILDPAW_CONTENT});
        EXPECT_EQ(deaf.code, 0) << deaf.output;
        // The shortened file is still a valid replay and ends normally, so the different hash
        // shows that the messages reached the world in the full one.
        EXPECT_NE(After(deaf.output, "world hash "), hash) << c.host;
    }
}

TEST(Executable, ReplaysOnAProfileFileAndRefusalsInOneLine) {
    TempDir tmp;
    const std::string replay = tmp / "run.replay";
    Result recorded = Wildpaw({"--headless", "--frames", "10", "--content", WILDPAW_TEST_CONTENT, "--scene", "small",
                               "--profile", tmp / "p.db", "--host", "none", "--record", replay});
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    // On a profile file: the recorded profile is written into it and stays.
    Result onFile = Wildpaw({"--headless", "--replay", replay, "--content", WILDPAW_TEST_CONTENT, "--profile",
                             tmp / "replayed.db"});
    ASSERT_EQ(onFile.code, 0) << onFile.output;
    EXPECT_EQ(After(onFile.output, "world hash "), After(recorded.output, "world hash "));
    {
        wp::PrefsStore store;
        ASSERT_TRUE(store.Open(tmp / "replayed.db"));
        // The recording began on a new profile, so these are the first-run values, Language 5 and
        // Level 1, carried over by the replay.
        EXPECT_EQ(store.GetInt("Language"), 5);
        EXPECT_EQ(store.GetInt("Level"), 1);
    }
    // Refusals: one line, exit 2, and no dump file from a run that never had a frame.
    fs::create_directories(tmp.path / "folder");
    WriteText(tmp / "cut.replay", ReadText(replay) + "{\"dt\":");
    struct Case {
        std::string file;
        std::string line;
    } cases[] = {
        {tmp / "folder", "wildpaw: --replay: " + tmp / "folder" + ": not a regular file (a folder)\n"},
        {tmp / "none.replay", "wildpaw: --replay: " + tmp / "none.replay" + ": no such file\n"},
        {tmp / "cut.replay", "wildpaw: --replay: " + tmp / "cut.replay" + ": line 12: 6 bytes after the last line end\n"},
    };
    for (const Case& c : cases) {
        Result r = Wildpaw({"--headless", "--replay", c.file, "--content", WILDPAW_TEST_CONTENT, "--dump",
                            tmp / "dump.jsonl"});
        EXPECT_EQ(r.code, 2) << c.file;
        EXPECT_EQ(r.output, c.line);
        // The cut file has ten good frames before its broken end, so for that one a dump is
        // neither required nor ruled out.
        if (c.file != tmp / "cut.replay") {
            EXPECT_FALSE(fs::exists(tmp / "dump.jsonl")) << c.file;
        }
        // Clears the dump so that the next case starts without one; removing a file that does not
        // exist is not an error.
        fs::remove(tmp / "dump.jsonl");
    }
}

// The game playing itself names the lions by typing; its recording holds the
// typing and the controls it played with (its own, whatever the player's
// controls file rebinds), so the replay ends on the recorded world.
TEST(Executable, AnAutoplayRecordingHoldsTheTypedNameAndTheControlsPlayedAndReplaysToItsWorld) {
    TempDir tmp;
    fs::create_directories(tmp.path / "config" / "wildpaw");
    // Moves Attack and Jump to other keys, so a run that took its controls from this file would
    // differ from one on the defaults.
    WriteText(tmp / "config/wildpaw/controls.json",
              R"({"buttons": {"Attack": {"keys": ["E"]}, "Jump": {"keys": ["J"], "pad": ["b"]}}})");
    const std::string env = "XDG_CONFIG_HOME=" + tmp / "config";
    const std::string replay = tmp / "autoplay.replay";
    Result recorded = Wildpaw({"--headless", "--autoplay", "--seconds", "16", "--seed", "3", "--host", "none",
                               "--content", WILDPAW_CONTENT, "--record", replay},
                              ".", env);
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    const std::string named = After(recorded.output, "companions named \"");
    // Cuts the rest of the line at the closing quote. If the marker was missing the name is empty,
    // and the next check stops the test.
    const std::string name = named.substr(0, named.find('"'));
    ASSERT_FALSE(name.empty()) << recorded.output;
    const std::string text = ReadText(replay);
    // The name and the Return key have to stand next to each other, in this order, in one frame's
    // typed list.
    EXPECT_NE(text.find("[\"text\",\"" + name + "\"],[\"key\",\"Return\"]"), std::string::npos) << "the typing";
    EXPECT_NE(text.find("\"controls\":null"), std::string::npos) << "the autoplayer's own controls, the defaults";

    // The same environment is used again, so the file with the moved keys is still in reach and
    // the replay has to keep to the recorded controls.
    Result replayed = Wildpaw({"--headless", "--replay", replay, "--content", WILDPAW_CONTENT}, ".", env);
    ASSERT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_EQ(After(replayed.output, "world hash "), After(recorded.output, "world hash "));

    // A run on the player's controls carries them, and replays without the file.
    const std::string own = tmp / "own.replay";
    Result rebound = Wildpaw({"--headless", "--frames", "5", "--content", WILDPAW_TEST_CONTENT, "--scene", "small",
                              "--profile", tmp / "p.db", "--host", "none", "--record", own},
                             ".", env);
    ASSERT_EQ(rebound.code, 0) << rebound.output;
    // The header is the recording's first line, so the search below cannot match text from a
    // frame.
    std::string header = ReadText(own).substr(0, ReadText(own).find('\n'));
    // The controls are JSON text inside a JSON string, so their quotes appear in the file with
    // backslashes; the raw literal matches those as written.
    EXPECT_NE(header.find(R"(\"Attack\":{\"keys\":[\"E\"])"), std::string::npos) << header;
    // The folder "nowhere" is not created, so no controls file can be found and the moved keys
    // have to come from the recording.
    Result elsewhere = Wildpaw({"--headless", "--replay", own, "--content", WILDPAW_TEST_CONTENT}, ".",
                               "XDG_CONFIG_HOME=" + tmp / "nowhere");
    ASSERT_EQ(elsewhere.code, 0) << elsewhere.output;
    EXPECT_EQ(After(elsewhere.output, "world hash "), After(rebound.output, "world hash "));
}

}  // namespace
