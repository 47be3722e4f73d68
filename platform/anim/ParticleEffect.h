#pragma once
// A particle effect simulated on the CPU: emission, lifetime, velocity,
// gravity, and size and colour over each particle's life. Particles live in
// world space (they stay where they were emitted when the object moves).
// The AnimatorSystem steps every live effect once a frame; the renderer draws
// Particles().
//
// Play() restarts the emission from the beginning (the burst fires again);
// particles already in flight live on unless Clear() removes them.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace wp {

struct Particle {
    vec3 position{0};
    vec3 velocity{0};  // units per second
    float age = 0;     // seconds since emission
    float lifetime = 1;
    float size = 1;    // current size, between startSize and endSize
    Color color;       // current colour, between startColor and endColor
};

// How an effect looks and moves: its fields, and also a data asset of kind
// "particles", a file of these fields ("effects/levelup.json") that any
// number of effects can name as their preset.
struct ParticleSettings {
    static constexpr const char* kAssetKind = "particles";

    float duration = 1;         // seconds of emission per play
    bool loop = false;          // emit again and again while playing
    bool playOnEnable = false;  // start each time the object becomes active
    int burst = 0;              // particles emitted at once when a play starts (and each loop)
    float rate = 10;            // particles per second during the duration
    int maxParticles = 200;     // emission stops while this many are alive
    vec2 lifetime{1, 1};        // seconds, drawn in [x, y]
    vec2 startSpeed{1, 2};      // m/s, drawn in [x, y]
    float coneAngle = 25;       // degrees around the object's up direction; 180 emits in every direction
    float radius = 0;           // metres: particles start anywhere in a sphere of this radius
    float gravity = 0;          // multiple of 9.81 m/s² pulling down
    float startSize = 0.2f;     // metres
    float endSize = 0;          // metres
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};

    static void Describe(FieldBuilder<ParticleSettings>& b);
};

class ParticleEffect : public Component, public ParticleSettings {
    WP_COMPONENT(ParticleEffect)

    // A preset file; when set, its values replace the settings above when the
    // effect is created (so one file styles every effect that names it).
    Asset<ParticleSettings> preset;
    int seed = 1;  // the effect's own random source, so effects never disturb game draws

    static void Describe(TypeBuilder<ParticleEffect>& t) {
        t.Field("preset", &ParticleEffect::preset);
        t.RecordBase<ParticleSettings>();
        t.Field("seed", &ParticleEffect::seed, AnyValue("random seed"));
        t.Op("Play", &ParticleEffect::Play);
        t.Op("Stop", &ParticleEffect::Stop);
        t.Op("Clear", &ParticleEffect::Clear);
        t.State("particles", &ParticleEffect::ParticleNumbers).State("random", &ParticleEffect::random_);
        t.State("time", &ParticleEffect::time_).State("emitCarry", &ParticleEffect::emitCarry_);
        t.State("plays", &ParticleEffect::plays_).State("playing", &ParticleEffect::playing_);
        t.State("emitting", &ParticleEffect::emitting_);
    }

    // Takes a preset's settings now (an empty one changes nothing); the next
    // play uses them.
    void UsePreset(const Asset<ParticleSettings>& p);

    void Play();
    // Stops emitting; particles in flight live out their lifetime.
    void Stop();
    // Removes every particle at once; emission goes on if it was playing.
    void Clear();
    // True from Play until emission has ended (Stop, or the duration of a
    // single play passed) and the last particle has died.
    bool IsPlaying() const { return playing_; }
    // Seconds into the current pass of the effect's duration.
    float PlayTime() const { return time_; }
    bool IsEmitting() const { return emitting_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    // One simulation step; the AnimatorSystem calls it each frame.
    void Simulate(float deltaTime);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Emit(int count);
    // Every live particle's numbers in one list, for the world hash.
    std::vector<float> ParticleNumbers() const;

    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0;          // seconds into the current pass of the duration
    float emitCarry_ = 0;     // fraction of a particle owed by the rate
    uint32_t plays_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace wp
