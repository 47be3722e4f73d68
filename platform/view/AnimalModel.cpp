/*
 * Reads an animal built of simple shapes from JSON and poses it for one moment of a motion.
 * Parsing fills a fresh AnimalDescription with bone pivots and parts, and hands it over only when
 * the whole text is good. For posing, PoseBones maps a state name to a motion, lets LoopAngles or
 * OneShotAngles set the joint angles, and chains these from parent to child into one matrix a
 * bone; PosePartMatrices then turns those into one matrix a part. Nothing is kept between calls,
 * so the same description and pose give the same matrices. The model faces +z with y up, and the
 * ground is y = 0.
 */
#include "platform/view/AnimalModel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace wp {

namespace {

constexpr float kPi = 3.14159265358979f;

// Indexed by bone number. A parent must have a lower number than its child, since PoseBones fills
// its matrices in one pass in this order. The root's own entry is only a filler: that pass starts
// at 1.
constexpr AnimalBone kParent[kAnimalBoneCount] = {
    AnimalBone::Root,  // root (no parent)
    AnimalBone::Root,  AnimalBone::Body, AnimalBone::Neck, AnimalBone::Body,  // body neck head tail
    AnimalBone::Body,  AnimalBone::Body, AnimalBone::Body, AnimalBone::Body,  // legs
    AnimalBone::Head,  AnimalBone::Head,                                      // ears
    AnimalBone::Head,  AnimalBone::Head,  AnimalBone::Trunk,                  // jaw trunk trunkTip
};

// Bones on the centre line return themselves, so a mirrored body or head part stays on its bone.
AnimalBone MirrorBone(AnimalBone b) {
    switch (b) {
        case AnimalBone::LegFL: return AnimalBone::LegFR;
        case AnimalBone::LegFR: return AnimalBone::LegFL;
        case AnimalBone::LegBL: return AnimalBone::LegBR;
        case AnimalBone::LegBR: return AnimalBone::LegBL;
        case AnimalBone::EarL: return AnimalBone::EarR;
        case AnimalBone::EarR: return AnimalBone::EarL;
        default: return b;
    }
}

// The position in `names` becomes the enum value, so a name table must keep the order of its enum.
// The match is exact, capitals included, and `out` is left alone when nothing matches.
template <class E>
bool NameToEnum(std::span<const char* const> names, const std::string& s, E& out) {
    for (size_t i = 0; i < names.size(); ++i)
        if (s == names[i]) {
            out = E(i);
            return true;
        }
    return false;
}

// Eased step from 0 at e0 to 1 at e1, flat outside them. For example Smooth(0.25, 0.55, 0.4) has t
// = 0.5 and gives 0.5. The two edges must differ, or the division has no meaning.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Rise and fall over 0-1 peaking at `peak`.
float Bump(float t, float peak) {
    t = std::clamp(t, 0.0f, 1.0f);
    // `peak` must be below 1, or the falling half has no width. With a peak of 0.4 the value is
    // 0.5 at t = 0.2, 1 at 0.4 and 0.5 again at 0.7.
    return t < peak ? Smooth(0, peak, t) : 1 - Smooth(peak, 1, t);
}

// Read from right to left: bring the pivot to the origin, turn, and put it back. The pivot itself
// therefore does not move, which keeps a joint attached while its bone turns.
mat4 AboutPivot(vec3 pivot, const mat4& rotation) {
    return glm::translate(mat4(1), pivot) * rotation * glm::translate(mat4(1), -pivot);
}

// A point is rolled first, then pitched, then yawed. Positive pitch takes +z down and a hanging
// limb (-y) back towards -z; the signs in BoneAngles and PoseBones depend on this.
mat4 Rot(float pitchDeg, float yawDeg, float rollDeg) {
    mat4 m(1);
    m = glm::rotate(m, glm::radians(yawDeg), vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(pitchDeg), vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(rollDeg), vec3(0, 0, 1));
    return m;
}

}  // namespace

// These are the keys of "bones" and the values of a part's "bone". Their order must be that of
// AnimalBone, because NameToEnum casts the index. The array is static so that the returned span
// stays valid.
std::span<const char* const> AnimalBoneNames() {
    static const char* const names[] = {"root",  "body",  "neck",  "head",  "tail", "legFL",
                                        "legFR", "legBL", "legBR", "earL", "earR", "jaw",  "trunk", "trunkTip"};
    return names;
}

std::span<const char* const> PartShapeNames() {
    static const char* const names[] = {"box", "ellipsoid", "capsule", "cylinder", "cone"};
    return names;
}

