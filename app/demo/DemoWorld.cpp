/*
 * Fills a scene from one JSON world description: noise terrain, a lake, scattered props, wandering
 * animals, a player and a camera, with the components that drive them. The file is first read
 * whole into a plan. The builder works from that plan, while the content check reads the same plan
 * and the files it names without creating objects. Terrain comes before what stands on it, because
 * heights are sampled at placement. In play, animals and player act in OnFrame, and camera and
 * health bars follow in OnLateFrame. Random draws come from the scene's one source, so their order
 * decides the layout.
 */
#include "app/demo/DemoWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/view/FaceCamera.h"
#include "platform/view/Light.h"
#include "platform/view/PropRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

#define STB_PERLIN_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_perlin.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace wp {

namespace {

// Turns `current` towards `wanted`, in degrees, the short way round and by at most maxStep. From
// 350 to 10 the sum is 200, less 180 gives +20, not -340. fmod keeps the sign of its dividend, so
// the wrap holds only while wanted - current is at least -540. The result itself is not wrapped
// and may pass 360.
float Steer(float current, float wanted, float maxStep) {
    float d = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
    return current + std::clamp(d, -maxStep, maxStep);
}

}  // namespace

void DemoWanderer::Describe(TypeBuilder<DemoWanderer>& t) {
    t.Field("walkSpeed", &DemoWanderer::walkSpeed, Between(0, 1000, "m/s"));
    t.Field("runSpeed", &DemoWanderer::runSpeed, Between(0, 1000, "m/s"));
    t.Field("range", &DemoWanderer::range, Between(0, 1e5, "metres"));
    t.Field("waterLevel", &DemoWanderer::waterLevel, AnyValue("metres"));
    t.Field("home", &DemoWanderer::home, Between(-1e6, 1e6, "metres"));
    t.State("target", &DemoWanderer::target_).State("lastPosition", &DemoWanderer::lastPosition_);
    t.State("idle", &DemoWanderer::idle_).State("running", &DemoWanderer::running_);
}

void DemoWanderer::OnFirstFrame() {
    terrain_ = GetScene().FindComponent<Terrain>();
    agent_ = GetComponent<NavAgent>();
    animator_ = GetComponent<Animator>();
    idle_ = GetScene().random.Range(0.0f, 6.0f);
    // Starting lastPosition_ here makes the first measured step start from the real position, not
    // from a stale one that would read as a leap. With target_ on the same spot, an animal that
    // has picked nothing yet counts as arrived and simply rests.
    target_ = lastPosition_ = GetTransform().Position();
}

// Tries up to eight random points in a circle of radius `range` around home and takes the first
// that is not under waterLevel. If all eight are too low, the old target stays, so the animal
// finds itself arrived and rests again before the next try. Without a terrain the first point is
// taken at home's height.
void DemoWanderer::PickTarget() {
    Random& rnd = GetScene().random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        vec2 p = rnd.InsideUnitCircle() * range;
        vec3 t = home + vec3(p.x, 0, p.y);
        if (terrain_ && terrain_->HeightAt(t.x, t.z) < waterLevel) continue;
        if (terrain_) t.y = terrain_->HeightAt(t.x, t.z);
        target_ = t;
        break;
    }
    running_ = rnd.Range(0, 5) == 0;
    // Off the mesh no destination is set; target_ alone then steers WalkStraight.
    if (agent_ && agent_->IsOnNavMesh()) {
        agent_->speed = running_ ? runSpeed : walkSpeed;
        agent_->SetDestination(target_);
    }
}

// Movement for an animal without a usable navigation mesh: it heads straight for target_ over the
// ground, turning at most 180 degrees per second. It avoids no obstacles or water on the way,
// since PickTarget tests only the end point.
void DemoWanderer::WalkStraight(float dt) {
    Transform& tr = GetTransform();
    vec3 p = tr.Position();
    vec3 to = target_ - p;
    to.y = 0;
    float dist = glm::length(to);
    // Arrival is tested before the division by dist below, which would otherwise divide by zero on
    // the target itself.
    if (dist < 0.5f) {
        idle_ = GetScene().random.Range(3.0f, 9.0f);
        return;
    }
    float speed = running_ ? runSpeed : walkSpeed;
    vec3 dir = to / dist;
    float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    float newYaw = Steer(tr.EulerAngles().y, yaw, 180 * dt);
    vec3 heading(std::sin(glm::radians(newYaw)), 0, std::cos(glm::radians(newYaw)));
    // The step follows the limited heading, not the direct line, so the path curves while the
    // animal is still turning. Capping it at dist keeps a long frame from overshooting the target.
    p += heading * std::min(speed * dt, dist);
    if (terrain_) p.y = terrain_->HeightAt(p.x, p.z);
    tr.SetPositionAndRotation(p, Euler(0, newYaw, 0));
}

