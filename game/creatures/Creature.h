#pragma once
// Creature: the behaviour of every animal that is not the player. A five-state
// machine (Idle, Walk, Run, Chase, Attack) advanced once a frame, moved by a
// navigation agent, shown through the animator's "State" parameter and its
// "Idle"/"Attack1"/"Attack2" states, plus the events other components send:
// its sensing (TargetEnter/TargetExit), its health (AttackedBy, Death), the
// death manager (TargetDead) and the attack-finished hook. The hit itself is
// the damager's, delivered when the attack animation calls it.
//
// Its death schedules "EnableSikning" at 5 s and "ReSpawn" at 100 s (and
// "EnableSikning" schedules "SetAlive" 2 s later); scheduled calls outlive
// the object being switched off, which is how a switched-off body comes back.
//
// It never decides what a death means to the world (the death manager does),
// never touches health, and never looks for other components after creation.

#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/WeakRef.h"

namespace wp {
class NavAgent;
class Terrain;
class Animator;
class CapsuleCollider;
class SphereCollider;
class AudioSource;
}  // namespace wp

namespace game {

class CreatureDamager;
class Sinking;

class Creature : public wp::Component {
public:
    // How it reacts to what it senses. The component's Type() hides the
    // name as a plain type inside the class: write `enum Type` there;
    // `Creature::Type::Hostile` reads as usual everywhere.
    enum class Type : int { Cowardly = 0, Hostile = 1, Companion = 2 };
    enum class State : int { Idle = 0, Walk = 1, Run = 2, Chase = 3, Attack = 4 };

    WP_COMPONENT(Creature)

public:
    static void Describe(wp::TypeBuilder<Creature>& t);

    enum Type type = Type::Cowardly;
    State state = State::Idle;
    wp::NavAgent* agent = nullptr;
    wp::Animator* anim = nullptr;
    // Weak: what it senses is any tagged object, and one that is destroyed
    // (a copy of a kept object removing itself) reads as gone.
    std::vector<wp::WeakRef<wp::SceneObject>> targets;  // sensed, in order; duplicates allowed
    wp::WeakRef<wp::SceneObject> target;                // chosen last
    wp::CapsuleCollider* capsule = nullptr;
    wp::SphereCollider* sphere = nullptr;
    CreatureDamager* damager = nullptr;
    wp::WeakRef<wp::SceneObject> player;  // companions only
    Sinking* sinking = nullptr;
    int level = 0;
    float walkSpeed = 0;    // units per second
    float runSpeed = 0;     // units per second, running off and chasing
    float walkRange = 0;    // radius of the home area, units
    float attackRange = 0;  // reach, units; drawn x [0.95, 1.05] once when created
    float attackSpeed = 1;  // base pause between strikes, seconds (above 0)
    float attackAngle = 3;  // aim tolerance, degrees
    float rotationSpeed = 25;  // turn rate factor, per second
    float nextAttack = 0;   // game time before which no strike starts
    float idleTimer = 0;    // seconds of idling left
    wp::vec3 firstPos{0};   // home point
    int ground = 0;         // layer mask of "Ground"
    bool dead = false;
    bool attacking = false;  // an attack animation runs
    bool alive = true;       // may be switched on by distance; false from 7 s to 100 s after a death
    wp::AudioSource* sounder = nullptr;
    std::vector<wp::Asset<wp::AudioClip>> chaseSounds;
    std::vector<wp::Asset<wp::AudioClip>> attackSounds;
    std::vector<wp::Asset<wp::AudioClip>> deathSounds;
    wp::SceneObject* minimap = nullptr;  // the minimap icon's object; none for companions
    float followRange = 0;   // a companion's current leash to the player, units
    bool sinkingEnabled = false;  // 5 s to 7 s after a death: the distance switch leaves it alone

    // Movement helpers.
    void Walk();
    void Idle();
    void RunDetails();
    void SetRandomPath();
    bool HasTarget();
    void SetNewTarget(wp::SceneObject* t);

    // Events.
    void TargetEnter(wp::SceneObject* t);
    void TargetExit(wp::SceneObject* t);
    void AttackedBy(wp::SceneObject* attacker);
    void TargetDead(wp::SceneObject* t);
    void Death();

    // The death timeline, scheduled by name.
    void EnableSikning();
    void SetAlive();
    void ReSpawn();

    float GetHeight() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    // Lays the drawn model on the land where the agent has moved it: the
    // agent stands it upright on the mesh, so on a slope its downhill feet
    // hung in the air and its uphill ones sank.
    void StandOnGround();
    wp::Terrain* terrain_ = nullptr;  // the land, found once
    uint64_t stoodStamp_ = 0;         // the transform's change stamp the model was last laid for
    wp::vec3 stoodAt_{1e9f};          // where it stood then, and the way it faced
    wp::vec3 stoodAhead_{0};

    // The companion's leash; true when it ends the frame's update.
    bool Leash();
    // True when there is no target to chase or strike this frame; a target
    // switched off is let go.
    bool LostTarget();
    void AimAndStrike(float frameTime);
    void SetNewRandomTarget();
    void PlayRandom(const std::vector<wp::Asset<wp::AudioClip>>& clips);
    void SetAnimState(int value);
    void SetDestination(wp::vec3 p);
    wp::vec3 Position() const;
};

std::span<const char* const> EnumNames(enum Creature::Type);
std::span<const char* const> EnumNames(Creature::State);

}  // namespace game
