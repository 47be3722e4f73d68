// The wildpaw executable as a user starts it: refusals of bad options, the
// content found from another working folder, --scene, --dump, and a display
// that points nowhere.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Options.h"

namespace {

namespace fs = std::filesystem;

// Starts the built executable through a shell and judges it by its exit code and by what it
// prints. Wildpaw() quotes the arguments, folds stderr into stdout and returns both results
// together; the code stays -1 if the command could not be started or did not exit normally. The
// tests expect 2 for refused options, 1 for an unknown scene and 0 for a good run. Runs that open
// a scene keep their profile and dump in a TempDir, which is removed when the test ends.
struct Result {
    int code = -1;
    std::string output;  // stdout and stderr
};

// Inside single quotes the shell takes all characters literally except the quote itself, so that
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
// empty string becomes '' and still arrives as an argument, which the empty --content row needs.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs wildpaw in `cwd` with `env` ("NAME=value" words) before it.
Result Wildpaw(const std::vector<std::string>& args, const std::string& cwd = ".", const std::string& env = "") {
    // env is left unquoted on purpose of the call: the shell must split it into words, so that "-u
    // WAYLAND_DISPLAY DISPLAY=:93" removes one variable and sets another. The cd comes first, so a
    // relative path to the executable would be looked up in cwd.
    std::string cmd = "cd " + Quote(cwd) + " && env " + env + " " + Quote(WILDPAW_EXE);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads until the program closes its output. Calling pclose earlier could cut the program off
    // while it still writes.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A run that needs a GL context; a machine without any cannot run it.
#define SKIP_WITHOUT_GL(r)                                                  \
    do {                                                                    \
        if ((r).code == 2 && (r).output.find("OpenGL") != std::string::npos) \
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << (r).output;   \
    } while (0)

struct TempDir {
    // Uses the running test's name, so a TempDir can only be made inside a test; elsewhere
    // current_test_info() returns null.
    fs::path path = fs::temp_directory_path() / ("wp_run_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, since an exception
        // that leaves a destructor ends the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string operator/(const char* name) const { return (path / name).string(); }
};

TEST(Executable, BadOptionsAreRefusedInOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The first two rows fail in the option parser and carry the hint about --help. The third
    // parses well and fails later, when the folder is looked for, so its line has no hint.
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
        EXPECT_EQ(r.output, c.line);
    }
}

TEST(Executable, HelpPrintsTheOptionTable) {
    Result r = Wildpaw({"--help"});
    EXPECT_EQ(r.code, 0);
    // Output holds stderr too, so equality also shows that nothing else was printed.
    EXPECT_EQ(r.output, app::Usage());
}

TEST(Executable, FindsItsContentFromAnotherWorkingFolder) {
    TempDir elsewhere;
    // The working folder is new and empty, so the content cannot come from there.
    Result r = Wildpaw({"--check-content"}, elsewhere.path.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("no content folder"), std::string::npos) << r.output;
}

TEST(Executable, UnknownSceneNamesItsFile) {
    TempDir tmp;
    // The options themselves are valid here and only the scene is missing, hence exit code 1 and
    // not 2.
    Result r = Wildpaw({"--headless", "--content", WILDPAW_TEST_CONTENT, "--scene", "nosuch", "--profile", tmp / "p.db"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("wildpaw: --scene: no scene \"nosuch\" (" WILDPAW_TEST_CONTENT "/scenes/nosuch.json does not exist)"),
              std::string::npos)
        << r.output;
}

TEST(Executable, SceneRunsHeadlessAndDumpsItsObjects) {
    TempDir tmp;
    Result r = Wildpaw({"--headless", "--frames", "3", "--content", WILDPAW_TEST_CONTENT, "--scene", "small", "--profile",
                    tmp / "p.db", "--dump", tmp / "dump.jsonl"});
    // Must come before the check of the exit code, or a machine without OpenGL would report a
    // failure instead of a skipped test.
    SKIP_WITHOUT_GL(r);
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(tmp / "dump.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    nlohmann::json d = nlohmann::json::parse(line);
    // Without --dump-every the dump is written once at the end, so its frame number equals the 3
    // frames asked for.
    EXPECT_EQ(d["frame"], 3);
    ASSERT_EQ(d["objects"].size(), 5u);
    EXPECT_EQ(d["objects"][1]["name"], "Directional Light");
    EXPECT_EQ(d["objects"][1]["components"][0]["shadows"], "Hard");
    EXPECT_EQ(d["objects"][3]["path"], "/Crate/Sign");
    EXPECT_FALSE(std::getline(in, line)) << "one line at the end only";
}

// A DISPLAY that points nowhere: one line says so, and the run goes on headless
// (10 s unless told otherwise) instead of invisibly at full load.
TEST(Executable, DisplayThatPointsNowhereRunsHeadlessWithOneLine) {
    TempDir tmp;
    // Removing WAYLAND_DISPLAY leaves the X display :93 as the one to try, and the message has to
    // name it.
    Result r = Wildpaw({"--frames", "3", "--content", WILDPAW_TEST_CONTENT, "--scene", "small", "--profile", tmp / "p.db"},
                   ".", "-u WAYLAND_DISPLAY DISPLAY=:93");
    SKIP_WITHOUT_GL(r);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("wildpaw: no window could be opened on display :93 ("), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("), running headless for 3 frames\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frames 3 "), std::string::npos) << r.output;  // the headless statistics line
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
}

}  // namespace