// Alternates between resting and travelling. While idle_ is positive it only counts down, and the
// frame that brings it to zero picks a target. After that either the agent or WalkStraight does
// the moving, until arrival sets a new rest of 3 to 9 seconds.
void DemoWanderer::OnFrame() {
    float dt = GetScene().time.DeltaTime();
    // A paused frame must stop here, because the ground speed below is a distance divided by dt.
    if (dt <= 0) return;
    bool onMesh = agent_ && agent_->IsActiveAndEnabled() && agent_->IsOnNavMesh();
    if (idle_ > 0) {
        idle_ -= dt;
        if (idle_ <= 0) PickTarget();
    } else if (onMesh) {
        // Arrived (or the path ended short of an unreachable point): rest a while.
        if (!agent_->PathPending() && (!agent_->HasPath() || agent_->RemainingDistance() < 0.6f)) {
            // The path is dropped on arrival so the agent does not keep working towards the old
            // point during the rest; PickTarget gives it a new one.
            agent_->ResetPath();
            idle_ = GetScene().random.Range(3.0f, 9.0f);
        }
    } else {
        WalkStraight(dt);
    }
    if (animator_) {
        // The speed over the ground, whoever moved the object (the agent moves
        // it after this callback, so this is last frame's step).
        vec3 p = GetTransform().Position();
        vec3 step = p - lastPosition_;
        step.y = 0;
        lastPosition_ = p;
        animator_->SetFloat("Speed", glm::length(step) / dt, 0.15f, dt);
    }
}

void DemoHealthBar::Describe(TypeBuilder<DemoHealthBar>& t) {
    t.Field("target", &DemoHealthBar::target).Field("fill", &DemoHealthBar::fill);
    t.Field("above", &DemoHealthBar::above, Between(-1000, 1000, "metres"));
    t.Field("health", &DemoHealthBar::health, Between(0, 1, "share of full health"));
    t.State("phase", &DemoHealthBar::phase_);
}

// Runs late so that the target has already made its OnFrame move when the bar is placed over it.
// The model is looked up on the first call that has a target; without one a height of 1 metre is
// assumed.
void DemoHealthBar::OnLateFrame() {
    if (!target) return;
    if (!model_) model_ = target->GetComponent<AnimalRenderer>();
    // A negative phase means not started yet. The random start, up to about one full turn of the
    // sine, keeps several bars from rising and falling together.
    if (phase_ < 0) phase_ = GetScene().random.Range(0.0f, 6.28f);
    phase_ += GetScene().time.DeltaTime() * 0.4f;
    // Swings between 0.15 and 0.95, so the bar is never quite empty or full. This overwrites
    // whatever health was set before; at 0.4 radians per second one swing takes about 16 seconds.
    health = 0.55f + 0.4f * std::sin(phase_);
    if (fill) fill->fillAmount = health;
    float top = model_ ? model_->Height() : 1.0f;
    GetTransform().SetPosition(target->transform.Position() + vec3(0, top + above, 0));
}

void DemoPlayer::Describe(TypeBuilder<DemoPlayer>& t) {
    t.Field("walkSpeed", &DemoPlayer::walkSpeed, Between(0, 1000, "m/s"));
    t.Field("runSpeed", &DemoPlayer::runSpeed, Between(0, 1000, "m/s"));
    t.Field("turnSpeed", &DemoPlayer::turnSpeed, Between(0, 100000, "degrees per second"));
    t.Field("autopilot", &DemoPlayer::autopilot);
    t.State("touched", &DemoPlayer::touched_).State("jump", &DemoPlayer::jump_);
}

void DemoPlayer::OnFirstFrame() {
    terrain_ = GetScene().FindComponent<Terrain>();
    model_ = GetComponent<AnimalRenderer>();
}

