// The remembered window: reading and writing window.json beside the profile,
// its errors, and how the command line and the file make this run's window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/Options.h"
#include "app/WindowSettings.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    // The path is the same for each instance in a process, and the destructor deletes the whole
    // folder, so only one may be alive at a time. It is set before the constructor body, which
    // needs it.
    fs::path dir = fs::temp_directory_path() / ("wp-window-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(dir); }
    ~TempDir() { fs::remove_all(dir); }
    fs::path Write(const std::string& text) const {
        fs::path p = dir / "window.json";
        // The temporary stream flushes and closes here, so the caller can read the file as soon as
        // it has the path.
        std::ofstream(p) << text;
        return p;
    }
};

TEST(WindowSettings, FilesThatCannotBeUsedNameTheFieldAndChangeNothing) {
    struct Case {
        const char* text;
        // Only a part of the message is matched, so the cut-off JSON text asks for no more than
        // the file name and leaves the parser's wording open.
        const char* error;  // "" when it reads
    } cases[] = {
        {R"({"width": 1600, "height": 900, "fullscreen": true, "vsync": false})", ""},
        {R"({"frameCap": 0})", ""},
        {R"({"frameCap": 1001})", "/frameCap: expected 0-1000 frames per second, got 1001"},
        {R"({"frameCap": -5})", "/frameCap: expected 0-1000 frames per second, got -5"},
        {R"({"width": 1600})", ""},
        {"{}", ""},
        {R"({"width": 8, "height": 900})", "/width: expected 16-16384 pixels, got 8"},
        {R"({"height": 100000})", "/height: expected 16-16384 pixels, got 100000"},
        {R"({"fullscreen": "yes"})", "/fullscreen: expected"},
        {R"({"width": 1600.5})", "/width: expected"},
        {"[1, 2]", "expected an object"},
        {"{\"width\": ", "window.json"},
    };
    for (const Case& c : cases) {
        TempDir t;
        fs::path file = t.Write(c.text);
        app::WindowSettings s;
        std::string error;
        bool ok = app::ReadWindowSettings(file, s, error);
        SCOPED_TRACE(c.text);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("window.json"), std::string::npos) << error;
        // The case with width 8 and height 900 shows why all fields are checked: its height is
        // valid, yet must stay 720 because the width is refused.
        EXPECT_EQ(s.width, 1280) << "nothing of a bad file is taken";
        EXPECT_EQ(s.height, 720);
        EXPECT_FALSE(s.fullscreen);
        EXPECT_EQ(s.frameCap, 120);
    }
}

TEST(WindowSettings, WhatIsWrittenIsReadBackAndAMissingFileKeepsTheDefaults) {
    TempDir t;
    // The folder "sub" does not exist yet, so the first read meets a missing file and the write
    // has to create the folder too.
    fs::path file = t.dir / "sub" / "window.json";
    app::WindowSettings s, read;
    std::string error;
    // A missing file counts as success, not as an error, and leaves the defaults in place.
    EXPECT_TRUE(app::ReadWindowSettings(file, read, error));
    EXPECT_EQ(read.width, 1280);
    // Width, height, fullscreen, vsync and frame cap, in that order.
    s = {1440, 810, true, false, 45};
    ASSERT_TRUE(app::WriteWindowSettings(file, s, error)) << error;
    ASSERT_TRUE(app::ReadWindowSettings(file, read, error)) << error;
    EXPECT_EQ(read.width, 1440);
    EXPECT_EQ(read.height, 810);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_FALSE(read.vsync);
    EXPECT_EQ(read.frameCap, 45);
}

TEST(WindowSettings, TheCommandLineWinsOverTheFileForWhatItSets) {
    const app::WindowSettings stored{1440, 810, true, false, 30};
    app::Options plain;
    app::WindowSettings w = app::WindowForRun(stored, plain);
    EXPECT_EQ(w.width, 1440);
    EXPECT_TRUE(w.fullscreen);
    EXPECT_FALSE(w.vsync);
    EXPECT_EQ(w.frameCap, 30);

    app::Options sized;
    sized.width = 800;
    sized.height = 600;
    w = app::WindowForRun(stored, sized);
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.height, 600);
    EXPECT_TRUE(w.fullscreen) << "what the command line leaves alone comes from the file";

    // The usual size asked for by name wins too: a window left at 800x600 opens at 1280x720.
    char arg0[] = "wildpaw", arg1[] = "--size", arg2[] = "1280x720";
    // ParseOptions takes writable char pointers, which string literals do not convert to, hence
    // the arrays. The first entry is the program name.
    char* argv[] = {arg0, arg1, arg2};
    std::string error;
    std::optional<app::Options> usual = app::ParseOptions(3, argv, error);
    ASSERT_TRUE(usual) << error;
    // 1280x720 is also the default size, so the result depends on whether a size was given, not on
    // whether it differs from the default.
    w = app::WindowForRun({800, 600, false, true, 0}, *usual);
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 720);

    app::Options noVsync;
    noVsync.vsync = false;
    EXPECT_FALSE(app::WindowForRun({1280, 720, false, true}, noVsync).vsync);

    app::Options uncapped;
    // Zero is a value of its own here, not a sign of "not set": it has to replace the stored 30.
    uncapped.frameCap = 0;
    EXPECT_EQ(app::WindowForRun(stored, uncapped).frameCap, 0);
}

TEST(WindowSettings, TheFileSitsBesideTheProfile) {
    app::Options o;
    o.profile = "/tmp/somewhere/profile.db";
    // The folder of the profile is kept and only the file name changes.
    EXPECT_EQ(app::WindowSettingsPath(o), fs::path("/tmp/somewhere/window.json"));
}

}  // namespace
