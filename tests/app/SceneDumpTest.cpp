// --dump: every object of a small scene with its components' fields, at the
// end of a run or every S seconds of game time, one JSON line each.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/SceneDump.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/view/Camera.h"
#include "platform/view/FaceCamera.h"

namespace {

using nlohmann::json;

// A camera, and a sign under a moved parent that faces it; one object switched off.
struct SmallScene {
    // The constructor creates the objects in an order the tests index by: 0 is the camera, 1 the
    // crate, 2 the sign and 3 the hidden object. A new object belongs at the end, and the expected
    // size of 4 changes with it.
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
        // A local offset: under the unrotated crate at (1, 0.5, 2) it puts the sign at (1, 1.5, 2)
        // in the world, which tells the two kinds of position apart in the dump.
        sign->transform.SetLocalPosition({0, 1, 0});
        sign->AddComponent<wp::FaceCamera>()->camera = cam;
        wp::SceneObject* hidden = scene.CreateObject("Hidden", crate);
        // The object and its component are switched off separately because the dump reports them
        // separately, as "active" and "$enabled". The component's camera stays unset, to show a
        // null reference.
        hidden->SetActive(false);
        wp::FaceCamera* off = hidden->AddComponent<wp::FaceCamera>();
        off->SetEnabled(false);
    }
};