// Works out heading and speed first, from input or from the autopilot, then moves along the
// heading, then sets the height from the ground or the jump. Position and yaw are written once at
// the end. Without an Input system the move stays zero and the autopilot can still run.
void DemoPlayer::OnFrame() {
    float dt = GetScene().time.DeltaTime();
    vec2 move(0);
    bool run = false, jump = false;
    if (const Input* input = GetScene().FindSystem<Input>()) {
        move = vec2(input->GetAxis("Horizontal"), input->GetAxis("Vertical"));
        if (glm::length(move) < 0.1f) move = vec2(0);  // stick dead zone
        run = input->GetKey(Key::LeftShift) || input->GetKey(Key::RightShift);
        jump = input->GetButton("Jump");
    }
    // The first real move or jump ends the autopilot for good, as nothing here clears the flag.
    // The dead zone is applied before this, so slight stick drift does not count as a touch.
    if (move != vec2(0) || jump) touched_ = true;

    Transform& tr = GetTransform();
    float yaw = tr.EulerAngles().y;
    float speed = 0;
    if (move != vec2(0)) {
        // Relative to the main camera's heading.
        float camYaw = yaw;
        if (SceneObject* cam = GetScene().FindWithTag("MainCamera")) camYaw = cam->transform.EulerAngles().y;
        // atan2 takes x first because yaw 0 points along +z: a stick pushed right, (1, 0), gives
        // 90 degrees, so under a camera heading of 30 the player turns towards 120. Capping the
        // stick length at 1 below keeps two keys held at once, length 1.41, from moving faster
        // than one.
        float wanted = camYaw + glm::degrees(std::atan2(move.x, move.y));
        yaw = Steer(yaw, wanted, turnSpeed * dt);
        // A stick pushed halfway walks at half speed.
        speed = (run ? runSpeed : walkSpeed) * std::min(1.0f, glm::length(move));
    } else if (autopilot && !touched_) {
        yaw += 12 * dt;  // a slow circle of about 50 m across
        speed = walkSpeed * 1.5f;
    }
    vec3 p = tr.Position() + vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))) * speed * dt;
    float ground = terrain_ ? terrain_->HeightAt(p.x, p.z) : 0;
    // jump_ is negative on the ground and runs from 0 to 1 in the air, so a jump cannot start
    // during another one.
    if (jump && jump_ < 0) {
        jump_ = 0;
        if (model_) model_->Play("Jump");
    }
    if (jump_ >= 0) {
        jump_ += dt / 0.8f;
        // Half a sine wave over 0.8 seconds: 0.4 seconds in, jump_ is 0.5 and the player is 1.2 m
        // above the ground. The height is added to the ground under the current point, so a jump
        // over a slope lands on it. The cap at 1 keeps a long last frame from dipping below the
        // ground.
        p.y = ground + 1.2f * std::sin(3.14159f * std::min(jump_, 1.0f));
        if (jump_ >= 1) {
            jump_ = -1;
            if (model_) model_->Play("Idle");
        }
    } else {
        p.y = ground;
    }
    tr.SetPositionAndRotation(p, Euler(0, yaw, 0));
}

void FollowCamera::Describe(TypeBuilder<FollowCamera>& t) {
    t.Field("target", &FollowCamera::target);
    t.Field("distance", &FollowCamera::distance, Between(0, 1e4, "metres"));
    t.Field("height", &FollowCamera::height, Between(-1e4, 1e4, "metres"));
    t.Field("lookHeight", &FollowCamera::lookHeight, Between(-1e4, 1e4, "metres"));
    t.Field("smoothing", &FollowCamera::smoothing, Between(0, 1000, "per second"));
    t.Field("minAboveGround", &FollowCamera::minAboveGround, Between(-1e4, 1e4, "metres"));
    t.NoState();
}

// Places the camera straight at its goal, so the first frames do not show it gliding in from
// wherever it was created. A target set beforehand wins over the object tagged Player.
void FollowCamera::OnFirstFrame() {
    terrain_ = GetScene().FindComponent<Terrain>();
    if (!target) target = GetScene().FindWithTag("Player");
    if (target) {
        const Transform& t = target->transform;
        GetTransform().SetPosition(t.Position() - t.Forward() * distance + vec3(0, height, 0));
    }
}

// Runs late so that it follows the target's move of this same frame. The goal is `distance` behind
// the target's forward direction and `height` above it, and the camera covers a share of the way
// to it.
void FollowCamera::OnLateFrame() {
    if (!target) return;
    float dt = GetScene().time.DeltaTime();
    const Transform& t = target->transform;
    vec3 wanted = t.Position() - t.Forward() * distance + vec3(0, height, 0);
    // With smoothing 5 and a frame of 0.1 s the camera covers half the remaining way. The clamp
    // matters on long frames, where a share above 1 would throw it past the goal.
    vec3 p = glm::mix(GetTransform().Position(), wanted, std::clamp(smoothing * dt, 0.0f, 1.0f));
    // The ground limit comes after the blend, because the blended point can lie inside a hill even
    // when both of its ends are clear. LookAt comes last, since the direction depends on the final
    // position.
    if (terrain_) p.y = std::max(p.y, terrain_->HeightAt(p.x, p.z) + minAboveGround);
    GetTransform().SetPosition(p);
    GetTransform().LookAt(t.Position() + vec3(0, lookHeight, 0));
}