namespace {

// Extent of a part's box along one model axis at rest.
void PartRange(const AnimalPart& p, int axis, float& lo, float& hi) {
    // Column k of the matrix is where the part's own axis k points, so its share of the half
    // extent is that column's size along `axis` times half the part's size. A part of size (2, 4,
    // 1) rolled by 90 degrees reaches 1 up and down, not 2. Round shapes are measured by their box
    // too.
    mat3 r = mat3(Rot(p.rotation.x, p.rotation.y, p.rotation.z));
    float half = 0;
    for (int k = 0; k < 3; ++k) half += std::abs(r[k][axis]) * 0.5f * p.size[k];
    lo = std::min(lo, p.position[axis] - half);
    hi = std::max(hi, p.position[axis] + half);
}

}  // namespace

// Measured from the ground at y = 0, not from the lowest part: both ends start at 0 and only the
// top is returned.
float AnimalDescription::Height() const {
    float lo = 0, hi = 0;
    for (const AnimalPart& p : parts) PartRange(p, 1, lo, hi);
    return hi;
}

// Takes the first part on the body bone, without its position or rotation, so the order of "parts"
// matters here. The falling motions roll the animal about this distance from the centre.
float AnimalDescription::HalfWidth() const {
    for (const AnimalPart& p : parts)
        if (p.bone == AnimalBone::Body) return 0.5f * p.size.x;
    return 0.3f;
}

// The range starts at z = 0, so the origin always counts: parts lying only between z = 1 and z = 2
// give a length of 2.
float AnimalDescription::Length() const {
    float lo = 0, hi = 0;
    for (const AnimalPart& p : parts) PartRange(p, 2, lo, hi);
    return hi - lo;
}

namespace {

using json::Node;

// A colour: [r, g, b], "#rrggbb" or a name from the file's "colors".
bool ReadColour(const Node& n, const Node& palette, vec4& out) {
    if (n.Present() && n.Get().is_string()) {
        const std::string& s = n.Get().get_ref<const std::string&>();
        if (!s.empty() && s[0] != '#') {
            Node named = palette[s];
            if (!named.Present()) return n.Fail("unknown colour " + json::Describe(n.Get()));
            // A palette entry names no other entry.
            if (named.Get().is_string() && !named.Get().get_ref<const std::string&>().starts_with("#"))
                return named.Fail("expected [r, g, b] or \"#rrggbb\", got " + json::Describe(named.Get()));
            // One step deep at most: the check above lets through only a value that is no string
            // or starts with "#", so names cannot lead to each other in a circle.
            return ReadColour(named, palette, out);
        }
    }
    Color c;
    if (!n.Read(c)) return false;
    out = vec4(c.r, c.g, c.b, c.a);
    return true;
}

// Fills every pivot in stages: the bones given, then right-hand twins, then defaults. `have`
// records what is settled, so a later stage never overwrites an earlier one. Only the body has to
// be given.
bool ReadBones(const Node& bones, AnimalDescription& d) {
    if (!bones.Required() || !bones.ExpectObject()) return false;
    bool have[kAnimalBoneCount] = {};
    bool ok = true;
    bones.Members([&](const std::string& key, const Node& value) {
        AnimalBone b;
        // After one member has failed the rest are passed over, so a later good one cannot set
        // `ok` back to true.
        if (!ok) return;
        if (!NameToEnum(AnimalBoneNames(), key, b))
            ok = value.Fail("unknown bone (expected " + json::NameList(AnimalBoneNames()) + ")");
        else if ((ok = value.Read(d.pivots[int(b)]))) have[int(b)] = true;
    });
    if (!ok) return false;
    if (!have[int(AnimalBone::Body)]) return bones["body"].Required();
    // A right-hand bone not given mirrors its left-hand twin.
    for (AnimalBone left : {AnimalBone::LegFL, AnimalBone::LegBL, AnimalBone::EarL}) {
        // Works from left to right only. A legFL at (0.2, 0.5, 0.6) puts legFR at (-0.2, 0.5,
        // 0.6), while a file that gives only legFR leaves legFL to the body default below.
        AnimalBone right = MirrorBone(left);
        if (have[int(left)] && !have[int(right)]) {
            d.pivots[int(right)] = d.pivots[int(left)] * vec3(-1, 1, 1);
            have[int(right)] = true;
        }
    }
    auto defaultTo = [&](AnimalBone b, AnimalBone from) {
        if (!have[int(b)]) d.pivots[int(b)] = d.pivots[int(from)];
        have[int(b)] = true;
    };
    // Neck, head, tail, legs and ears without a pivot turn about the body's. Jaw and trunk bones
    // are left out here because they default to the head, which has its own value only after this
    // loop.
    for (int b = 0; b < kAnimalBoneCount; ++b)
        if (!have[b] && b != int(AnimalBone::Root) && b != int(AnimalBone::Jaw) && b != int(AnimalBone::Trunk) &&
            b != int(AnimalBone::TrunkTip)) {
            d.pivots[b] = d.pivots[int(AnimalBone::Body)];
            have[b] = true;
        }
    defaultTo(AnimalBone::Jaw, AnimalBone::Head);
    defaultTo(AnimalBone::Trunk, AnimalBone::Head);
    // Must follow the trunk's default, so that the tip copies a pivot that is already settled.
    defaultTo(AnimalBone::TrunkTip, AnimalBone::Trunk);
    if (!have[int(AnimalBone::Root)]) d.pivots[int(AnimalBone::Root)] = vec3(0);
    return true;
}

// One "parts" entry, which may stand for several parts (repeat, mirror).
bool ReadPart(const Node& pj, const Node& palette, AnimalDescription& d) {
    if (!pj.ExpectObject() ||
        !pj.OnlyMembers({"bone", "shape", "position", "size", "rotation", "color", "repeat", "step", "mirror"}))
        return false;
    AnimalPart p;
    if (!pj["bone"].Required() || !pj["bone"].ReadEnum(AnimalBoneNames(), p.bone) || !pj["shape"].Required() ||
        !pj["shape"].ReadEnum(PartShapeNames(), p.shape) || !pj["position"].Need(p.position) ||
        !pj["size"].Need(p.size) || !pj["rotation"].Read(p.rotation))
        return false;
    // The size becomes the part's scale in PosePartMatrices, so a zero extent would flatten the
    // shape and a negative one turn it inside out.
    if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0)
        return pj["size"].Fail("expected every extent above 0, got " + json::Describe(pj["size"].Get()));
    if (!pj["color"].Required() || !ReadColour(pj["color"], palette, p.color)) return false;
    int repeat = 1;
    vec3 step(0);
    bool mirror = false;
    if (!pj["repeat"].Read(repeat) || !pj["mirror"].Read(mirror)) return false;
    if (repeat < 1 || repeat > 64) return pj["repeat"].Fail("expected a whole number 1-64, got " + std::to_string(repeat));
    // Writing "repeat" makes "step" compulsory, even for a repeat of 1. Without "repeat" the step
    // is not read.
    if (pj["repeat"].Present() && !pj["step"].Need(step)) return false;
    // Each round starts again from `p`, so neither the steps nor the mirroring add up. A repeat of
    // 3 with mirror gives six parts: copies at 0, 1 and 2 steps, each followed by its twin.
    for (int k = 0; k < repeat; ++k) {
        AnimalPart copy = p;
        copy.position += step * float(k);
        d.parts.push_back(copy);
        if (mirror) {
            // Reflection in the plane x = 0 changes the sign of turns about y and z but not of
            // those about x, so rotation.x stays as it is.
            copy.position.x = -copy.position.x;
            copy.rotation.y = -copy.rotation.y;
            copy.rotation.z = -copy.rotation.z;
            copy.bone = MirrorBone(copy.bone);
            d.parts.push_back(copy);
        }
    }
    return true;
}

