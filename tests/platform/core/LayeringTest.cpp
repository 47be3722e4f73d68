// The include arrows of the tree point one way. Each row says a folder may not
// include files under a prefix; the game's rows mirror game/CMakeLists.txt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both strings are plain prefixes, matched from the first character of a path written from the
// repository root. The closing slash matters: "game/hud/" covers game/hud/Bar.h but would not
// match a folder named game/hudson.
struct Rule {
    std::string folder;     // files under this folder...
    std::string forbidden;  // ...never include a path starting with this
};

// What each game folder may use of the game; everything else of game/ is forbidden.
const std::vector<std::pair<std::string, std::set<std::string>>> kGameUses = {
    {"shared", {}},
    {"state", {"shared"}},
    {"host", {"shared"}},
    {"creatures", {"shared", "state"}},
    {"hud", {"shared", "state", "host", "creatures"}},
    {"player", {"shared", "state", "host", "creatures", "hud"}},
    {"progression", {"shared", "state", "host", "creatures", "hud", "player"}},
    {"frontend", {"shared", "state", "host", "creatures", "hud", "player", "progression"}},
    {"effects", {"shared"}},
};

// Rules() turns these platform folders, apart from core, into prefixes forbidden to
// platform/core/. A new platform folder has to be named here before the core is kept out of it.
const std::vector<std::string> kServices = {"core", "prefs", "physics", "nav", "anim", "audio",
                                            "input", "ui", "view", "scene", "render", "host"};

// Expands the tables into one flat list, which both tests scan row by row. For "creatures", which
// may use shared and state, the loop over kGameUses adds eight rows: platform/prefs/,
// platform/host/ and the six game folders host, hud, player, progression, frontend and effects.
std::vector<Rule> Rules() {
    std::vector<Rule> rules = {
        {"platform/", "game/"},
        {"platform/", "app/"},
        {"platform/view/", "platform/render/"},
        {"platform/view/", "platform/scene/"},
        {"game/", "platform/render/"},
        {"game/", "platform/scene/"},
        {"game/", "app/"},
        {"game/", "bench/"},
    };
    // The core reaches nothing of the engine outside itself.
    for (const auto& s : kServices)
        if (s != "core") rules.push_back({"platform/core/", "platform/" + s + "/"});
    for (const auto& [folder, uses] : kGameUses) {
        std::string self = "game/" + folder + "/";
        if (folder != "state") rules.push_back({self, "platform/prefs/"});
        if (folder != "host") rules.push_back({self, "platform/host/"});
        // Walking the same table means a folder is forbidden to the others only if it has an entry
        // of its own, even an empty one like that of shared.
        for (const auto& [other, unused] : kGameUses)
            if (other != folder && !uses.count(other)) rules.push_back({self, "game/" + other + "/"});
    }
    return rules;
}

bool IsSource(const fs::path& p) {
    // The extension keeps its dot. The implicit conversion to std::string needs a platform whose
    // native paths are char strings, as on POSIX.
    std::string ext = p.extension();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

}  // namespace

TEST(Layering, IncludesFollowTheLayers) {
    ASSERT_TRUE(fs::exists("platform")) << "run from the repository root";
    // Group 1 takes a leading run of "../" and group 3 the rest, so "../../platform/view/Camera.h"
    // yields platform/view/Camera.h, the form the rules are written in.
    const std::regex include(R"(^\s*#\s*include\s*[<"]((\.\./)*)([^>"]+)[>"])");
    const std::vector<Rule> rules = Rules();
    int files = 0;
    for (const char* top : {"platform", "game"}) {
        if (!fs::exists(top)) continue;
        for (auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            ++files;
            // Walking from a relative top folder keeps this path relative, so it begins the way
            // Rule::folder does.
            const std::string file = entry.path().generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[3];
                for (const Rule& r : rules) {
                    // With position 0, rfind can match only at the start, which makes this a
                    // starts-with test.
                    bool applies = file.rfind(r.folder, 0) == 0;
                    EXPECT_FALSE(applies && target.rfind(r.forbidden, 0) == 0)
                        << file << ":" << n << " includes " << target << ", which " << r.folder
                        << " may not use (" << r.forbidden << ")";
                }
            }
        }
    }
    // Without this, a walk that found no sources would pass with nothing checked.
    EXPECT_GT(files, 0);
}

// The rule table itself must catch a stray include: a fixture line checked the same way.
TEST(Layering, RulesCatchAnUpwardInclude) {
    // The paths are compared as text, so the files need not exist. Allowed cases sit beside
    // forbidden ones so that a table that is too strict fails too.
    struct Case {
        std::string file, target;
        bool allowed;
    } cases[] = {
        {"game/creatures/Creature.cpp", "game/player/PlayerHealther.h", false},
        {"game/creatures/Creature.cpp", "game/shared/PlayerHealth.h", true},
        {"game/hud/EnergyBar.cpp", "game/creatures/CreatureHealther.h", true},
        {"game/creatures/Creature.cpp", "platform/prefs/PrefsStore.h", false},
        {"game/state/Profile.cpp", "platform/prefs/PrefsStore.h", true},
        {"game/player/Player.cpp", "platform/render/Renderer.h", false},
        {"game/player/Player.cpp", "platform/view/Camera.h", true},
        {"platform/core/Scene.cpp", "platform/physics/PhysicsWorld.h", false},
        {"platform/view/Camera.cpp", "platform/render/Renderer.h", false},
        {"platform/render/Renderer.cpp", "platform/view/Camera.h", true},
        {"platform/ui/Text.cpp", "game/hud/Bar.h", false},
    };
    const std::vector<Rule> rules = Rules();
    for (const Case& c : cases) {
        // An include stays allowed until one row matches both its ends.
        bool allowed = true;
        for (const Rule& r : rules)
            if (c.file.rfind(r.folder, 0) == 0 && c.target.rfind(r.forbidden, 0) == 0) allowed = false;
        EXPECT_EQ(allowed, c.allowed) << c.file << " -> " << c.target;
    }
}