// Prefers XDG_CACHE_HOME and falls back to .cache under HOME. A relative XDG_CACHE_HOME is
// ignored, as it would depend on the working directory. Without a usable folder the caller gets no
// path.
std::string DemoCachePath(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) dir = fs::path(xdg) / "wildpaw";
    else if (home && *home) dir = fs::path(home) / ".cache" / "wildpaw";
    else return "";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) {
        Log::Debug("demo: no cache folder at " + dir.string() + " (" + ec.message() + "), the navigation mesh is built each run");
        return "";
    }
    return (dir / name).string();
}

namespace {

// A world-space bar of two images (a dark back and a red fill) over `target`.
void AddHealthBar(Scene& scene, SceneObject* parent, SceneObject* target) {
    SceneObject* bar = scene.CreateObject("Health Bar", parent);
    // 100 x 12 canvas units at 1 cm each: a bar a metre wide.
    bar->transform.SetLocalScale(vec3(0.01f));
    UIRect* rect = bar->AddComponent<UIRect>();
    rect->sizeDelta = {100, 12};
    Canvas* canvas = bar->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    bar->AddComponent<FaceCamera>();
    Image* back = bar->AddComponent<Image>();
    back->color = {0.08f, 0.08f, 0.08f, 0.85f};

    SceneObject* fillObject = scene.CreateObject("Fill", bar);
    UIRect* fr = fillObject->AddComponent<UIRect>();
    fr->anchorMin = {0, 0};
    fr->anchorMax = {1, 1};
    fr->sizeDelta = {-4, -4};  // a 2-unit frame of the back shows around it
    Image* fill = fillObject->AddComponent<Image>();
    fill->color = {0.85f, 0.12f, 0.1f, 1};
    // Filled makes fillAmount, which DemoHealthBar sets in its late update, decide how much of the
    // red shows.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;

    DemoHealthBar* h = bar->AddComponent<DemoHealthBar>();
    h->target = target;
    h->fill = fill;
}

}  // namespace

