/*
 * Builds a small scene in code and fills it with creatures described by recipes, then steps it at
 * the fixed frame length of GameWorld. The constructor opens a batch and lays out the ground,
 * camera, health bar, managers and player. Add puts creatures into that scene, and Start closes
 * the batch so that everything waiting in it comes up together, then steps one frame. After that,
 * tests advance time with Step, RunFor or StepUntil. All creatures share one animator controller,
 * while the scene and its objects belong to the kit.
 */
#include "tests/game/support/CreatureKit.h"

#include <memory>

#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureDetection.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/creatures/Sinking.h"
#include "game/frontend/EnemyLocalize.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/hud/SliderEnabler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/view/Camera.h"
#include "platform/view/WorldSprite.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {

namespace {

wp::AnimationClip Clip(const char* name, float length, bool loop) {
    wp::AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}

// The controller is built on the first call and then shared by all creatures of all kits in the
// process, so a test that altered it would change the creatures of later tests too. The State
// parameter picks the movement: 0 Idle, 1 Walk, 2 Run, with 3 and 4 for the two deaths.
std::shared_ptr<wp::AnimatorController> KitController() {
    static std::shared_ptr<wp::AnimatorController> c = [] {
        auto ctl = std::make_shared<wp::AnimatorController>();
        ctl->AddParameter("State", wp::ParameterType::Int);
        ctl->AddParameter("RandomIdle", wp::ParameterType::Int);
        ctl->AddState("Idle", Clip("idle", 2, true), {"RandomNumber"});
        ctl->AddState("Walk", Clip("walk", 1, true));
        ctl->AddState("Run", Clip("run", 0.6f, true));
        wp::AnimationClip lunge = Clip("lunge", 0.6f, false);
        lunge.events.push_back({0.3f, "NewEvent", {}});
        ctl->AddState("Attack1", lunge);
        // The copy is taken after the event was added, so swipe also carries NewEvent at 0.3 s and
        // keeps the 0.6 s length.
        wp::AnimationClip swipe = lunge;
        swipe.name = "swipe";
        ctl->AddState("Attack2", swipe);
        ctl->AddState("AttackEnd", Clip("stand", 1, true), {"CreatureAttackFinisher"});
        ctl->AddState("Death1", Clip("fall", 1, false));
        ctl->AddState("Death2", Clip("fall", 1, false));
        // These two transitions carry no condition, only an exit time, so an attack moves on to
        // AttackEnd by itself whatever State holds.
        ctl->AddTransition("Attack1", "AttackEnd").hasExitTime = true;
        ctl->AddTransition("Attack2", "AttackEnd").hasExitTime = true;
        auto onState = [&](const char* from, const char* to, int v) {
            auto& t = ctl->AddTransition(from, to);
            ctl->AddCondition(t, "State", wp::ConditionOp::Equals, float(v));
        };
        // Attack1 and Attack2 are missing from the three source lists, so a change of State to 0,
        // 1 or 2 during an attack takes effect only once AttackEnd is reached. No transition leads
        // into the attacks either, so they have to be started from outside this graph.
        for (const char* from : {"Idle", "Run", "AttackEnd"}) onState(from, "Walk", 1);
        for (const char* from : {"Idle", "Walk", "AttackEnd"}) onState(from, "Run", 2);
        for (const char* from : {"Walk", "Run", "AttackEnd"}) onState(from, "Idle", 0);
        // Death starts from any state, so unlike the movement changes it can cut an attack short.
        auto& d1 = ctl->AddAnyStateTransition("Death1");
        ctl->AddCondition(d1, "State", wp::ConditionOp::Equals, 3);
        auto& d2 = ctl->AddAnyStateTransition("Death2");
        ctl->AddCondition(d2, "State", wp::ConditionOp::Equals, 4);
        return ctl;
    }();
    return c;
}

wp::Text* AddText(wp::Scene& scene, wp::SceneObject* parent, const char* name) {
    wp::SceneObject* o = scene.CreateObject(name, parent);
    o->AddComponent<wp::UIRect>();
    return o->AddComponent<wp::Text>();
}

}  // namespace