bool ReadDescription(const Node& doc, AnimalDescription& d) {
    if (!doc.ExpectObject() ||
        !doc.OnlyMembers({"name", "walkSpeed", "runSpeed", "stride", "rear", "sway", "gallops", "colors", "bones", "parts"}))
        return false;
    if (!doc["name"].Read(d.name) || !doc["walkSpeed"].Read(d.walkSpeed) || !doc["runSpeed"].Read(d.runSpeed) ||
        !doc["stride"].Read(d.stride) || !doc["rear"].Read(d.rear) || !doc["sway"].Read(d.sway) ||
        !doc["gallops"].Read(d.gallops))
        return false;
    // The stride sets the length of the walk and run cycles in MotionDuration, and a cycle of no
    // length could not be played.
    if (d.stride <= 0) return doc["stride"].Fail("expected a stride above 0, got " + json::Describe(doc["stride"].Get()));
    if (d.rear < 0 || d.rear > 60)
        return doc["rear"].Fail("expected 0-60 degrees, got " + json::Describe(doc["rear"].Get()));
    if (d.sway < 0 || d.sway > 30)
        return doc["sway"].Fail("expected 0-30 degrees, got " + json::Describe(doc["sway"].Get()));
    // Palette entries are looked up by the parts that name them, so an entry that no part uses is
    // not checked.
    Node palette = doc["colors"];
    if (!palette.ExpectObject() || !ReadBones(doc["bones"], d)) return false;
    Node parts = doc["parts"];
    if (!parts.Required() || !parts.ExpectArray()) return false;
    if (parts.Size() == 0) return parts.Fail("expected at least one part, got an array of 0");
    for (size_t i = 0; i < parts.Size(); ++i)
        if (!ReadPart(parts[i], palette, d)) return false;
    return true;
}

}  // namespace

