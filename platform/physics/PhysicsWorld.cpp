#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/core/SlotPool.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace wp {
namespace {

btVector3 ToBt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(quat q) { return {q.x, q.y, q.z, q.w}; }
quat ToQuat(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// Bullet capsules stand along +Y; ours may lie along x or z.
btTransform AxisFrame(int direction) {
    btTransform t = btTransform::getIdentity();
    if (direction == 0) t.setRotation(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI));
    if (direction == 2) t.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI));
    return t;
}

// What a Bullet object stands for; its user pointer.
struct BodyRecord;
struct Tag {
    Collider* collider = nullptr;  // standalone collider (or the first member of a body)
    BodyRecord* body = nullptr;    // set for bodies
    RigidBody* owner = nullptr;    // the body it is or belongs to, to skip self contacts
    SceneObject* object = nullptr;
};

}  // namespace

struct ColliderRecord {
    Collider* collider = nullptr;
    int32_t sensingSlot = -1;
    bool trigger = false;
    bool dirty = true;
    bool followed = false;  // its transform is followed: only while it has its own Bullet object
    RigidBody* body = nullptr;  // member of this body
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone static collider
    std::vector<float> heights;                 // terrain: Bullet reads, never copies
    Tag tag;
    uint64_t stamp = 0;
    uint64_t terrainVersion = 0;
    vec3 dims{0};  // radius / half extents the shape was built with
};

namespace {
struct BodyRecord {
    RigidBody* rb = nullptr;
    bool dirty = true;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider*> members;  // compound child i is members[i]
    btCollisionShape* root = nullptr;  // the compound, or a kinematic body's one shape placed at its origin
    std::unique_ptr<btRigidBody> body;
    Tag tag;
};

// Layers from the matrix, and never a body against its own child colliders.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const Tag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const Tag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;
        if (a->owner && a->owner == b->owner) return false;
        return CollisionMatrix::Touch(a->object->Layer(), b->object->Layer());
    }
};

bool InMask(const btCollisionObject* o, LayerMask layers, const RigidBody* ignore) {
    auto* tag = static_cast<const Tag*>(o->getUserPointer());
    if (!tag) return false;
    if (ignore && tag->owner == ignore) return false;
    return (layers & Layers::Bit(tag->object->Layer())) != 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& a, const btVector3& b, LayerMask m) : ClosestRayResultCallback(a, b), layers(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return InMask(static_cast<btCollisionObject*>(proxy->m_clientObject), layers, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask layers;
    int part = -1;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& a, const btVector3& b, LayerMask m, const RigidBody* skip)
        : ClosestConvexResultCallback(a, b), layers(m), ignore(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return InMask(static_cast<btCollisionObject*>(proxy->m_clientObject), layers, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask layers;
    const RigidBody* ignore;
    int part = -1;
};

// The tree broadphase, with one change: objects in the static filter group
// (static colliders, terrain and kinematic bodies such as every creature) never
// pair among themselves, so moving one only refits its leaf, with a loose margin
// so a walking creature refits every few steps instead of every step. Stock
// Bullet would also search both trees for each moved creature, to find pairs
// the filter then throws away. Their pairs with the few other objects (dynamic
// bodies) are searched from those objects' side, every step, whether or not
// they moved, so a creature walking into a resting body still touches it.
struct QuietBroadphase : btDbvtBroadphase {
    // Half a second of walking: a leaf is refitted when its object leaves it.
    static constexpr btScalar kQuietMargin = 1.0f;

    std::vector<btDbvtProxy*> searchers;  // proxies outside the static group
    btNodeStack stack;

    static bool Quiet(const btBroadphaseProxy* p) {
        return (p->m_collisionFilterGroup & btBroadphaseProxy::StaticFilter) != 0;
    }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override {
        btBroadphaseProxy* p = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, user, group, mask, dispatcher);
        if (!Quiet(p)) searchers.push_back(static_cast<btDbvtProxy*>(p));
        return p;
    }

    void destroyProxy(btBroadphaseProxy* p, btDispatcher* dispatcher) override {
        std::erase(searchers, static_cast<btDbvtProxy*>(p));
        btDbvtBroadphase::destroyProxy(p, dispatcher);
    }

    void setAabb(btBroadphaseProxy* p, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        if (!Quiet(p)) {
            btDbvtBroadphase::setAabb(p, aabbMin, aabbMax, dispatcher);
            return;
        }
        auto* proxy = static_cast<btDbvtProxy*>(p);
        btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
        btDbvt& set = m_sets[proxy->stage == STAGECOUNT ? 1 : 0];
        if (set.update(proxy->leaf, volume, kQuietMargin)) m_needcleanup = true;
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
    }

    struct Collector : btDbvt::ICollide {
        btOverlappingPairCache* pairs = nullptr;
        btDbvtProxy* proxy = nullptr;
        void Process(const btDbvtNode* leaf) override {
            auto* other = static_cast<btDbvtProxy*>(leaf->data);
            if (other != proxy) pairs->addOverlappingPair(proxy, other);  // filtered, kept if known
        }
    };

    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        Collector collect;
        collect.pairs = m_paircache;
        for (btDbvtProxy* p : searchers) {
            collect.proxy = p;
            for (btDbvt& set : m_sets) set.collideTVNoStackAlloc(set.m_root, p->leaf->volume, stack, collect);
        }
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    }
};

