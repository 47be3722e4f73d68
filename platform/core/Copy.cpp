// Template copies: the hierarchy is rebuilt object by object, then every
// component's fields are carried over through its field list, with references
// into the copied hierarchy pointed at the copy.

#include <unordered_map>
#include <variant>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace wp {
namespace {

using Slot = std::variant<bool, int, float, std::string, vec2, vec3, vec4, quat, Color, SceneObject*, Component*,
                          AssetRef, size_t>;

// Flattens a component's fields into slots, in the order its field list visits them and without
// names. ApplyFields walks the same list and takes the slots back in turn, so each handler here
// must add exactly what its counterpart there takes. A vector of floats holding 1.5 and 2 becomes
// three slots: the size 2, then 1.5, then 2.
class CaptureFields final : public FieldVisitor {
public:
    explicit CaptureFields(std::vector<Slot>& out) : out_(out) {}
    void Value(const char*, bool& v) override { out_.emplace_back(v); }
    // Layer masks arrive here too, as their bits, because LayerMaskValue is not overridden.
    void Value(const char*, int& v, const Range&) override { out_.emplace_back(v); }
    void Value(const char*, float& v, const Range&) override { out_.emplace_back(v); }
    void Value(const char*, std::string& v) override { out_.emplace_back(v); }
    void Value(const char*, vec2& v, const Range&) override { out_.emplace_back(v); }
    void Value(const char*, vec3& v, const Range&) override { out_.emplace_back(v); }
    void Value(const char*, vec4& v, const Range&) override { out_.emplace_back(v); }
    void Value(const char*, quat& v) override { out_.emplace_back(v); }
    void Value(const char*, Color& v, const Range&) override { out_.emplace_back(v); }
    void Object(const char*, SceneObject*& v) override { out_.emplace_back(v); }
    void ComponentRef(const char*, Component*& v, const RefTarget&) override { out_.emplace_back(v); }
    void AssetField(const char*, AssetRef& v, std::string_view) override { out_.emplace_back(v); }
    void Enum(const char*, int& v, std::span<const char* const>) override { out_.emplace_back(v); }
    void Array(const char*, ArrayAccess& a) override {
        // The length goes first: the reader must size its array before it can take the elements.
        out_.emplace_back(a.Size());
        for (size_t i = 0; i < a.Size(); ++i) a.VisitElement(i, *this);
    }
    void Record(const char*, RecordAccess& r) override { r.VisitFields(*this); }

private:
    std::vector<Slot>& out_;
};

// Leads from each cloned object and component to its copy.
struct Remap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// Writes captured slots into the copy of a component. One instance serves one component, because
// pos_ starts at the first slot and only moves forward.
class ApplyFields final : public FieldVisitor {
public:
    ApplyFields(const std::vector<Slot>& in, const Remap& remap) : in_(in), remap_(remap) {}
    void Value(const char*, bool& v) override { v = Next<bool>(); }
    void Value(const char*, int& v, const Range&) override { v = Next<int>(); }
    void Value(const char*, float& v, const Range&) override { v = Next<float>(); }
    void Value(const char*, std::string& v) override { v = Next<std::string>(); }
    void Value(const char*, vec2& v, const Range&) override { v = Next<vec2>(); }
    void Value(const char*, vec3& v, const Range&) override { v = Next<vec3>(); }
    void Value(const char*, vec4& v, const Range&) override { v = Next<vec4>(); }
    void Value(const char*, quat& v) override { v = Next<quat>(); }
    void Value(const char*, Color& v, const Range&) override { v = Next<Color>(); }
    void Object(const char*, SceneObject*& v) override {
        SceneObject* o = Next<SceneObject*>();
        // Null and objects outside the copied hierarchy are not in the map, so such references
        // stay as they are.
        auto it = remap_.objects.find(o);
        v = it == remap_.objects.end() ? o : it->second;
    }
    void ComponentRef(const char*, Component*& v, const RefTarget&) override {
        Component* c = Next<Component*>();
        auto it = remap_.components.find(c);
        v = it == remap_.components.end() ? c : it->second;
    }
    void AssetField(const char*, AssetRef& v, std::string_view) override { v = Next<AssetRef>(); }
    void Enum(const char*, int& v, std::span<const char* const>) override { v = Next<int>(); }
    void Array(const char*, ArrayAccess& a) override {
        size_t n = Next<size_t>();
        if (a.Resizable()) a.Resize(n);
        // After Resize a vector has n elements and common is n; only a fixed array can have fewer.
        size_t common = std::min(n, a.Size());
        for (size_t i = 0; i < common; ++i) a.VisitElement(i, *this);
        // A fixed array that is shorter than the source: skip what does not fit.
        for (size_t i = common; i < n; ++i) SkipElement();
    }
    void Record(const char*, RecordAccess& r) override { r.VisitFields(*this); }

private:
    template <class T>
    T Next() {
        // std::get throws if the slot holds another type, so T must be the type CaptureFields
        // stored at this position.
        return std::get<T>(in_[pos_++]);
    }
    void SkipElement() { ++pos_; }  // fixed arrays of one type copy element for element

    const std::vector<Slot>& in_;
    const Remap& remap_;
    size_t pos_ = 0;
};

// Copies one object and its components, then its children, so a parent exists before anything is
// created under it. Field values wait for the second pass in Instantiate: a reference may point at
// an object later in this walk that has no copy yet.
SceneObject* CloneHierarchy(Scene& scene, const SceneObject& original, SceneObject* parent, Remap& remap,
                            std::vector<std::pair<const Component*, Component*>>& pairs) {
    SceneObject* copy = scene.CreateObject(original.Name(), parent);
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    copy->transform.SetLocalPosition(original.transform.LocalPosition());
    copy->transform.SetLocalRotation(original.transform.LocalRotation());
    copy->transform.SetLocalScale(original.transform.LocalScale());
    copy->SetActive(original.ActiveSelf());
    remap.objects[&original] = copy;
    for (auto& c : original.Components()) {
        const ComponentType& type = c->Type();
        // Abstract types and types without a default constructor have no factory; their components
        // get no copy and no entry in remap.
        if (!type.create) continue;
        Component* made = copy->AddComponent(type.create());
        made->SetEnabled(c->Enabled());
        remap.components[c.get()] = made;
        pairs.emplace_back(c.get(), made);
    }
    for (SceneObject* child : original.Children()) CloneHierarchy(scene, *child, copy, remap, pairs);
    return copy;
}

}  // namespace

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    BeginBatch();
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Cloned without a parent and attached afterwards, so the walk over the original's children
    // cannot meet the copy when parent is the original or lies inside it.
    SceneObject* root = CloneHierarchy(*this, original, nullptr, remap, pairs);
    if (parent) root->SetParent(parent, false);
    std::vector<Slot> slots;
    // By now remap is complete, so references resolve whichever way they point in the hierarchy.
    for (auto& [from, to] : pairs) {
        slots.clear();
        CaptureFields capture(slots);
        // Visitors take mutable references, hence the cast; CaptureFields itself only reads them.
        from->Type().VisitFields(const_cast<Component&>(*from), capture);
        ApplyFields apply(slots, remap);
        to->Type().VisitFields(*to, apply);
    }
    EndBatch();
    return root;
}

// The outer batch encloses the one opened by the inner call, so position and rotation are set
// before it closes.
SceneObject* Scene::Instantiate(const SceneObject& original, vec3 position, quat rotation, SceneObject* parent) {
    BeginBatch();
    SceneObject* root = Instantiate(original, parent);
    root->transform.SetPositionAndRotation(position, rotation);
    EndBatch();
    return root;
}

}  // namespace wp
