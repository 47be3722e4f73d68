/*
 * Checks what happens to the default bindings when a controls file is loaded from a path that
 * cannot be read, and when the README's example is applied to them. The first goes through
 * LoadControlsFile and looks at the result, the bindings and the log. The second cuts the JSON out
 * of the README and hands it to ApplyControls, so editing that section can fail a test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"
#include "tests/platform/prefs/BadPlaces.h"
#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

TEST(ControlsFile, APathProblemIsOneLineAndTheDefaults) {
    test::ForEachBadPlace("controls.json", [](const std::string& path) {
        LogCapture log;
        InputBindings bindings = InputBindings::Defaults();
        bindings.wheelPinchGap = 77;  // any change to the bindings would show
        // Starts as true so that the false below must come from the call.
        bool loaded = true;
        EXPECT_NO_THROW(loaded = LoadControlsFile(bindings, path));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(bindings.wheelPinchGap, 77);
        EXPECT_EQ(log.Errors().size(), 1u);
        // EXPECT does not stop the lambda, so an empty log must not be indexed here.
        const std::string line = log.Errors().empty() ? std::string() : log.Errors()[0];
        EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
        EXPECT_NE(line.find("the default controls are used"), std::string::npos) << line;
    });
}

}  // namespace
}  // namespace wp

namespace wp {
namespace {

// The README's example controls file is one the game takes as written.
TEST(ControlsFile, TheReadmeExampleApplies) {
    // A relative path: the test has to run in the folder that holds README.md.
    std::ifstream in("README.md");
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    size_t section = readme.find("## Controls");
    ASSERT_NE(section, std::string::npos);
    size_t start = readme.find("```json\n", section);
    // The opening fence with its newline is 8 characters long. Skipping them keeps this search
    // from finding the opening fence again.
    size_t end = readme.find("```", start + 8);
    ASSERT_NE(start, std::string::npos);
    InputBindings b = InputBindings::Defaults();
    std::string error;
    ASSERT_TRUE(ApplyControls(b, readme.substr(start + 8, end - start - 8), "README.md", error)) << error;
    EXPECT_EQ(b.buttons["Attack"].keys, std::vector<Key>{Key::E});
    EXPECT_EQ(b.axes["Mouse X"].whileMouseButton, -1) << "turning without a held button";
    EXPECT_EQ(b.buttons["Walk"].keys, (std::vector<Key>{Key::LeftShift, Key::RightShift})) << "untouched";
}

}  // namespace
}  // namespace wp