// The process id keeps test processes running at the same time apart. Within one process the same
// name gives the same file, so each user removes it when done.
std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("wp_dump_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Each line has to be a whole JSON document, since json::parse throws on a broken or blank one. A
// file that cannot be opened gives an empty list, so callers check the count before they index.
std::vector<json> ReadLines(const std::string& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

TEST(SceneDump, EveryObjectWithItsPlaceAndEveryField) {
    SmallScene s;
    // 0.25 is exact in binary, so the time can be compared without a tolerance.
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
    // The JSON library compares integers and floating-point numbers by value, so whole numbers
    // here match the floats of the dump.
    EXPECT_EQ(cam["position"], json::array({0, 4, -8}));
    ASSERT_EQ(cam["components"].size(), 1u);
    const json& camera = cam["components"][0];
    EXPECT_EQ(camera["$type"], "Camera");
    EXPECT_EQ(camera["$enabled"], true);
    EXPECT_EQ(camera["farClip"], 200);
    EXPECT_EQ(camera["fieldOfView"], 60);  // defaults are written too
    EXPECT_EQ(camera["targetTexture"], "");

    const json& sign = d["objects"][2];
    EXPECT_EQ(sign["path"], "/Crate/Sign");
    EXPECT_EQ(sign["position"], json::array({1, 1.5, 2}));  // in the world, not under its parent
    // A reference to another object is written as that object's path; an unset one is null, as the
    // hidden object shows below.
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
        // Seconds of game time between marks; 0 means no marks, so only Finish writes.
        float every;
        int frames;  // of 0.1 s
        std::vector<double> times;
    };
    // With 0.5 and 12 frames, the marks give lines at 0.5 and 1.0 and Finish adds 1.2. With 10
    // frames the run ends on the mark at 1.0, already written, so Finish adds nothing. With 0.05
    // each frame passes two marks but still gives one line.
    const Case cases[] = {
        {"end only", 0, 7, {0.7}},
        {"marks, end after the last", 0.5f, 12, {0.5, 1.0, 1.2}},
        {"marks, end on a mark", 0.5f, 10, {0.5, 1.0}},
        {"several marks in a long frame give one line", 0.05f, 3, {0.1, 0.2, 0.3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case starts game time at zero again, which the expected times count
        // from.
        SmallScene s;
        std::string file = TempFile("every");
        app::SceneDump dump;
        std::string error;
        ASSERT_TRUE(dump.Open(file, c.every, error)) << error;
        for (int i = 0; i < c.frames; ++i) {
            s.scene.Step(0.1f);
            dump.AfterFrame(s.scene);
        }
        ASSERT_TRUE(dump.Finish(s.scene, error)) << error;
        std::vector<json> lines = ReadLines(file);
        // Removed before the count is asserted, so a wrong count leaves no file behind.
        std::remove(file.c_str());
        ASSERT_EQ(lines.size(), c.times.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // Steps of 0.1f add up with rounding error, hence the tolerance.
            EXPECT_NEAR(lines[i]["time"].get<double>(), c.times[i], 1e-4) << i;
            EXPECT_EQ(lines[i]["objects"].size(), 4u);
        }
    }
}

TEST(SceneDump, UnwritableFileIsRefusedAtOpen) {
    app::SceneDump dump;
    std::string error;
    EXPECT_FALSE(dump.Open("/nonexistent-folder/dump.jsonl", 0, error));
    EXPECT_EQ(error, "--dump: cannot write \"/nonexistent-folder/dump.jsonl\": No such file or directory");
}

// What runs beside the fields: an animator's state and parameters, an agent's
// destination, sounds started and playing, an effect's age.
TEST(SceneDump, RunningStateAndTheSoundsStartedSinceTheDumpBefore) {
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
    wp::Scene scene;
    wp::SceneObject* rabbit = scene.CreateObject("Rabbit");
    rabbit->transform.SetEulerAngles({0, 90, 0});
    auto controller = std::make_shared<wp::AnimatorController>();
    controller->AddParameter("Speed", wp::ParameterType::Float);
    controller->AddParameter("Dead", wp::ParameterType::Bool);
    controller->AddParameter("State", wp::ParameterType::Int);
    wp::AnimationClip loop;
    loop.loop = true;
    controller->AddState("Idle", loop);
    controller->AddState("Run", loop);
    // The order of the AddComponent calls fixes the indexes used below: 0 animator, 1 audio
    // source, 2 effect, 3 agent.
    auto* animator = rabbit->AddComponent<wp::Animator>();
    animator->SetController(controller);
    auto* source = rabbit->AddComponent<wp::AudioSource>();
    auto* effect = rabbit->AddComponent<wp::ParticleEffect>();
    // Started at 0.1, the effect emits until 0.4 and its last particles live 0.2 more. It is still
    // playing in the first line at 0.3 and over well before the last at 1.0.
    effect->duration = 0.3f;
    effect->lifetime = {0.2f, 0.2f};
    rabbit->AddComponent<wp::NavAgent>();
    auto clip = std::make_shared<wp::AudioClip>();
    clip->name = "sounds/bite.wav";
    clip->samples.assign(22050, 1000);  // half a second

    const std::string file = TempFile("running");
    app::SceneDump dump;
    std::string error;
    // The marks fall at 0.25, 0.5, 0.75 and 1.0, and each is written by the first frame to reach
    // it: 0.3, 0.5, 0.8 and 1.0. The last is also the end of the run, so Finish adds no fifth
    // line.
    ASSERT_TRUE(dump.Open(file, 0.25f, error)) << error;
    for (int frame = 0; frame < 10; ++frame) {
        // Comes before the code that starts sounds, while AfterFrame follows the step. The sound
        // started in frame 1 is therefore expected at 0.1, the game time before that frame's step.
        dump.BeforeFrame(scene);
        if (frame == 1) {
            animator->SetFloat("Speed", 6);
            animator->SetBool("Dead", true);
            animator->SetInteger("State", 2);
            animator->Play("Run");
            source->PlayOneShot(clip);
            effect->Play();
        }
        scene.Step(0.1f);
        dump.AfterFrame(scene);
    }
    ASSERT_TRUE(dump.Finish(scene, error)) << error;
    std::vector<json> lines = ReadLines(file);
    std::remove(file.c_str());
    ASSERT_EQ(lines.size(), 4u);  // at 0.3, 0.5, 0.8 and 1

    ASSERT_EQ(lines[0]["sounds"].size(), 1u);
    EXPECT_EQ(lines[0]["sounds"][0]["object"], "/Rabbit");
    EXPECT_EQ(lines[0]["sounds"][0]["clip"], "sounds/bite.wav");
    EXPECT_NEAR(lines[0]["sounds"][0]["time"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(lines[1]["sounds"], json::array()) << "each sound is in one line only";

    const json& o = lines[0]["objects"][0];
    ASSERT_EQ(o["rotation"].size(), 4u);
    // The quaternion is written x, y, z, w. A turn of 90 degrees about y is (0, sin 45, 0, cos
    // 45), so elements 1 and 3 are both about 0.7071.
    EXPECT_NEAR(o["rotation"][1].get<double>(), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(o["rotation"][3].get<double>(), std::sqrt(0.5), 1e-6);
    const json& a = o["components"][0];
    EXPECT_EQ(a["$state"], "Run");
    EXPECT_EQ(a["$parameters"], json::parse(R"({"Speed": 6, "Dead": true, "State": 2})"));
    EXPECT_GT(a["$stateTime"].get<double>(), 0);
    EXPECT_EQ(o["components"][1]["$playing"], true) << "the one-shot still sounds";
    EXPECT_EQ(o["components"][2]["$playing"], true);
    // Started at 0.1 and dumped at 0.3, the effect has lived through two steps of 0.1.
    EXPECT_NEAR(o["components"][2]["$age"].get<double>(), 0.2, 1e-5);
    EXPECT_EQ(o["components"][3]["$destination"].size(), 3u);
    // The JSON library writes infinity and NaN as null, so this also requires a finite distance,
    // even though the test builds no navigation mesh.
    EXPECT_TRUE(o["components"][3]["$remainingDistance"].is_number());
    EXPECT_EQ(lines[3]["objects"][0]["components"][1]["$playing"], false) << "half a second later it has ended";
    EXPECT_EQ(lines[3]["objects"][0]["components"][2]["$playing"], false) << "and so has the effect";
}

// A run that never gets to its first dump leaves no file, and empties none it found.
TEST(SceneDump, NoDumpNoFile) {
    const std::string fresh = TempFile("fresh"), old = TempFile("old");
    // The temporary stream closes at the end of this statement, so the text is on disk before Open
    // sees the file.
    std::ofstream(old) << "kept\n";
    for (const std::string& file : {fresh, old}) {
        // Goes out of scope on each pass without AfterFrame or Finish, so neither Open nor the
        // destructor may create or truncate the file.
        app::SceneDump dump;
        std::string error;
        ASSERT_TRUE(dump.Open(file, 0, error)) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    std::ifstream in(old);
    std::string line;
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "kept");
    std::remove(old.c_str());
}

}  // namespace
