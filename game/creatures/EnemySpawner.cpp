/*
 * Replaces a region's creatures with freshly scattered copies. A run prepares the holder first,
 * then for each entry draws spots in the square, places every copy at height 0, parents and names
 * it, and lets SetGround move it onto the terrain. The world to probe reaches SetGround through
 * world_, which is set only while a run lasts; outside one, SetGround falls back to its own scene.
 */
#include "game/creatures/EnemySpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

void EnemySpawner::Animal::Describe(wp::FieldBuilder<Animal>& b) {
    b.Field("template", &Animal::templ).Field("count", &Animal::count, wp::Between(0, 100000, "creatures"));
}

void EnemySpawner::Describe(wp::TypeBuilder<EnemySpawner>& t) {
    t.Field("poss", &EnemySpawner::poss, wp::Between(0, 100000, "units"));
    t.Field("multipler", &EnemySpawner::multipler, wp::Between(0, 1000, "factor"));
    t.Field("holder", &EnemySpawner::holder).Field("ground", &EnemySpawner::ground);
    t.Field("animals", &EnemySpawner::animals);
    t.Field("centre", &EnemySpawner::centre, wp::Between(-100000, 100000, "units"));
    t.Field("region", &EnemySpawner::region);
    t.Op("SpawnAnimals", static_cast<void (EnemySpawner::*)()>(&EnemySpawner::SpawnAnimals));
    t.NoState();  // the ground world is only held during a run
}

int EnemySpawner::CountOf(const Animal& a) const {
    // The product is truncated, so 3 × 1.5 gives 4 and 3 × 0.3 gives 0; the cap of a million is
    // applied before the cast to int.
    double n = std::trunc(static_cast<double>(multipler) * a.count);
    return n < 1 ? 0 : static_cast<int>(std::min(n, 1e6));
}

void EnemySpawner::SpawnAnimals() { SpawnAnimals(GetScene()); }

// The holder at the root, inactive or in a scene kept dormant by a tool too.
static wp::SceneObject* FindHolder(wp::Scene& scene) {
    if (wp::SceneObject* o = scene.FindPath(std::string("/") + EnemySpawner::kHolderName)) return o;
    return scene.Find(EnemySpawner::kHolderName);
}

wp::SceneObject* EnemySpawner::MakeHolder() {
    wp::Scene& scene = GetScene();
    if (region.empty()) {
        // Without a region the whole holder goes, and with it any region groups hanging under it.
        if (wp::SceneObject* old = FindHolder(scene)) scene.DestroyImmediate(old);
        return scene.CreateObject(kHolderName);
    }
    wp::SceneObject* enemies = FindHolder(scene);
    if (!enemies) enemies = scene.CreateObject(kHolderName);
    for (wp::SceneObject* child : enemies->Children())
        if (child->Name() == region) {
            // The loop must end here, since the children being walked have just changed.
            scene.DestroyImmediate(child);
            break;
        }
    return scene.CreateObject(region, enemies);
}

void EnemySpawner::SpawnAnimals(wp::Scene& world) {
    wp::Scene& scene = GetScene();
    world_ = &world;
    ground = wp::Layers::Mask({"Ground"});
    holder = MakeHolder();
    wp::Random& random = scene.random;
    for (const Animal& a : animals) {
        int n = CountOf(a);
        if (!a.templ) continue;
        std::string name = a.templ->Name();
        std::erase(name, '0');
        for (int i = 0; i < n; ++i) {
            // The copy comes up once it stands where it lives: its home point is taken then.
            scene.BeginBatch();
            wp::SceneObject* g = scene.Instantiate(*a.templ);
            float x = random.Range(-poss, poss);
            float z = random.Range(-poss, poss);
            // With poss 640 and centre (100, -200), x falls in -540 to 740 and z in -840 to 440.
            g->transform.SetPosition({centre.x + x, 0, centre.y + z});
            g->SetParent(holder, true);
            g->SetName(name);
            SetGround(g);
            scene.EndBatch();
        }
    }
    world_ = nullptr;
}

void EnemySpawner::SetGround(wp::SceneObject* g) {
    wp::Scene& world = world_ ? *world_ : GetScene();
    wp::vec3 p = g->transform.Position();
    wp::RaycastHit hit;
    // The segment runs upward from 50 below to 100 above, so from height 0 only ground between -50
    // and 100 is met; otherwise the copy stays where it is.
    if (!world.GetSystem<wp::PhysicsWorld>().SegmentCast(p - wp::vec3(0, 50, 0), p + wp::vec3(0, 100, 0),
                                                          static_cast<wp::LayerMask>(ground), &hit))
        return;
    wp::NavWorld& nav = world.GetSystem<wp::NavWorld>();
    if (!nav.EnsureMesh()) return;
    wp::NavPoint on = nav.NearestPoint(hit.point, 100);
    if (on.found) g->transform.SetPosition(on.point);
}

}  // namespace game
