#pragma once
// EnemySpawner: an authoring tool that fills a scene with creatures before
// play (`wildpaw-author spawn`); nothing calls it while the game runs. Each
// run throws away the holder of the last run and scatters `count` ×
// `multipler` copies of every entry's template over a square of half side
// `poss`, hangs them under the holder, names them after the template without
// any "0", and sets each down on the ground and the navigation mesh. Each
// copy's creature comes up only once it stands there, so its home point is
// where it was placed.
//
// Habitats: a scene holds several spawners, one per region. A region's
// square is centred on the origin moved by `centre`, and a spawner with a
// `region` name keeps its creatures in "Enemies/<region>", so a run replaces
// only its own region's creatures and the scene keeps one "Enemies" holder.
// Without a region the holder is "Enemies" itself.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace wp {
class Scene;
}

namespace game {

class EnemySpawner : public wp::Component {
    WP_COMPONENT(EnemySpawner)

public:
    struct Animal {
        wp::SceneObject* templ = nullptr;  // the creature template ("template" in files)
        int count = 0;                     // before the factor
        static void Describe(wp::FieldBuilder<Animal>& b);
    };

    static void Describe(wp::TypeBuilder<EnemySpawner>& t);

    static constexpr const char* kHolderName = "Enemies";

    float poss = 640;       // half the side of the square, units
    float multipler = 1;    // applied to every count
    wp::SceneObject* holder = nullptr;  // made by the last run
    wp::LayerMaskField ground;          // "Ground", set on each run
    std::vector<Animal> animals;
    wp::vec2 centre{0, 0};  // added to the square's centre (x, z)
    std::string region;     // "": the creatures hang under "Enemies" itself

    void SpawnAnimals();
    // The same with the ground and navigation mesh of `world` (a tool keeps
    // the scene it saves dormant and asks a live copy where the ground is).
    void SpawnAnimals(wp::Scene& world);
    void SetGround(wp::SceneObject* g);

    // How many copies an entry makes: `count` × `multipler` truncated, none below 1.
    int CountOf(const Animal& a) const;

private:
    wp::SceneObject* MakeHolder();
    wp::Scene* world_ = nullptr;  // where SetGround looks during a run
};

}  // namespace game
