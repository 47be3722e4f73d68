#include "platform/scene/Loader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace wp::scenefile {
namespace {

// Deeper files are refused before parsing, so nothing recursive can run out of stack.
constexpr int kMaxNesting = 200;
constexpr size_t kMaxFileBytes = 64u << 20;

std::string ShownPath(std::string_view contentPath) { return Assets::ContentRoot() + "/" + std::string(contentPath); }

int NestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool Numbers(const Json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!FloatOf(j[i], out[i])) return false;
    return true;
}

size_t CountObjects(const Json& list) {
    if (!list.is_array()) return 0;
    size_t n = 0;
    for (const Json& o : list) {
        ++n;
        if (o.is_object())
            if (auto it = o.find("children"); it != o.end()) n += CountObjects(*it);
    }
    return n;
}

std::vector<const Node*> ChildrenOf(const Node& n) {
    std::vector<const Node*> out;
    if (n.instanceOf && !n.instanceOf->roots.empty())
        for (const Node* c : n.instanceOf->roots[0]->children) out.push_back(c);
    for (const Node* c : n.children) out.push_back(c);
    return out;
}

std::vector<const ComponentPlan*> ComponentsOf(const Node& n) {
    std::vector<const ComponentPlan*> out;
    if (n.instanceOf && !n.instanceOf->roots.empty())
        for (const ComponentPlan& c : n.instanceOf->roots[0]->components) out.push_back(&c);
    for (const ComponentPlan& c : n.components) out.push_back(&c);
    return out;
}

const Node* ChildNamed(const Node& n, const std::string& name) {
    for (const Node* c : ChildrenOf(n))
        if (c->name == name) return c;
    return nullptr;
}

// Roots by name (the first of each name), so big scenes resolve references quickly.
using RootIndex = std::unordered_map<std::string, const Node*>;

RootIndex IndexRoots(const std::vector<Node*>& roots) {
    RootIndex index;
    for (const Node* r : roots) index.emplace(r->name, r);
    return index;
}

const Node* FindPlanned(const RootIndex& roots, const std::vector<std::string>& names) {
    auto it = roots.find(names[0]);
    const Node* current = it == roots.end() ? nullptr : it->second;
    for (size_t i = 1; current && i < names.size(); ++i) current = ChildNamed(*current, names[i]);
    return current;
}

SceneObject* FindBuilt(const std::unordered_map<std::string, SceneObject*>& roots,
                       const std::vector<std::string>& names) {
    auto it = roots.find(names[0]);
    SceneObject* current = it == roots.end() ? nullptr : it->second;
    for (size_t i = 1; current && i < names.size(); ++i) current = current->FindChild(names[i]);
    return current;
}

bool SplitRelative(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    if (path.empty()) return true;
    return SplitObjectPath("/" + path, names);
}

std::string Quoted(const std::string& s) { return Describe(Json(s)); }

}  // namespace

void SplitComponentPath(const std::string& path, std::string& objectPath, std::string& typeName) {
    size_t colon = path.rfind(':');
    size_t slash = path.rfind('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon > slash)) {
        objectPath = path.substr(0, colon);
        typeName = path.substr(colon + 1);
    } else {
        objectPath = path;
        typeName.clear();
    }
}

