// --host script:FILE: the scripted host read from a file answers the
// registrations, sends its messages at their game times, lacks what it says
// it lacks, and a bad file is one line naming the file and the value.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/HostScript.h"

namespace {

// Host scripts are written to a temporary file, read back with LoadHostScript and judged by what
// follows. One test gives the loaded host to a scene's HostBridge, makes calls, steps the scene
// and compares the messages that come out, and their game times, with the script. The other loads
// malformed files and compares the whole error text. The process id in the file name keeps test
// runs going on side by side from overwriting each other's file.
std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("wp_hostscript_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// caller loads it. Opening it empties the file, so one name serves case after case.
void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(HostScript, AnswersSendsAtItsTimesAndLacksWhatItSays) {
    const std::string file = TempFile("good");
    WriteText(file, R"({"answers": {"SetEmail": "help", "SetZhuxiao": ""},
                       "messages": [{"at": 0.5, "object": "AD", "method": "CallBack"}],
                       "missing": ["ShowVideoAD"]})");
    wp::ScriptedHost script;
    std::string error;
    ASSERT_TRUE(wp::LoadHostScript(file, script, error)) << error;
    // With the file gone before the scene runs, the answers below can come only from what the
    // loader put into script.
    std::filesystem::remove(file);
    script.logCalls = true;

    wp::Scene scene;
    wp::HostBridge& bridge = scene.GetSystem<wp::HostBridge>();
    auto& host = bridge.UseHost<wp::ScriptedHost>(script);
    std::vector<std::pair<double, wp::HostMessage>> delivered;
    bridge.SetDeliveryTap([&](const wp::HostMessage& m) { delivered.emplace_back(scene.time.gameTime, m); });
    wp::LogCapture log;

    bridge.Call("SetEmail", "Email", "setEmail", "-1");
    bridge.Call("SetZhuxiao", "Zhuxiao", "setZhuxiao", "-1");
    bridge.Call("ShowVideoAD");
    EXPECT_EQ(bridge.DroppedCalls(), 1u) << "the host has no ShowVideoAD";
    // Ten steps of 0.1 s pass the message set for 0.5 s. The answers to calls made at 0 s come out
    // in the first step, so the script's own message is last, at index 2.
    for (int i = 0; i < 10; ++i) scene.Step(0.1f);

    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].second, (wp::HostMessage{"Email", "setEmail", "help"}));
    EXPECT_EQ(delivered[1].second, (wp::HostMessage{"Zhuxiao", "setZhuxiao", ""})) << "an empty answer is an answer";
    // 0.1f is not exactly 0.1, so the times are compared with a small tolerance.
    EXPECT_NEAR(delivered[0].first, 0.1, 1e-6);
    EXPECT_EQ(delivered[2].second, (wp::HostMessage{"AD", "CallBack", ""}));
    EXPECT_NEAR(delivered[2].first, 0.5, 1e-6) << "the first frame at or after its time";
    // The bridge drops this call, yet the host still counts and logs it.
    EXPECT_EQ(host.CountOf("ShowVideoAD"), 1);
    EXPECT_TRUE(log.Contains("host call SetEmail(\"Email\", \"setEmail\", \"-1\") at 0.00 s"));
    EXPECT_TRUE(log.Contains("host call ShowVideoAD() at 0.00 s"));
}

TEST(HostScript, BadFilesAreOneLineWithTheValuesPointer) {
    struct Case {
        std::string text;
        std::string error;  // after "<file>: "
    };
    // The text before the reason is the path to the bad value: /messages/0/at is member at of the
    // first message. The first row has no path because the whole document is of the wrong kind.
    const Case cases[] = {
        {"[]", "expected an object, got an array of 0"},
        {R"({"answer": {}})", "/answer: unknown member (answers, messages or missing)"},
        {R"({"answers": []})", "/answers: expected an object of method names, got an array of 0"},
        {R"({"answers": {"SetEmail": 5}})", "/answers/SetEmail: expected a string, got 5"},
        {R"({"answers": {"SetEmail": ")" + std::string(5000, 'a') + "\"}}",
         "/answers/SetEmail: expected at most 4096 bytes, got 5000"},
        {R"({"messages": [{"object": "AD", "method": "CallBack"}]})",
         "/messages/0: expected {\"at\": seconds, \"object\": name, \"method\": name, \"value\": text}"},
        {R"({"messages": [{"at": -1, "object": "AD", "method": "CallBack"}]})",
         "/messages/0/at: expected seconds of game time from 0 to 10000000, got -1"},
        {R"({"messages": [{"at": 1, "object": "AD", "method": "CallBack", "value": null}]})",
         "/messages/0/value: expected a string, got null"},
        {R"({"missing": "ShowVideoAD"})", "/missing: expected a list of method names, got \"ShowVideoAD\""},
    };
    const std::string file = TempFile("bad");
    for (const Case& c : cases) {
        WriteText(file, c.text);
        wp::ScriptedHost host;
        std::string error;
        EXPECT_FALSE(wp::LoadHostScript(file, host, error)) << c.text;
        EXPECT_EQ(error, file + ": " + c.error);
    }
    std::filesystem::remove(file);
    wp::ScriptedHost host;
    std::string error;
    // This name was not written by the test, and TempFile gives the same path both times because
    // the process id stays the same.
    EXPECT_FALSE(wp::LoadHostScript(TempFile("missing"), host, error));
    EXPECT_EQ(error, TempFile("missing") + ": no such file");
}

}  // namespace