namespace {

// The order matters: ReadEnum stores an index into this list, and BuildWorld turns it back into
// the mesh name. The same names also choose the colliders there, so a renamed tree, pine or rock
// would stop blocking paths.
const char* const kPropMeshes[] = {"tree", "pine", "rock", "bush", "grass"};

// The demo world file, read whole before anything is built, so the content
// check can read it the same way without building.
struct PropPlan {
    int mesh = 0;  // into kPropMeshes
    int count = 0;
    // maxSlope is compared with the y part of the ground's normal, not with an angle, and 0 means
    // no limit.
    float minScale = 1, maxScale = 1, maxSlope = 0;
};
struct AnimalPlan {
    std::string model;
    int count = 0;
};
struct WorldPlan {
    // The initial values here stand for members the file leaves out, so changing one changes the
    // worlds that rely on it.
    float size = 1280, hillHeight = 55, hillScale = 340, detailHeight = 6, detailScale = 60;
    int resolution = 257;
    float terrainSeed = 1;  // shapes the hills and the lake only; every random draw comes from the scene's source
    float waterLevel = 4, area = 220;
    int healthBars = 6;
    std::string controller = "demo/animal.controller.json";
    float obstacleArea = 0;
    NavSettings nav;
    float sunPitch = 48, sunYaw = 35;
    std::optional<LightShadows> shadows;  // the light's own default when not given
    Color sky{0.56f, 0.73f, 0.92f, 1};
    std::vector<PropPlan> props;
    std::vector<AnimalPlan> animals;
    std::string playerModel = "models/lion.json";
    float playerWalk = 3, playerRun = 9;
};

bool ReadTerrain(const json::Node& t, WorldPlan& w) {
    if (!t.ExpectObject() ||
        !t.OnlyMembers({"seed", "size", "resolution", "hillHeight", "hillScale", "detailHeight", "detailScale"}))
        return false;
    if (!t["seed"].Read(w.terrainSeed) || !t["size"].Read(w.size) || !t["resolution"].Read(w.resolution) ||
        !t["hillHeight"].Read(w.hillHeight) || !t["hillScale"].Read(w.hillScale) || !t["detailHeight"].Read(w.detailHeight) ||
        !t["detailScale"].Read(w.detailScale))
        return false;
    if (w.size < 16) return t["size"].Fail("expected a size of 16 or more");
    if (w.resolution < 2 || w.resolution > 2049) return t["resolution"].Fail("expected a resolution 2-2049");
    return true;
}

bool ReadNav(const json::Node& n, WorldPlan& w) {
    // Coarse cells keep the build short (it runs on every core, once: the result is cached).
    w.nav.cellSize = 1.0f;
    w.nav.cellHeight = 0.25f;
    w.nav.agentMaxSlope = 40;
    w.nav.detailSampleDistance = 6;
    w.nav.detailSampleMaxError = 0.5f;
    // Obstacles matter only where animals walk; outside this radius trees carve nothing.
    w.obstacleArea = w.area + 80;
    if (!n.ExpectObject() || !n.OnlyMembers({"obstacleArea", "cellSize", "cellHeight", "tileCells", "agentRadius",
                                             "agentMaxSlope", "detailSampleDistance", "detailSampleMaxError"}))
        return false;
    if (!n["obstacleArea"].Read(w.obstacleArea) || !n["cellSize"].Read(w.nav.cellSize) ||
        !n["cellHeight"].Read(w.nav.cellHeight) || !n["tileCells"].Read(w.nav.tileCells) ||
        !n["agentRadius"].Read(w.nav.agentRadius) || !n["agentMaxSlope"].Read(w.nav.agentMaxSlope) ||
        !n["detailSampleDistance"].Read(w.nav.detailSampleDistance) ||
        !n["detailSampleMaxError"].Read(w.nav.detailSampleMaxError))
        return false;
    // The cell count grows with the square of the fineness: a 1280 m terrain has about 1.6 million
    // cells at 1 m, but about 164 million at 0.1 m.
    if (w.nav.cellSize < 0.1f) return n["cellSize"].Fail("expected a cell size of 0.1 or more");
    if (w.nav.tileCells < 16) return n["tileCells"].Fail("expected 16 tile cells or more");
    return true;
}

bool ReadLists(const json::Node& doc, WorldPlan& w) {
    json::Node props = doc["props"], animals = doc["animals"];
    if (!props.ExpectArray() || !animals.ExpectArray()) return false;
    for (size_t i = 0; i < props.Size(); ++i) {
        json::Node p = props[i];
        PropPlan prop;
        // The mesh must be named explicitly; otherwise a forgotten name would quietly become index
        // 0, a tree.
        if (!p.ExpectObject() || !p.OnlyMembers({"mesh", "count", "minScale", "maxScale", "maxSlope"}) ||
            !p["mesh"].Required() || !p["mesh"].ReadEnum(kPropMeshes, prop.mesh) || !p["count"].Read(prop.count) ||
            !p["minScale"].Read(prop.minScale) || !p["maxScale"].Read(prop.maxScale) || !p["maxSlope"].Read(prop.maxSlope))
            return false;
        w.props.push_back(prop);
    }
    for (size_t i = 0; i < animals.Size(); ++i) {
        json::Node a = animals[i];
        AnimalPlan animal;
        if (!a.ExpectObject() || !a.OnlyMembers({"model", "count"}) || !a["model"].Need(animal.model) ||
            !a["count"].Read(animal.count))
            return false;
        w.animals.push_back(animal);
    }
    return true;
}

bool ReadWorld(const json::Node& doc, WorldPlan& w) {
    if (!doc.ExpectObject() ||
        !doc.OnlyMembers({"terrain", "waterLevel", "sky", "sun", "props", "animals", "animalArea",
                          "animalController", "healthBars", "nav", "player"}))
        return false;
    if (!ReadTerrain(doc["terrain"], w) || !doc["waterLevel"].Read(w.waterLevel) ||
        !doc["animalArea"].Read(w.area) || !doc["healthBars"].Read(w.healthBars) ||
        !doc["animalController"].Read(w.controller) || !ReadNav(doc["nav"], w) || !doc["sky"].Read(w.sky))
        return false;
    json::Node sun = doc["sun"], player = doc["player"];
    LightShadows shadows{};
    if (!sun.ExpectObject() || !sun.OnlyMembers({"pitch", "yaw", "shadows"}) || !sun["pitch"].Read(w.sunPitch) ||
        !sun["yaw"].Read(w.sunYaw) || !sun["shadows"].ReadEnum(EnumNames(LightShadows{}), shadows))
        return false;
    // The enum is read into a local that starts at its zero value, so it is copied only when the
    // file has the member. Copying it regardless would replace the light's own default.
    if (sun["shadows"].Present()) w.shadows = shadows;
    if (!player.ExpectObject() || !player.OnlyMembers({"model", "walkSpeed", "runSpeed"}) ||
        !player["model"].Read(w.playerModel) || !player["walkSpeed"].Read(w.playerWalk) ||
        !player["runSpeed"].Read(w.playerRun))
        return false;
    return ReadLists(doc, w);
}

// Reads the file into `w`; false with the first problem in `error`.
bool ReadWorldFile(const std::string& contentPath, WorldPlan& w, std::string& error) {
    std::string file = Assets::Resolve(contentPath);
    std::string shown = ShownPath(file.empty() ? contentPath : file);
    if (file.empty()) {
        error = shown + ": the path must be relative to the content folder and stay inside it";
        return false;
    }
    json::Value doc;
    if (!json::Load(file, doc, error, shown)) return false;
    json::Problems problems(shown);
    // Reading stops at the first bad member, so `w` may be half filled on failure and must not be
    // used then.
    if (!ReadWorld(json::Node(problems, doc), w)) {
        error = problems.First();
        return false;
    }
    return true;
}

}  // namespace

