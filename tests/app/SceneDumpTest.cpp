// --dump: every object of a small scene with its components' fields, at the
// end of a run or every S seconds of game time, one JSON line each.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/SceneDump.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/view/Camera.h"
#include "platform/view/FaceCamera.h"

namespace {

using nlohmann::json;

// A camera, and a sign under a moved parent that faces it; one object switched off.
struct SmallScene {
    // The order of creation fixes the order in the dump: camera 0, crate 1, sign 2, hidden 3. The
    // tests read objects by these numbers, so a new object belongs at the end, and the expected
    // count of 4 changes with it.
    wp::Scene scene;
    SmallScene() {
        wp::SceneObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform.SetPosition({0, 4, -8});
        cam->AddComponent<wp::Camera>()->farClip = 200;
        wp::SceneObject* crate = scene.CreateObject("Crate");
        crate->SetLayer(wp::Layers::kGround);
        crate->transform.SetPosition({1, 0.5f, 2});
        wp::SceneObject* sign = scene.CreateObject("Sign", crate);
        // The crate stands at (1, 0.5, 2) and is neither turned nor scaled, so the sign's place in
        // the world is (1, 1.5, 2).
        sign->transform.SetLocalPosition({0, 1, 0});
        sign->AddComponent<wp::FaceCamera>()->camera = cam;
        wp::SceneObject* hidden = scene.CreateObject("Hidden", crate);
        hidden->SetActive(false);
        // This component is switched off apart from its object and its camera is left unset, so
        // the dump has to show both flags and an empty reference.
        wp::FaceCamera* off = hidden->AddComponent<wp::FaceCamera>();
        off->SetEnabled(false);
    }
};

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("wp_dump_" + std::to_string(::getpid()) + "_" + name)).string();
}

// A line that is not valid JSON makes parse throw, which fails the test. A file that cannot be
// opened gives an empty list.
std::vector<json> ReadLines(const std::string& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

TEST(SceneDump, EveryObjectWithItsPlaceAndEveryField) {
    SmallScene s;
    // 0.25 has an exact binary form, so the time in the dump can be compared without a tolerance.
    s.scene.Step(0.25f);
    json d = json::parse(app::DumpLine(s.scene));
    EXPECT_DOUBLE_EQ(d["time"].get<double>(), 0.25);
    EXPECT_EQ(d["frame"], 1);
    ASSERT_EQ(d["objects"].size(), 4u);

    const json& cam = d["objects"][0];
    EXPECT_EQ(cam["name"], "Main Camera");
    EXPECT_EQ(cam["path"], "/Main Camera");
    EXPECT_EQ(cam["tag"], "MainCamera");
    EXPECT_EQ(cam["layer"], "Default");
    EXPECT_EQ(cam["active"], true);
    EXPECT_EQ(cam["position"], json::array({0, 4, -8}));
    ASSERT_EQ(cam["components"].size(), 1u);
    const json& camera = cam["components"][0];
    EXPECT_EQ(camera["$type"], "Camera");
    EXPECT_EQ(camera["$enabled"], true);
    EXPECT_EQ(camera["farClip"], 200);
    EXPECT_EQ(camera["fieldOfView"], 60);  // defaults are written too
    // An unset texture is written as an empty string, while the unset camera reference further
    // down is written as null.
    EXPECT_EQ(camera["targetTexture"], "");

    const json& sign = d["objects"][2];
    EXPECT_EQ(sign["path"], "/Crate/Sign");
    EXPECT_EQ(sign["position"], json::array({1, 1.5, 2}));  // in the world, not under its parent
    // A reference to another object is written as that object's path.
    EXPECT_EQ(sign["components"][0]["camera"], "/Main Camera");
    EXPECT_EQ(d["objects"][1]["layer"], "Ground");

    const json& hidden = d["objects"][3];
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);
    EXPECT_EQ(hidden["components"][0]["$enabled"], false);
    EXPECT_EQ(hidden["components"][0]["camera"], nullptr);
}

TEST(SceneDump, EverySecondsWritesALineAtEachMarkAndOneAtTheEnd) {
    struct Case {
        const char* name;
        float every;
        int frames;  // of 0.1 s
        std::vector<double> times;
    };
    // An interval of 0 leaves only the line at the end. With 0.5 and 12 frames the marks fall at
    // 0.5 and 1.0, and the end adds 1.2. With 10 frames the end falls on the mark at 1.0 and must
    // not add a second line. With 0.05 each frame passes two marks but writes one line, so three
    // frames give three lines, not six.
    const Case cases[] = {
        {"end only", 0, 7, {0.7}},
        {"marks, end after the last", 0.5f, 12, {0.5, 1.0, 1.2}},
        {"marks, end on a mark", 0.5f, 10, {0.5, 1.0}},
        {"several marks in a long frame give one line", 0.05f, 3, {0.1, 0.2, 0.3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so game time starts from zero again.
        SmallScene s;
        std::string file = TempFile("every");
        app::SceneDump dump;
        std::string error;
        ASSERT_TRUE(dump.Open(file, c.every, error)) << error;
        for (int i = 0; i < c.frames; ++i) {
            s.scene.Step(0.1f);
            // Called after the step, so the line shows the time at which the frame ended.
            dump.AfterFrame(s.scene);
        }
        // Has to come before the file is read, because it adds the line for the end of the run.
        ASSERT_TRUE(dump.Finish(s.scene, error)) << error;
        std::vector<json> lines = ReadLines(file);
        // Removed before the checks, so a failed one leaves no file behind.
        std::remove(file.c_str());
        // Stops the row when the counts differ, since the loop uses the same index for both lists.
        ASSERT_EQ(lines.size(), c.times.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // 0.1f is not exactly a tenth and the error adds up over the steps, hence the
            // tolerance.
            EXPECT_NEAR(lines[i]["time"].get<double>(), c.times[i], 1e-4) << i;
            EXPECT_EQ(lines[i]["objects"].size(), 4u);
        }
    }
}

TEST(SceneDump, UnwritableFileIsRefusedAtOpen) {
    app::SceneDump dump;
    std::string error;
    // The parent folder does not exist, so the refusal comes at Open, before a frame has run, and
    // ends with the system's own reason.
    EXPECT_FALSE(dump.Open("/nonexistent-folder/dump.jsonl", 0, error));
    EXPECT_EQ(error, "--dump: cannot write \"/nonexistent-folder/dump.jsonl\": No such file or directory");
}

}  // namespace
