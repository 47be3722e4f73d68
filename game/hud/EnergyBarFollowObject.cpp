/*
 * Pins a health bar over a followed object, keeps its size on screen within limits and lifts it
 * clear of nearer bars under the same parent. SetFirstValue or CompanionFirstValue binds the bar
 * and fills it at once; ChangeValue afterwards only moves the target, which OnLateFrame approaches
 * at burnSpeed. Anchor, lift and scale are worked out afresh each late frame, and nothing moves
 * while there is no followed object.
 */
#include "game/hud/EnergyBarFollowObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/shared/NumberText.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/view/Camera.h"

namespace game {

void EnergyBarFollowObject::Describe(wp::TypeBuilder<EnergyBarFollowObject>& t) {
    t.Field("followObject", &EnergyBarFollowObject::followObject);
    t.Field("offset", &EnergyBarFollowObject::offset, wp::Between(-10000, 10000, "units"));
    t.Field("worldCamera", &EnergyBarFollowObject::worldCamera);
    t.Field("cameraReference", &EnergyBarFollowObject::cameraReference);
    t.Field("slider", &EnergyBarFollowObject::slider).Field("nameText", &EnergyBarFollowObject::nameText);
    t.Field("levelText", &EnergyBarFollowObject::levelText);
    t.Field("healthText", &EnergyBarFollowObject::healthText);
    t.Field("value", &EnergyBarFollowObject::value, wp::Between(0, 1e9, "health points"));
    t.Field("currentValue", &EnergyBarFollowObject::currentValue, wp::Between(-1e9, 1e9, "health points"));
    t.Field("targetValue", &EnergyBarFollowObject::targetValue, wp::Between(-1e6, 1e6, "share of the bar"));
    t.Field("burnSpeed", &EnergyBarFollowObject::burnSpeed, wp::Between(0, 1e9, "fill per second"));
    t.Field("minScreenHeight", &EnergyBarFollowObject::minScreenHeight, wp::Between(0, 1, "share of the view's height"));
    t.Field("maxScreenHeight", &EnergyBarFollowObject::maxScreenHeight, wp::Between(0, 1, "share of the view's height"));
    t.Field("keepApart", &EnergyBarFollowObject::keepApart);
    t.Field("_baseScale", &EnergyBarFollowObject::_baseScale, wp::Between(0, 1e6, "times"));
    t.Op("SetHealthText", &EnergyBarFollowObject::SetHealthText);
    t.Op("CompanionName", &EnergyBarFollowObject::CompanionName);
    t.Op("CompanionLevel", &EnergyBarFollowObject::CompanionLevel);
    t.NoState();
}

// A zero _baseScale means the unscaled size is not recorded yet. OnLateFrame multiplies this base
// each frame; starting from the current scale instead would compound the factor.
void EnergyBarFollowObject::OnCreate() {
    if (!cameraReference) cameraReference = worldCamera.Find(GetScene());
    // A copy of a bar already resized carries the template's scale with it.
    if (_baseScale == wp::vec3(0)) _baseScale = GetTransform().LocalScale();
}

// Returns the factor on _baseScale that brings the bar's share of the view's height between the
// two limits. With limits 0.02 and 0.05, a bar 0.5 units high in a 50 unit view has a share of
// 0.01 and gets 2; in a 5 unit view its share is 0.1 and it gets 0.5.
float EnergyBarFollowObject::ScreenScale(wp::vec3 p) const {
    if (!cameraReference || maxScreenHeight <= 0) return 1;
    const wp::UIRect* rect = GetComponent<wp::UIRect>();
    float height = (rect ? rect->sizeDelta.y : 0) * _baseScale.y;
    if (height <= 0) return 1;
    float view = ViewHeight(p);
    if (view <= 1e-3f) return 1;  // at or behind the camera: not seen, leave it be
    float share = height / view;
    // std::clamp needs its low bound at or below the high one, so maxScreenHeight wins when the
    // two limits are crossed.
    return std::clamp(share, std::min(minScreenHeight, maxScreenHeight), maxScreenHeight) / share;
}

namespace {
// A bar's box on screen with its labels, in shares of the view's height about the view's centre.
struct ScreenBox {
    const EnergyBarFollowObject* bar;
    float depth;
    float x0, x1, y0, y1;
};

// Strict comparisons: boxes that merely touch do not overlap, so a lifted box may rest flush on
// another.
bool Overlap(const ScreenBox& a, const ScreenBox& b, float lift) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 + lift < b.y1 && b.y0 < a.y1 + lift;
}
}  // namespace

// World height the camera sees at the depth of `p`; the camera must be set. A perspective view of
// 60 degrees at depth 10 gives 2 * 10 * tan(30°), about 11.5. Behind a perspective camera the
// result is negative, which callers have to rule out before dividing by it.
float EnergyBarFollowObject::ViewHeight(wp::vec3 p) const {
    if (cameraReference->orthographic) return 2 * cameraReference->orthographicSize;
    const wp::Transform& cam = cameraReference->GetTransform();
    float depth = glm::dot(p - cam.Position(), cam.Forward());
    return 2 * depth * std::tan(glm::radians(cameraReference->fieldOfView) * 0.5f);
}

wp::vec3 EnergyBarFollowObject::Anchor() const { return followObject->transform.Position() + offset; }

