/*
 * Builds a small scene around one player animal and drives it in fixed 0.02 s frames. The
 * constructor registers the component types, makes the ground, camera, manager and canvas, then
 * places the player and connects it to them. From there a test changes `input`, calls Step or
 * RunFor, and reads the outcome through accessors that look at the live scene on each call. If the
 * player's template does not load, the test is marked failed and `player`, `controller`,
 * `animator` and `health` stay null.
 */
#include "tests/game/player/PlayerKit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/host/AD.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/PlayerAttacker.h"
#include "game/player/PlayerHealther.h"
#include "game/player/RpgCamera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Layers.h"
#include "platform/host/HostBridge.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/game/support/GameWorld.h"

namespace playertest {

using namespace wp;

// Each kit and each scene fixture calls this, so the static flag lets the work happen once per
// process.
void RegisterForTests() {
    static bool done = false;
    if (done) return;
    done = true;
    // The engine's and the game's components and the project's layers, as a run has them.
    gametest::RegisterAll();
    TypeOf<QuestRecorder>();
    Assets::SetContentRoot("content");
    AudioSystem::SetDefaultOutput(AudioOutputMode::None);
}

namespace {
// A 2 x 2 picture at four bytes a pixel needs exactly the 16 bytes given here.
std::shared_ptr<Picture> Plain(uint8_t shade, const char* name) {
    return Picture::FromPixels(2, 2, std::vector<uint8_t>(16, shade), name);
}
}  // namespace

// `scene` has to stay declared before `input` in the class: members are built in that order, and
// the input source is added to a scene that must already exist.
PlayerKit::PlayerKit(uint64_t seed, bool orbitCamera, bool creatures)
    : scene(seed), input(AddPlayerInput(scene)) {
    RegisterForTests();
    host = &scene.GetSystem<HostBridge>().UseHost<ScriptedHost>();

    SceneObject* ground = scene.CreateObject("Terrain");
    ground->SetLayer(Layers::kGround);
    // Shifted by half of the 200 side, so the ground runs from -100 to 100 and the player's start
    // at the origin is in its middle.
    ground->transform.SetPosition({-100, 0, -100});
    Terrain* terrain = ground->AddComponent<Terrain>();
    terrain->sizeX = terrain->sizeZ = 200;
    // Height 0 everywhere, which is why the player can be set down at a fixed y of 0.05.
    terrain->Generate(21, [](float, float) { return 0.0f; });
    ground->AddComponent<TerrainCollider>();
    if (creatures) {
        NavSurface* nav = ground->AddComponent<NavSurface>();
        nav->settings.cellSize = 1;
        nav->settings.cellHeight = 0.25f;
    }

    cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform.SetPosition({0, 5, -6});
    if (orbitCamera) {
        orbit = cameraObject->AddComponent<game::RpgCamera>();
        orbit->minPos = -100;
    }

    SceneObject* gc = scene.CreateObject("GameController");
    gc->SetTag("GameController");
    quests = gc->AddComponent<QuestRecorder>();
    scene.CreateObject("AD")->AddComponent<game::AD>();

    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    walkPicture = Plain(200, "walk");
    runPicture = Plain(100, "run");
    SceneObject* button = scene.CreateObject("Walk Run", canvas);
    runWalkImage = button->AddComponent<Image>();
    runWalkImage->SetPicture(walkPicture);
    deathPanel = scene.CreateObject("Death Panel", canvas);
    // Hidden from the start, so a test can tell from its active state whether dying has shown it.
    deathPanel->SetActive(false);

    std::string error;
    SceneObject* stored = LoadTemplateFile(scene, "templates/player/Player", error);
    if (!stored) ADD_FAILURE() << error;
    if (!stored) return;
    player = scene.Instantiate(*stored, vec3(0, 0.05f, 0), quat(1, 0, 0, 0));
    controller = player->GetComponent<game::CustomCharacterController>();
    // These references point at objects of this scene, so they are set on the placed copy and the
    // stored template stays as loaded.
    controller->deathPanel = deathPanel;
    controller->runWalkImage = runWalkImage;
    controller->walkSprite.data = walkPicture;
    controller->runSprite.data = runPicture;
    animator = player->GetComponentInChildren<Animator>();
    health = player->GetComponent<game::PlayerHealther>();
    if (creatures) AddDeathManager(gc);
    // The test gets a scene that has already run one frame, so its clock does not start at zero.
    Step();
}

// Needs the "GameController" object made by the constructor. If either template fails to load,
// `deaths` stays null and the kit goes on without a death manager.
void PlayerKit::AddDeathManager(SceneObject* gc) {
    std::string error;
    SceneObject* world = scene.CreateObject("World Canvas");
    world->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    SceneObject* bar = LoadTemplateFile(scene, "templates/hud/HealthBar", error);
    SceneObject* splat = LoadTemplateFile(scene, "templates/effects/BloodSplat", error);
    if (!bar || !splat) ADD_FAILURE() << error;
    if (!bar || !splat) return;
    SceneObject* pooled = scene.Instantiate(*bar, world);
    pooled->SetActive(false);
    // Keep both assignments inside the batch, so that the manager has its bar and its splat before
    // the batch ends.
    scene.BeginBatch();
    deaths = gc->AddComponent<game::DeathManager>();
    deaths->pooledSlider = pooled;
    deaths->splatTemplate = splat;
    scene.EndBatch();
}

// Returns null after marking the test failed when the template does not load, so check the result
// before handing it to HealthOf.
SceneObject* PlayerKit::AddCreature(const std::string& kind, vec3 at) {
    std::string error;
    SceneObject* stored = LoadTemplateFile(scene, "templates/creatures/" + kind, error);
    if (!stored) ADD_FAILURE() << error;
    if (!stored) return nullptr;
    SceneObject* c = scene.Instantiate(*stored, at, quat(1, 0, 0, 0));
    // A kit built without `creatures` has no death manager; the creature is then placed but
    // registered nowhere.
    if (deaths) deaths->creatures.push_back(c->GetComponent<game::Creature>());
    return c;
}

game::CreatureHealther* PlayerKit::HealthOf(SceneObject* creature) {
    return creature->GetComponent<game::CreatureHealther>();
}

// Calls the event's handler directly, so a test can bite without playing the attack clip up to its
// impact.
void PlayerKit::Bite() { player->GetComponentInChildren<game::PlayerAttacker>()->NewEvent(); }

void PlayerKit::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kFrame);
}

