#pragma once
// Placement of a scene object: local position, rotation and scale relative to
// its parent, and the world placement derived from them (cached, recomputed
// when something above it moves).

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

class SceneObject;
class TransformChanges;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject* Object() const { return owner_; }
    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Hangs this under `parent` (nullptr: a root). keepWorld keeps the world
    // placement (the local values change); otherwise the local values are kept.
    void SetParent(Transform* parent, bool keepWorld = true);
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    vec3 LocalPosition() const { return localPosition_; }
    quat LocalRotation() const { return localRotation_; }
    vec3 LocalScale() const { return localScale_; }
    vec3 LocalEulerAngles() const;
    void SetLocalPosition(vec3 p);
    void SetLocalRotation(quat r);
    void SetLocalScale(vec3 s);
    void SetLocalEulerAngles(vec3 degrees);

    vec3 Position() const;
    quat Rotation() const;
    vec3 EulerAngles() const;
    vec3 LossyScale() const;
    void SetPosition(vec3 p);
    void SetRotation(quat r);
    void SetEulerAngles(vec3 degrees);
    void SetPositionAndRotation(vec3 p, quat r);

    vec3 Forward() const { return Rotation() * kForward; }
    vec3 Right() const { return Rotation() * kRight; }
    vec3 Up() const { return Rotation() * kUp; }
    void LookAt(vec3 target, vec3 up = kUp);
    // Moves by `delta` in the object's own axes (selfSpace) or in world axes.
    void Translate(vec3 delta, bool selfSpace = true);
    void Rotate(vec3 eulerDegrees, bool selfSpace = true);

    const mat4& LocalToWorld() const;
    mat4 WorldToLocal() const;
    vec3 TransformPoint(vec3 p) const;
    vec3 InverseTransformPoint(vec3 p) const;
    vec3 TransformDirection(vec3 d) const { return Rotation() * d; }
    vec3 InverseTransformDirection(vec3 d) const { return glm::inverse(Rotation()) * d; }

    // Bumped whenever the world placement may have changed (also through a parent),
    // so followers such as physics bodies can skip unchanged objects.
    uint64_t ChangeStamp() const { return changeStamp_; }

private:
    friend class TransformChanges;
    void MarkDirty();
    void UpdateWorld() const;
    vec3 ParentSpacePoint(vec3 worldPoint) const;  // where a world point sits in the parent's space

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    vec3 localPosition_{0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1};

    // World placement composed from the parent's position, rotation and scale;
    // the matrix is made only when asked for.
    mutable bool dirty_ = true;
    mutable bool matrixDirty_ = true;
    mutable mat4 localToWorld_{1};
    mutable vec3 worldPosition_{0};
    mutable quat worldRotation_{1, 0, 0, 0};
    mutable vec3 worldScale_{1};
    uint64_t changeStamp_ = 1;
    // The follower's list this transform puts itself on when it changes (see TransformChanges).
    TransformChanges* changes_ = nullptr;
    uint32_t followers_ = 0;  // follows on that list
    uint32_t followTag_ = 0;  // the follower's own number for it
    bool listed_ = false;     // on it now
};

// A follower's list of the transforms that changed since it last looked (the
// physics mirror keeps one): a followed transform puts itself on the list once
// when its world placement may have changed, its own or through a parent, so
// the follower never walks what stood still. A transform follows one list.
class TransformChanges {
public:
    TransformChanges() = default;
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;
    ~TransformChanges();

    // Counted: as many Unfollow calls end it. The transform is listed at once.
    // `tag` is the follower's number for it (kept from the first follow), so
    // the follower finds its records without a search. False when it already
    // follows another list.
    bool Follow(Transform& t, uint32_t tag = 0);
    static uint32_t Tag(const Transform& t) { return t.followTag_; }
    bool Following(const Transform& t) const { return t.changes_ == this; }
    void Unfollow(Transform& t);
    // The transforms changed since the last Take, each once; the list starts afresh.
    void Take(std::vector<Transform*>& out);
    // Puts a taken transform back, for the next Take.
    void Keep(Transform& t);
    bool Empty() const { return changed_.empty(); }

private:
    friend class Transform;
    void Add(Transform& t);
    std::vector<Transform*> changed_;
    size_t following_ = 0;  // transforms that follow this list
};

}  // namespace wp
