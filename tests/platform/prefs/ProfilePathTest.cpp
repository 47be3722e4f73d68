/*
 * Checks the path DefaultProfilePath() builds from XDG_DATA_HOME and HOME. Each test holds EnvVar
 * objects while it makes the call, and their destructors put the earlier environment back, so one
 * case can't leak into the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/prefs/ProfilePath.h"

namespace wp {
namespace {

// Sets or clears one variable for the length of a scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProfilePath, FollowsXdgDataHomeAndFallsBackToHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/games", "/data/games/wildpaw/profile.db"},
        {"/data/games/", "/data/games/wildpaw/profile.db"},
        {std::nullopt, "/home/fox/.local/share/wildpaw/profile.db"},
        {"", "/home/fox/.local/share/wildpaw/profile.db"},
        {"relative/share", "/home/fox/.local/share/wildpaw/profile.db"},  // only absolute paths count
    };
    EnvVar home("HOME", "/home/fox");
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        // Normalising evens out a doubled separator, which the trailing slash in "/data/games/"
        // could leave in the joined path.
        EXPECT_EQ(DefaultProfilePath().lexically_normal(), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
    }
}

TEST(ProfilePath, WithoutHomeStillGivesAnAbsolutePath) {
    EnvVar home("HOME", std::nullopt);
    EnvVar xdg("XDG_DATA_HOME", std::nullopt);
    const auto path = DefaultProfilePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "profile.db");
}

}  // namespace
}  // namespace wp
