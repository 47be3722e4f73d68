/*
 * Simulates one effect's particles: Play resets the clock and fires the burst, and each Simulate
 * step moves what is in flight before it emits anything new. Emit is the one place that adds
 * particles, so the maxParticles cap holds for bursts and the steady rate alike. emitting_ ends
 * with Stop or the duration, while playing_ lasts until the particle list is empty too. Play
 * reseeds random_, so the order of draws in Emit is part of the result.
 */
#include "platform/anim/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Scene.h"

namespace wp {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSettings::Describe(FieldBuilder<ParticleSettings>& b) {
    // A looping play of a sliver of a second would loop thousands of times a frame.
    b.Field("duration", &ParticleSettings::duration, Between(0.01, 3600, "seconds"));
    b.Field("loop", &ParticleSettings::loop).Field("playOnEnable", &ParticleSettings::playOnEnable);
    b.Field("burst", &ParticleSettings::burst, Between(0, 100000, "particles"));
    b.Field("rate", &ParticleSettings::rate, Between(0, 100000, "particles per second"));
    b.Field("maxParticles", &ParticleSettings::maxParticles, Between(0, 100000, "particles"));
    b.Field("lifetime", &ParticleSettings::lifetime, Between(0, 3600, "seconds"));
    b.Field("startSpeed", &ParticleSettings::startSpeed, Between(-10000, 10000, "m/s"));
    b.Field("coneAngle", &ParticleSettings::coneAngle, Between(0, 180, "degrees"));
    b.Field("radius", &ParticleSettings::radius, Between(0, 10000, "metres"));
    b.Field("gravity", &ParticleSettings::gravity, Between(-100, 100, "times 9.81 m/s²"));
    b.Field("startSize", &ParticleSettings::startSize, Between(0, 10000, "metres"));
    b.Field("endSize", &ParticleSettings::endSize, Between(0, 10000, "metres"));
    b.Field("startColor", &ParticleSettings::startColor).Field("endColor", &ParticleSettings::endColor);
}

// The cast limits the assignment to the ParticleSettings part, so seed and the running state are
// untouched. Being a copy, it lets the effect's fields change later without altering the shared
// preset.
void ParticleEffect::UsePreset(const Asset<ParticleSettings>& p) {
    preset = p;
    if (const ParticleSettings* s = preset.Get()) static_cast<ParticleSettings&>(*this) = *s;
}

void ParticleEffect::OnCreate() { UsePreset(preset); }

void ParticleEffect::OnEnable() {
    GetScene().GetSystem<AnimatorSystem>().Add(this);
    if (playOnEnable) Play();
}

// Particles, clock and flags are kept, so an effect enabled again without playOnEnable goes on
// from where it stood.
void ParticleEffect::OnDisable() { GetScene().GetSystem<AnimatorSystem>().Remove(this); }

void ParticleEffect::OnDestroy() {
    if (auto* s = GetScene().FindSystem<AnimatorSystem>()) s->Remove(this);
}

// The cast of seed through uint32_t keeps a negative value from spreading its sign into the upper
// 32 bits.
void ParticleEffect::Play() {
    // Each play draws its own sequence, the same on every run.
    random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull + plays_++);
    time_ = 0;
    emitCarry_ = 0;
    playing_ = true;
    emitting_ = true;
    Emit(burst);
}

void ParticleEffect::Stop() {
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleEffect::Clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

// Particles over the cap are dropped, not owed: with 195 alive and a cap of 200, Emit(10) adds 5.
void ParticleEffect::Emit(int count) {
    if (!Object()) return;
    const Transform& t = GetTransform();
    vec3 origin = t.Position();
    quat rotation = t.Rotation();
    float cone = std::clamp(coneAngle, 0.f, 180.f) * kPi / 180.f;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        // A direction uniform over the spherical cap around +Y, then into the object's frame.
        float cosTheta = 1 - random_.Value() * (1 - std::cos(cone));
        // Rounding can push the difference slightly below zero, and the square root would then be
        // NaN.
        float sinTheta = std::sqrt(std::max(0.f, 1 - cosTheta * cosTheta));
        float phi = random_.Range(0.f, 2 * kPi);
        vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        p.position = origin;
        if (radius > 0) {
            vec2 disc = random_.InsideUnitCircle();
            p.position += rotation * vec3(disc.x, random_.Range(-1.f, 1.f), disc.y) * radius;
        }
        p.velocity = rotation * dir * random_.Range(startSpeed.x, startSpeed.y);
        // The settings allow a lifetime of 0, and Simulate divides by it, hence the floor.
        p.lifetime = std::max(1e-3f, random_.Range(lifetime.x, lifetime.y));
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is in flight; the dead are dropped in one sweep.
    vec3 pull(0, -gravity * kGravity, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        float life = std::min(p.age / p.lifetime, 1.f);
        // Size and colour follow the effect's current settings, so a changed setting shows on
        // particles already in flight; their lifetime was fixed at emission.
        p.size = startSize + (endSize - startSize) * life;
        p.color = LerpColor(startColor, endColor, life);
    }
    // Sweeping before emission frees room under the cap for this step's new particles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (emitting_) {
        float step = dt;
        // Each slice ends at the step's end or the duration's, whichever is nearer. With duration
        // 1, time_ 0.95 and dt 0.1, a looping effect spends 0.05 finishing the pass, fires the
        // burst, then spends 0.05 in the next.
        while (step > 0 && emitting_) {
            float slice = std::min(step, std::max(duration - time_, 0.f));
            emitCarry_ += slice * rate;
            // The small allowance keeps 20/s x 0.05 s from rounding down to nothing.
            const float whole = std::trunc(emitCarry_ + 1e-4f);
            // The allowance can round 0.99995 up to 1, which would leave a negative carry without
            // the clamp.
            emitCarry_ = std::max(0.f, emitCarry_ - whole);
            // Never more than can live at once (a long frame times a high rate need not fit an int).
            if (whole > 0)
                Emit(whole < static_cast<float>(maxParticles) ? static_cast<int>(whole) : maxParticles);
            time_ += slice;
            step -= slice;
            if (duration - time_ <= 1e-6f) time_ = duration;  // never stall on a rounding sliver
            if (time_ >= duration) {
                // A zero duration never uses up any of step, so looping on it would never end.
                if (loop && duration > 0) {
                    time_ = 0;
                    Emit(burst);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

std::vector<float> ParticleEffect::ParticleNumbers() const {
    std::vector<float> out;
    out.reserve(particles_.size() * 13);
    for (const Particle& p : particles_)
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                               p.age, p.lifetime, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
    return out;
}

}  // namespace wp