// Runs whole frames until the time is reached: 0.1 s takes 5 frames, 0.05 s takes 3 and ends at
// 0.06. The 1e-6 keeps rounding in the summed clock from adding a frame when the time is an exact
// multiple.
void PlayerKit::RunFor(double seconds) {
    double end = scene.time.gameTime + seconds - 1e-6;
    while (scene.time.gameTime < end) Step();
}

vec3 PlayerKit::Position() const { return player->transform.Position(); }
vec3 PlayerKit::Velocity() const { return player->GetComponent<CharacterMovement>()->Velocity(); }

// Leaves out y, so falling adds nothing: a velocity of (3, -9, 4) gives 5.
float PlayerKit::HorizontalSpeed() const {
    vec3 v = Velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Empty when the scene has no audio system. Directories are cut from the clip names, so tests do
// not depend on where the sounds are kept.
std::vector<std::string> PlayerKit::Sounding() const {
    std::vector<std::string> names;
    auto* audio = scene.FindSystem<AudioSystem>();
    if (!audio) return names;
    for (const AudioClip* c : audio->ClipsPlaying(*player->GetComponent<AudioSource>()))
        names.push_back(std::filesystem::path(c->name).filename().string());
    return names;
}

// Turns the camera only; it stays where the constructor put it.
void PlayerKit::AimCamera(float pitch, float yaw) { cameraObject->transform.SetRotation(Euler(pitch, yaw, 0)); }

}  // namespace playertest