bool ParseAnimalDescription(const std::string& text, const std::string& file, AnimalDescription& out,
                            std::string& error) {
    json::Value doc;
    if (!json::Parse(text, file, doc, error)) return false;
    json::Problems problems(file);
    // Read into a local, so that a failure halfway leaves the caller's description as it was.
    AnimalDescription d;
    if (!ReadDescription(json::Node(problems, doc), d)) {
        error = problems.First();
        return false;
    }
    out = std::move(d);
    return true;
}

// A failed read is reported in the same message form as a parse error, with the path as ShownPath
// gives it.
bool LoadAnimalDescription(const std::string& path, AnimalDescription& out, std::string& error) {
    std::string text, problem;
    if (!ReadWholeFile(path, kMaxContentFileBytes, text, problem)) {
        error = json::Message(ShownPath(path), "", problem);
        return false;
    }
    return ParseAnimalDescription(text, ShownPath(path), out, error);
}

// Several state names share a motion, and the match is exact. Any other name gives Idle, so posing
// has no failure case.
AnimalMotion MotionForState(const std::string& s) {
    if (s == "Walk") return AnimalMotion::Walk;
    if (s == "Run") return AnimalMotion::Run;
    if (s == "Idle2" || s == "IdleVariant" || s == "Graze") return AnimalMotion::IdleVariant;
    if (s == "Ready" || s == "Stance") return AnimalMotion::Stance;
    if (s == "Attack1" || s == "Attack" || s == "Lunge") return AnimalMotion::Lunge;
    if (s == "Attack2" || s == "Swipe") return AnimalMotion::Swipe;
    if (s == "Attack3" || s == "Pounce") return AnimalMotion::Pounce;
    if (s == "Death1" || s == "Death" || s == "DeathLeft") return AnimalMotion::FallLeft;
    if (s == "Death2" || s == "DeathRight") return AnimalMotion::FallRight;
    if (s == "Jump") return AnimalMotion::Jump;
    if (s == "Spin") return AnimalMotion::Spin;
    return AnimalMotion::Idle;
}

// Must agree with the switches in LoopAngles and OneShotAngles, since PoseBones chooses between
// them by this. A motion sent to the wrong one meets the default case and stands in its rest pose.
bool MotionLoops(AnimalMotion m) {
    return m == AnimalMotion::Idle || m == AnimalMotion::IdleVariant || m == AnimalMotion::Walk ||
           m == AnimalMotion::Run || m == AnimalMotion::Stance || m == AnimalMotion::Spin;
}

// Seconds for one cycle or one shot. Walking takes stride over speed, which keeps the steps in
// time with the ground covered: a stride of 1.2 at speed 1.5 takes 0.8 s. Below 30% of the normal
// speed the cycle gets no longer, so a standing animal with a walkSpeed of 1.5 still has a cycle
// of about 2.7 s.
float MotionDuration(const AnimalDescription& d, AnimalMotion m, float speed) {
    switch (m) {
        case AnimalMotion::Idle: return 3.0f;
        case AnimalMotion::IdleVariant: return 4.0f;
        case AnimalMotion::Stance: return 1.5f;
        case AnimalMotion::Walk: return d.stride / std::max(speed, d.walkSpeed * 0.3f);
        // A run cycle covers about twice the walk stride.
        case AnimalMotion::Run: return 2.0f * d.stride / std::max(speed, d.runSpeed * 0.3f);
        case AnimalMotion::Lunge: return 0.8f;
        case AnimalMotion::Swipe: return 0.9f;
        case AnimalMotion::Pounce: return 1.0f;
        case AnimalMotion::FallLeft:
        case AnimalMotion::FallRight: return 1.5f;
        case AnimalMotion::Jump: return 0.8f;
        case AnimalMotion::Spin: return 3.0f;
    }
    return 1.0f;
}

