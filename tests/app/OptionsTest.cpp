// The executable's options: its own, the window's passed on, and errors.

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "wildpaw");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::ParseOptions(int(argv.size()), argv.data(), error);
}

}  // namespace

TEST(Options, OwnOptionsAreReadAndWindowOptionsPassedOn) {
    std::string error;
    auto o = Parse({"--seed", "42", "--headless", "--frames", "30", "--profile", "/tmp/p.db", "--log",
                    "--shadows", "off"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->profile, "/tmp/p.db");
    EXPECT_TRUE(o->log);
    EXPECT_EQ(o->desktopArgs,
              (std::vector<std::string>{"wildpaw", "--headless", "--frames", "30", "--shadows", "off"}));
}

TEST(Options, BadInputIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--seed", "many"}, "--seed: expected a whole number, got \"many\""},
        {{"--seed", "-3"}, "--seed: expected a whole number, got \"-3\""},
        {{"--profile"}, "--profile needs a value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--fly"}, "unknown option --fly"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}
