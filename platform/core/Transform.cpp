#include "platform/core/Transform.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace wp {
namespace {
uint64_t NextStamp() {
    static uint64_t stamp = 1;
    return ++stamp;
}
}  // namespace

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    vec3 worldPos = Position();
    quat worldRot = Rotation();
    vec3 worldScale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            quat parentRot = parent_->Rotation();
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
            vec3 ps = parent_->LossyScale();
            localScale_ = worldScale / glm::max(glm::abs(ps), vec3(1e-12f)) * glm::sign(ps);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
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

vec3 Transform::LocalEulerAngles() const { return wp::EulerAngles(localRotation_); }
void Transform::SetLocalPosition(vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(quat r) {
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(vec3 s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(Euler(degrees)); }

vec3 Transform::Position() const {
    UpdateWorld();
    return worldPosition_;
}

quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

vec3 Transform::EulerAngles() const { return wp::EulerAngles(Rotation()); }

vec3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}

vec3 Transform::ParentSpacePoint(vec3 p) const {
    if (!parent_) return p;
    vec3 s = parent_->LossyScale();
    vec3 local = glm::inverse(parent_->Rotation()) * (p - parent_->Position());
    return vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

void Transform::SetPosition(vec3 p) {
    localPosition_ = ParentSpacePoint(p);
    MarkDirty();
}

void Transform::SetRotation(quat r) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
    MarkDirty();
}

void Transform::SetEulerAngles(vec3 degrees) { SetRotation(Euler(degrees)); }

void Transform::SetPositionAndRotation(vec3 p, quat r) {
    // One dirty pass for both: agents and bodies set them together every frame.
    localPosition_ = ParentSpacePoint(p);
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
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
    if (selfSpace) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

const mat4& Transform::LocalToWorld() const {
    UpdateWorld();
    if (matrixDirty_) {
        mat4 local = glm::translate(mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(mat4(1), localScale_);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        matrixDirty_ = false;
    }
    return localToWorld_;
}

mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

vec3 Transform::TransformPoint(vec3 p) const { return vec3(LocalToWorld() * vec4(p, 1)); }
vec3 Transform::InverseTransformPoint(vec3 p) const { return vec3(WorldToLocal() * vec4(p, 1)); }

void Transform::MarkDirty() {
    changeStamp_ = NextStamp();
    dirty_ = true;
    matrixDirty_ = true;
    if (changes_ && !listed_) changes_->Add(*this);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        // T + R (S p), without matrices. Exact unless an ancestor has uneven
        // scale under a rotation, where no position-rotation-scale is exact anyway.
        quat parentRot = parent_->Rotation();
        vec3 parentScale = parent_->LossyScale();
        worldPosition_ = parent_->Position() + parentRot * (parentScale * localPosition_);
        worldRotation_ = glm::normalize(parentRot * localRotation_);
        worldScale_ = parentScale * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

Transform::~Transform() {
    if (!changes_) return;
    if (listed_) std::erase(changes_->changed_, this);
    --changes_->following_;
}

// ---- the followers' lists ----

TransformChanges::~TransformChanges() {
    // A follower that goes before what it followed: they must not put themselves here any more.
    for (Transform* t : changed_) t->listed_ = false;
    if (following_ > 0) std::abort();  // a follower forgot an Unfollow: transforms would write into freed memory
}

void TransformChanges::Add(Transform& t) {
    t.listed_ = true;
    changed_.push_back(&t);
}

bool TransformChanges::Follow(Transform& t, uint32_t tag) {
    if (t.changes_ && t.changes_ != this) return false;
    if (!t.changes_) {
        t.changes_ = this;
        t.followTag_ = tag;
        ++following_;
    }
    ++t.followers_;
    if (!t.listed_) Add(t);
    return true;
}

void TransformChanges::Unfollow(Transform& t) {
    if (t.changes_ != this || t.followers_ == 0) return;
    if (--t.followers_ > 0) return;
    if (t.listed_) std::erase(changed_, &t);
    t.listed_ = false;
    t.changes_ = nullptr;
    --following_;
}

void TransformChanges::Take(std::vector<Transform*>& out) {
    out.swap(changed_);
    changed_.clear();
    for (Transform* t : out) t->listed_ = false;
}

void TransformChanges::Keep(Transform& t) {
    if (t.changes_ == this && !t.listed_) Add(t);
}

}  // namespace wp