// Kinematic bodies' velocities (what they push the player with) from their last
// move, as Bullet does, but a body that walked without turning needs no
// axis-angle work: most creatures, most steps.
//
// Bounds, too, are refreshed only for what can have moved: kinematic bodies
// placed for this step (`placed`) and the active objects that are not
// kinematic bodies (`others`, re-listed after objects were added or removed).
// A static collider takes its bounds once, at the first step after it was
// built (that widens them by Bullet's contact margin), and is settled from
// then on: a move places it and refreshes its bounds at once (see
// PlaceStandalone), so the steps never read the thousands of props again.
// Stock Bullet reads every active object's shape each step: all the creatures,
// moving or idle, and every prop.
struct StepWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    static constexpr int kSettled = 1;  // a static object's user index 2 once it took its first step's bounds

    std::vector<btCollisionObject*> placed;  // kinematic bodies moved by code since the last bounds update
    std::vector<btCollisionObject*> others;  // everything but kinematic bodies and settled static ones
    bool relist = true;                      // objects were added or removed since `others` was made

    static bool Settled(const btCollisionObject* o) {
        return o->isStaticObject() && o->getUserIndex2() == kSettled;
    }

    void updateAabbs() override {
        if (m_forceUpdateAllAabbs) {
            btDiscreteDynamicsWorld::updateAabbs();
            placed.clear();
            return;
        }
        if (relist) {
            others.clear();
            for (int i = 0; i < m_collisionObjects.size(); ++i) {
                btCollisionObject* o = m_collisionObjects[i];
                if (!o->isKinematicObject() && !Settled(o)) others.push_back(o);
            }
            relist = false;
        }
        bool settled = false;
        for (btCollisionObject* o : others) {
            if (!o->isActive()) continue;
            updateSingleAabb(o);
            if (o->isStaticObject()) {
                o->setUserIndex2(kSettled);
                settled = true;
            }
        }
        if (settled) std::erase_if(others, Settled);
        UpdatePlaced();
    }

    void UpdatePlaced() {
        for (btCollisionObject* o : placed)
            if (o->isActive()) updateSingleAabb(o);
        placed.clear();
    }

    void saveKinematicState(btScalar step) override {
        if (step == 0) return;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (!b->isKinematicObject() || b->getActivationState() == ISLAND_SLEEPING) continue;
            btTransform now = b->getWorldTransform();
            if (b->getMotionState()) b->getMotionState()->getWorldTransform(now);
            const btTransform& was = b->getInterpolationWorldTransform();
            if (!(now.getBasis() == was.getBasis())) {
                b->saveKinematicState(step);
                continue;
            }
            const btVector3 velocity = (now.getOrigin() - was.getOrigin()) / step, still(0, 0, 0);
            b->setWorldTransform(now);
            b->setLinearVelocity(velocity);
            b->setAngularVelocity(still);
            b->setInterpolationLinearVelocity(velocity);
            b->setInterpolationAngularVelocity(still);
            b->setInterpolationWorldTransform(now);
        }
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // A tree broadphase: sweep and prune was faster at 1000 creatures but grew
    // far worse than linearly when 5000 crowd together.
    QuietBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // by slot; nullptr: free
    SlotPool colliderSlots;
    std::vector<std::unique_ptr<BodyRecord>> bodies;  // by slot; nullptr: free
    SlotPool bodySlots;
    // By body slot, what each step checks of every body, packed: the
    // simulation's body, its transform's record and the stamp when physics
    // last wrote or read it. Placing the few that moved then reads this array
    // and the transforms' records, not the components, objects or records.
    struct Watch {
        btRigidBody* body = nullptr;  // nullptr: no simulated body
        uint64_t written = 0;
        uint32_t transform = 0;       // its slot (TransformSlots)
        bool dynamic = false;
    };
    std::vector<Watch> watch;
    // The same for colliders, by collider slot: what each step's check for
    // colliders switched to or from trigger reads besides the collider itself.
    struct ColliderWatch {
        Collider* collider = nullptr;
        bool trigger = false;
        bool standalone = false;  // has its own Bullet object (static collider, terrain)
    };
    std::vector<ColliderWatch> colliderWatch;
    void Mirror(const ColliderRecord& r) {
        colliderWatch[size_t(r.collider->slot_)] = ColliderWatch{r.collider, r.trigger, r.object != nullptr};
    }
    bool structureDirty = false;
    std::vector<int32_t> switched;  // collider slots whose isTrigger flipped since the last sync
    uint64_t syncedFrame = ~0ull, syncedSteps = ~0ull;

    // The transforms of colliders and bodies, and what follows each: a step
    // or a cast places only those on the changed list, never walks them all.
    // Each followed transform carries its entry's number as its tag.
    struct Followed {
        int32_t body = -1;                   // body slot on the object
        std::array<int32_t, 2> few{-1, -1};  // collider slots on the object: the first two in place,
        std::vector<int32_t> more;           // the rest (rare) here
        void Add(int32_t c) {
            for (int32_t& f : few)
                if (f < 0) {
                    f = c;
                    return;
                }
            more.push_back(c);
        }
        void Drop(int32_t c) {
            for (int32_t& f : few)
                if (f == c) f = -1;
            std::erase(more, c);
        }
        template <class Fn>
        void EachCollider(Fn&& fn) const {
            for (int32_t f : few)
                if (f >= 0) fn(f);
            for (int32_t m : more) fn(m);
        }
    };
    std::vector<Followed> followed;
    SlotPool followSlots;
    TransformChanges changes;
    std::vector<TransformChanges::Change> taken;
    bool deferred = false;  // a cast left changes of other layers on the list

    void Follow(Transform& t, int32_t collider, int32_t body) {
        uint32_t tag;
        if (changes.Following(t)) {
            tag = TransformChanges::Tag(t);
        } else {
            tag = followSlots.Acquire();
            if (tag == followed.size()) followed.emplace_back();
            followed[tag] = Followed{};
        }
        Followed& f = followed[tag];
        if (collider >= 0) f.Add(collider);
        if (body >= 0) f.body = body;
        changes.Follow(t, tag);
    }
    void Unfollow(Transform& t, int32_t collider, int32_t body) {
        if (!changes.Following(t)) return;
        const uint32_t tag = TransformChanges::Tag(t);
        Followed& f = followed[tag];
        if (collider >= 0) f.Drop(collider);
        if (body >= 0 && f.body == body) f.body = -1;
        changes.Unfollow(t);
        if (!changes.Following(t)) followSlots.Release(tag);
    }

    ColliderRecord* Record(const Collider& c) { return c.slot_ >= 0 ? colliders[c.slot_].get() : nullptr; }
    BodyRecord* Body(const RigidBody& b) { return b.slot_ >= 0 ? bodies[b.slot_].get() : nullptr; }

    // Only standalone colliders need their transform followed: a body's members
    // move with the body, a trigger is not in Bullet at all (trigger sensing
    // reads it), and either is placed afresh when it becomes standalone.
    void FollowStandalone(ColliderRecord& r) {
        if (!r.object || r.followed) return;
        Follow(r.collider->GetTransform(), r.collider->slot_, -1);
        r.followed = true;
    }
    void UnfollowStandalone(ColliderRecord& r) {
        if (!r.followed) return;
        Unfollow(r.collider->GetTransform(), r.collider->slot_, -1);
        r.followed = false;
    }

    void DropStandalone(ColliderRecord& r) {
        UnfollowStandalone(r);
        if (r.object) {
            world.removeCollisionObject(r.object.get());
            world.relist = true;
        }
        r.object.reset();
        r.shape.reset();
        r.heights.clear();
        Mirror(r);
    }

    void DropBody(BodyRecord& b) {
        if (b.body) {
            b.rb->velocity_ = ToVec(b.body->getLinearVelocity());
            b.rb->angularVelocity_ = ToVec(b.body->getAngularVelocity());
            world.removeRigidBody(b.body.get());
            world.relist = true;
            watch[size_t(b.rb->slot_)] = Watch{};
            std::erase(world.placed, b.body.get());
        }
        b.rb->body_ = nullptr;
        b.body.reset();
        b.compound.reset();
        b.shapes.clear();
        b.root = nullptr;
        b.members.clear();
    }

    // Marks the colliders of `object` for rebuilding (they change between body member and standalone).
    void DirtyCollidersOf(SceneObject& object) {
        for (auto& c : object.Components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_ >= 0) {
                colliders[col->slot_]->dirty = true;
                structureDirty = true;
            }
    }

    // The sizes a Bullet shape for `s` is built with, and its frame.
    static vec3 ShapeDims(const ColliderWorldShape& s, btTransform& frame) {
        frame = btTransform::getIdentity();
        switch (s.kind) {
            case ColliderShape::Sphere: return vec3(s.radius);
            case ColliderShape::Capsule: {
                int direction = 1;
                if (s.halfExtents.x > s.halfExtents.y && s.halfExtents.x >= s.halfExtents.z) direction = 0;
                if (s.halfExtents.z > s.halfExtents.y && s.halfExtents.z > s.halfExtents.x) direction = 2;
                frame = AxisFrame(direction);
                return vec3(s.radius, glm::length(s.segmentB - s.segmentA), 0);
            }
            case ColliderShape::Box: return s.halfExtents;
            case ColliderShape::Terrain: break;
        }
        return vec3(0);
    }

    // A Bullet shape for a collider, in its own frame (the centre at the origin).
    static std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const ColliderWorldShape& s, vec3& dims,
                                                       btTransform& frame) {
        frame = btTransform::getIdentity();
        switch (s.kind) {
            case ColliderShape::Sphere:
                dims = vec3(s.radius);
                return std::make_unique<btSphereShape>(std::max(s.radius, 0.001f));
            case ColliderShape::Capsule: {
                float inner = glm::length(s.segmentB - s.segmentA);
                dims = vec3(s.radius, inner, 0);
                int direction = 1;
                if (s.halfExtents.x > s.halfExtents.y && s.halfExtents.x >= s.halfExtents.z) direction = 0;
                if (s.halfExtents.z > s.halfExtents.y && s.halfExtents.z > s.halfExtents.x) direction = 2;
                frame = AxisFrame(direction);
                return std::make_unique<btCapsuleShape>(std::max(s.radius, 0.001f), inner);
            }
            case ColliderShape::Box:
                dims = s.halfExtents;
                return std::make_unique<btBoxShape>(ToBt(glm::max(s.halfExtents, vec3(0.001f))));
            case ColliderShape::Terrain:
                break;
        }
        (void)c;
        return nullptr;
    }

    void BuildTerrain(ColliderRecord& r) {
        auto& tc = static_cast<TerrainCollider&>(*r.collider);
        const Terrain* t = tc.GetTerrain();
        if (!t || t->resolution < 2) return;
        r.heights = t->heights;
        r.heights.resize(size_t(t->resolution) * t->resolution, 0.0f);
        float lo = t->MinHeight(), hi = t->MaxHeight();
        if (hi - lo < 0.001f) hi = lo + 0.001f;
        // Quad diagonals from (0,0) to (1,1), as Terrain::HeightAt reads them.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(t->resolution, t->resolution, r.heights.data(), lo,
                                                                 hi, 1, true);
        shape->setLocalScaling(btVector3(t->CellSizeX(), 1, t->CellSizeZ()));
        shape->buildAccelerator();
        r.terrainVersion = t->Version();
        r.shape = std::move(shape);
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        r.object->setUserPointer(&r.tag);
        PlaceTerrain(r);
        world.addCollisionObject(r.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        world.relist = true;
    }

    void PlaceTerrain(ColliderRecord& r) {
        auto& tc = static_cast<TerrainCollider&>(*r.collider);
        const Terrain* t = tc.GetTerrain();
        // Bullet centres the heightfield on its bounds.
        vec3 o = tc.GetTransform().Position();
        vec3 mid = o + vec3(t->sizeX * 0.5f, (t->MinHeight() + std::max(t->MaxHeight(), t->MinHeight() + 0.001f)) * 0.5f,
                            t->sizeZ * 0.5f);
        r.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(mid)));
        r.stamp = tc.GetTransform().ChangeStamp();
    }

    void BuildStandalone(ColliderRecord& r) {
        Collider& c = *r.collider;
        r.tag = Tag{&c, nullptr, c.AttachedRigidBody(), c.Object()};
        if (c.Shape() == ColliderShape::Terrain) {
            BuildTerrain(r);
            Mirror(r);
            FollowStandalone(r);
            return;
        }
        ColliderWorldShape s = c.WorldShape();
        btTransform frame;
        r.shape = MakeShape(c, s, r.dims, frame);
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        r.object->setUserPointer(&r.tag);
        r.object->setWorldTransform(btTransform(ToBt(s.rotation), ToBt(s.center)) * frame);
        r.stamp = c.GetTransform().ChangeStamp();
        world.addCollisionObject(r.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        world.relist = true;
        Mirror(r);
        FollowStandalone(r);
    }

    void PlaceStandalone(ColliderRecord& r, TriggerSensing& sensing) {
        Collider& c = *r.collider;
        if (c.Shape() == ColliderShape::Terrain) {
            const Terrain* t = static_cast<TerrainCollider&>(c).GetTerrain();
            if (t && t->Version() != r.terrainVersion) {
                DropStandalone(r);
                BuildStandalone(r);
            } else if (r.object) {
                PlaceTerrain(r);
                world.updateSingleAabb(r.object.get());
            }
            return;
        }
        // The shape trigger sensing keeps (read once per change, not twice).
        const ColliderWorldShape& s = sensing.Shape(uint32_t(r.sensingSlot));
        btTransform frame;
        vec3 dims = ShapeDims(s, frame);
        if (glm::any(glm::greaterThan(glm::abs(dims - r.dims), vec3(1e-5f)))) {
            r.shape = MakeShape(c, s, dims, frame);  // a new size: Bullet shapes are not resized
            r.object->setCollisionShape(r.shape.get());
            r.dims = dims;
        }
        r.object->setWorldTransform(btTransform(ToBt(s.rotation), ToBt(s.center)) * frame);
        world.updateSingleAabb(r.object.get());
        r.stamp = c.GetTransform().ChangeStamp();
    }

    void BuildBody(BodyRecord& b, vec3 gravity) {
        DropBody(b);
        RigidBody& rb = *b.rb;
        SceneObject& obj = *rb.Object();
        Transform& tr = obj.transform;
        quat inverse = glm::inverse(tr.Rotation());
        std::vector<btTransform> places;  // each member's place in the body
        for (auto& comp : obj.Components()) {
            auto* col = dynamic_cast<Collider*>(comp.get());
            if (!col || col->slot_ < 0 || col->isTrigger || col->Shape() == ColliderShape::Terrain) continue;
            ColliderRecord& r = *colliders[col->slot_];
            r.body = &rb;
            ColliderWorldShape s = col->WorldShape();
            btTransform frame;
            vec3 dims;
            b.shapes.push_back(MakeShape(*col, s, dims, frame));
            vec3 local = inverse * (s.center - tr.Position());
            places.push_back(btTransform(btQuaternion::getIdentity(), ToBt(local)) * frame);
            b.members.push_back(col);
        }
        b.tag = Tag{b.members.empty() ? nullptr : b.members.front(), &b, &rb, &obj};
        b.dirty = false;
        if (b.members.empty()) return;  // a body without solid colliders does not simulate

        bool kinematic = rb.isKinematic || rb.mass <= 0;
        // A kinematic body of one shape at its origin (every creature's capsule)
        // goes without a compound: its bounds and contacts cost less, and it
        // spares the compound's own tree. Dynamic bodies keep it, for the
        // compound's inertia.
        if (kinematic && b.members.size() == 1 && places.front() == btTransform::getIdentity()) {
            b.root = b.shapes.front().get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(true, int(b.shapes.size()));
            for (size_t i = 0; i < b.shapes.size(); ++i) b.compound->addChildShape(places[i], b.shapes[i].get());
            b.root = b.compound.get();
        }
        btScalar mass = kinematic ? 0 : rb.mass;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) b.compound->calculateLocalInertia(mass, inertia);
        btTransform start(ToBt(tr.Rotation()), ToBt(tr.Position()));
        // No motion state: a kinematic body's own transform is where code placed
        // it, and the step reads its velocity from there (StepWorld).
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.root, inertia);
        info.m_startWorldTransform = start;
        info.m_friction = rb.friction;
        info.m_restitution = 0;
        info.m_linearDamping = std::clamp(rb.linearDamping, 0.0f, 1.0f);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        if (kinematic) {
            b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            b.body->setLinearVelocity(ToBt(rb.velocity_));
            b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
            if (rb.freezeRotation) b.body->setAngularFactor(0);
        }
        world.addRigidBody(b.body.get());
        world.relist = true;
        // After addRigidBody, which sets the world's gravity on it.
        if (!kinematic) {
            if (rb.useGravity) {
                b.body->setGravity(ToBt(gravity));
            } else {
                b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                b.body->setGravity(btVector3(0, 0, 0));
            }
        }
        rb.body_ = b.body.get();
        watch[size_t(rb.slot_)] = Watch{b.body.get(), tr.ChangeStamp(), tr.Slot(), !kinematic};
    }

    // Places the body in `slot` where its transform is, if that moved since physics last looked.
    void PlaceBody(int32_t slot, bool inStep) {
        Watch& w = watch[size_t(slot)];
        if (!w.body) return;
        const TransformRecord& tr = Transform::PlacementAt(w.transform);
        if (tr.stamp == w.written) return;
        btRigidBody& body = *w.body;
        const btTransform pose(ToBt(tr.worldRotation), ToBt(tr.worldPosition));
        body.setWorldTransform(pose);  // a kinematic body: the step takes its velocity from the move
        if (w.dynamic) {
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
        }
        w.written = tr.stamp;
        if (!inStep) world.updateSingleAabb(&body);
        else if (!w.dynamic) world.placed.push_back(&body);  // the step's bounds update
        // (dynamic bodies are among the step's `others`)
    }

    Collider* HitCollider(const btCollisionObject* o, int part) {
        auto* tag = static_cast<const Tag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->body && part >= 0 && size_t(part) < tag->body->members.size()) return tag->body->members[part];
        return tag->collider;
    }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(ToBt(gravity_));
    // Static colliders get their bounds refreshed only when they move (see Sync).
    impl_->world.setForceUpdateAllAabbs(false);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies)
        if (b && b->rb) {
            impl_->DropBody(*b);
            impl_->Unfollow(b->rb->Object()->transform, -1, b->rb->slot_);
            b->rb->slot_ = -1;
        }
    for (auto& r : impl_->colliders)
        if (r && r->collider) {
            impl_->DropStandalone(*r);
            r->collider->slot_ = -1;
        }
    for (CharacterMovement* m : movers_) m->world_ = nullptr;
}