// Collects as many problems as it can: a world file that cannot be read ends the check at once,
// but after that navigation settings, controller and models are tested one after another. The
// result compares the list's length with its length on entry, so problems the caller already had
// do not count against this world.
bool CheckDemoWorld(const std::string& contentPath, std::vector<std::string>& problems) {
    WorldPlan w;
    std::string error;
    if (!ReadWorldFile(contentPath, w, error)) {
        problems.push_back(error);
        return false;
    }
    // What the file names is read too: a world that names a broken model is broken.
    size_t before = problems.size();
    // Navigation settings the builder refuses would leave the animals without a mesh.
    const std::string shown = ShownPath(Assets::Resolve(contentPath));
    for (const std::string& bad : RecordOutOfRange(w.nav)) {
        // Splits an entry such as "cellSize: too small" at the first colon into the field, shown
        // as /nav/cellSize, and the message; the 2 skips the colon and the blank.
        const size_t colon = bad.find(": ");
        problems.push_back(json::Message(shown, "/nav/" + bad.substr(0, colon), bad.substr(colon + 2)));
    }
    if (!LoadAnimatorController(Assets::Resolve(w.controller), error)) problems.push_back(error);
    // A set, so a model used by the player and several herds is loaded and reported once.
    std::set<std::string> models{w.playerModel};
    for (const AnimalPlan& a : w.animals) models.insert(a.model);
    for (const std::string& model : models) {
        AnimalDescription d;
        if (!LoadAnimalDescription(Assets::Resolve(model), d, error)) problems.push_back(error);
    }
    return problems.size() == before;
}