// RegisterAll comes first because the layer names looked up below come from the project's tables.
// The batch opened here stays open when the constructor returns, and is closed by Start, or by the
// destructor if Start was never called.
CreatureKit::CreatureKit(uint64_t seed, bool withSliderEnabler) : scene(seed) {
    RegisterAll();
    scene.BeginBatch();
    wp::SceneObject* ground = scene.CreateObject("Ground");
    ground->SetLayer(wp::Layers::kGround);
    // The terrain extends from its object's position towards positive x and z, so shifting it by
    // -80 with a size of 160 centres the ground on the origin.
    ground->transform.SetPosition({-kHalf, 0, -kHalf});
    auto* terrain = ground->AddComponent<wp::Terrain>();
    terrain->sizeX = terrain->sizeZ = 2 * kHalf;
    terrain->Generate(33, [](float, float) { return 0.0f; });
    ground->AddComponent<wp::TerrainCollider>();
    auto* surface = ground->AddComponent<wp::NavSurface>();
    surface->settings.cellSize = 0.5f;
    surface->settings.agentRadius = 0.3f;

    wp::SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.SetPosition({0, 30, -60});
    cam->AddComponent<wp::Camera>();

    wp::SceneObject* canvas = scene.CreateObject("World Canvas");
    canvas->AddComponent<wp::Canvas>()->renderMode = wp::RenderMode::WorldSpace;
    bar = scene.CreateObject("Health Bar", canvas);
    bar->AddComponent<wp::UIRect>();
    auto* energy = bar->AddComponent<game::EnergyBarFollowObject>();
    wp::SceneObject* fill = scene.CreateObject("Fill", bar);
    fill->AddComponent<wp::UIRect>();
    // The bar's image and texts are wired by hand here, since no scene file supplies the
    // references.
    energy->slider = fill->AddComponent<wp::Image>();
    energy->slider->type = wp::ImageType::Filled;
    energy->nameText = AddText(scene, bar, "Name");
    energy->levelText = AddText(scene, bar, "Level");
    energy->healthText = AddText(scene, bar, "Health");
    // The bar is switched off only after it is complete. It starts as an idle pooled bar, handed
    // to the death manager below.
    bar->SetActive(false);

    wp::SceneObject* gc = scene.CreateObject("GameController");
    gc->SetTag("GameController");
    deaths = gc->AddComponent<game::DeathManager>();
    deaths->pooledSlider = bar;
    deaths->range = 1000;  // nothing is switched off by distance unless a test asks for it
    names = gc->AddComponent<game::EnemyLocalize>();

    player = scene.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(wp::Layers::Index("Player"));
    auto* body = player->AddComponent<wp::CapsuleCollider>();
    body->center = {0, 1, 0};
    player->AddComponent<wp::RigidBody>()->isKinematic = true;
    // Without the trigger, slider stays null, so tests that pass false must not use it.
    if (withSliderEnabler) {
        wp::SceneObject* trigger = scene.CreateObject("Bar Trigger", player);
        trigger->SetLayer(wp::Layers::Index("Attack"));
        auto* sphere = trigger->AddComponent<wp::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 12;
        trigger->AddComponent<wp::AudioSource>()->volume = 0;
        slider = trigger->AddComponent<game::SliderEnabler>();
    }
    // Far from every creature unless a test brings it near.
    player->transform.SetPosition({-kHalf + 2, 0, -kHalf + 2});
}

CreatureKit::~CreatureKit() {
    // Keeps BeginBatch and EndBatch paired when a test ends without having called Start. After
    // Start the batch is already closed and must not be closed again.
    if (!started_) scene.EndBatch();
}