size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliderSlots.Live();
}

void PhysicsWorld::SetGravity(vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b && b->rb && b->body && b->rb->useGravity && !b->body->isKinematicObject()) b->body->setGravity(ToBt(g));
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.slot_ >= 0) return;
    const int32_t slot = int32_t(impl_->colliderSlots.Acquire());
    if (size_t(slot) == impl_->colliders.size()) {
        impl_->colliders.emplace_back();
        impl_->colliderWatch.emplace_back();
    }
    impl_->colliders[slot] = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *impl_->colliders[slot];
    r.collider = &c;
    r.trigger = c.isTrigger;
    c.slot_ = slot;
    impl_->Mirror(r);
    if (c.Shape() != ColliderShape::Terrain) r.sensingSlot = int32_t(sensing_.Add(c));
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRecord* r = impl_->Record(c);
    if (!r) return;
    if (r->sensingSlot >= 0) sensing_.Remove(uint32_t(r->sensingSlot));
    impl_->DropStandalone(*r);
    if (r->body) {
        if (BodyRecord* b = impl_->Body(*r->body)) {
            // Rebuild the body without it; until then it must not collide.
            impl_->DropBody(*b);
            b->dirty = true;
            impl_->structureDirty = true;
        }
    }
    impl_->colliderSlots.Release(uint32_t(c.slot_));
    impl_->colliders[c.slot_].reset();
    impl_->colliderWatch[size_t(c.slot_)] = Impl::ColliderWatch{};
    c.slot_ = -1;
}

