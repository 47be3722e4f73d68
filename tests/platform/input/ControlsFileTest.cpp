#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"
#include "tests/platform/prefs/OrdinaryUser.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

struct BadPlace {
    const char* name;
    std::function<fs::path(const test::TempFolder&)> make;
};

std::vector<BadPlace> BadPlaces() {
    return {
        {"a symbolic link loop on the way",
         [](const test::TempFolder& dir) {
             fs::create_symlink("loop", dir / "loop");
             return dir / "loop/wildpaw/controls.json";
         }},
        {"a folder name too long",
         [](const test::TempFolder& dir) { return dir / std::string(300, 'c') / "controls.json"; }},
        {"a folder that cannot be searched",
         [](const test::TempFolder& dir) {
             fs::create_directories(dir / "locked/wildpaw");
             test::WriteBytes(dir / "locked/wildpaw/controls.json", "{}");
             chmod((dir / "locked").c_str(), 0600);
             return dir / "locked/wildpaw/controls.json";
         }},
        {"a folder in place of the file",
         [](const test::TempFolder& dir) {
             fs::create_directories(dir / "wildpaw/controls.json");
             return dir / "wildpaw/controls.json";
         }},
    };
}

TEST(ControlsFile, APathProblemIsOneLineAndTheDefaults) {
    for (const BadPlace& place : BadPlaces()) {
        SCOPED_TRACE(place.name);
        test::TempFolder dir;
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
        const std::string path = place.make(dir).string();
        {
            test::OrdinaryUser user;
            LogCapture log;
            InputBindings bindings = InputBindings::Defaults();
            bindings.wheelPinchGap = 77;  // any change to the bindings would show
            bool loaded = true;
            EXPECT_NO_THROW(loaded = LoadControlsFile(bindings, path));
            EXPECT_FALSE(loaded);
            EXPECT_EQ(bindings.wheelPinchGap, 77);
            EXPECT_EQ(log.Errors().size(), 1u);
            const std::string line = log.Errors().empty() ? std::string() : log.Errors()[0];
            EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
            EXPECT_NE(line.find("the default controls are used"), std::string::npos) << line;
        }
        chmod((dir / "locked").c_str(), 0700);
    }
}

}  // namespace
}  // namespace wp