bool SplitObjectPath(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    if (path.size() < 2 || path[0] != '/') return false;
    size_t start = 1;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return false;
        names.push_back(std::move(part));
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// While checking, references are only noted; they are resolved once the whole file is known.
class Loader::CheckRefs final : public References {
public:
    explicit CheckRefs(Loader& loader) : loader_(loader) {}
    Document* doc = nullptr;

    std::string Object(const std::string& path, const std::string& pointer, SceneObject*& out) override {
        loader_.pending_.push_back({PendingRef::Object, doc, pointer, path});
        out = nullptr;
        return {};
    }
    std::string Template(const std::string& path, const std::string& pointer, SceneObject*& out) override {
        loader_.pending_.push_back({PendingRef::Template, doc, pointer, path});
        out = nullptr;
        return {};
    }
    std::string ComponentRef(const std::string& path, const std::string& pointer, const RefTarget& target,
                             Component*& out) override {
        loader_.pending_.push_back({PendingRef::Component, doc, pointer, path, &target});
        out = nullptr;
        return {};
    }

private:
    Loader& loader_;
};

// While building, references lead to the objects just made.
class Loader::BuildRefs final : public References {
public:
    BuildRefs(Loader& loader, const std::vector<SceneObject*>& roots) : loader_(loader) {
        for (SceneObject* r : roots) roots_.emplace(r->Name(), r);
    }

    std::string Object(const std::string& path, const std::string&, SceneObject*& out) override {
        std::vector<std::string> names;
        out = SplitObjectPath(path, names) ? FindBuilt(roots_, names) : nullptr;
        return out ? std::string() : "no object " + Quoted(path);
    }
    std::string Template(const std::string& path, const std::string&, SceneObject*& out) override {
        auto it = loader_.stored_.find(path);
        out = it == loader_.stored_.end() ? nullptr : it->second;
        return out ? std::string() : "no template " + Quoted(path);
    }
    std::string ComponentRef(const std::string& path, const std::string&, const RefTarget& target,
                             Component*& out) override {
        std::string objectPath, typeName;
        SplitComponentPath(path, objectPath, typeName);
        std::vector<std::string> names;
        out = nullptr;
        SceneObject* o = SplitObjectPath(objectPath, names) ? FindBuilt(roots_, names) : nullptr;
        if (!o) return "no object " + Quoted(objectPath);
        for (auto& c : o->Components()) {
            bool match = typeName.empty() ? target.accepts(c.get()) : c->Type().name == typeName;
            if (match && target.accepts(c.get())) {
                out = c.get();
                return {};
            }
        }
        return "no component for " + Quoted(path);
    }

private:
    Loader& loader_;
    std::unordered_map<std::string, SceneObject*> roots_;  // the first root of each name
};

Loader::Loader(std::string contentPath, bool isTemplate, int objectsPerSlice)
    : perSlice_(std::max(1, objectsPerSlice)), checkRefs_(std::make_unique<CheckRefs>(*this)) {
    TypeOf<TemplateSource>();
    main_ = std::make_unique<Document>();
    main_->isTemplate = isTemplate;
    if (isTemplate) {
        main_->templatePath = contentPath;
        main_->contentPath = contentPath + ".json";
    } else {
        main_->contentPath = contentPath;
    }
    main_->file = ShownPath(main_->contentPath);
}

Loader::~Loader() = default;

void Loader::UseText(std::string text) {
    text_ = std::move(text);
    phase_ = Phase::Parse;
}

void Loader::Problem(const Document& doc, const std::string& pointer, const std::string& message) {
    errors_.push_back(doc.file + ": " + (pointer.empty() ? "" : pointer + ": ") + message);
}

void Loader::ReportHeldBack() {
    errors_.insert(errors_.end(), heldBack_.begin(), heldBack_.end());
    heldBack_.clear();
}

bool Loader::ReadFile(Document& doc) {
    std::string full = Assets::Resolve(doc.contentPath);
    if (full.empty()) {
        Problem(doc, "", "the path must be relative to the content folder and stay inside it");
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        Problem(doc, "", "cannot read the file");
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    text_ = std::move(buf).str();
    if (text_.size() > kMaxFileBytes) {
        Problem(doc, "", "the file is larger than 64 MB");
        return false;
    }
    return true;
}

bool Loader::ParseFile(Document& doc, std::string& text) {
    if (NestingDepth(text) > kMaxNesting) {
        Problem(doc, "", "nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return false;
    }
    try {
        doc.json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        size_t cut = what.find("] ");
        Problem(doc, "", cut == std::string::npos ? what : what.substr(cut + 2));
        return false;
    } catch (const std::exception& e) {
        Problem(doc, "", e.what());
        return false;
    }
    text.clear();
    text.shrink_to_fit();
    return true;
}

void Loader::StartObjects(Document& doc) {
    const Json& j = doc.json;
    if (doc.isTemplate) {
        stack_.push_back({&j, "", nullptr, &doc});
        return;
    }
    if (!j.is_object()) {
        Problem(doc, "", "expected a scene {\"buildIndex\": 0, \"objects\": [...]}, got " + Describe(j));
        return;
    }
    for (auto& [key, value] : j.items()) {
        if (key == "buildIndex") {
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 1000000)
                doc.buildIndex = value.get<int>();
            else Problem(doc, "/buildIndex", "expected a build index 0 or more, got " + Describe(value));
        } else if (key != "objects") {
            Problem(doc, PointerToken(key), "unknown member of a scene (expected buildIndex or objects)");
        }
    }
    if (!j.contains("buildIndex")) Problem(doc, "", "expected a member \"buildIndex\"");
    auto objects = j.find("objects");
    if (objects == j.end()) return;
    if (!objects->is_array()) {
        Problem(doc, "/objects", "expected an array of objects, got " + Describe(*objects));
        return;
    }
    totalObjects_ = std::max<size_t>(1, CountObjects(*objects));
    for (size_t i = objects->size(); i-- > 0;)
        stack_.push_back({&(*objects)[i], "/objects/" + std::to_string(i), nullptr, &doc});
}

void Loader::CheckObject(const Work& w) {
    Document& doc = *w.doc;
    const Json& j = *w.json;
    ++checkedObjects_;
    if (!j.is_object()) {
        Problem(doc, w.pointer, "expected an object, got " + Describe(j));
        return;
    }
    doc.nodes.emplace_back();
    Node& node = doc.nodes.back();
    node.pointer = w.pointer;
    node.parent = w.parent;
    if (w.parent) w.parent->children.push_back(&node);
    else doc.roots.push_back(&node);

    const std::string& at = w.pointer;
    if (auto t = j.find("template"); t != j.end()) {
        std::string why;
        if (doc.isTemplate) {
            Problem(doc, at + "/template", "a template file cannot hold template instances");
        } else if (!t->is_string()) {
            Problem(doc, at + "/template", "expected a template path such as \"templates/rabbit\", got " + Describe(*t));
        } else if (Document* tmpl = UseTemplate(t->get<std::string>(), why)) {
            node.instanceOf = tmpl;
        } else {
            Problem(doc, at + "/template", "cannot use template " + Describe(*t) + ": " + why);
            ReportHeldBack();
        }
    }

    ObjectProps& p = node.props;
    float f[4];
    for (auto& [key, value] : j.items()) {
        std::string vp = at + PointerToken(key);
        if (key == "name") {
            if (value.is_string()) p.name = value.get<std::string>();
            else Problem(doc, vp, "expected a string, got " + Describe(value));
        } else if (key == "tag") {
            if (value.is_string()) p.tag = value.get<std::string>();
            else Problem(doc, vp, "expected a string, got " + Describe(value));
        } else if (key == "layer") {
            int index = value.is_string() ? Layers::Index(value.get_ref<const std::string&>()) : -1;
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < Layers::kCount)
                index = value.get<int>();
            if (index >= 0) p.layer = index;
            else Problem(doc, vp, "expected a layer name, got " + Describe(value));
        } else if (key == "active") {
            if (value.is_boolean()) p.active = value.get<bool>();
            else Problem(doc, vp, "expected true or false, got " + Describe(value));
        } else if (key == "position" || key == "scale") {
            if (Numbers(value, 3, f)) (key == "position" ? p.position : p.scale) = vec3(f[0], f[1], f[2]);
            else Problem(doc, vp, "expected an array of 3 numbers [x, y, z], got " + Describe(value));
        } else if (key == "rotation") {
            if (Numbers(value, 3, f)) {
                p.rotation = Euler(f[0], f[1], f[2]);
            } else if (Numbers(value, 4, f) && glm::length(quat(f[3], f[0], f[1], f[2])) > 1e-6f) {
                p.rotation = glm::normalize(quat(f[3], f[0], f[1], f[2]));
            } else {
                Problem(doc, vp, "expected Euler angles in degrees [x, y, z], got " + Describe(value));
            }
        } else if (key == "children") {
            if (!value.is_array()) Problem(doc, vp, "expected an array of objects, got " + Describe(value));
        } else if (key == "components" || key == "template") {
        } else if (key == "overrides") {
            if (!j.contains("template")) Problem(doc, vp, "only a template instance has overrides");
        } else {
            Problem(doc, vp, "unknown member of an object");
        }
    }
    if (p.name) node.name = *p.name;
    else if (node.instanceOf && !node.instanceOf->roots.empty()) node.name = node.instanceOf->roots[0]->name;
    else node.name = "Object";

    if (auto c = j.find("components"); c != j.end()) CheckComponents(doc, node, *c, at + "/components");
    if (auto o = j.find("overrides"); o != j.end() && node.instanceOf) CheckOverrides(doc, node, *o, at + "/overrides");

    if (auto c = j.find("children"); c != j.end() && c->is_array())
        for (size_t i = c->size(); i-- > 0;)
            stack_.push_back({&(*c)[i], at + "/children/" + std::to_string(i), &node, &doc});
}

void Loader::CheckFields(Document& doc, const std::string& pointer, const Json& src, Component& c,
                         std::initializer_list<std::string_view> reserved) {
    std::vector<scenefile::Problem> problems;
    checkRefs_->doc = &doc;
    JsonReader reader(*checkRefs_, problems, &keepAssets_);
    const ComponentType& type = c.Type();
    reader.ReadObject(src, pointer, [&](FieldVisitor& v) { type.VisitFields(c, v); }, reserved, type.name);
    for (auto& p : problems) Problem(doc, p.pointer, p.message);
}

void Loader::CheckComponents(Document& doc, Node& node, const Json& list, const std::string& pointer) {
    if (!list.is_array()) {
        Problem(doc, pointer, "expected an array of components, got " + Describe(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        std::string at = pointer + "/" + std::to_string(i);
        if (!item.is_object()) {
            Problem(doc, at, "expected a component {\"$type\": \"Name\", ...}, got " + Describe(item));
            continue;
        }
        auto t = item.find("$type");
        if (t == item.end() || !t->is_string()) {
            Problem(doc, at + "/$type", "expected the component's type name, got " +
                                            (t == item.end() ? std::string("nothing") : Describe(*t)));
            continue;
        }
        const ComponentType* type = ComponentRegistry::Find(t->get_ref<const std::string&>());
        if (!type) {
            Problem(doc, at + "/$type", "unknown component type " + Describe(*t));
            continue;
        }
        if (!type->create) {
            Problem(doc, at + "/$type", type->name + " cannot be added: it is an abstract type");
            continue;
        }
        ComponentPlan plan;
        plan.type = type;
        plan.src = &item;
        plan.pointer = at;
        if (auto e = item.find("$enabled"); e != item.end()) {
            if (e->is_boolean()) plan.enabled = e->get<bool>();
            else Problem(doc, at + "/$enabled", "expected true or false, got " + Describe(*e));
        }
        plan.checked = type->create();
        CheckFields(doc, at, item, *plan.checked, {"$type", "$enabled"});
        node.components.push_back(std::move(plan));
    }
}

void Loader::CheckOverrides(Document& doc, Node& node, const Json& list, const std::string& pointer) {
    if (!list.is_array()) {
        Problem(doc, pointer, "expected an array of overrides, got " + Describe(list));
        return;
    }
    const Document& tmpl = *node.instanceOf;
    if (tmpl.roots.empty()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        std::string at = pointer + "/" + std::to_string(i);
        if (!item.is_object()) {
            Problem(doc, at, "expected an override {\"$object\": \"Child\", \"$type\": \"Name\", ...}, got " +
                                 Describe(item));
            continue;
        }
        OverridePlan plan;
        plan.src = &item;
        plan.pointer = at;
        const Node* target = tmpl.roots[0];
        if (auto o = item.find("$object"); o != item.end()) {
            std::vector<std::string> names;
            if (!o->is_string() || !SplitRelative(o->get<std::string>(), names)) {
                Problem(doc, at + "/$object", "expected a path below the instance such as \"Model/Head\", got " +
                                                 Describe(*o));
                continue;
            }
            for (const std::string& n : names)
                if (target) target = ChildNamed(*target, n);
            if (!target) {
                Problem(doc, at + "/$object", "template " + Quoted(tmpl.templatePath) + " has no object " + Describe(*o));
                continue;
            }
            plan.objectPath = o->get<std::string>();
        }
        auto t = item.find("$type");
        if (t == item.end() || !t->is_string()) {
            Problem(doc, at + "/$type", "expected the component's type name, got " +
                                            (t == item.end() ? std::string("nothing") : Describe(*t)));
            continue;
        }
        int count = 0;
        for (const ComponentPlan* c : ComponentsOf(*target))
            if (c->type->name == t->get_ref<const std::string&>()) {
                plan.type = c->type;
                ++count;
            }
        if (!plan.type) {
            Problem(doc, at + "/$type", "template " + Quoted(tmpl.templatePath) + " has no " + Describe(*t) +
                                            " on " + Quoted(target->name));
            continue;
        }
        if (auto x = item.find("$index"); x != item.end()) {
            if (x->is_number_integer() && x->get<int64_t>() >= 0 && x->get<int64_t>() < count) {
                plan.index = x->get<int>();
            } else {
                Problem(doc, at + "/$index",
                        "expected an index below " + std::to_string(count) + ", got " + Describe(*x));
                continue;
            }
        }
        if (auto e = item.find("$enabled"); e != item.end()) {
            if (e->is_boolean()) plan.enabled = e->get<bool>();
            else Problem(doc, at + "/$enabled", "expected true or false, got " + Describe(*e));
        }
        std::unique_ptr<Component> checked = plan.type->create();
        CheckFields(doc, at, item, *checked, {"$object", "$type", "$index", "$enabled"});
        node.overrides.push_back(std::move(plan));
    }
}

Document* Loader::UseTemplate(const std::string& templatePath, std::string& why) {
    if (auto f = templateFailures_.find(templatePath); f != templateFailures_.end()) {
        why = f->second;
        return nullptr;
    }
    if (auto it = templates_.find(templatePath); it != templates_.end()) return it->second.get();
    if (main_->isTemplate && templatePath == main_->templatePath) return main_.get();
    if (Assets::Resolve(templatePath + ".json").empty()) {
        why = "the path must be relative to the content folder and stay inside it";
        templateFailures_[templatePath] = why;
        return nullptr;
    }
    auto doc = std::make_unique<Document>();
    doc->isTemplate = true;
    doc->templatePath = templatePath;
    doc->contentPath = templatePath + ".json";
    doc->file = ShownPath(doc->contentPath);
    size_t errorsBefore = errors_.size();
    size_t pendingBefore = pending_.size();
    // A template is checked whole, at once: instances need its tree.
    std::string savedText = std::move(text_);
    std::vector<Work> savedStack = std::move(stack_);
    stack_.clear();
    size_t savedChecked = checkedObjects_;
    if (ReadFile(*doc) && ParseFile(*doc, text_)) {
        StartObjects(*doc);
        while (!stack_.empty()) {
            Work w = std::move(stack_.back());
            stack_.pop_back();
            CheckObject(w);
        }
    }
    text_ = std::move(savedText);
    stack_ = std::move(savedStack);
    checkedObjects_ = savedChecked;
    if (errors_.size() != errorsBefore || doc->roots.empty()) {
        why = "see the problems reported for " + doc->file;
        templateFailures_[templatePath] = why;
        // Reported after the problem of the file that uses the template, which reads better.
        heldBack_.assign(errors_.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors_.end());
        errors_.resize(errorsBefore);
        // Its references were queued behind the one being resolved; they must not outlive it.
        pending_.resize(pendingBefore);
        return nullptr;
    }
    doc->good = true;
    Document* raw = doc.get();
    templates_[templatePath] = std::move(doc);
    templateOrder_.push_back(templatePath);
    return raw;
}

void Loader::ResolveAll() {
    std::unordered_map<const Document*, RootIndex> rootIndex;
    // Templates met here add their own references to the end of the list.
    for (size_t i = 0; i < pending_.size(); ++i) {
        PendingRef r = pending_[i];
        const Document& doc = *r.doc;
        auto index = rootIndex.find(&doc);
        if (index == rootIndex.end()) index = rootIndex.emplace(&doc, IndexRoots(doc.roots)).first;
        std::vector<std::string> names;
        if (r.kind == PendingRef::Template) {
            std::string why;
            if (!UseTemplate(r.path, why)) {
                Problem(doc, r.pointer, "cannot use template " + Quoted(r.path) + ": " + why);
                ReportHeldBack();
            }
            continue;
        }
        std::string objectPath = r.path, typeName;
        if (r.kind == PendingRef::Component) SplitComponentPath(r.path, objectPath, typeName);
        if (!SplitObjectPath(objectPath, names)) {
            Problem(doc, r.pointer, "expected a path starting with \"/\" such as \"/Canvas/HUD\", got " + Quoted(r.path));
            continue;
        }
        const Node* node = FindPlanned(index->second, names);
        if (!node) {
            Problem(doc, r.pointer, "no object " + Quoted(objectPath) + " in this file");
            continue;
        }
        if (r.kind == PendingRef::Object) continue;
        const ComponentPlan* found = nullptr;
        for (const ComponentPlan* c : ComponentsOf(*node)) {
            if (typeName.empty() ? r.target->accepts(c->checked.get()) : c->type->name == typeName) {
                found = c;
                break;
            }
        }
        std::string wanted(r.target->typeName);
        if (!found) {
            Problem(doc, r.pointer, "no " + (typeName.empty() ? wanted : typeName) + " on " + Quoted(objectPath));
        } else if (!r.target->accepts(found->checked.get())) {
            Problem(doc, r.pointer, Quoted(r.path) + " is not a " + wanted);
        }
    }
    pending_.clear();
}

float Loader::Step() {
    switch (phase_) {
        case Phase::Read:
            phase_ = ReadFile(*main_) ? Phase::Parse : Phase::Done;
            return phase_ == Phase::Done ? 1.0f : 0.05f;
        case Phase::Parse:
            if (!ParseFile(*main_, text_)) {
                phase_ = Phase::Done;
                return 1;
            }
            StartObjects(*main_);
            phase_ = Phase::Objects;
            return 0.1f;
        case Phase::Objects:
            for (int i = 0; i < perSlice_ && !stack_.empty(); ++i) {
                Work w = std::move(stack_.back());
                stack_.pop_back();
                CheckObject(w);
            }
            if (stack_.empty()) phase_ = Phase::References;
            return 0.1f + 0.85f * float(std::min(checkedObjects_, totalObjects_)) / float(totalObjects_);
        case Phase::References:
            ResolveAll();
            main_->good = errors_.empty();
            phase_ = Phase::Done;
            return 1;
        case Phase::Done:
            return 1;
    }
    return 1;
}

// ---- building ----

SceneObject* Loader::MakeObject(Scene& scene, const Node& node, SceneObject* parent, bool stored) {
    SceneObject* o;
    if (node.instanceOf) o = scene.Instantiate(*stored_.at(node.instanceOf->templatePath), parent);
    else if (stored && !parent) o = scene.CreateTemplate(node.name);
    else o = scene.CreateObject(node.name, parent);
    const ObjectProps& p = node.props;
    if (p.name) o->SetName(*p.name);
    if (p.tag) o->SetTag(*p.tag);
    if (p.layer) o->SetLayer(*p.layer);
    if (p.position) o->transform.SetLocalPosition(*p.position);
    if (p.rotation) o->transform.SetLocalRotation(*p.rotation);
    if (p.scale) o->transform.SetLocalScale(*p.scale);
    made_[&node] = o;
    auto& components = madeComponents_[&node];
    for (const ComponentPlan& plan : node.components) {
        Component* c = o->AddComponent(plan.type->create());
        if (!plan.enabled) c->SetEnabled(false);
        components.push_back(c);
    }
    for (const Node* child : node.children) MakeObject(scene, *child, o, stored);
    if (p.active) o->SetActive(*p.active);
    return o;
}

void Loader::ApplyFields(Scene&, Document& doc, const std::vector<SceneObject*>& roots) {
    BuildRefs refs(*this, roots);
    std::vector<scenefile::Problem> problems;
    JsonReader reader(refs, problems, &keepAssets_);
    auto read = [&](Component& c, const Json& src, const std::string& pointer,
                    std::initializer_list<std::string_view> reserved) {
        const ComponentType& type = c.Type();
        reader.ReadObject(src, pointer, [&](FieldVisitor& v) { type.VisitFields(c, v); }, reserved, type.name);
    };
    for (const Node& node : doc.nodes) {
        auto& components = madeComponents_[&node];
        for (size_t k = 0; k < node.components.size() && k < components.size(); ++k)
            read(*components[k], *node.components[k].src, node.components[k].pointer, {"$type", "$enabled"});
        for (const OverridePlan& ov : node.overrides) {
            SceneObject* target = made_[&node];
            std::vector<std::string> names;
            SplitRelative(ov.objectPath, names);
            for (const std::string& n : names)
                if (target) target = target->FindChild(n);
            Component* c = nullptr;
            int seen = 0;
            if (target)
                for (auto& comp : target->Components())
                    if (comp->Type().name == ov.type->name && seen++ == ov.index) {
                        c = comp.get();
                        break;
                    }
            if (!c) {
                problems.push_back({ov.pointer, "the instance has no such component"});
                continue;
            }
            if (ov.enabled) c->SetEnabled(*ov.enabled);
            read(*c, *ov.src, ov.pointer, {"$object", "$type", "$index", "$enabled"});
        }
    }
    // The file was checked, so this only reports what a checked file cannot show.
    for (auto& p : problems) Log::Error(doc.file + ": " + p.pointer + ": " + p.message);
}

SceneObject* Loader::Build(Scene& scene) {
    made_.clear();
    madeComponents_.clear();
    stored_.clear();
    scene.BeginBatch();
    std::vector<Document*> templates;
    if (main_->isTemplate) templates.push_back(main_.get());
    for (const std::string& path : templateOrder_) templates.push_back(templates_[path].get());
    for (Document* t : templates) {
        if (t->roots.empty()) continue;
        SceneObject* root = MakeObject(scene, *t->roots[0], nullptr, true);
        root->AddComponent<TemplateSource>()->path = t->templatePath;
        stored_[t->templatePath] = root;
    }
    for (Document* t : templates)
        if (auto it = stored_.find(t->templatePath); it != stored_.end()) ApplyFields(scene, *t, {it->second});
    SceneObject* result = nullptr;
    if (main_->isTemplate) {
        auto it = stored_.find(main_->templatePath);
        result = it == stored_.end() ? nullptr : it->second;
    } else {
        std::vector<SceneObject*> roots;
        for (const Node* r : main_->roots) roots.push_back(MakeObject(scene, *r, nullptr, false));
        ApplyFields(scene, *main_, roots);
    }
    scene.EndBatch();
    return result;
}

namespace {

// Lists with the non-throwing calls: a folder that cannot be read is one line
// and the rest is still listed; links to folders are not followed.
void AddJsonFiles(const std::filesystem::path& root, const std::filesystem::path& folder, bool recursive,
                  std::vector<std::string>& out) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& e = *it;
        std::error_code typeError;
        if (recursive && !e.is_symlink(typeError) && e.is_directory(typeError)) {
            AddJsonFiles(root, e.path(), true, out);
            continue;
        }
        if (e.path().extension() != ".json") continue;
        if (e.is_regular_file(typeError))
            out.push_back(e.path().lexically_relative(root).generic_string());
        else if (typeError)
            Log::Error(e.path().string() + ": cannot read the file (" + typeError.message() + ")");
    }
    if (ec) Log::Error(folder.string() + ": cannot list the folder (" + ec.message() + ")");
}

}  // namespace

std::vector<std::string> JsonFilesIn(const std::filesystem::path& dir, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    AddJsonFiles(dir, dir, recursive, out);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace wp::scenefile
