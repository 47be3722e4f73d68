/*
 * Folds a scene into one 64-bit number by feeding each piece of state to a running hash. The
 * hasher is also a field visitor, so a component's own field and state lists drive it through the
 * same calls that the clock, the waiting work and the scene systems use. Both the content and the
 * order of the writes count, so the sections go in a fixed sequence: clock, waiting calls,
 * systems, then objects with their components. Labels, field names and lengths go in beside the
 * values to keep neighbouring data from running together.
 */
#include "platform/core/WorldHash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SequenceRunner.h"

namespace wp {

namespace {

class Hasher final : public FieldVisitor {
public:
    uint64_t value = 14695981039346656037ull;

    // Each byte is mixed in before the multiply, so the same bytes in another order give another
    // value. Zero bytes read leave the value as it was.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    // The length goes first, so "ab" then "c" does not hash like "a" then "bc".
    void Text(std::string_view s) {
        Int(int64_t(s.size()));
        Bytes(s.data(), s.size());
    }
    void Float(float f) {
        // -0 compares equal to 0 and is replaced by plain 0. A NaN fails this test and gets one
        // fixed bit pattern below.
        if (f == 0) f = 0;  // -0 and 0 alike
        uint32_t bits;
        if (std::isnan(f)) bits = 0x7fc00000u;
        else std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    // Reads `n` floats in a row from the first member, so the vector types passed here must keep
    // their components adjacent and in order.
    void Floats(const float* f, int n) {
        for (int i = 0; i < n; ++i) Float(f[i]);
    }
    // An order number stands in for the pointer, whose address would differ from run to run; -1
    // marks no object.
    void Ref(const SceneObject* o) { Int(o ? int64_t(o->Order()) : -1); }

    void Value(const char* name, bool& v) override { Named(name), Int(v); }
    void Value(const char* name, int& v, const Range&) override { Named(name), Int(v); }
    void Value(const char* name, float& v, const Range&) override { Named(name), Float(v); }
    void Value(const char* name, std::string& v) override { Named(name), Text(v); }
    void Value(const char* name, vec2& v, const Range&) override { Named(name), Floats(&v.x, 2); }
    void Value(const char* name, vec3& v, const Range&) override { Named(name), Floats(&v.x, 3); }
    void Value(const char* name, vec4& v, const Range&) override { Named(name), Floats(&v.x, 4); }
    void Value(const char* name, quat& v) override {
        Named(name);
        Float(v.x), Float(v.y), Float(v.z), Float(v.w);
    }
    void Value(const char* name, Color& v, const Range&) override {
        Named(name);
        Float(v.r), Float(v.g), Float(v.b), Float(v.a);
    }
    void Object(const char* name, SceneObject*& v) override { Named(name), Ref(v); }
    // Two components of the same type on one object hash alike here, since only the object and the
    // type name go in.
    void ComponentRef(const char* name, Component*& v, const RefTarget&) override {
        Named(name);
        Ref(v ? v->Object() : nullptr);
        Text(v ? v->Type().name : "");
    }
    void AssetField(const char* name, AssetRef& v, std::string_view) override { Named(name), Text(v.path); }
    void Enum(const char* name, int& v, std::span<const char* const>) override { Named(name), Int(v); }
    // The size goes before the elements, so an empty array still leaves a mark and elements cannot
    // pass for the fields after them.
    void Array(const char* name, ArrayAccess& a) override {
        Named(name);
        Int(int64_t(a.Size()));
        for (size_t i = 0; i < a.Size(); ++i) a.VisitElement(i, *this);
    }
    void Record(const char* name, RecordAccess& r) override {
        Named(name);
        r.VisitFields(*this);
    }

private:
    void Named(const char* name) { Text(name ? name : ""); }
};

void HashClock(Hasher& h, const Scene& scene) {
    const Time& t = scene.time;
    h.Text("time");
    h.Bytes(&t.gameTime, sizeof t.gameTime);
    h.Bytes(&t.physicsTime, sizeof t.physicsTime);
    h.Int(int64_t(t.frameCount)), h.Int(int64_t(t.physicsSteps));
    h.Float(t.frameTime), h.Float(t.unscaledFrameTime), h.Float(t.fixedStep), h.Float(t.timeScale);
    h.Int(t.maxStepsPerFrame);
    const double backlog = scene.PhysicsBacklog();
    // Hashed at its full width: Float would narrow it to 32 bits and could hide a small
    // difference.
    h.Bytes(&backlog, sizeof backlog);
    h.Text("random");
    h.Int(int64_t(scene.random.Position())), h.Int(int64_t(scene.random.Stream()));
}

void HashOwner(Hasher& h, const Component* c) {
    h.Ref(c ? c->Object() : nullptr);
    h.Text(c ? c->Type().name : "");
}

// Scheduled calls and sequences by owner, name and time left.
void HashWaiting(Hasher& h, const Scene& scene) {
    const double now = scene.time.gameTime;
    h.Text("scheduled");
    for (const Scheduler::PendingCall& p : scene.Scheduled().PendingCalls()) {
        HashOwner(h, p.owner);
        h.Text(p.name);
        // Time left rather than due time: a call due at 12.5 with the clock at 10 gives 2.5.
        const double left = p.due - now;
        h.Bytes(&left, sizeof left);
        h.Float(p.period);
    }
    h.Text("sequences");
    for (const SequenceRunner::Waiting& w : scene.Sequences().Unfinished()) {
        HashOwner(h, w.owner);
        h.Text(w.name);
        const double left = w.resumeAt - now;
        h.Bytes(&left, sizeof left);
        // Both counts become signed before the subtraction, so a frame already past gives a small
        // negative number: 98 at frame 100 gives -2.
        h.Int(int64_t(w.resumeFrame) - int64_t(scene.time.frameCount));
        h.Int(w.waitsForCondition);
    }
}

// Each system's state hashed on its own and combined in sorted order, so the
// order systems happened to be made in does not count.
void HashSystems(Hasher& h, const Scene& scene) {
    std::vector<uint64_t> parts;
    for (SceneSystem* system : scene.Systems()) {
        Hasher part;
        system->VisitState(part);
        // A system that wrote nothing still has the starting value and is left out, so having it
        // or not makes no difference to the hash.
        if (part.value != Hasher().value) parts.push_back(part.value);
    }
    std::sort(parts.begin(), parts.end());
    h.Text("systems");
    for (uint64_t p : parts) h.Int(int64_t(p));
}

}  // namespace

uint64_t WorldHash(const Scene& scene) {
    Hasher h;
    HashClock(h, scene);
    HashWaiting(h, scene);
    HashSystems(h, scene);
    for (SceneObject* o : scene.AllObjects()) {
        h.Int(int64_t(o->Order()));
        h.Text(o->Name());
        h.Text(o->Tag());
        h.Int(o->Layer());
        h.Int(o->ActiveSelf());
        h.Int(o->ActiveInHierarchy());
        vec3 p = o->transform.LocalPosition(), s = o->transform.LocalScale();
        quat r = o->transform.LocalRotation();
        h.Floats(&p.x, 3);
        h.Float(r.x), h.Float(r.y), h.Float(r.z), h.Float(r.w);
        h.Floats(&s.x, 3);
        for (auto& c : o->Components()) {
            h.Text(c->Type().name);
            h.Int(c->Enabled());
            // The visitor takes fields by non-const reference, but the overrides above only read
            // them, so hashing does not alter the component.
            c->Type().VisitFields(*c, h);
            c->Type().VisitState(*c, h);
        }
    }
    return h.value;
}

std::string HashText(uint64_t hash) {
    // Sixteen digits and the terminating zero. Short values are padded on the left: 255 becomes
    // "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace wp