namespace {

// How one motion bends the bones at one moment; PoseBones turns it into matrices.
struct BoneAngles {
    // In model units. It moves the body and, through the bone chain, everything attached to it.
    vec3 bodyOffset{0};
    float legSwing[4] = {0, 0, 0, 0};  // FL FR BL BR, degrees, positive swings the foot forward
    // Positive pitch lowers the nose for neck, head and body, and lifts a tail that points
    // backwards.
    float neckPitch = 0, headPitch = 0, bodyPitch = 0, tailYaw = 0, tailPitch = 0, earPitch = 0;
    float bodyYaw = 0, neckYaw = 0;
    float earFlap = 0;  // degrees both ears swing out from the head (an elephant fanning its ears)
    float jaw = 0;      // degrees the lower jaw drops
    float trunkPitch = 0, trunkYaw = 0, trunkCurl = 0;  // positive pitch swings the trunk back under the head
    // Moves the whole animal, for turns about a point on the ground instead of a joint.
    mat4 root{1};
};

// Loops: t is the phase 0-1 of the cycle.
void LoopAngles(const AnimalDescription& d, AnimalMotion motion, float t, float speed, BoneAngles& a) {
    // The waves below use whole multiples of `w`, so phase 1 joins phase 0 without a jump. A new
    // wave must do the same.
    float w = 2 * kPi * t;
    // Bobs and hops scale with this, so small and large animals move in proportion. The lower
    // limit keeps some movement when the body pivot is at or near the ground.
    float height = std::max(d.pivots[int(AnimalBone::Body)].y, 0.1f);
    switch (motion) {
        case AnimalMotion::Idle:
            a.bodyOffset.y = 0.01f * height * std::sin(w);
            a.headPitch = 3 * std::sin(w);
            a.tailYaw = 12 * std::sin(w);
            // Cutting off the negative half of the wave gives separate flicks with rests between
            // them, three a cycle here and two for the flap.
            a.earPitch = 6 * std::max(0.0f, std::sin(3 * w));
            a.earFlap = 18 * std::max(0.0f, std::sin(2 * w));
            a.trunkPitch = 6 * std::sin(w);
            a.trunkYaw = 10 * std::sin(w + 1);
            a.trunkCurl = 12 + 10 * std::sin(2 * w);
            break;
        case AnimalMotion::IdleVariant:
            // Lower the head to graze, nibble, and lift it again.
            a.neckPitch = 40 * Smooth(0.0f, 0.2f, t) * (1 - Smooth(0.8f, 1.0f, t));
            a.headPitch = 10 + 6 * std::sin(4 * w);
            a.tailYaw = 20 * std::sin(2 * w);
            // The two Smooth factors allow chewing only between t = 0.15 and 0.85, roughly while
            // the neck is down.
            a.jaw = 8 * std::max(0.0f, std::sin(8 * w)) * Smooth(0.15f, 0.25f, t) * (1 - Smooth(0.75f, 0.85f, t));
            // A trunk gathers from the ground and curls the tip in.
            a.trunkPitch = -15 * Smooth(0.0f, 0.2f, t) * (1 - Smooth(0.8f, 1.0f, t));
            a.trunkCurl = 10 + 30 * std::max(0.0f, std::sin(4 * w));
            a.earFlap = 10 * std::max(0.0f, std::sin(3 * w));
            break;
        case AnimalMotion::Stance:
            // Crouched between strikes: weight forward, head up at the foe, ears back, tail lashing.
            a.bodyOffset.y = -0.07f * height + 0.012f * height * std::sin(2 * w);
            a.bodyPitch = 5;
            a.neckPitch = 8;
            a.headPitch = -6 + 3 * std::sin(w);
            a.legSwing[0] = a.legSwing[1] = 8;
            a.legSwing[2] = a.legSwing[3] = -6;
            a.tailYaw = 28 * std::sin(2 * w);
            a.tailPitch = -10;
            a.earPitch = -20;
            a.jaw = 10;
            a.earFlap = 30;  // ears spread wide to look bigger
            a.trunkPitch = -50;
            a.trunkCurl = 25;
            break;
        case AnimalMotion::Walk: {
            // 1 at the normal walking speed, for swings of 24 degrees. The limits keep the swing
            // between 7.2 and 33.6 degrees at any speed.
            float k = std::clamp(speed / std::max(d.walkSpeed, 0.01f), 0.3f, 1.4f);
            float amp = 24 * k;
            // Diagonal pairs: front left moves with back right, and the other two half a cycle
            // later.
            a.legSwing[0] = amp * std::sin(w);
            a.legSwing[3] = amp * std::sin(w);
            a.legSwing[1] = amp * std::sin(w + kPi);
            a.legSwing[2] = amp * std::sin(w + kPi);
            // Highest when the legs pass the vertical (sin w = 0) and lowest at full swing, so the
            // body rises twice a cycle.
            a.bodyOffset.y = 0.025f * height * k * std::abs(std::cos(w));
            a.headPitch = 4 * std::sin(2 * w);
            // The tail hangs on the body and inherits its yaw, so it has to take back more than
            // the sway to go the other way: 1.6 against 1 leaves 0.6 of the sway in the opposite
            // direction. The neck gives back 0.6 in the same manner, which leaves the head only
            // 0.4.
            a.tailYaw = 10 * std::sin(w) - 1.6f * d.sway * std::sin(w);
            // A sprawling walker snakes: the body swings one way as the tail swings the other.
            a.bodyYaw = d.sway * std::sin(w);
            a.neckYaw = -0.6f * d.sway * std::sin(w);
            a.trunkPitch = 8 * std::sin(w);
            a.trunkCurl = 8 + 6 * std::sin(w + 0.8f);
            a.earFlap = 6 * std::sin(w);
            break;
        }
        case AnimalMotion::Run: {
            float k = std::clamp(speed / std::max(d.runSpeed, 0.01f), 0.4f, 1.3f);
            if (d.gallops) {
                float amp = 42 * k;
                // Bounding gallop: the front pair together, the back pair half a cycle later.
                a.legSwing[0] = amp * std::sin(w);
                // The 0.3 radians, about a twentieth of a cycle, put the right foot slightly ahead
                // of the left, so a pair does not move as one block.
                a.legSwing[1] = amp * std::sin(w + 0.3f);
                a.legSwing[2] = amp * std::sin(w + kPi);
                a.legSwing[3] = amp * std::sin(w + kPi + 0.3f);
                a.bodyPitch = 7 * k * std::sin(w + kPi * 0.5f);
                a.bodyOffset.y = 0.07f * height * k * std::max(0.0f, std::sin(2 * w));
            } else {
                // A fast trot: diagonal pairs as in the walk, longer swings, a slight bob.
                float amp = 34 * k;
                a.legSwing[0] = a.legSwing[3] = amp * std::sin(w);
                a.legSwing[1] = a.legSwing[2] = amp * std::sin(w + kPi);
                a.bodyOffset.y = 0.03f * height * k * std::abs(std::cos(w));
            }
            a.neckPitch = -8 * std::sin(w);
            a.tailPitch = -25;
            a.tailYaw = 8 * std::sin(2 * w) - 1.2f * d.sway * std::sin(w);
            a.bodyYaw = 0.7f * d.sway * std::sin(w);
            a.jaw = 6;
            a.trunkPitch = -25 + 10 * std::sin(w);
            a.trunkCurl = 20;
            a.earFlap = 12 + 8 * std::sin(2 * w);
            break;
        }
        case AnimalMotion::Spin:
            // One turn a cycle, rising and sinking a tenth of the body's height twice.
            a.root = glm::translate(mat4(1), vec3(0, 0.1f * height * std::sin(2 * w), 0)) * Rot(0, 360 * t, 0);
            break;
        default: break;
    }
}

// One-shots: t runs 0-1 over the motion and holds at 1.
void OneShotAngles(const AnimalDescription& d, AnimalMotion motion, float t, BoneAngles& a) {
    float height = std::max(d.pivots[int(AnimalBone::Body)].y, 0.1f);
    switch (motion) {
        case AnimalMotion::Lunge: {
            // Nearly everything here scales with `c`, which is 0 at both ends, so the lunge starts
            // from the rest pose and returns to it.
            float c = Bump(t, 0.35f);
            a.bodyOffset.z = 0.3f * d.Length() * c;
            a.bodyOffset.y = -0.06f * height * c;
            a.bodyPitch = 8 * c;
            a.neckPitch = -15 * c;
            a.headPitch = 20 * c;
            a.legSwing[0] = a.legSwing[1] = 35 * c;
            a.legSwing[2] = a.legSwing[3] = -25 * c;
            a.tailPitch = -30 * c;
            // Jaws wide on the way in, snapped shut at the strike.
            a.jaw = 32 * Smooth(0.0f, 0.28f, t) * (1 - Smooth(0.3f, 0.38f, t));
            a.trunkPitch = -110 * c;  // trunk up, tusks forward
            a.trunkCurl = 40 * c;
            a.earFlap = 35 * c;
            break;
        }
        case AnimalMotion::Swipe: {
            float c = Bump(t, 0.4f);
            // Rear up on the hind legs and strike down with one front paw.
            a.root = AboutPivot(vec3(0, 0, d.pivots[int(AnimalBone::LegBL)].z), Rot(-d.rear * c, 0, 0));
            // The head sweeps across: the whole strike for a beast that cannot rear.
            a.neckYaw = 35 * c * (1 - 2 * Smooth(0.25f, 0.55f, t));
            a.jaw = 25 * c;
            a.trunkPitch = -80 * c;
            // The last factor runs from 1 to -1 and crosses 0 at t = 0.4, where `c` peaks, so neck
            // and trunk pass the middle at the height of the strike.
            a.trunkYaw = 30 * c * (1 - 2 * Smooth(0.25f, 0.55f, t));
            a.earFlap = 30 * c;
            // The paw comes down in one step: at t = 0.55 `c` is about 0.84, and the swing drops
            // from about 68 to 41 degrees.
            a.legSwing[0] = 80 * c * (t < 0.55f ? 1.0f : 0.6f);
            a.legSwing[1] = 25 * c;
            a.legSwing[2] = a.legSwing[3] = -28 * c;  // keep the hind feet under the hips
            a.headPitch = 15 * c;
            a.earPitch = -25 * c;
            a.tailPitch = -20 * c;
            break;
        }
        case AnimalMotion::Pounce: {
            // Crouch, spring forward through the air, bite at the top, land.
            float crouch = Smooth(0.0f, 0.25f, t) * (1 - Smooth(0.25f, 0.4f, t));
            // Each phase is a rise multiplied by a fall, and they overlap: the crouch peaks at
            // 0.25, the leap at 0.48 and the bite at 0.5, while the reach holds from 0.45 to 0.6.
            // All are 0 at t = 1, so the animal lands in its rest pose.
            float air = Smooth(0.3f, 0.48f, t) * (1 - Smooth(0.48f, 0.75f, t));
            float reach = Smooth(0.25f, 0.45f, t) * (1 - Smooth(0.6f, 1.0f, t));
            float bite = Smooth(0.4f, 0.5f, t) * (1 - Smooth(0.5f, 0.7f, t));
            a.bodyOffset.y = height * (-0.12f * crouch + 0.25f * air);
            a.bodyOffset.z = 0.35f * d.Length() * reach;
            a.bodyPitch = 6 * crouch - 12 * air;
            a.legSwing[0] = a.legSwing[1] = 50 * reach - 10 * crouch;
            a.legSwing[2] = a.legSwing[3] = 15 * crouch - 35 * air;
            a.neckPitch = -20 * air + 25 * bite;
            a.headPitch = 25 * bite;
            a.tailPitch = -35 * air;
            a.earPitch = -20 * (crouch + air);
            a.jaw = 30 * air * (1 - bite) + 5 * bite;
            a.trunkPitch = -80 * (air + bite);
            a.earFlap = 25 * (crouch + air);
            break;
        }
        case AnimalMotion::FallLeft:
        case AnimalMotion::FallRight: {
            // Done at t = 0.4 and 1 from then on, so the animal stays down when the time is held
            // at the end.
            float p = Smooth(0.0f, 0.4f, t);
            // The sign picks both the edge to roll over and the direction. Falling left with a
            // half width of 0.3, the point (-0.3, 1) on the flank ends at (-1.3, 0), flat on the
            // ground.
            float side = motion == AnimalMotion::FallLeft ? -1.0f : 1.0f;
            // Roll over the edge of the body onto the ground, then lie still.
            a.root = AboutPivot(vec3(side * d.HalfWidth(), 0, 0), Rot(0, 0, -side * 90 * p));
            a.legSwing[0] = a.legSwing[1] = 20 * p;
            a.legSwing[2] = a.legSwing[3] = -20 * p;
            a.neckPitch = -10 * p;
            a.headPitch = 15 * p;
            a.jaw = 14 * p;  // slack
            a.trunkPitch = -20 * p;
            a.trunkCurl = -10 * p;
            break;
        }
        case AnimalMotion::Jump: {
            // One arc from ground to ground. The pitch follows the cosine instead, from 10 degrees
            // nose up at take-off to 10 degrees nose down at landing.
            float c = std::sin(kPi * t);
            a.bodyOffset.y = 0.6f * height * c;
            a.bodyPitch = -10 * std::cos(kPi * t);
            a.legSwing[0] = a.legSwing[1] = -40 * c;  // tuck the front feet back
            a.legSwing[2] = a.legSwing[3] = 40 * c;   // and the hind feet forward
            a.tailPitch = -20 * c;
            break;
        }
        default: break;
    }
}

// The tail's turn about its pivot, lifted from `pitch` in steps of 10 degrees
// until its lowest end clears the ground wherever its parent (`parent`, the
// posed body) has put it: a long low tail (a crocodile's) or one behind a
// body rearing up would otherwise dip into the ground.
mat4 TailAboveGround(const AnimalDescription& d, const mat4& parent, float pitch, float yaw) {
    const vec3 pivot = d.pivots[int(AnimalBone::Tail)];
    const float floor = 0.02f * std::max(d.pivots[int(AnimalBone::Body)].y, 0.1f);
    // Tests the two ends of each tail part's own y axis, in model space with the parent's pose
    // included; the part's thickness is not counted. With no tail parts the result stays huge and
    // the tail is not lifted.
    auto lowest = [&](const mat4& turn) {
        float low = 1e9f;
        for (const AnimalPart& part : d.parts) {
            if (part.bone != AnimalBone::Tail) continue;
            mat4 m = parent * turn * glm::translate(mat4(1), part.position) *
                     Rot(part.rotation.x, part.rotation.y, part.rotation.z) * glm::scale(mat4(1), part.size);
            low = std::min({low, (m * vec4(0, 0.5f, 0, 1)).y, (m * vec4(0, -0.5f, 0, 1)).y});
        }
        return low;
    };
    mat4 turn = AboutPivot(pivot, Rot(pitch, yaw, 0));
    // Stops after 12 steps, 120 degrees in all, even if the tail is still too low, so the loop
    // ends for any description.
    for (int i = 0; i < 12 && lowest(turn) < floor; ++i) {
        pitch += 10;
        turn = AboutPivot(pivot, Rot(pitch, yaw, 0));
    }
    return turn;
}

}  // namespace