namespace {

// The plan is read before the first object is created, so a bad world file adds nothing to the
// scene. A controller or model that fails later returns false with the objects made up to then
// still in place.
bool BuildWorld(Scene& scene, const std::string& contentPath) {
    RegisterModelLoader();  // its animals are "model" assets, also when no scene file was read before
    WorldPlan plan;
    std::string error;
    if (!ReadWorldFile(contentPath, plan, error)) {
        Log::Error(error);
        return false;
    }
    const float size = plan.size, waterLevel = plan.waterLevel, area = plan.area;
    const float hillHeight = plan.hillHeight, hillScale = plan.hillScale, detailHeight = plan.detailHeight,
                detailScale = plan.detailScale, obstacleArea = plan.obstacleArea;
    // Each return from here on is preceded by EndBatch, and a new early return needs it too.
    scene.BeginBatch();
    // Terrain centred on the origin: rolling hills with a lake basin near the middle.
    SceneObject* ground = scene.CreateObject("Terrain");
    ground->SetLayer(Layers::kGround);
    // The generator below works in local coordinates from 0 to size; this shift puts the middle of
    // the terrain at the world's origin.
    ground->transform.SetPosition({-size / 2, 0, -size / 2});
    Terrain* terrain = ground->AddComponent<Terrain>();
    terrain->sizeX = terrain->sizeZ = size;
    // Keeps the offset into the noise small, where floats still resolve fine steps. Seeds 97
    // apart, such as 1 and 98, therefore shape the same land.
    const float offset = std::fmod(plan.terrainSeed, 97.0f);
    terrain->Generate(plan.resolution, [&](float x, float z) {
        float hills = stb_perlin_fbm_noise3(x / hillScale + offset, 0.5f, z / hillScale, 2.0f, 0.5f, 4);
        float detail = stb_perlin_noise3(x / detailScale, 1.5f, z / detailScale + offset, 0, 0, 0);
        float cx = x - size * 0.45f, cz = z - size * 0.55f;
        // A smooth bowl with a spread of 90 m. On a 1280 m terrain its centre is local (576, 704),
        // which is (-64, 64) in the world.
        float basin = std::exp(-(cx * cx + cz * cz) / (2 * 90.0f * 90.0f));
        // With the default heights and both noises at 0 the ground is 12 + 55 * 0.5 * 0.8 = 34 m,
        // and 12 m at the basin's centre. Lower hill noise brings the basin under the water level,
        // and the floor of 0 stops it going deeper.
        return std::max(0.0f, 12 + hillHeight * (0.5f + 0.5f * hills) * 0.8f + detailHeight * detail - 22 * basin);
    });
    // The navigation mesh over the whole terrain.
    NavSurface* nav = ground->AddComponent<NavSurface>();
    nav->settings = plan.nav;
    // The user's cache folder lies outside the content folder: set by code, not by a NavSurface.
    scene.GetSystem<NavWorld>().cachePath =
        DemoCachePath(std::filesystem::path(contentPath).stem().string() + ".navcache");

    // A terrain that stays above the water level gets no water plane, as it would lie wholly
    // underground.
    if (terrain->MinHeight() < waterLevel) {
        SceneObject* water = scene.CreateObject("Water");
        water->transform.SetPosition({0, waterLevel, 0});
        WaterPlane* w = water->AddComponent<WaterPlane>();
        w->sizeX = w->sizeZ = size;
    }

    // Sun and sky.
    SceneObject* sunObject = scene.CreateObject("Directional Light");
    sunObject->transform.SetRotation(Euler(plan.sunPitch, plan.sunYaw, 0));
    Light* sun = sunObject->AddComponent<Light>();
    if (plan.shadows) sun->shadows = *plan.shadows;

    // Props, scattered away from water and (except rocks) steep slopes.
    Random& rnd = scene.random;
    auto randomPoint = [&](float margin) {
        return vec2(rnd.Range(-size / 2 + margin, size / 2 - margin), rnd.Range(-size / 2 + margin, size / 2 - margin));
    };
    for (const PropPlan& prop : plan.props) {
        const std::string mesh = kPropMeshes[prop.mesh];
        const int count = prop.count;
        const float minScale = prop.minScale, maxScale = prop.maxScale, maxSlope = prop.maxSlope;
        SceneObject* group = scene.CreateObject(mesh + "s");
        // `count` is a number of tries, not of props: a point too close to the water or too steep
        // is dropped and not drawn again. A dropped point also skips the rotation and scale draws,
        // so changing the water level or a slope limit shifts what is placed afterwards.
        for (int k = 0; k < count; ++k) {
            vec2 p = randomPoint(4);
            float h = terrain->HeightAt(p.x, p.y);
            if (h < waterLevel + 0.5f) continue;
            // A maxSlope of 0.8 keeps ground tilted up to about 37 degrees, whose normal has a y
            // of 0.8. A larger value is stricter.
            if (maxSlope > 0 && terrain->NormalAt(p.x, p.y).y < maxSlope) continue;
            SceneObject* o = scene.CreateObject(mesh, group);
            // Sunk 10 cm so that the downhill side of the base does not hang in the air on sloping
            // ground.
            o->transform.SetPosition({p.x, h - 0.1f, p.y});
            o->transform.SetRotation(Euler(0, rnd.Range(0.0f, 360.0f), 0));
            o->transform.SetLocalScale(vec3(rnd.Range(minScale, maxScale)));
            o->AddComponent<PropRenderer>()->mesh = mesh;
            // Trunks and rocks block the animals' paths; bushes are walked through.
            if (glm::length(p) > obstacleArea) continue;
            // Props beyond obstacleArea have already left the loop body, drawn but without a
            // collider.
            if (mesh == "tree" || mesh == "pine") {
                CapsuleCollider* c = o->AddComponent<CapsuleCollider>();
                c->radius = 0.3f;
                c->height = 3;
                // Half the height, so the capsule's foot sits at the prop's origin.
                c->center = {0, 1.5f, 0};
                c->navObstacle = true;
            } else if (mesh == "rock") {
                SphereCollider* c = o->AddComponent<SphereCollider>();
                c->radius = 0.45f;
                c->center = {0, 0.15f, 0};
                c->navObstacle = true;
            }
        }
    }

    // Animals around the middle of the map, where the player starts.
    std::string file = Assets::Resolve(plan.controller);
    // Loaded once and shared by the animals' animators.
    std::shared_ptr<const AnimatorController> controller = file.empty() ? nullptr : LoadAnimatorController(file, error);
    if (!controller) {
        Log::Error(file.empty() ? ShownPath(plan.controller) + ": not in the content folder" : error);
        scene.EndBatch();
        return false;
    }
    SceneObject* herd = scene.CreateObject("Animals");
    std::vector<SceneObject*> barred;  // the animals nearest the player's start get health bars
    for (const AnimalPlan& animal : plan.animals) {
        const std::string& model = animal.model;
        const int count = animal.count;
        Asset<AnimalDescription> d = Assets::Get<AnimalDescription>(model, error);
        if (!d) {
            Log::Error(error);
            scene.EndBatch();
            return false;
        }
        for (int k = 0; k < count; ++k) {
            vec2 p;
            // Looks for a spot at least half a metre above the water. After ten misses the last
            // point is used anyway, so the number of animals always matches the file.
            for (int attempt = 0; attempt < 10; ++attempt) {
                p = rnd.InsideUnitCircle() * area;
                if (terrain->HeightAt(p.x, p.y) > waterLevel + 0.5f) break;
            }
            SceneObject* o = scene.CreateObject(d->name.empty() ? model : d->name, herd);
            vec3 pos(p.x, terrain->HeightAt(p.x, p.y), p.y);
            o->transform.SetPositionAndRotation(pos, Euler(0, rnd.Range(0.0f, 360.0f), 0));
            AnimalRenderer* ar = o->AddComponent<AnimalRenderer>();
            ar->model = d;
            ar->autoGait = true;  // measures its speed for the stride; the animator picks the gait
            ar->normalizedTime = rnd.Range(0.0f, 1.0f);
            Animator* anim = o->AddComponent<Animator>();
            anim->SetController(controller);
            NavAgent* agent = o->AddComponent<NavAgent>();
            agent->speed = d->walkSpeed;
            agent->radius = std::clamp(d->HalfWidth(), 0.2f, 1.0f);
            agent->height = d->Height();
            agent->angularSpeed = 240;
            barred.push_back(o);
            DemoWanderer* w = o->AddComponent<DemoWanderer>();
            w->walkSpeed = d->walkSpeed;
            w->runSpeed = d->runSpeed;
            w->range = 40;
            // Home is the spawn point, so with a range of 40 the herd stays spread as it was
            // placed.
            w->home = pos;
            // Lower than the 0.5 m asked for at the spawn: with water at 4, animals start above
            // 4.5 and accept targets from 4.3 up.
            w->waterLevel = waterLevel + 0.3f;
        }
    }

    // The player and the camera that follows it.
    SceneObject* player = scene.CreateObject("Player");
    player->SetTag("Player");
    vec2 start(20, -30);
    // Bars on the animals the player meets first, so they are on screen from the start.
    std::sort(barred.begin(), barred.end(), [&](SceneObject* a, SceneObject* b) {
        auto d = [&](SceneObject* o) { return glm::distance(vec2(o->transform.Position().x, o->transform.Position().z), start); };
        return d(a) < d(b);
    });
    // The inner max stops a negative count from turning into a huge size_t, which would put a bar
    // over every animal. The outer min means resize can only shorten the list, so no null entries
    // are added.
    barred.resize(std::min(barred.size(), size_t(std::max(plan.healthBars, 0))));
    player->transform.SetPosition({start.x, terrain->HeightAt(start.x, start.y), start.y});
    AnimalRenderer* pr = player->AddComponent<AnimalRenderer>();
    pr->model = Assets::Get<AnimalDescription>(plan.playerModel, error);
    if (!pr->model) {
        Log::Error(error);
        scene.EndBatch();
        return false;
    }
    pr->autoGait = true;
    DemoPlayer* dp = player->AddComponent<DemoPlayer>();
    dp->walkSpeed = plan.playerWalk;
    dp->runSpeed = plan.playerRun;

    SceneObject* camObject = scene.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->clearColor = plan.sky;
    // The far plane lies beyond the end of the fog at 650, so distant ground has faded out before
    // it is cut off.
    cam->farClip = 700;
    cam->fogStart = 180;
    cam->fogEnd = 650;
    camObject->AddComponent<FollowCamera>()->target = player;

    // After the camera, so the bars turn to where it has just moved this frame.
    SceneObject* bars = scene.CreateObject("Health Bars");
    for (SceneObject* o : barred) AddHealthBar(scene, bars, o);
    scene.EndBatch();
    return true;
}

}  // namespace

// Returns false after logging one line, whether the build reported a failure or threw. The caught
// error is shown with the full content path.
bool BuildDemoWorld(Scene& scene, const std::string& contentPath) {
    // The world's components come up inside the build; whatever they throw
    // (out of memory) is one line naming the file, and the program ends cleanly.
    try {
        return BuildWorld(scene, contentPath);
    } catch (const std::exception& e) {
        Log::Error(ShownPath(Assets::ContentRoot() + "/" + contentPath) + ": cannot build the demo world: " + e.what());
        return false;
    }
}

}  // namespace wp
