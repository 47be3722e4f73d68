#pragma once
// Placement of a scene object: local position, rotation and scale relative to
// its parent, and the world placement derived from them (cached, recomputed
// when something above it moves).
//
// The numbers themselves live apart from the objects, in blocks of records
// numbered by slot (TransformSlots below): the world placement, its stamp and
// the dirty flags in one cache line, the local values in the next, matrices in
// a block of their own. A frame that reads thousands of placements then walks
// a few megabytes of records, not the scattered objects with their names and
// component lists; passes that go by slot walk memory in order. A record never
// moves while its transform lives, so references into it stay good.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotPool.h"

namespace wp {

class SceneObject;
class TransformChanges;

// One transform's hot numbers: what a frame reads, then what code sets.
struct alignas(64) TransformRecord {
    vec3 worldPosition{0};
    quat worldRotation{1, 0, 0, 0};
    vec3 worldScale{1};
    uint64_t stamp = 1;                  // see Transform::ChangeStamp
    TransformRecord* parent = nullptr;   // the parent's record, nullptr for a root
    bool dirty = true;                   // world placement to be composed again
    bool matrixDirty = true;             // matrix to be made again
    vec3 localPosition{0};
    quat localRotation{1, 0, 0, 0};
    vec3 localScale{1};
};

// Every transform's record, by slot, process-wide (slots are handed out as
// transforms are made; a released slot is reused first). Blocks are never
// freed or moved.
class TransformSlots {
public:
    static constexpr uint32_t kBlockShift = 10;
    static constexpr uint32_t kBlock = 1u << kBlockShift;

    static TransformSlots& Get() {
        // Never destroyed: transforms of static objects may outlive any ordered teardown.
        static TransformSlots* slots = new TransformSlots;
        return *slots;
    }
    uint32_t Acquire();  // a fresh record (default values) and its matrix
    void Release(uint32_t slot);
    TransformRecord& Record(uint32_t slot) { return blocks_[slot >> kBlockShift]->records[slot & (kBlock - 1)]; }
    mat4& Matrix(uint32_t slot) { return blocks_[slot >> kBlockShift]->matrices[slot & (kBlock - 1)]; }
    size_t Live() const { return pool_.Live(); }
    size_t Size() const { return pool_.Size(); }

private:
    struct Block {
        TransformRecord records[kBlock];
        mat4 matrices[kBlock];
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    SlotPool pool_;
};

class Transform {
public:
    explicit Transform(SceneObject* owner);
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

    vec3 LocalPosition() const { return rec_->localPosition; }
    quat LocalRotation() const { return rec_->localRotation; }
    vec3 LocalScale() const { return rec_->localScale; }
    vec3 LocalEulerAngles() const;
    void SetLocalPosition(vec3 p);
    void SetLocalRotation(quat r);
    void SetLocalScale(vec3 s);
    void SetLocalEulerAngles(vec3 degrees);

    vec3 Position() const {
        UpdateWorld();
        return rec_->worldPosition;
    }
    quat Rotation() const {
        UpdateWorld();
        return rec_->worldRotation;
    }
    vec3 EulerAngles() const;
    vec3 LossyScale() const {
        UpdateWorld();
        return rec_->worldScale;
    }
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
    uint64_t ChangeStamp() const { return stamp_; }
    // Its record's number: passes over many transforms read by slot
    // (StampAt) instead of through the objects.
    uint32_t Slot() const { return slot_; }
    static uint64_t StampAt(uint32_t slot) { return TransformSlots::Get().Record(slot).stamp; }
    // The record in `slot` with its world placement up to date.
    static const TransformRecord& PlacementAt(uint32_t slot) {
        TransformRecord& r = TransformSlots::Get().Record(slot);
        if (r.dirty) Compose(r);
        return r;
    }

private:
    friend class TransformChanges;
    void MarkDirty();
    // World placement composed from the parent's position, rotation and
    // scale, when dirty; the matrix is made only when asked for.
    void UpdateWorld() const {
        if (rec_->dirty) Compose(*rec_);
    }
    static void Compose(TransformRecord& r);
    vec3 ParentSpacePoint(vec3 worldPoint) const;  // where a world point sits in the parent's space

    // What marking a move touches comes first, in one cache line. The stamp
    // again, beside the record's pointer: code that comes through the object
    // reads it without a second cache miss.
    uint64_t stamp_ = 1;
    TransformRecord* rec_;  // TransformSlots' record in slot_
    std::vector<Transform*> children_;
    // The follower's list this transform puts itself on when it changes (see TransformChanges).
    TransformChanges* changes_ = nullptr;
    bool listed_ = false;     // on it now
    uint32_t listedAt_ = 0;   // where, while listed
    uint32_t slot_;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    uint32_t followers_ = 0;  // follows on that list
    uint32_t followTag_ = 0;  // the follower's own number for it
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
    // Each comes with its tag, read while the transform was at hand, so a
    // follower finds its records without reading the transforms.
    struct Change {
        Transform* transform;
        uint32_t tag;
    };
    void Take(std::vector<Change>& out);
    // Puts a taken transform back, for the next Take.
    void Keep(Transform& t);
    bool Empty() const { return changed_.empty(); }

private:
    friend class Transform;
    void Add(Transform& t);
    void Drop(Transform& t);  // off the list, if on it
    std::vector<Change> changed_;  // entries of transforms dropped since are blanked
    size_t following_ = 0;  // transforms that follow this list
};

}  // namespace wp
