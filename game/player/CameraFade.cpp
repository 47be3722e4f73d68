/*
 * Finds the props that hide the followed animal from the camera and eases how much of each is
 * drawn. SightPoints picks points on the animal, PropsInTheWay::Find tests the lines from the eye
 * to them against the world's props, and the resulting list goes to CameraFade::Step as
 * `blocking`. Find narrows in stages: layer, a cached ball round the prop, then its real shapes.
 * Step must keep being called after a prop stops blocking, because it is also what brings the prop
 * back to whole.
 */
#include "game/player/CameraFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ShapeDistance.h"
#include "platform/view/AnimalModel.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/RenderWorld.h"

namespace game {

using wp::vec3;

namespace {

float MaxAbs(vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

float PointSegmentDistance(vec3 p, vec3 a, vec3 b) { return std::sqrt(wp::PointSegmentDistanceSq(p, a, b)); }

// The segment ab, in the box's own frame, passes through the box (slab test).
bool SegmentHitsBox(vec3 a, vec3 b, const wp::ColliderWorldShape& box) {
    // Undoing the box's rotation lets each axis be tested separately against plus or minus its
    // half extent.
    wp::quat inv = glm::inverse(box.rotation);
    vec3 la = inv * (a - box.center), lb = inv * (b - box.center), d = lb - la;
    // The part of the segment inside all slabs so far, as fractions of its length. With h = 1, la
    // = -3 and d = 4 on one axis, t0 = 0.5 and t1 = 1, so the segment is inside that slab from
    // halfway to its end.
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        float h = box.halfExtents[i];
        // Parallel to this pair of faces: dividing by d would blow up, and the segment can only
        // miss here if it starts outside the slab.
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(la[i]) > h) return false;
            continue;
        }
        float t0 = (-h - la[i]) / d[i], t1 = (h - la[i]) / d[i];
        // A segment running toward the negative side meets the far face first, so the two are put
        // in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// What a prop is made of, for these tests: its solid colliders, or a ball of
// its own size resting on its origin when it has none (a bush the animal
// walks through still hides it).
std::vector<wp::ColliderWorldShape> ShapesOf(const wp::SceneObject& o) {
    // The result is never empty, which Find relies on when it reads shapes[0].
    std::vector<wp::ColliderWorldShape> shapes;
    for (const wp::Collider* c : o.GetComponents<wp::Collider>()) {
        if (!c->Enabled() || c->isTrigger || c->Shape() == wp::ColliderShape::Terrain) continue;
        shapes.push_back(c->WorldShape());
    }
    if (shapes.empty()) {
        wp::ColliderWorldShape ball;
        vec3 scale = o.transform.LossyScale();
        // For a scale of (1, 2, 1) the radius is 1.4 and the centre sits 1 above the origin.
        // Absolute values keep a mirrored prop's size positive.
        ball.radius = 0.7f * MaxAbs(scale);
        ball.center = o.transform.Position() + wp::kUp * (0.5f * std::abs(scale.y));
        ball.boundsMin = ball.center - vec3(ball.radius);
        ball.boundsMax = ball.center + vec3(ball.radius);
        shapes.push_back(ball);
    }
    return shapes;
}

bool Crosses(const wp::ColliderWorldShape& s, vec3 a, vec3 b) {
    switch (s.kind) {
        case wp::ColliderShape::Sphere: return PointSegmentDistance(s.center, a, b) <= s.radius;
        case wp::ColliderShape::Capsule:
            return wp::SegmentSegmentDistanceSq(a, b, s.segmentA, s.segmentB) <= s.radius * s.radius;
        case wp::ColliderShape::Box: return SegmentHitsBox(a, b, s);
        case wp::ColliderShape::Terrain: return false;
    }
    return false;
}

// Goes negative when the point is inside a sphere or capsule, so an eye within one also passes the
// `near` test in InTheWay.
float DistanceTo(const wp::ColliderWorldShape& s, vec3 p) {
    switch (s.kind) {
        case wp::ColliderShape::Sphere: return glm::distance(p, s.center) - s.radius;
        case wp::ColliderShape::Capsule: return PointSegmentDistance(p, s.segmentA, s.segmentB) - s.radius;
        case wp::ColliderShape::Box: return std::sqrt(wp::PointBoxDistanceSq(p, s));
        case wp::ColliderShape::Terrain: return 1e30f;
    }
    return 1e30f;
}

bool InTheWay(const std::vector<wp::ColliderWorldShape>& shapes, const ViewLines& view) {
    for (const wp::ColliderWorldShape& s : shapes) {
        // Catches a prop beside the lens that no sight line crosses.
        if (DistanceTo(s, view.eye) <= view.near) return true;
        for (vec3 sight : view.sights)
            if (Crosses(s, view.eye, sight)) return true;
    }
    return false;
}

}  // namespace

// The focal point always comes first. An animal 1 high and 2 long at scale 1 adds its middle at
// 0.5 up, points 0.8 ahead of and behind that middle, and its back at 0.9 up.
std::vector<vec3> SightPoints(const wp::SceneObject& target, vec3 focal) {
    std::vector<vec3> points{focal};
    const wp::AnimalRenderer* animal = target.GetComponentInChildren<wp::AnimalRenderer>();
    if (animal && animal->Description()) {
        const wp::Transform& t = animal->GetTransform();
        float scale = animal->modelScale * t.LossyScale().y;
        float height = animal->Description()->Height() * scale, length = animal->Description()->Length() * scale;
        vec3 middle = t.Position() + wp::kUp * (0.5f * height);
        vec3 along = t.Forward() * (0.4f * length);
        points.insert(points.end(), {middle, middle + along, middle - along, t.Position() + wp::kUp * (0.9f * height)});
        return points;
    }
    // No drawn body: the solid colliders' bounds stand in for it.
    bool any = false;
    // Meaningful only once `any` is set: the first collider seeds both corners, otherwise the
    // world origin would be pulled into the bounds.
    vec3 lo{0}, hi{0};
    for (const wp::Collider* c : target.GetComponents<wp::Collider>()) {
        if (c->isTrigger || c->Shape() == wp::ColliderShape::Terrain) continue;
        wp::ColliderWorldShape s = c->WorldShape();
        lo = any ? glm::min(lo, s.boundsMin) : s.boundsMin;
        hi = any ? glm::max(hi, s.boundsMax) : s.boundsMax;
        any = true;
    }
    if (!any) {
        points.push_back(target.transform.Position());
        return points;
    }
    vec3 middle = (lo + hi) * 0.5f;
    // The second point is nine tenths of the way up: bounds from 0 to 2 give 1.8.
    points.insert(points.end(), {middle, vec3(middle.x, glm::mix(lo.y, hi.y, 0.9f), middle.z)});
    return points;
}

std::vector<wp::PropRenderer*> PropsInTheWay::Find(const wp::RenderWorld& world, const ViewLines& view) {
    const std::vector<wp::PropRenderer*>& props = world.Props();
    // reach_ is matched to props by index alone, so another world or a changed list makes every
    // entry worthless. The size check also keeps reach_[i] within bounds.
    if (world.Id() != worldId_ || world.PropVersion() != version_ || reach_.size() != props.size()) {
        worldId_ = world.Id();
        version_ = world.PropVersion();
        reach_.assign(props.size(), Reach{});
    }
    // Every line and the ball before the lens lie in this box: most props are far outside it.
    vec3 lo = view.eye - vec3(view.near), hi = view.eye + vec3(view.near);
    for (vec3 sight : view.sights) lo = glm::min(lo, sight), hi = glm::max(hi, sight);
    std::vector<wp::PropRenderer*> found;
    for (size_t i = 0; i < props.size(); ++i) {
        wp::PropRenderer* p = props[i];
        const wp::SceneObject& o = *p->Object();
        if (!(view.layers & wp::Layers::Bit(o.Layer()))) continue;
        // A cheap ball round the whole prop first; the shapes only for those it lets through.
        Reach& r = reach_[i];
        // A radius of 0 marks an entry not worked out yet. Computed radii are at least 1e-3, so
        // they are never mistaken for one.
        if (r.stamp != o.transform.ChangeStamp() || r.radius <= 0) {
            std::vector<wp::ColliderWorldShape> shapes = ShapesOf(o);
            vec3 lo = shapes[0].boundsMin, hi = shapes[0].boundsMax;
            for (const auto& s : shapes) lo = glm::min(lo, s.boundsMin), hi = glm::max(hi, s.boundsMax);
            // Half the diagonal of the joint bounds encloses every shape: bounds of 2 by 2 by 1
            // have a diagonal of 3 and give a radius of 1.5.
            r = {o.transform.ChangeStamp(), (lo + hi) * 0.5f, std::max(glm::distance(lo, hi) * 0.5f, 1e-3f)};
        }
        if (glm::any(glm::lessThan(r.centre + r.radius, lo)) || glm::any(glm::greaterThan(r.centre - r.radius, hi)))
            continue;
        // The same two tests as InTheWay, made against the enclosing ball. It may let through a
        // prop that is clear, but not drop one that blocks; the shapes then decide.
        bool near = glm::distance(view.eye, r.centre) - r.radius <= view.near;
        for (size_t k = 0; !near && k < view.sights.size(); ++k)
            near = PointSegmentDistance(r.centre, view.eye, view.sights[k]) <= r.radius;
        if (near && InTheWay(ShapesOf(o), view)) found.push_back(p);
    }
    return found;
}

void FadingProp::Describe(wp::FieldBuilder<FadingProp>& b) {
    b.Field("prop", &FadingProp::prop).Field("shown", &FadingProp::shown, wp::Between(0, 1, "share drawn"));
}

// A newly blocking prop joins the list whole, so its fade starts from 1. Props already listed keep
// their present share, which lets a fade turn round midway without a jump.
void CameraFade::Step(const std::vector<wp::PropRenderer*>& blocking, float level, float seconds, float dt) {
    for (wp::PropRenderer* p : blocking) {
        auto listed = std::find_if(fading_.begin(), fading_.end(), [p](const FadingProp& f) { return f.prop == p; });
        if (listed == fading_.end()) fading_.push_back({p, 1});
    }
    level = std::clamp(level, 0.0f, 1.0f);
    // With level 0.25, seconds 0.5 and dt 0.1 the step is 0.15, so a prop goes from 1 to 0.25 in
    // five such calls. Zero or negative seconds give a step of 1, which covers the whole range at
    // once.
    const float step = seconds > 0 ? (1 - level) / seconds * dt : 1;
    for (size_t i = 0; i < fading_.size();) {
        FadingProp& f = fading_[i];
        wp::PropRenderer* p = f.prop.Get();
        bool blocks = p && std::find(blocking.begin(), blocking.end(), p) != blocking.end();
        float goal = blocks ? level : 1;
        // Clamping at the goal from either side stops a large step from overshooting and swinging
        // back.
        f.shown = f.shown > goal ? std::max(goal, f.shown - step) : std::min(goal, f.shown + step);
        if (std::abs(f.shown - goal) < 1e-4f) f.shown = goal;  // rounding must not leave it a hair short for ever
        if (p) p->shown = f.shown;
        // The share of 1 has already been handed to the renderer above, so dropping the entry
        // leaves the prop whole. Erasing moves the next entry into slot i, hence i advances only
        // when nothing was erased.
        if (!p || (!blocks && f.shown >= 1)) fading_.erase(fading_.begin() + std::ptrdiff_t(i));
        else ++i;
    }
}

// Shares are restored before the list is emptied, since afterwards nothing here would know which
// props to bring back.
void CameraFade::Clear() {
    for (FadingProp& f : fading_)
        if (wp::PropRenderer* p = f.prop.Get()) p->shown = 1;
    fading_.clear();
}

}  // namespace game