void PhysicsWorld::TriggerSwitched(Collider& c) {
    if (c.slot_ >= 0) impl_->switched.push_back(c.slot_);
}

void PhysicsWorld::AddBody(RigidBody& rb) {
    if (rb.slot_ >= 0) return;
    const int32_t slot = int32_t(impl_->bodySlots.Acquire());
    if (size_t(slot) == impl_->bodies.size()) {
        impl_->bodies.emplace_back();
        impl_->watch.emplace_back();
    }
    impl_->bodies[slot] = std::make_unique<BodyRecord>();
    impl_->bodies[slot]->rb = &rb;
    rb.slot_ = slot;
    impl_->Follow(rb.Object()->transform, -1, slot);
    impl_->DirtyCollidersOf(*rb.Object());
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& rb) {
    BodyRecord* b = impl_->Body(rb);
    if (!b) return;
    impl_->DropBody(*b);
    // Its colliders are on its own object (not on all the world's colliders: teardown would be quadratic).
    for (auto& comp : rb.Object()->Components())
        if (auto* col = dynamic_cast<Collider*>(comp.get()))
            if (ColliderRecord* r = impl_->Record(*col); r && r->body == &rb) r->body = nullptr;
    impl_->DirtyCollidersOf(*rb.Object());
    impl_->Unfollow(rb.Object()->transform, -1, rb.slot_);
    impl_->bodySlots.Release(uint32_t(rb.slot_));
    impl_->bodies[rb.slot_].reset();
    rb.slot_ = -1;
}

