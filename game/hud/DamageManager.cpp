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
    // while the first is still shown; two creatures killed side by side send
    // theirs at once. Each stands a line of the number object above any text
    // it would cover.
    const wp::UIRect* rect = number ? number->GetComponent<wp::UIRect>() : nullptr;
    wp::vec3 scale = number ? number->transform.LocalScale() : wp::vec3(0);
    float line = rect ? rect->sizeDelta.y * scale.y : 0, width = rect ? rect->sizeDelta.x * scale.x : 0;
    if (line <= 0 || !t) return offset;
    const wp::vec3 at = t->transform.Position();
    std::vector<float> taken;  // heights of the texts in the way, over `t`'s position
    for (const wp::SceneObject* m : numberPool) {
        if (!m || m == skip || !m->ActiveSelf()) continue;
        const DamageFollow* f = m->GetComponent<DamageFollow>();
        if (!f || !f->followObject) continue;
        wp::vec3 d = f->followObject->transform.Position() - at;
        // Closer on the ground than a text is wide: the two would cover each other from most views.
        if (f->followObject == t || glm::length(wp::vec2(d.x, d.z)) < width) taken.push_back(d.y + f->offset.y);
    }
    std::sort(taken.begin(), taken.end());
    float height = offset;
    for (float y : taken)
        if (std::abs(y - height) < line) height = y + line;
    return height;
}

}  // namespace game
