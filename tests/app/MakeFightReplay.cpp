// make_fight_replay REPLAY HASH: plays a short fight on the game scene
// through the player's input and records it as `wildpaw --record` does, for
// the replay test. The lion runs down the nearest plant-eater and bites it to
// death, jumping once on the way; the camera turns and zooms. Writes the
// recording to REPLAY and its world hash to HASH.
//
// Run it from the repository root (`make fight-replay`) when the game's
// behaviour changes on purpose, and commit both files with the reason.

#include <cstdio>
#include <fstream>
#include <string>

#include "app/GameContent.h"
#include "app/HostSetup.h"
#include "app/Options.h"
#include "app/RegisterEngine.h"
#include "app/Replay.h"
#include "game/state/Profile.h"
#include "app/StartScene.h"
#include "game/creatures/Creature.h"
#include "game/creatures/DeathManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldHash.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "tests/game/support/PlayerDriver.h"

namespace {

constexpr float kFrame = 1.0f / 60;

game::Creature* NearestPlantEater(wp::Scene& scene, wp::vec3 from) {
    auto* deaths = scene.FindComponent<game::DeathManager>();
    game::Creature* best = nullptr;
    float bestDistance = 1e9f;
    for (game::Creature* c : deaths ? deaths->creatures : std::vector<game::Creature*>{}) {
        if (!c->Object()->ActiveInHierarchy() || c->dead || !c->Object()->CompareTag("Herbivore")) continue;
        float d = glm::distance(c->GetTransform().Position(), from);
        if (d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fight_replay REPLAY HASH (from the repository root)\n");
        return 2;
    }
    app::Options options;
    options.seed = 2;
    options.scene = "game";
    options.host = "none";
    options.headless = true;
    app::RegisterEngine();
    app::RegisterGame();
    app::SetUpGame(options);
    wp::Assets::SetContentRoot("content");
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);

    wp::Scene scene(options.seed);
    game::ProfileOf(scene).SeedFirstRun();  // a fresh profile, as the game's start-up gives it
    app::InputRecorder recorder;
    std::string error;
    if (!recorder.Open(argv[1], options, error) || !app::OpenStartScene(scene, options, error)) {
        std::fprintf(stderr, "make_fight_replay: %s\n", error.c_str());
        return 1;
    }
    scene.GetSystem<wp::UISystem>().SetScreenSize({1280, 720});
    auto& driver = gametest::PlayerDriver::Attach(scene);
    wp::SceneObject* player = scene.FindWithTag("Player");

    // The script: run, chase and bite, jump once; turn the camera with the
    // right stick and zoom with the wheel through the real input path.
    game::Creature* prey = nullptr;
    double diedAt = -1;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        double t = scene.time.gameTime;
        if (frame == 30) driver.Press("Walk");
        if (frame == 40) prey = NearestPlantEater(scene, player->transform.Position());
        if (prey && diedAt < 0) {
            driver.Follow(prey->Object(), 1.2f);
            if (glm::distance(prey->GetTransform().Position(), player->transform.Position()) < 2.6f) driver.Press("Attack");
            if (prey->dead) diedAt = t, driver.Stop();
        }
        if (frame == 150) driver.Press("Jump");
        if (diedAt >= 0 && t > diedAt + 4) break;
        wp::RawInput extra;  // what a player's hand adds: the right stick and the wheel
        if (frame >= 200 && frame < 260) extra.padAxes[int(wp::PadAxis::RightX)] = 0.6f;
        if (frame == 300 || frame == 310) extra.wheel = 1;
        driver.extra = extra;
        recorder.BeforeFrame(scene);
        scene.Step(kFrame);
        recorder.AfterFrame(scene);
    }
    if (!recorder.Finish(scene, error)) {
        std::fprintf(stderr, "make_fight_replay: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(argv[2]) << wp::HashText(wp::WorldHash(scene)) << "\n";
    std::printf("make_fight_replay: %s (prey %s, %s)\n", argv[1], prey ? prey->Object()->Name().c_str() : "none",
                diedAt >= 0 ? "bitten to death" : "not caught");
    return diedAt >= 0 ? 0 : 1;
}