// Builds three levels: the root with the rules, body and navigation, a Model child with the
// animator and damager, and a Senses child with the detection trigger. The returned pointer is
// owned by the scene and is valid only as long as the creature's object exists.
game::Creature* CreatureKit::Add(const CreatureRecipe& s) {
    wp::SceneObject* root = scene.CreateObject(s.name);
    root->SetTag(s.tag);
    root->SetLayer(wp::Layers::Index("Creature"));
    root->transform.SetPosition(s.position);
    auto* c = root->AddComponent<game::Creature>();
    c->type = s.type;
    c->level = s.level;
    c->walkSpeed = s.walkSpeed;
    c->runSpeed = s.runSpeed;
    c->walkRange = s.walkRange;
    c->attackRange = s.attackRange;
    c->attackSpeed = s.attackSpeed;
    root->AddComponent<game::CreatureHealther>()->health = s.health;
    // Sinking is present but switched off, so a new creature does not begin to sink.
    root->AddComponent<game::Sinking>()->SetEnabled(false);
    auto* agent = root->AddComponent<wp::NavAgent>();
    agent->speed = s.walkSpeed;
    agent->radius = 0.3f;
    agent->height = 1.2f;
    agent->acceleration = 20;
    agent->angularSpeed = 720;
    auto* capsule = root->AddComponent<wp::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.2f;
    // Half of the 1.2 height, so the capsule's foot rests at the root's position on the ground.
    capsule->center = {0, 0.6f, 0};
    root->AddComponent<wp::RigidBody>()->isKinematic = true;
    root->AddComponent<wp::AudioSource>();

    wp::SceneObject* model = scene.CreateObject("Model", root);
    model->AddComponent<wp::Animator>()->SetController(KitController());
    // The damager sits on the animator's own object because that is where the events of the attack
    // clips are delivered.
    model->AddComponent<game::CreatureDamager>()->damage = s.damage;

    wp::SceneObject* senses = scene.CreateObject("Senses", root);
    senses->SetLayer(wp::Layers::Index("Sensor"));
    senses->transform.SetLocalPosition({0, 0.6f, 0});
    auto* sphere = senses->AddComponent<wp::SphereCollider>();
    sphere->isTrigger = true;
    // The sensing radius is separate from the body's 0.4 capsule, and the trigger is centred at
    // the same height of 0.6.
    sphere->radius = s.detection;
    senses->AddComponent<game::CreatureDetection>()->targets = s.targets;

    if (s.minimapIcon && s.type != game::Creature::Type::Companion) {
        wp::SceneObject* icon = scene.CreateObject("Minimap Icon", root);
        icon->AddComponent<wp::WorldSprite>()->faceUp = true;
    }
    // Companions are kept out of the death manager's list even when the recipe leaves registered
    // at its default of true. For other types, registered = false gives a creature the manager
    // does not know of.
    if (s.registered && s.type != game::Creature::Type::Companion) deaths->creatures.push_back(c);
    return c;
}

void CreatureKit::Start() {
    started_ = true;
    // Ending the batch brings up all that was added so far, and the frame stepped after it gives
    // tests a world that has already run once.
    scene.EndBatch();
    Step();
}

void CreatureKit::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(GameWorld::kFrame);
}

void CreatureKit::RunFor(double seconds) {
    // The small margin absorbs rounding in the summed frame times. RunFor(0.1) aims at 0.099999,
    // so five frames of 0.02 are enough even if their sum falls just short of 0.1, where an exact
    // comparison would run a sixth.
    double end = scene.time.gameTime + seconds - 1e-6;
    while (scene.time.gameTime < end) scene.Step(GameWorld::kFrame);
}

bool CreatureKit::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    // The condition is tested only after a frame, so at least one frame runs even if it already
    // holds. With a limit of zero or less, no frame runs and the result is false.
    double end = scene.time.gameTime + maxSeconds;
    while (scene.time.gameTime < end) {
        scene.Step(GameWorld::kFrame);
        if (done()) return true;
    }
    return false;
}

void CreatureKit::PlacePlayer(wp::vec3 p) { player->transform.SetPosition(p); }

game::CreatureHealther* CreatureKit::Health(game::Creature* c) { return c->GetComponent<game::CreatureHealther>(); }
game::CreatureDamager* CreatureKit::Damager(game::Creature* c) {
    // The damager is on the Model child rather than on the root, hence the search through
    // children. Health can be read from the root directly.
    return c->GetComponentInChildren<game::CreatureDamager>(true);
}

}  // namespace gametest