// Each matrix takes a point from its place in the rest model to its posed place. Pivots are in
// rest model coordinates as well, so an unbent bone has the identity and needs no offset from its
// parent.
std::array<mat4, kAnimalBoneCount> PoseBones(const AnimalDescription& d, const AnimalPose& pose) {
    AnimalMotion motion = MotionForState(pose.state);
    BoneAngles a;
    // Loops keep only the fraction of the time: 2.25 becomes 0.25, and -0.25 becomes 0.75.
    // One-shots stop at their last pose instead.
    if (MotionLoops(motion))
        LoopAngles(d, motion, pose.normalizedTime - std::floor(pose.normalizedTime), pose.speed, a);
    else
        OneShotAngles(d, motion, std::clamp(pose.normalizedTime, 0.0f, 1.0f), a);

    // Local rotations (about each bone's pivot) and offsets.
    std::array<mat4, kAnimalBoneCount> local;
    local.fill(mat4(1));
    auto pivot = [&](AnimalBone b) { return d.pivots[int(b)]; };
    local[int(AnimalBone::Root)] = a.root;
    // The offset stands to the left of the turn, so it moves the body along the model's axes
    // however far the body is pitched.
    local[int(AnimalBone::Body)] =
        glm::translate(mat4(1), a.bodyOffset) * AboutPivot(pivot(AnimalBone::Body), Rot(a.bodyPitch, a.bodyYaw, 0));
    local[int(AnimalBone::Neck)] = AboutPivot(pivot(AnimalBone::Neck), Rot(a.neckPitch, a.neckYaw, 0));
    local[int(AnimalBone::Head)] = AboutPivot(pivot(AnimalBone::Head), Rot(a.headPitch, 0, 0));
    local[int(AnimalBone::Tail)] = AboutPivot(pivot(AnimalBone::Tail), Rot(a.tailPitch, a.tailYaw, 0));
    const AnimalBone legs[4] = {AnimalBone::LegFL, AnimalBone::LegFR, AnimalBone::LegBL, AnimalBone::LegBR};
    // Negated because a positive pitch would swing the foot back, while a positive legSwing means
    // forward.
    for (int i = 0; i < 4; ++i) local[int(legs[i])] = AboutPivot(pivot(legs[i]), Rot(-a.legSwing[i], 0, 0));
    // Ears fan outwards: the left one turns its free edge left and back, the right one mirrors it.
    local[int(AnimalBone::EarL)] = AboutPivot(pivot(AnimalBone::EarL), Rot(a.earPitch, a.earFlap, 0));
    local[int(AnimalBone::EarR)] = AboutPivot(pivot(AnimalBone::EarR), Rot(a.earPitch, -a.earFlap, 0));
    local[int(AnimalBone::Jaw)] = AboutPivot(pivot(AnimalBone::Jaw), Rot(a.jaw, 0, 0));
    // The trunk hangs down, so turning it about x swings the tip forward or back.
    local[int(AnimalBone::Trunk)] = AboutPivot(pivot(AnimalBone::Trunk), Rot(a.trunkPitch, a.trunkYaw, 0));
    // Negated so that a positive curl brings the tip forward, on top of the turn it inherits from
    // the trunk.
    local[int(AnimalBone::TrunkTip)] = AboutPivot(pivot(AnimalBone::TrunkTip), Rot(-a.trunkCurl, 0, 0));

    // Parents come before children in bone order, so one pass suffices.
    std::array<mat4, kAnimalBoneCount> world;
    world[0] = local[0];
    for (int b = 1; b < kAnimalBoneCount; ++b) {
        // The tail's ground check needs the posed body, whose matrix is known only at this point
        // of the pass, so its local turn is worked out here and replaces the one set above.
        if (b == int(AnimalBone::Tail)) local[b] = TailAboveGround(d, world[int(kParent[b])], a.tailPitch, a.tailYaw);
        world[b] = world[int(kParent[b])] * local[b];
    }
    return world;
}

// out[i] belongs to d.parts[i]. A shape of unit size is scaled first, then turned, placed in the
// rest model and finally moved by its bone; scaling any later would skew turned parts. Passing the
// same vector each time reuses its storage.
void PosePartMatrices(const AnimalDescription& d, const std::array<mat4, kAnimalBoneCount>& bones,
                      std::vector<mat4>& out) {
    out.resize(d.parts.size());
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const AnimalPart& p = d.parts[i];
        mat4 m = glm::translate(mat4(1), p.position) * Rot(p.rotation.x, p.rotation.y, p.rotation.z);
        out[i] = bones[int(p.bone)] * glm::scale(m, p.size);
    }
}

}  // namespace wp
