#include "game/hud/DamageManager.h"

#include <algorithm>
#include <cmath>

#include "game/hud/DamageFollow.h"
#include "game/shared/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIRect.h"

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
    if (DamageFollow* f = n->GetComponent<DamageFollow>())
        f->SetValues(t, txt, FreeHeight(t, offset, n), color);
    n->SetActive(true);
}

float DamageManager::FreeHeight(const wp::SceneObject* t, float offset, const wp::SceneObject* skip) const {
    // The heal follows the experience by half a second, over the same body,
    // while the first is still shown: one line of the number object apart.
    const wp::UIRect* rect = number ? number->GetComponent<wp::UIRect>() : nullptr;
    float line = rect ? rect->sizeDelta.y * number->transform.LocalScale().y : 0;
    if (line <= 0 || !t) return offset;
    std::vector<float> taken;
    for (const wp::SceneObject* m : numberPool) {
        if (!m || m == skip || !m->ActiveSelf()) continue;
        const DamageFollow* f = m->GetComponent<DamageFollow>();
        if (f && f->followObject == t) taken.push_back(f->offset.y);
    }
    std::sort(taken.begin(), taken.end());
    float height = offset;
    for (float y : taken)
        if (std::abs(y - height) < line) height = y + line;
    return height;
}

}  // namespace game
