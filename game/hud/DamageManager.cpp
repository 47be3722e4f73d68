#include "game/hud/DamageManager.h"

#include <algorithm>

#include "game/hud/DamageFollow.h"
#include "game/shared/ObjectPool.h"
#include "platform/core/Scene.h"

namespace game {

void DamageManager::Describe(wp::TypeBuilder<DamageManager>& t) {
    t.Field("numberPool", &DamageManager::numberPool).Field("number", &DamageManager::number);
    t.Field("canvas", &DamageManager::canvas);
    t.NoState();
}

void DamageManager::OnFirstFrame() { PreparePool(); }

void DamageManager::PreparePool() {
    if (!canvas) canvas = GetScene().Find("World Canvas");
    if (number && std::find(numberPool.begin(), numberPool.end(), number) == numberPool.end())
        numberPool.insert(numberPool.begin(), number);
}

wp::SceneObject* DamageManager::GetPooledNumber() {
    PreparePool();
    if (!number) return nullptr;
    return TakeFromPool(numberPool, *number, canvas);
}

void DamageManager::SendNumber(wp::SceneObject* t, const std::string& txt, float offset, wp::Color color) {
    wp::SceneObject* n = GetPooledNumber();
    if (!n) return;
    if (DamageFollow* f = n->GetComponent<DamageFollow>()) f->SetValues(t, txt, offset, color);
    n->SetActive(true);
}

}  // namespace game
