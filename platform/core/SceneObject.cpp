/*
 * Holds an object's place in the hierarchy, its active state and its components, while the Scene
 * runs the enable and disable passes. Parent and child queries go through the transform, which
 * owns the links. A change of own flag or of parent ends in the same test: the wanted state is
 * compared with activeInHierarchy_, and the Scene is called only when they differ. Templates stop
 * before any of this, so their components get no callbacks from here.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace wp {

SceneObject::SceneObject(Scene* scene, std::string name, uint64_t order)
    : scene_(scene), name_(std::move(name)), order_(order) {}

SceneObject::~SceneObject() = default;

std::weak_ptr<const void> SceneObject::LifeToken() const {
    // Without this check, a call after destruction would make a fresh token, and the dead object
    // would look alive.
    if (destroyed_) return {};
    if (!life_) life_ = std::make_shared<const char>(0);
    return life_;
}

SceneObject* SceneObject::Parent() const {
    return transform.Parent() ? transform.Parent()->Object() : nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(transform.Children().size());
    for (Transform* t : transform.Children()) out.push_back(t->Object());
    return out;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (Transform* t : transform.Children())
        if (t->Object()->Name() == name) return t->Object();
    // An exact name has already been tried, so a child really called "Rat#2" wins over the third
    // "Rat".
    std::string_view base;
    size_t k = 0;
    if (!SplitRepeat(name, base, k)) return nullptr;
    // k drops only on a name match: for "Rat#2" it reads 2, 1, then 0 at the third "Rat".
    for (Transform* t : transform.Children())
        if (t->Object()->Name() == base && k-- == 0) return t->Object();
    return nullptr;
}

bool SceneObject::SplitRepeat(std::string_view part, std::string_view& name, size_t& k) {
    size_t hash = part.rfind('#');
    // At most six digits may follow the '#', so n stays below 1000000 and cannot overflow.
    if (hash == std::string_view::npos || hash + 1 >= part.size() || part.size() - hash > 7) return false;
    size_t n = 0;
    for (char c : part.substr(hash + 1)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    // Refusing "#0" and leading zeros leaves one spelling per index, the one RepeatSuffix writes.
    if (n == 0 || part[hash + 1] == '0') return false;
    name = part.substr(0, hash);
    k = n;
    return true;
}

std::string SceneObject::RepeatSuffix() const {
    SceneObject* parent = Parent();
    if (!parent) return {};
    size_t k = 0;
    for (Transform* t : parent->transform.Children()) {
        if (t->Object() == this) break;
        if (t->Object()->Name() == name_) ++k;
    }
    return k == 0 ? std::string() : "#" + std::to_string(k);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    transform.SetParent(parent ? &parent->transform : nullptr, keepWorld);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (template_) return;
    bool parentActive = !Parent() || Parent()->ActiveInHierarchy();
    bool now = active && parentActive;
    // Under an inactive parent only the own flag changes; no callbacks run.
    if (now == activeInHierarchy_) return;
    if (now) scene_->Activate(this);
    else scene_->Deactivate(this);
}

void SceneObject::OnParentChanged() {
    if (template_) return;
    bool parentActive = !Parent() || Parent()->ActiveInHierarchy();
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    if (now) scene_->Activate(this);
    else scene_->Deactivate(this);
}

Component* SceneObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        Log::Error("cannot add " + type.name + " to '" + name_ + "': it is an abstract type");
        return nullptr;
    }
    return AddComponent(type.create());
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    // Taken before the move below empties the unique_ptr.
    Component* c = component.get();
    c->object_ = this;
    c->order_ = scene_->NextComponentOrder();
    components_.push_back(std::move(component));
    if (template_) return c;
    if (scene_->InBatch()) {
        scene_->QueueLifecycle(this);
    } else if (activeInHierarchy_) {
        c->created_ = true;
        c->OnCreate();
        // Tested again because OnCreate may have disabled the component, switched the object off
        // or already brought the component live.
        if (c->enabled_ && !c->live_ && activeInHierarchy_) scene_->EnableComponent(c);
    }
    return c;
}

int SceneObject::Call(std::string_view op, const OpArg& arg) {
    int called = 0;
    // By index: an operation may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The pointer stays good if components_ grows during the call, since the vector holds
        // owning pointers, not the components themselves.
        Component* c = components_[i].get();
        const Operation* found = c->Type().FindOp(op);
        if (!found) continue;
        OpArg converted;
        if (!ConvertOpArg(arg, found->arg, converted)) {
            Log::Error(c->Type().name + " on '" + name_ + "': operation '" + std::string(op) +
                       "' called with the wrong kind of argument");
            continue;
        }
        ++called;
        // An operation without a function is started as a sequence of the same name.
        if (found->call) found->call(*c, converted);
        else c->StartSequence(op, converted);
    }
    if (called == 0) ReportUnknownOperation("object '" + name_ + "'", op);
    return called;
}

}  // namespace wp