void PhysicsWorld::AddMover(CharacterMovement& m) {
    if (std::find(movers_.begin(), movers_.end(), &m) == movers_.end()) movers_.push_back(&m);
}

void PhysicsWorld::RemoveMover(CharacterMovement& m) { std::erase(movers_, &m); }

// ---- keeping Bullet in line with the scene ----

void PhysicsWorld::Sync(bool transforms, bool inStep, LayerMask layers) {
    Impl& I = *impl_;
    // Colliders switched between trigger and solid while enabled (each marked
    // itself; one flipped twice since is back as it was).
    for (int32_t slot : I.switched) {
        Impl::ColliderWatch& w = I.colliderWatch[size_t(slot)];
        if (!w.collider || w.trigger == bool(w.collider->isTrigger)) continue;
        ColliderRecord& r = *I.colliders[size_t(slot)];
        r.trigger = w.trigger = w.collider->isTrigger;
        r.dirty = true;
        I.structureDirty = true;
    }
    I.switched.clear();
    if (I.structureDirty) {
        I.structureDirty = false;
        for (auto& r : I.colliders) {
            if (!r || !r->dirty) continue;
            r->dirty = false;
            I.DropStandalone(*r);
            if (r->body) {
                if (BodyRecord* b = I.Body(*r->body)) b->dirty = true;
                r->body = nullptr;
            }
            if (r->trigger) continue;
            RigidBody* own = r->collider->Object()->GetComponent<RigidBody>();
            if (own && own->slot_ >= 0 && r->collider->Shape() != ColliderShape::Terrain) {
                I.bodies[own->slot_]->dirty = true;
                r->body = own;
                continue;
            }
            I.BuildStandalone(*r);
        }
        for (auto& b : I.bodies)
            if (b && b->dirty) I.BuildBody(*b, gravity_);
    }
    if (!transforms) return;
    // What moved since the last look (built things carry their stamps, so they are skipped).
    I.changes.Take(I.taken);
    I.deferred = false;
    for (size_t i = 0; i < I.taken.size(); ++i) {
        Transform* t = I.taken[i].transform;
        if (layers != kAllLayers) {
            if (i + 8 < I.taken.size())  // the layer, in the object's second half
                __builtin_prefetch(reinterpret_cast<const char*>(I.taken[i + 8].transform->Object()) +
                                   sizeof(SceneObject) / 2);
            if (!(layers & Layers::Bit(t->Object()->Layer()))) {
                I.changes.Keep(*t);  // a cast that cannot hit it leaves it for later
                I.deferred = true;
                continue;
            }
        }
        // A copy: placing a terrain anew may follow and unfollow, which can move the entries.
        const Impl::Followed f = I.followed[I.taken[i].tag];
        f.EachCollider([&](int32_t slot) {
            if (!I.colliderWatch[size_t(slot)].standalone) return;  // a trigger or a body's member
            ColliderRecord& r = *I.colliders[size_t(slot)];
            if (r.object && t->ChangeStamp() != r.stamp) I.PlaceStandalone(r, sensing_);
        });
        if (f.body >= 0) I.PlaceBody(f.body, inStep);
    }
    I.syncedFrame = scene_.time.frameCount;
    I.syncedSteps = scene_.time.physicsSteps;
}

