#include "game/creatures/Creature.h"

#include <algorithm>
#include <array>

#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/Level.h"
#include "game/creatures/Sinking.h"
#include "game/shared/PlayerHealth.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/view/WorldSprite.h"

namespace game {

using wp::SceneObject;
using wp::vec3;

namespace {

// How far along the body from its middle the feet stand, as a share of its length.
constexpr float kFeetAlong = 0.4f;
// The model is laid on the land again once its creature has moved this far
// (metres) or turned this far (the cosine of 4 degrees): the ground's tilt
// changes little within a step, and most creatures move every frame. (So it
// is laid before the agent's move of the frame; a frame later is no matter.)
constexpr float kRestandDistance = 0.25f, kRestandTurn = 0.9976f;
// The animator's "State" values (not the Creature.State values).
constexpr int kAnimIdle = 0, kAnimWalk = 1, kAnimRun = 2, kAnimDeathA = 3, kAnimAttack = 5;
// Below this the agent counts as arrived.
constexpr float kArrived = 0.1f;

}  // namespace

// The names are looked up by enum value, so their order must follow the enumerators: index 0 is
// Cowardly, 2 is Companion.
std::span<const char* const> EnumNames(enum Creature::Type) {
    static constexpr std::array<const char*, 3> names = {"Cowardly", "Hostile", "Companion"};
    return names;
}

// Same rule as for the types: entry 3, "Chase", stands for State::Chase = 3, so a new state needs
// its name at the matching index.
std::span<const char* const> EnumNames(Creature::State) {
    static constexpr std::array<const char*, 5> names = {"Idle", "Walk", "Run", "Chase", "Attack"};
    return names;
}

void Creature::Describe(wp::TypeBuilder<Creature>& t) {
    t.Field("type", &Creature::type).Field("state", &Creature::state);
    t.Field("agent", &Creature::agent).Field("anim", &Creature::anim);
    t.Field("targets", &Creature::targets).Field("target", &Creature::target);
    t.Field("capsule", &Creature::capsule).Field("sphere", &Creature::sphere);
    t.Field("damager", &Creature::damager).Field("player", &Creature::player);
    t.Field("sinking", &Creature::sinking).Field("level", &Creature::level, profile::kLevel);
    t.Field("walkSpeed", &Creature::walkSpeed, profile::kSpeed);
    t.Field("runSpeed", &Creature::runSpeed, profile::kSpeed);
    t.Field("walkRange", &Creature::walkRange, profile::kRoaming);
    t.Field("attackRange", &Creature::attackRange, profile::kReach);
    t.Field("attackSpeed", &Creature::attackSpeed, profile::kStrikePause);
    t.Field("attackAngle", &Creature::attackAngle, wp::Between(0, 180, "degrees"));
    t.Field("rotationSpeed", &Creature::rotationSpeed, wp::Between(0, 100000, "per second"));
    t.Field("nextAttack", &Creature::nextAttack, wp::Between(-1e9, 1e9, "seconds"));
    t.Field("idleTimer", &Creature::idleTimer, wp::Between(-1e6, 1e6, "seconds"));
    t.Field("firstPos", &Creature::firstPos, wp::Between(-1e6, 1e6, "units"));
    t.Field("ground", &Creature::ground, wp::AnyValue("layer mask")).Field("dead", &Creature::dead);
    t.Field("attacking", &Creature::attacking).Field("alive", &Creature::alive);
    t.Field("sounder", &Creature::sounder);
    t.Field("chaseSounds", &Creature::chaseSounds).Field("attackSounds", &Creature::attackSounds);
    t.Field("deathSounds", &Creature::deathSounds).Field("minimap", &Creature::minimap);
    t.Field("followRange", &Creature::followRange, wp::Between(0, 100000, "units"));
    t.Field("sinkingEnabled", &Creature::sinkingEnabled);
    t.Op("EnableSikning", &Creature::EnableSikning);
    t.Op("SetAlive", &Creature::SetAlive);
    t.Op("ReSpawn", &Creature::ReSpawn);
    t.Op("Walk", &Creature::Walk);
    t.Op("Idle", &Creature::Idle);
    t.State("stoodAt", &Creature::stoodAt_).State("stoodAhead", &Creature::stoodAhead_);
}

// ---- creation and enabling -------------------------------------------------

void Creature::OnCreate() {
    followRange = walkRange * 0.5f;
    sounder = GetComponent<wp::AudioSource>();
    sinking = GetComponent<Sinking>();
    agent = GetComponent<wp::NavAgent>();
    capsule = GetComponent<wp::CapsuleCollider>();
    anim = GetComponentInChildren<wp::Animator>(true);
    sphere = GetComponentInChildren<wp::SphereCollider>(true);
    damager = GetComponentInChildren<CreatureDamager>(true);
    ground = static_cast<int>(wp::Layers::Mask({"Ground"}));
    firstPos = Position();
    // Drawn once per creature, so a group with the same setting stops at slightly different
    // distances: a reach of 2 becomes something from 1.9 to 2.1.
    attackRange *= GetScene().random.Range(0.95f, 1.05f);
    if (type == Type::Companion) {
        if (SceneObject* p = GetScene().FindWithTag("Player")) player = p;
    } else if (wp::WorldSprite* icon = GetComponentInChildren<wp::WorldSprite>(true)) {
        // The minimap icon: the first sprite in the creature's hierarchy.
        minimap = icon->Object();
    }
}

// Undoes what Death switched off and starts the creature again from firstPos. The agent is enabled
// before Walk because Walk gives it a destination and a speed.
void Creature::OnEnable() {
    GetTransform().SetPosition(firstPos);
    dead = false;
    attacking = false;
    if (capsule) capsule->SetEnabled(true);
    if (sphere) sphere->SetEnabled(true);
    if (agent) agent->SetEnabled(true);
    if (minimap) minimap->SetActive(true);
    Walk();
    // Objects sensed before the creature was switched off are forgotten; TargetEnter fills the
    // list again.
    targets.clear();
}

// ---- movement helpers ------------------------------------------------------

void Creature::Walk() {
    SetRandomPath();
    state = State::Walk;
    SetAnimState(kAnimWalk);
    if (agent) agent->speed = walkSpeed;
}

// Stops the agent by making its own position the destination and draws a pause of 6 to 15 seconds.
// It leaves the state field alone, so callers set State::Idle themselves, or the timer would not
// be counted down.
void Creature::Idle() {
    SetDestination(Position());
    if (anim) anim->Play("Idle");
    SetAnimState(kAnimIdle);
    idleTimer = GetScene().random.Range(6.0f, 15.0f);
}

void Creature::RunDetails() {
    if (agent) agent->speed = runSpeed;
    SetAnimState(kAnimRun);
}

// Draws a point in a circle around the home point, or around the player at half the radius for a
// companion, and lets a ray find the ground for it. When the ray meets nothing, the earlier
// destination stays in force.
void Creature::SetRandomPath() {
    bool companion = type == Type::Companion && player;
    vec3 c = companion ? player->transform.Position() : firstPos;
    float r = companion ? walkRange * 0.5f : walkRange;
    wp::vec2 d = GetScene().random.InsideUnitCircle();
    vec3 p = c + vec3(d.x * r, 0, d.y * r);
    // The segment leans 25 units along x on its way up: its start is under
    // the drawn point, its end is not.
    vec3 a = p - vec3(0, 25, 0);
    // With the centre at the origin, r = 10 and a draw of (0.5, 0), the segment runs from (5, -25,
    // 0) to (30, 25, 0) and meets level ground at height 0 halfway, at x = 17.5.
    vec3 b(a.x + 25, c.y + 25, a.z);
    wp::RaycastHit hit;
    if (GetScene().GetSystem<wp::PhysicsWorld>().SegmentCast(a, b, static_cast<wp::LayerMask>(ground), &hit))
        SetDestination(hit.point);
}

bool Creature::HasTarget() {
    std::erase_if(targets, [](const wp::WeakRef<SceneObject>& t) { return !t || !t->ActiveInHierarchy(); });
    return !targets.empty();
}

// Sets Attack whatever the distance. If the target is out of reach, the next update turns that
// into Chase and sets the running speed and animation, so callers need not measure anything.
void Creature::SetNewTarget(SceneObject* t) {
    wp::Log::Debug("SetNewTarget");
    target = t;
    if (damager && t) {
        if (PlayerHealth* p = t->GetComponent<PlayerHealth>()) damager->SetTarget(p);
        // A target without health of its own (the player stand-in before the
        // player's health exists) arms nothing: the bite lands on no one.
        else damager->SetTarget(t->GetComponent<CreatureHealther>());
    }
    state = State::Attack;
}

void Creature::SetNewRandomTarget() {
    // Switched-off entries are never chosen: they cannot be hurt while off.
    if (!HasTarget()) return;  // nothing to draw: nothing changes
    SetNewTarget(targets[GetScene().random.Index(targets.size())].Get());
}

// ---- the update ------------------------------------------------------------

void Creature::OnFrame() {
    StandOnGround();
    if (attacking || dead) return;
    float dt = GetScene().time.frameTime;
    if (type == Type::Companion && player && Leash()) return;
    switch (state) {
    case State::Idle:
        idleTimer -= dt;
        if (idleTimer < 0) Walk();
        break;
    case State::Walk:
        if (agent && agent->RemainingDistance() < kArrived) {
            Idle();
            state = State::Idle;
        }
        break;
    case State::Run:
        if (agent && agent->RemainingDistance() < kArrived) {
            if (HasTarget()) SetRandomPath();
            else Walk();
        }
        break;
    case State::Chase:
        if (LostTarget()) break;
        if (glm::distance(Position(), target->transform.Position()) > attackRange) SetDestination(target->transform.Position());
        else state = State::Attack;
        break;
    case State::Attack:
        if (LostTarget()) break;
        if (glm::distance(Position(), target->transform.Position()) > attackRange + 1) {
            state = State::Chase;
            RunDetails();
        } else {
            AimAndStrike(dt);
        }
        break;
    }
}

// The model is tilted to the plane through the ground under its four feet
// (ahead, behind, left and right of its middle) and set on that plane, which
// also takes up what the mesh's height strays from the land. A body lying
// dead or sinking is left as it fell.
void Creature::StandOnGround() {
    wp::Transform& root = GetTransform();
    if (dead || !anim || anim->Object() == Object() || root.ChangeStamp() == stoodStamp_) return;
    if (!terrain_) terrain_ = GetScene().FindComponent<wp::Terrain>();
    if (!terrain_) return;
    const vec3 p = root.Position();
    vec3 ahead = root.TransformDirection(vec3(0, 0, 1));
    ahead.y = 0;
    if (glm::length(ahead) < 1e-4f) return;
    ahead = glm::normalize(ahead);
    stoodStamp_ = root.ChangeStamp();
    const vec3 moved = p - stoodAt_;
    if (glm::dot(moved, moved) < kRestandDistance * kRestandDistance &&
        glm::dot(ahead, stoodAhead_) > kRestandTurn)
        return;
    stoodAt_ = p, stoodAhead_ = ahead;
    const vec3 side(ahead.z, 0, -ahead.x);
    const float along = capsule ? std::max(capsule->height * kFeetAlong, 0.1f) : 0.5f;
    const float across = capsule ? std::max(capsule->radius, 0.1f) : 0.3f;
    auto at = [&](vec3 q) { return terrain_->HeightAt(q.x, q.z); };
    const float front = at(p + ahead * along), back = at(p - ahead * along);
    const float right = at(p + side * across), left = at(p - side * across);
    // The plane's up in the body's own frame (x to the right, z ahead).
    const vec3 up = glm::normalize(vec3(-(right - left) / (2 * across), 1, -(front - back) / (2 * along)));
    const vec3 axis = glm::cross(vec3(0, 1, 0), up);
    const float sine = glm::length(axis);
    const wp::quat tilt =
        sine > 1e-5f ? glm::angleAxis(std::asin(std::min(sine, 1.0f)), axis / sine) : wp::quat(1, 0, 0, 0);
    const float lift = (front + back + right + left) * 0.25f - p.y;
    wp::Transform& model = anim->Object()->transform;
    model.SetLocalRotation(tilt);
    model.SetLocalPosition(root.InverseTransformDirection(vec3(0, lift, 0)));
}

bool Creature::LostTarget() {
    if (!target) return true;
    if (target->ActiveInHierarchy()) return false;
    // Switched off (out of the player's range, sunk): no bite can reach it
    // now, so turn to another or walk, as when a target dies.
    target.Reset();
    if (HasTarget()) SetNewRandomTarget();
    else Walk();
    return true;
}

// Uses two distances so the companion does not start and stop at one boundary. With walkRange 20
// it sets off beyond 20 units and then runs until it is within 10; followRange holds whichever
// limit applies now.
bool Creature::Leash() {
    vec3 to = player->transform.Position();
    float d = glm::distance(Position(), to);
    if (d > followRange) {
        followRange = walkRange * 0.5f;
        SetDestination(to);
        // Speed follows the gap and is set anew each frame: 10 units per second at 30 units away,
        // 4 at 12, so it catches up fast and slows on approach.
        if (agent) agent->speed = d / 3;
        if (state != State::Run) {
            state = State::Run;
            SetAnimState(kAnimRun);
        }
        return true;
    }
    followRange = walkRange;
    // Back inside the leash, Run must be left here, either for a fight with something sensed or
    // for a walk, which also restores the walking speed.
    if (state == State::Run) {
        if (HasTarget()) SetNewRandomTarget();
        else Walk();
    }
    return false;
}

void Creature::AimAndStrike(float dt) {
    // Holds the agent in place while the creature turns and strikes.
    SetDestination(Position());
    vec3 to = target->transform.Position() - Position();
    to.y = 0;
    wp::quat now = GetTransform().Rotation();
    // Height is ignored so the body stays upright. A target straight above or below leaves no
    // direction to look along, so the present rotation is kept and the angle counts as zero.
    wp::quat desired = glm::length2(to) > 1e-12f ? wp::LookRotation(to) : now;
    float a = wp::Angle(now, desired);
    if (a < attackAngle) {
        double time = GetScene().time.gameTime;
        if (time > nextAttack) {
            wp::Random& rnd = GetScene().random;
            SetAnimState(kAnimAttack);
            if (anim) anim->Play(rnd.Range(1, 3) == 1 ? "Attack1" : "Attack2");
            // Counted from the start of the strike: with attackSpeed 1.5, a strike at time 10
            // allows the next between 11.5 and 12.5. The random second keeps creatures from
            // striking in step.
            nextAttack = static_cast<float>(time) + attackSpeed + rnd.Range(0.0f, 1.0f);
            PlayRandom(attackSounds);
            // Freezes OnFrame until the animation reports its end, so neither turning nor a state
            // change cuts into the strike.
            attacking = true;
        }
        return;
    }
    // Covers a share of the remaining angle: factor 25 and a frame of 0.02 s turn it by half. The
    // cap at 1 prevents overshooting on frames longer than 0.04 s.
    GetTransform().SetRotation(wp::Slerp(now, desired, std::min(1.0f, rotationSpeed * dt)));
}

// ---- sensing reactions -----------------------------------------------------

void Creature::TargetEnter(SceneObject* t) {
    if (!t) return;
    if (type == Type::Companion && t->CompareTag("Player")) return;
    if (!HasTarget()) PlayRandom(chaseSounds);
    targets.push_back(t);
    switch (type) {
    case Type::Cowardly:
        if (state == State::Run) break;
        state = State::Run;
        SetRandomPath();
        RunDetails();
        break;
    case Type::Hostile:
        if (targets.size() == 1) SetNewTarget(targets.front().Get());
        break;
    case Type::Companion:
        if (state == State::Idle || state == State::Walk) SetNewTarget(targets.front().Get());
        break;
    }
}

void Creature::TargetExit(SceneObject* t) {
    if (type == Type::Companion && t && t->CompareTag("Player")) return;
    auto it = std::find(targets.begin(), targets.end(), t);
    // Removes one entry only, so an object listed twice is still sensed after its first exit.
    if (it != targets.end()) targets.erase(it);
    switch (type) {
    case Type::Cowardly:
        break;  // it runs on; the Run row decides at its destination
    case Type::Hostile:
        if (HasTarget()) SetNewRandomTarget();
        else Walk();
        break;
    case Type::Companion:
        // A running companion is under the leash, which looks at the list itself once the player
        // is near.
        if (state == State::Run) break;
        if (HasTarget()) SetNewRandomTarget();
        break;
    }
}

// Being hit can divert a chase: half the time a new target is drawn from the sensed list. The
// attacker has no preference and is chosen only if it is in that list.
void Creature::AttackedBy(SceneObject* attacker) {
    if (state != State::Chase || attacker == target) return;
    if (GetScene().random.Range(0.0f, 1.0f) > 0.5f) SetNewRandomTarget();
}

void Creature::TargetDead(SceneObject* t) {
    // The death manager tells the dead creature about its own death too; the dead flag, raised
    // earlier in Death, makes it ignore that call.
    if (dead || !t) return;
    if (t->CompareTag("Player")) {
        // The player stays in the list; only the chase ends.
        if (Object()->ActiveInHierarchy()) Walk();
        return;
    }
    auto it = std::find(targets.begin(), targets.end(), t);
    if (it == targets.end()) return;
    targets.erase(it);
    if (t != target) return;
    // The strike under way no longer has a target, so the update is released without waiting for
    // the animation to end.
    attacking = false;
    if (HasTarget()) {
        SetNewRandomTarget();
    } else if (GetScene().random.Range(0.0f, 1.0f) > 0.4f) {
        Walk();
    } else {
        state = State::Idle;
        Idle();
    }
}

// ---- death and revival -----------------------------------------------------

void Creature::Death() {
    wp::Random& rnd = GetScene().random;
    PlayRandom(deathSounds);
    dead = true;
    if (agent) agent->SetEnabled(false);
    // Gives 3 or 4 as long as Range leaves out its upper bound; a draw of 2 would make 5, which is
    // kAnimAttack.
    SetAnimState(kAnimDeathA + rnd.Range(0, 2));
    if (capsule) capsule->SetEnabled(false);
    if (sphere) sphere->SetEnabled(false);
    Schedule("EnableSikning", 5);
    Schedule("ReSpawn", 100);
    if (minimap) minimap->SetActive(false);
    if (type == Type::Companion) firstPos = Position();  // revives where it fell
}

void Creature::EnableSikning() {
    // A body already switched off is out of sight: it needs no sinking, and
    // an armed one would wait for the revival and sink the creature that
    // stands up at home.
    if (sinking && Object()->ActiveInHierarchy()) sinking->SetEnabled(true);
    sinkingEnabled = true;
    Schedule("SetAlive", 2);
}

// Runs 7 s after the death. Both flags change together: the death manager's check skips the body
// until now, and from now on finds it not alive and switches it off.
void Creature::SetAlive() {
    alive = false;
    sinkingEnabled = false;
}

void Creature::ReSpawn() {
    alive = true;
    // A companion stands up where it fell; the others wait for the distance switch.
    if (type == Type::Companion) Object()->SetActive(true);
}

// Looks the agent up itself when the field is still empty, so the health component can ask for the
// height before OnCreate has run. Without an agent the height is 0.
float Creature::GetHeight() const {
    const wp::NavAgent* a = agent ? agent : GetComponent<wp::NavAgent>();
    return a ? a->height : 0.0f;
}

// ---- small helpers ---------------------------------------------------------

void Creature::PlayRandom(const std::vector<wp::Asset<wp::AudioClip>>& clips) {
    // An empty list has no index to draw, so it has to be ruled out before the random call.
    if (clips.empty() || !sounder) return;
    const wp::Asset<wp::AudioClip>& clip = clips[GetScene().random.Index(clips.size())];
    if (clip) sounder->PlayOneShot(clip);
}

void Creature::SetAnimState(int value) {
    if (anim) anim->SetInteger("State", value);
}

void Creature::SetDestination(vec3 p) {
    if (agent) agent->SetDestination(p);
}

vec3 Creature::Position() const { return GetTransform().Position(); }

}  // namespace game
