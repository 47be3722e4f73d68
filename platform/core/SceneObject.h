#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and
// components. Objects are created and destroyed through their Scene.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/Transform.h"

namespace wp {

class Scene;
class Component;

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    Scene& GetScene() const { return *scene_; }
    // (Declared last, below: see there.)

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active; a template never is.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs enable or disable callbacks below it at once.
    void SetActive(bool active);

    SceneObject* Parent() const;
    void SetParent(SceneObject* parent, bool keepWorld = true);
    std::vector<SceneObject*> Children() const;
    // Direct children, active or not. A part "Name#k" (k ≥ 1) that no child
    // is called finds the (k+1)-th child named "Name": how paths tell apart
    // siblings that share a name (spawned creatures of one kind).
    SceneObject* FindChild(std::string_view name) const;
    // "#k" for the (k+1)-th child of its name under its parent, "" for the first (see FindChild).
    std::string RepeatSuffix() const;
    // Splits "Name#k" into "Name" and k ≥ 1; false for any other text.
    static bool SplitRepeat(std::string_view part, std::string_view& name, size_t& k);

    // A stored template: never active, never called, skipped by searches.
    bool IsTemplate() const { return template_; }
    // Survives scene loads (Scene::KeepAcrossLoads, KeptObjects).
    bool IsKeptAcrossLoads() const { return keptAcrossLoads_; }
    bool IsDestroyed() const { return destroyed_; }
    // What a WeakRef watches: it expires when the object is destroyed.
    std::weak_ptr<const void> LifeToken() const;
    uint64_t Order() const { return order_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    // nullptr for an abstract type.
    Component* AddComponent(const ComponentType& type);
    Component* AddComponent(std::unique_ptr<Component> component);
    // Removing one component: Scene::Destroy(Component*), at the end of the frame.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then depth first below; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then upwards.
    template <class T>
    T* GetComponentInParent() const;

    // Calls the named operation on every component that has it; returns how many
    // did. None is an error, like an unknown operation.
    int Call(std::string_view op, const OpArg& arg = {});

private:
    friend class Scene;
    friend class Transform;
    SceneObject(Scene* scene, std::string name, uint64_t order);
    void OnParentChanged();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    mutable std::shared_ptr<const char> life_;  // made on the first LifeToken, dropped at destruction
    uint64_t order_;
    std::vector<std::unique_ptr<Component>> components_;
    // What each step's passes over colliders read of their objects (layer,
    // flags, the transform's stamp) sits together at the end.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool destroyed_ = false;
    bool keptAcrossLoads_ = false;
    bool lifecycleQueued_ = false;

public:
    Transform transform{this};
};

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : transform.Children()) {
        child->Object()->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent())
        if (T* c = t->Object()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace wp