void PhysicsWorld::SyncTransforms() { Sync(true); }

// ---- the step ----

void PhysicsWorld::OnPhysicsStep(Scene&, float step) {
    Impl& I = *impl_;
    Sync(true, true);
    for (size_t i = 0; i < movers_.size(); ++i) movers_[i]->BeforeStep(step);
    I.world.stepSimulation(step, 0);
    I.world.UpdatePlaced();  // a zero step runs no bounds update
    for (size_t i = 0; i < I.watch.size(); ++i) {
        Impl::Watch& w = I.watch[i];
        if (!w.dynamic || !w.body->isActive()) continue;  // kinematic bodies, empty slots, sleepers
        const btTransform& t = w.body->getWorldTransform();
        Transform& tr = I.bodies[i]->rb->Object()->transform;
        tr.SetPositionAndRotation(ToVec(t.getOrigin()), ToQuat(t.getRotation()));
        w.written = tr.ChangeStamp();
    }
    for (size_t i = 0; i < movers_.size(); ++i) movers_[i]->AfterStep(step);
    sensing_.Update();
    DeliverEvents();
}

void PhysicsWorld::SendTriggerEnter(Component& receiver, Component& otherCollider) {
    receiver.OnTriggerEnter(otherCollider);
}
void PhysicsWorld::SendTriggerExit(Component& receiver, Component& otherCollider) {
    receiver.OnTriggerExit(otherCollider);
}

