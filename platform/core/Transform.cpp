/*
 * Turns local placements into cached world placements and tells followers what moved. A setter
 * writes the local values in the record and calls MarkDirty, which stamps and flags the whole
 * subtree; the world values are computed when a reader needs them, by Compose or LocalToWorld,
 * which bring the parents up to date first. Parent links are kept twice, between Transform objects
 * and between records, and must change together. TransformChanges collects followed transforms as
 * MarkDirty reaches them, until Take hands them over.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace wp {
namespace {
// The first stamp given out is 2, so it never equals a record's initial 1, and no two marks share
// one.
uint64_t NextStamp() {
    static uint64_t stamp = 1;
    return ++stamp;
}
}  // namespace

// ---- the records ----

uint32_t TransformSlots::Acquire() {
    const uint32_t slot = pool_.Acquire();
    // Slot 1023 is the last of the first block; 1024 >> 10 is 1, which equals blocks_.size() then,
    // so a second block is added.
    if ((slot >> kBlockShift) == blocks_.size()) blocks_.push_back(std::make_unique<Block>());
    // A reused slot still holds the last owner's numbers.
    Record(slot) = TransformRecord{};
    Matrix(slot) = mat4(1);
    return slot;
}

void TransformSlots::Release(uint32_t slot) { pool_.Release(slot); }

Transform::Transform(SceneObject* owner) : owner_(owner) {
    TransformSlots& slots = TransformSlots::Get();
    slot_ = slots.Acquire();
    rec_ = &slots.Record(slot_);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before the links change, as afterwards a dirty record would be composed under the new
    // parent.
    vec3 worldPos = Position();
    quat worldRot = Rotation();
    vec3 worldScale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    rec_->parent = parent_ ? parent_->rec_ : nullptr;
    if (parent_) parent_->children_.push_back(this);
    TransformRecord& r = *rec_;
    if (keepWorld) {
        if (parent_) {
            quat parentRot = parent_->Rotation();
            r.localPosition = parent_->InverseTransformPoint(worldPos);
            r.localRotation = glm::normalize(glm::inverse(parentRot) * worldRot);
            vec3 ps = parent_->LossyScale();
            // The sign goes back on after dividing by the size: world scale 4 under -2 gives 4 / 2
            // * -1 = -2, and -2 * -2 is 4 again. A parent axis of zero gives 0 rather than a
            // division by zero.
            r.localScale = worldScale / glm::max(glm::abs(ps), vec3(1e-12f)) * glm::sign(ps);
        } else {
            r.localPosition = worldPos;
            r.localRotation = worldRot;
            r.localScale = worldScale;
        }
    }
    MarkDirty();
    if (owner_) owner_->OnParentChanged();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

vec3 Transform::LocalEulerAngles() const { return wp::EulerAngles(rec_->localRotation); }
void Transform::SetLocalPosition(vec3 p) {
    rec_->localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(quat r) {
    rec_->localRotation = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(vec3 s) {
    rec_->localScale = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(Euler(degrees)); }

vec3 Transform::EulerAngles() const { return wp::EulerAngles(Rotation()); }

vec3 Transform::ParentSpacePoint(vec3 p) const {
    if (!parent_) return p;
    vec3 s = parent_->LossyScale();
    // Undoes Compose in reverse order: position, then rotation, then scale. With an unrotated
    // parent at x = 10 and scale 2, world x = 14 becomes (14 - 10) / 2 = 2. An axis with zero
    // scale gives 0.
    vec3 local = glm::inverse(parent_->Rotation()) * (p - parent_->Position());
    return vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

void Transform::SetPosition(vec3 p) {
    rec_->localPosition = ParentSpacePoint(p);
    MarkDirty();
}

void Transform::SetRotation(quat r) {
    rec_->localRotation = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
    MarkDirty();
}

void Transform::SetEulerAngles(vec3 degrees) { SetRotation(Euler(degrees)); }

void Transform::SetPositionAndRotation(vec3 p, quat r) {
    // One dirty pass for both: agents and bodies set them together every frame.
    rec_->localPosition = ParentSpacePoint(p);
    rec_->localRotation = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
    MarkDirty();
}

void Transform::LookAt(vec3 target, vec3 up) {
    vec3 d = target - Position();
    if (glm::length2(d) > 1e-12f) SetRotation(LookRotation(d, up));
}

void Transform::Translate(vec3 delta, bool selfSpace) {
    SetPosition(Position() + (selfSpace ? Rotation() * delta : delta));
}

void Transform::Rotate(vec3 eulerDegrees, bool selfSpace) {
    quat q = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about world axes.
    if (selfSpace) SetLocalRotation(rec_->localRotation * q);
    else SetRotation(q * Rotation());
}

const mat4& Transform::LocalToWorld() const {
    UpdateWorld();
    mat4& m = TransformSlots::Get().Matrix(slot_);
    TransformRecord& r = *rec_;
    if (r.matrixDirty) {
        mat4 local = glm::translate(mat4(1), r.localPosition) * glm::mat4_cast(r.localRotation) *
                     glm::scale(mat4(1), r.localScale);
        // Full matrices keep the skew from uneven scale under a rotation, which Compose's separate
        // position, rotation and scale cannot hold.
        m = parent_ ? parent_->LocalToWorld() * local : local;
        r.matrixDirty = false;
    }
    return m;
}

mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

vec3 Transform::TransformPoint(vec3 p) const { return vec3(LocalToWorld() * vec4(p, 1)); }
vec3 Transform::InverseTransformPoint(vec3 p) const { return vec3(WorldToLocal() * vec4(p, 1)); }

void Transform::MarkDirty() {
    // The children live in their own objects: asked for first, so their misses overlap.
    for (Transform* c : children_) __builtin_prefetch(c);
    TransformRecord& r = *rec_;
    // Stamped even when already dirty, so a follower that compares stamps without reading the
    // placement still sees each move.
    r.stamp = stamp_ = NextStamp();
    r.dirty = true;
    r.matrixDirty = true;
    if (changes_ && !listed_) changes_->Add(*this);
    for (Transform* c : children_) c->MarkDirty();
}

// MarkDirty flags all descendants, so a clean record has clean ancestors and the early return is
// enough.
void Transform::Compose(TransformRecord& r) {
    if (!r.dirty) return;
    if (TransformRecord* p = r.parent) {
        // T + R (S p), without matrices. Exact unless an ancestor has uneven
        // scale under a rotation, where no position-rotation-scale is exact anyway.
        Compose(*p);
        r.worldPosition = p->worldPosition + p->worldRotation * (p->worldScale * r.localPosition);
        r.worldRotation = glm::normalize(p->worldRotation * r.localRotation);
        r.worldScale = p->worldScale * r.localScale;
    } else {
        r.worldPosition = r.localPosition;
        r.worldRotation = r.localRotation;
        r.worldScale = r.localScale;
    }
    r.dirty = false;
}

Transform::~Transform() {
    // Whoever outlives it must not reach its record, which goes to the next transform made.
    for (Transform* c : children_) {
        c->parent_ = nullptr;
        c->rec_->parent = nullptr;
    }
    if (parent_) std::erase(parent_->children_, this);
    TransformSlots::Get().Release(slot_);
    if (!changes_) return;
    changes_->Drop(*this);
    // following_ counts transforms, not Follow calls, so it goes down by one however large
    // followers_ is.
    --changes_->following_;
}

// ---- the followers' lists ----

TransformChanges::~TransformChanges() {
    // A follower that goes before what it followed: they must not put themselves here any more.
    for (const Change& c : changed_)
        if (c.transform) c.transform->listed_ = false;
    if (following_ > 0) std::abort();  // a follower forgot an Unfollow: transforms would write into freed memory
}

void TransformChanges::Add(Transform& t) {
    t.listed_ = true;
    // Stays a valid index because Drop blanks entries without shifting them.
    t.listedAt_ = uint32_t(changed_.size());
    changed_.push_back({&t, t.followTag_});
}

void TransformChanges::Drop(Transform& t) {
    // Blanked, not erased: a teardown that drops thousands stays linear.
    if (t.listed_) changed_[t.listedAt_].transform = nullptr;
    t.listed_ = false;
}

bool TransformChanges::Follow(Transform& t, uint32_t tag) {
    if (t.changes_ && t.changes_ != this) return false;
    if (!t.changes_) {
        t.changes_ = this;
        t.followTag_ = tag;
        ++following_;
    }
    // Two Follow calls make followers_ 2 while following_ rises by 1, so the first Unfollow only
    // counts down and the second detaches.
    ++t.followers_;
    if (!t.listed_) Add(t);
    return true;
}

void TransformChanges::Unfollow(Transform& t) {
    if (t.changes_ != this || t.followers_ == 0) return;
    if (--t.followers_ > 0) return;
    Drop(t);
    t.changes_ = nullptr;
    --following_;
}

void TransformChanges::Take(std::vector<Change>& out) {
    out.clear();
    for (const Change& c : changed_)
        if (c.transform) {
            // Unmarked as it is handed over, so a later move lists it again.
            c.transform->listed_ = false;
            out.push_back(c);
        }
    changed_.clear();
}

void TransformChanges::Keep(Transform& t) {
    // A transform that stopped following since the Take is ignored.
    if (t.changes_ == this && !t.listed_) Add(t);
}

}  // namespace wp
