#pragma once
// RandomSpawner: a marker with no fields and no behaviour, kept so scenes
// that carry it load.

#include "platform/core/Component.h"

namespace game {

class RandomSpawner : public wp::Component {
    WP_COMPONENT(RandomSpawner)

public:
    static void Describe(wp::TypeBuilder<RandomSpawner>& t) { t.NoState(); }
};

}  // namespace game