void PhysicsWorld::DeliverEvents() {
    delivering_.assign(sensing_.Events().begin(), sensing_.Events().end());
    auto send = [&](Collider& self, Collider& other, bool entered) {
        SceneObject* obj = self.Object();
        // By index: a handler may add components.
        for (size_t i = 0; i < obj->Components().size(); ++i) {
            Component* c = obj->Components()[i].get();
            if (!c->IsActiveAndEnabled()) continue;
            if (entered) SendTriggerEnter(*c, other);
            else SendTriggerExit(*c, other);
            if (!self.InWorld() || !other.InWorld()) return;
        }
    };
    for (const TriggerSensing::Event& e : delivering_) {
        if (!sensing_.Live(e.a, e.genA) || !sensing_.Live(e.b, e.genB)) continue;
        Collider* a = sensing_.Get(e.a).collider;
        Collider* b = sensing_.Get(e.b).collider;
        send(*a, *b, e.entered);
        if (!sensing_.Live(e.a, e.genA) || !sensing_.Live(e.b, e.genB)) continue;
        send(*b, *a, e.entered);
    }
}

// ---- casts ----

bool PhysicsWorld::SegmentCast(vec3 from, vec3 to, LayerMask layers, RaycastHit* hit) {
    Impl& I = *impl_;
    bool stale = I.syncedFrame != scene_.time.frameCount || I.syncedSteps != scene_.time.physicsSteps || I.deferred;
    if (I.structureDirty || stale) Sync(stale, false, layers);
    btVector3 a = ToBt(from), b = ToBt(to);
    RayCallback cb(a, b, layers);
    cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    I.world.rayTest(a, b, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->point = ToVec(cb.m_hitPointWorld);
        vec3 n = ToVec(cb.m_hitNormalWorld);
        hit->normal = glm::length2(n) > 0 ? glm::normalize(n) : vec3(0, 1, 0);
        hit->collider = I.HitCollider(cb.m_collisionObject, cb.part);
        hit->distance = glm::length(to - from) * cb.m_closestHitFraction;
    }
    return true;
}