// Lays out all the sibling bars but uses only this bar's own result. It starts from the anchors
// rather than the current positions, so last frame's lift does not feed into this one.
wp::vec3 EnergyBarFollowObject::Lift() const {
    if (!keepApart || !cameraReference || !Object()->Parent()) return wp::vec3(0);
    const wp::Transform& cam = cameraReference->GetTransform();
    std::vector<ScreenBox> boxes;
    for (wp::SceneObject* o : Object()->Parent()->Children()) {
        const auto* b = o->GetComponent<EnergyBarFollowObject>();
        // Depths and view shares compare only between bars that use the same camera, and Anchor
        // needs a followed object.
        if (!b || !b->followObject || !o->ActiveInHierarchy() || b->cameraReference != cameraReference) continue;
        wp::vec3 q = b->Anchor();
        float depth = glm::dot(q - cam.Position(), cam.Forward());
        if (depth <= 1e-3f) continue;
        float view = b->ViewHeight(q);
        // Includes ScreenScale so that the box matches the size the bar is drawn at.
        float unit = b->_baseScale.y * b->ScreenScale(q) / view;  // share of the view per canvas unit
        const wp::UIRect* rect = o->GetComponent<wp::UIRect>();
        wp::vec2 size = rect ? rect->sizeDelta : wp::vec2(0);
        // The name stands on top of the bar and the level to its left.
        const wp::UIRect* name = b->nameText ? b->nameText->Object()->GetComponent<wp::UIRect>() : nullptr;
        const wp::UIRect* level = b->levelText ? b->levelText->Object()->GetComponent<wp::UIRect>() : nullptr;
        float above = name ? name->anchoredPosition.y + name->sizeDelta.y : 0;
        // A label shifted left has a negative x and reaches farther: width 40 at x -10 reserves 50
        // units.
        float left = level ? level->sizeDelta.x - level->anchoredPosition.x : 0;
        float x = glm::dot(q - cam.Position(), cam.Right()) / view, y = glm::dot(q - cam.Position(), cam.Up()) / view;
        boxes.push_back({b, depth, x - (size.x / 2 + left) * unit, x + size.x / 2 * unit, y - size.y / 2 * unit,
                         y + (size.y / 2 + above) * unit});
    }
    // Nearest first keep their places; each farther one climbs over those it would cover.
    std::stable_sort(boxes.begin(), boxes.end(), [](const ScreenBox& a, const ScreenBox& b) { return a.depth < b.depth; });
    // Boxes before i are settled, their lifts already added. If one spans 0.10 to 0.15 and box i
    // spans 0.12 to 0.17, the lift becomes 0.15 - 0.12 = 0.03.
    for (size_t i = 0; i < boxes.size(); ++i) {
        float lift = 0;
        // Each pass clears at least one box for good, so i passes suffice (and rounding cannot loop).
        bool moved = true;
        for (size_t pass = 0; moved && pass <= i; ++pass) {
            moved = false;
            for (size_t j = 0; j < i; ++j)
                if (Overlap(boxes[i], boxes[j], lift)) {
                    // Only ever up: once above a box it cannot come back down onto it.
                    lift = std::max(lift, boxes[j].y1 - boxes[i].y0);
                    moved = true;
                }
        }
        boxes[i].y0 += lift;
        boxes[i].y1 += lift;
        // Turns the share back into world units at this bar's depth. Farther boxes cannot affect
        // this one, so the loop can end here.
        if (boxes[i].bar == this) return cam.Up() * (lift * ViewHeight(Anchor()));
    }
    return wp::vec3(0);
}

void EnergyBarFollowObject::OnLateFrame() {
    if (!followObject) return;
    wp::Transform& tr = GetTransform();
    wp::vec3 anchor = Anchor();
    wp::vec3 p = anchor + Lift();
    tr.SetPositionAndRotation(p, FacingCamera(cameraReference, tr.Rotation()));
    // Scaled for the anchor, not the lifted position, to agree with the size Lift assumed for the
    // box.
    tr.SetLocalScale(_baseScale * ScreenScale(anchor));
    if (slider)
        slider->fillAmount = wp::MoveTowards(slider->fillAmount, targetValue, burnSpeed * GetScene().time.frameTime);
}

// Sets the fill directly, so a newly bound bar does not slide from its previous share. `t` has to
// be nonzero: 30 of 120 gives a target of 0.25.
void EnergyBarFollowObject::SetUp(float c, float t, wp::SceneObject* fllw) {
    value = t;
    currentValue = c;
    followObject = fllw;
    targetValue = c / t;
    if (slider) slider->fillAmount = targetValue;
}

void EnergyBarFollowObject::SetFirstValue(float c, float t, float o, int lvl, wp::SceneObject* fllw) {
    SetUp(c, t, fllw);
    if (nameText && fllw) nameText->SetText(fllw->Name());
    if (levelText) levelText->SetText(FormatNumber(lvl));
    // Has to follow SetUp, which stores the two numbers it prints.
    SetHealthText();
    // Half a unit of clearance over the given height: 2 becomes 2.5.
    offset.y = o + 0.5f;
}

// Leaves the name and level texts untouched; CompanionName and CompanionLevel set those.
void EnergyBarFollowObject::CompanionFirstValue(float c, float t, float o, wp::SceneObject* fllw) {
    SetUp(c, t, fllw);
    SetHealthText();
    offset.y = o + 0.5f;
}

void EnergyBarFollowObject::ChangeValue(float c, float t) {
    value = t;
    currentValue = c;
    targetValue = c / t;
    SetHealthText();
}

void EnergyBarFollowObject::CompanionName(const std::string& s) {
    if (nameText) nameText->SetText(s);
}

void EnergyBarFollowObject::CompanionLevel(const std::string& lvl) {
    if (levelText) levelText->SetText(lvl);
}

void EnergyBarFollowObject::SetHealthText() {
    if (healthText) healthText->SetText(FormatNumber(currentValue) + " / " + FormatNumber(value));
}

}  // namespace game