bool PhysicsWorld::Raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask layers, RaycastHit* hit) {
    float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return false;
    return SegmentCast(origin, origin + direction / len * maxDistance, layers, hit);
}

bool PhysicsWorld::SphereCast(vec3 from, vec3 to, float radius, LayerMask layers, RaycastHit* hit,
                              const RigidBody* ignore) {
    Impl& I = *impl_;
    bool stale = I.syncedFrame != scene_.time.frameCount || I.syncedSteps != scene_.time.physicsSteps || I.deferred;
    if (I.structureDirty || stale) Sync(stale, false, layers);
    if (glm::length2(to - from) < 1e-12f) to = from + vec3(0, -1e-4f, 0);
    btSphereShape sphere(std::max(radius, 0.001f));
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), layers, ignore);
    cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    I.world.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->point = ToVec(cb.m_hitPointWorld);
        vec3 n = ToVec(cb.m_hitNormalWorld);
        hit->normal = glm::length2(n) > 0 ? glm::normalize(n) : vec3(0, 1, 0);
        hit->collider = I.HitCollider(cb.m_hitCollisionObject, cb.part);
        hit->distance = glm::length(to - from) * cb.m_closestHitFraction;
    }
    return true;
}

void PhysicsWorld::VisitState(FieldVisitor& v) const {
    vec3 g = gravity_;
    int overlaps = int(sensing_.PairCount());
    v.Value("gravity", g, AnyValue("m/s²"));
    v.Value("overlaps", overlaps, AnyValue("pairs"));
}

}  // namespace wp
