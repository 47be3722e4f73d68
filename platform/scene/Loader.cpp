/*
 * Turns a scene or template file into a checked plan, and that plan into scene objects. Step moves
 * through the phases: read, parse, check objects from a stack, then resolve the references noted
 * on the way, once the nodes they may name exist. A template the file uses is checked whole in the
 * middle of that work and kept by path. Build needs no JSON: it makes the stored templates, fills
 * in their fields, then makes the scene's objects and fills in theirs. Checking gathers its
 * problems in errors_, while building logs its own.
 */
#include "platform/scene/Loader.h"

#include <algorithm>
#include <new>

#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace wp::scenefile {
namespace {

using json::Describe;
using json::PointerToken;

std::string ShownFile(std::string_view contentPath) {
    return ShownPath(Assets::ContentRoot() + "/" + std::string(contentPath));
}

// Counts an entry and what lies below it: two objects, one with three children, give 5. An entry
// that is not an object still counts, as it does in CheckObject, so progress adds up; a list that
// is not an array gives 0.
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

// Lists the children an instance will have once built: the template's first, then those the file
// adds. MakeObject creates them in the same order. One level of template is enough, because a
// template file may not hold instances.
std::vector<const Node*> ChildrenOf(const Node& n) {
    std::vector<const Node*> out;
    if (n.instanceOf && !n.instanceOf->roots.empty())
        for (const Node* c : n.instanceOf->roots[0]->children) out.push_back(c);
    for (const Node* c : n.children) out.push_back(c);
    return out;
}

// Same order as ChildrenOf, template first. The pointers lead into the plans' own vectors, so use
// the result before a component is added to either node.
std::vector<const ComponentPlan*> ComponentsOf(const Node& n) {
    std::vector<const ComponentPlan*> out;
    if (n.instanceOf && !n.instanceOf->roots.empty())
        for (const ComponentPlan& c : n.instanceOf->roots[0]->components) out.push_back(&c);
    for (const ComponentPlan& c : n.components) out.push_back(&c);
    return out;
}

// An exact name wins. Otherwise SplitRepeat may take the name apart into a base and a number, and
// that number picks among the children with the base name, counted from 0.
const Node* ChildNamed(const Node& n, const std::string& name) {
    std::vector<const Node*> children = ChildrenOf(n);
    for (const Node* c : children)
        if (c->name == name) return c;
    std::string_view base;
    size_t k = 0;
    if (!SceneObject::SplitRepeat(name, base, k)) return nullptr;
    // The decrement runs only for a child whose name matches. With k at 2, the first match sees 2,
    // the second 1, and the third sees 0 and is returned.
    for (const Node* c : children)
        if (c->name == base && k-- == 0) return c;
    return nullptr;
}

// Roots by name (the first of each name), so big scenes resolve references quickly.
using RootIndex = std::unordered_map<std::string, const Node*>;

RootIndex IndexRoots(const std::vector<Node*>& roots) {
    RootIndex index;
    for (const Node* r : roots) index.emplace(r->name, r);
    return index;
}

// Needs at least one name, which a true result from SplitObjectPath ensures. The root is matched
// by its exact name; the repeat form works only below it.
const Node* FindPlanned(const RootIndex& roots, const std::vector<std::string>& names) {
    auto it = roots.find(names[0]);
    const Node* current = it == roots.end() ? nullptr : it->second;
    for (size_t i = 1; current && i < names.size(); ++i) current = ChildNamed(*current, names[i]);
    return current;
}

// The counterpart of FindPlanned for made objects: the same walk, with FindChild in place of
// ChildNamed. The two must agree, or a path that passed the check would lead elsewhere in the
// build.
SceneObject* FindBuilt(const std::unordered_map<std::string, SceneObject*>& roots,
                       const std::vector<std::string>& names) {
    auto it = roots.find(names[0]);
    SceneObject* current = it == roots.end() ? nullptr : it->second;
    for (size_t i = 1; current && i < names.size(); ++i) current = current->FindChild(names[i]);
    return current;
}

// An empty path is the instance itself and gives no names. Otherwise a slash is put in front to
// reuse SplitObjectPath: "Model/Head" gives two names, while "/Model" becomes "//Model" and is
// refused for its empty first part.
bool SplitRelative(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    if (path.empty()) return true;
    return SplitObjectPath("/" + path, names);
}

std::string Quoted(const std::string& s) { return Describe(Json(s)); }

}  // namespace

// A colon counts only after the last slash. "/Canvas/HUD:Text" gives "/Canvas/HUD" and "Text",
// while "/A:B/C" is an object path as a whole. An empty type name means that whichever component
// the field accepts will do.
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

// "/Canvas/HUD" gives "Canvas" and "HUD". Refused are an empty path, a lone "/", a path without
// the leading slash, and a doubled or trailing slash, which leaves an empty part. After a refusal
// names may hold the parts read so far, so callers must not use it.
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

// While checking, references are only noted; they are resolved once the whole
// file is known, and by their number when it is built.
class Loader::CheckRefs final : public References {
public:
    explicit CheckRefs(Loader& loader) : loader_(loader) {}
    // The file whose fields are being read. CheckFields sets it before each read, and every noted
    // reference carries it, so a path is looked up in the file that wrote it.
    Document* doc = nullptr;

    std::string Object(const std::string& path, const std::string& pointer, uint32_t& ref) override {
        return Note({PendingRef::Object, doc, pointer, path}, ref);
    }
    std::string Template(const std::string& path, const std::string& pointer, uint32_t& ref) override {
        return Note({PendingRef::Template, doc, pointer, path}, ref);
    }
    std::string ComponentRef(const std::string& path, const std::string& pointer, const RefTarget& target,
                             uint32_t& ref) override {
        // The address of target is kept until the build, so it must outlive this visit of the
        // field.
        return Note({PendingRef::Component, doc, pointer, path, &target}, ref);
    }

private:
    // The number handed out is the position in pending_, and patches keep it until the build.
    // Entries must therefore never be reordered or removed from the middle; UseTemplate cuts only
    // the tail, together with the template that added it. The empty result means no objection yet.
    std::string Note(PendingRef r, uint32_t& ref) {
        loader_.pending_.push_back(std::move(r));
        ref = static_cast<uint32_t>(loader_.pending_.size() - 1);
        return {};
    }
    Loader& loader_;
};

// While building, references lead to the objects just made.
class Loader::BuildRefs final : public BuiltReferences {
public:
    BuildRefs(Loader& loader, const std::vector<SceneObject*>& roots) : loader_(loader) {
        for (SceneObject* r : roots) roots_.emplace(r->Name(), r);
    }

    // A template reference is found by its path among the stored templates. Any other path is
    // searched under the roots given to the constructor, so a template's references stay inside
    // that template.
    SceneObject* Object(uint32_t ref) override {
        const PendingRef& r = loader_.pending_[ref];
        if (r.kind == PendingRef::Template) {
            auto it = loader_.stored_.find(r.path);
            return it == loader_.stored_.end() ? nullptr : it->second;
        }
        std::vector<std::string> names;
        return SplitObjectPath(r.path, names) ? FindBuilt(roots_, names) : nullptr;
    }
    Component* ComponentRef(uint32_t ref) override {
        const PendingRef& r = loader_.pending_[ref];
        std::string objectPath, typeName;
        SplitComponentPath(r.path, objectPath, typeName);
        std::vector<std::string> names;
        SceneObject* o = SplitObjectPath(objectPath, names) ? FindBuilt(roots_, names) : nullptr;
        if (!o) return nullptr;
        // Takes the first component that fits, in the order they were added. With a type name the
        // type must match exactly and the field must accept it too; ResolveAll applied the same
        // tests to the plan.
        for (auto& c : o->Components()) {
            bool match = typeName.empty() || c->Type().name == typeName;
            if (match && r.target->accepts(c.get())) return c.get();
        }
        return nullptr;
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
        // templatePath, without the extension, is the name instances and references use;
        // contentPath is the file to read.
        main_->templatePath = contentPath;
        main_->contentPath = contentPath + ".json";
    } else {
        main_->contentPath = contentPath;
    }
    main_->file = ShownFile(main_->contentPath);
}

// Defined here, where CheckRefs is complete, because the unique_ptr that owns it needs the full
// type to delete it.
Loader::~Loader() = default;

// Starts at parsing with text already in hand, so the main file is not read from disk; its path
// still names it in messages.
void Loader::UseText(std::string text) {
    text_ = std::move(text);
    phase_ = Phase::Parse;
}

// After kMaxProblems lines one closing line is added. That takes the size past the limit, so
// neither branch matches from then on and further problems are dropped.
void Loader::Problem(const Document& doc, const std::string& pointer, const std::string& message) {
    if (errors_.size() < json::kMaxProblems) errors_.push_back(json::Message(doc.file, pointer, message));
    else if (errors_.size() == json::kMaxProblems)
        errors_.push_back(json::Message(main_->file, "", "more than " + std::to_string(json::kMaxProblems) +
                                                             " problems; the rest are not listed"));
}

// Called right after the line about the file that uses a broken template, so the template's own
// problems follow it. The limit is tested for each line, as the list may fill up on the way.
void Loader::ReportHeldBack() {
    for (std::string& line : heldBack_)
        if (!TooManyProblems()) errors_.push_back(std::move(line));
    heldBack_.clear();
}

// One component per type, made on first use and shared by field reading and accepts tests. Its
// values are left over from earlier reads and mean nothing. The type must have a create function,
// which CheckComponents makes sure of before a type enters a plan.
Component& Loader::Scratch(const ComponentType& type) {
    auto& c = scratch_[&type];
    if (!c) c = type.create();
    return *c;
}

// Leaves the text in text_ for ParseFile. An empty result from Resolve means the path was refused,
// and PathProblem may give a more exact reason than the general one.
bool Loader::ReadFile(Document& doc) {
    std::string full = Assets::Resolve(doc.contentPath);
    if (full.empty()) {
        std::string problem = PathProblem(doc.contentPath);
        Problem(doc, "", problem.empty() ? "the path must be relative to the content folder and stay inside it" : problem);
        return false;
    }
    std::string problem;
    if (!ReadWholeFile(full, kMaxContentFileBytes, text_, problem)) {
        Problem(doc, "", problem);
        return false;
    }
    return true;
}

bool Loader::ParseFile(Document& doc, std::string& text) {
    std::string error;
    bool ok = json::Parse(text, doc.file, doc.json, error);
    // The text is let go before any object is checked, so that it does not take up memory beside
    // the parsed tree.
    text.clear();
    text.shrink_to_fit();
    if (!ok && !TooManyProblems()) errors_.push_back(error);
    return ok;
}

bool Loader::TooMany(const Document& doc, size_t objects) {
    if (objects <= kMaxObjects) return false;
    Problem(doc, "", "holds " + std::to_string(objects) + " objects, more than the " + std::to_string(kMaxObjects) +
                         " one scene or template file may hold");
    return true;
}

// Fills the stack with the file's top objects. A template file is itself the root object, so it
// goes on whole with an empty pointer, and CheckObject reports it if it is no object. A scene's
// members are checked here.
void Loader::StartObjects(Document& doc) {
    const Json& j = doc.json;
    if (doc.isTemplate) {
        auto children = j.is_object() ? j.find("children") : j.end();
        // The root is counted as well, hence the 1 added to its children.
        if (!TooMany(doc, 1 + (children == j.end() ? 0 : CountObjects(*children))))
            stack_.push_back({&j, "", nullptr, &doc});
        return;
    }
    if (!j.is_object()) {
        Problem(doc, "", "expected a scene {\"buildIndex\": 0, \"objects\": [...]}, got " + Describe(j));
        return;
    }
    for (auto& [key, value] : j.items()) {
        if (key == "buildIndex") {
            // Compared as 64-bit before it is narrowed to int, so a number too large for int is
            // reported instead of wrapped.
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 1000000)
                doc.buildIndex = value.get<int>();
            else Problem(doc, "/buildIndex", "expected a build index 0 or more, got " + Describe(value));
        } else if (key != "objects") {
            Problem(doc, PointerToken(key), "unknown member of a scene (expected buildIndex or objects)");
        }
    }
    if (!j.contains("buildIndex")) Problem(doc, "", "expected a member \"buildIndex\"");
    auto objects = j.find("objects");
    // A scene without "objects" is accepted and simply has none.
    if (objects == j.end()) return;
    if (!objects->is_array()) {
        Problem(doc, "/objects", "expected an array of objects, got " + Describe(*objects));
        return;
    }
    size_t count = CountObjects(*objects);
    if (TooMany(doc, count)) return;
    // At least 1, because StepPhase divides by it. Templates return before this line, so one
    // checked in the middle of a scene leaves the scene's total alone.
    totalObjects_ = std::max<size_t>(1, count);
    // Pushed last to first, so that the stack hands them out in file order. The test before the
    // decrement lets the unsigned index stop at 0.
    for (size_t i = objects->size(); i-- > 0;)
        stack_.push_back({&(*objects)[i], "/objects/" + std::to_string(i), nullptr, &doc});
}

namespace {

// Sets `out` from a value through one of the shared readers; false with what was expected.
template <class T>
bool ReadInto(const Json& value, std::optional<T>& out, std::string (*read)(const Json&, T&), std::string& expected) {
    T v{};
    expected = read(value, v);
    // Set only on success; a bad member stays unset, just as if the file had left it out.
    if (expected.empty()) out = v;
    return expected.empty();
}

}  // namespace

// Reads an object's plain members. A bad member gives one problem and the rest are still read, so
// one run shows them together.
void Loader::ReadProps(const Document& doc, const Json& j, const std::string& at, ObjectProps& p) {
    for (auto& [key, value] : j.items()) {
        std::string vp = at + PointerToken(key);
        std::string expected;
        if (key == "name") {
            ReadInto(value, p.name, json::ReadString, expected);
        } else if (key == "tag") {
            ReadInto(value, p.tag, json::ReadString, expected);
        } else if (key == "layer") {
            // A name goes through Layers::Index, so the project's layers must be defined before
            // its files are read. A whole number from 0 up to, but not including, Layers::kCount
            // is taken as well. Anything else leaves -1 or a negative result and is reported.
            int index = value.is_string() ? Layers::Index(value.get_ref<const std::string&>()) : -1;
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < Layers::kCount)
                index = value.get<int>();
            if (index >= 0) p.layer = index;
            else expected = "expected a layer name, got " + Describe(value);
        } else if (key == "active") {
            ReadInto(value, p.active, json::ReadBool, expected);
        } else if (key == "position" || key == "scale") {
            ReadInto(value, key == "position" ? p.position : p.scale, json::ReadVec3, expected);
        } else if (key == "rotation") {
            ReadInto(value, p.rotation, json::ReadRotation, expected);
        } else if (key == "children") {
            // Only the shape is judged here; CheckObject reads the contents of children,
            // overrides, components and template.
            if (!value.is_array()) expected = "expected an array of objects, got " + Describe(value);
        } else if (key == "overrides") {
            if (!j.contains("template")) expected = "only a template instance has overrides";
        } else if (key != "components" && key != "template") {
            expected = "unknown member of an object";
        }
        if (!expected.empty()) Problem(doc, vp, expected);
    }
}

// Turns one JSON object into a Node, links it to its parent or the document's roots, and puts its
// children on the stack. The template comes first, since both the name and the overrides depend on
// it.
void Loader::CheckObject(const Work& w) {
    Document& doc = *w.doc;
    const Json& j = *w.json;
    ++checkedObjects_;
    if (!j.is_object()) {
        Problem(doc, w.pointer, "expected an object, got " + Describe(j));
        return;
    }
    // Parents, roots and stack entries hold plain pointers to nodes, so the container must keep
    // their addresses as it grows.
    doc.nodes.emplace_back();
    Node& node = doc.nodes.back();
    node.parent = w.parent;
    if (w.parent) w.parent->children.push_back(&node);
    else doc.roots.push_back(&node);

    const std::string& at = w.pointer;
    if (auto t = j.find("template"); t != j.end()) {
        std::string why;
        if (doc.isTemplate) {
            // Because of this rule, checking a template never starts another through this path,
            // and UseTemplate's saved state needs no nesting.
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
    ReadProps(doc, j, at, p);
    // The file's own name comes first, then the template root's, then "Object". Reference paths
    // are matched against this name.
    if (p.name) node.name = *p.name;
    else if (node.instanceOf && !node.instanceOf->roots.empty()) node.name = node.instanceOf->roots[0]->name;
    else node.name = "Object";

    if (auto c = j.find("components"); c != j.end()) CheckComponents(doc, node, *c, at + "/components");
    // Without a usable template there is nothing to check overrides against, and its failure is
    // already reported.
    if (auto o = j.find("overrides"); o != j.end() && node.instanceOf) CheckOverrides(doc, node, *o, at + "/overrides");

    if (auto c = j.find("children"); c != j.end() && c->is_array())
        for (size_t i = c->size(); i-- > 0;)
            stack_.push_back({&(*c)[i], at + "/children/" + std::to_string(i), &node, &doc});
}

// Runs the type's field list over its scratch component while the reader writes the values into
// out. The reserved members belong to the caller and are not reported as unknown fields.
void Loader::CheckFields(Document& doc, const std::string& pointer, const Json& src, const ComponentType& type,
                         std::initializer_list<std::string_view> reserved, FieldPatch& out) {
    std::vector<scenefile::Problem> problems;
    checkRefs_->doc = &doc;
    JsonReader reader(*checkRefs_, problems, out);
    Component& scratch = Scratch(type);
    reader.ReadObject(src, pointer, [&](FieldVisitor& v) { type.VisitFields(scratch, v); }, reserved, type.name);
    for (auto& p : problems) Problem(doc, p.pointer, p.message);
}

// An entry without a usable type is reported and skipped; a bad $enabled or field is reported and
// the plan is still added, so checking goes on. The errors keep the file from being marked good.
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
        // A registered type without a create function cannot be made, so it is refused here,
        // before Scratch or MakeObject calls it.
        if (!type->create) {
            Problem(doc, at + "/$type", type->name + " cannot be added: it is an abstract type");
            continue;
        }
        ComponentPlan plan;
        plan.type = type;
        plan.pointer = at;
        if (auto e = item.find("$enabled"); e != item.end()) {
            if (e->is_boolean()) plan.enabled = e->get<bool>();
            else Problem(doc, at + "/$enabled", "expected true or false, got " + Describe(*e));
        }
        CheckFields(doc, at, item, *type, {"$type", "$enabled"}, plan.fields);
        node.components.push_back(std::move(plan));
    }
}

// Checks each override against the template's plan. It can therefore reach what the template
// holds, but not the children or components the instance adds itself.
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
        plan.pointer = at;
        const Node* target = tmpl.roots[0];
        if (auto o = item.find("$object"); o != item.end()) {
            std::vector<std::string> names;
            if (!o->is_string() || !SplitRelative(o->get<std::string>(), names)) {
                Problem(doc, at + "/$object", "expected a path below the instance such as \"Model/Head\", got " +
                                                 Describe(*o));
                continue;
            }
            // Once a name is not found target stays null and the remaining names are passed over.
            for (const std::string& n : names)
                if (target) target = ChildNamed(*target, n);
            if (!target) {
                Problem(doc, at + "/$object", "template " + Quoted(tmpl.templatePath) + " has no object " + Describe(*o));
                continue;
            }
            // The path is kept as text, because the build has to walk it again in each instance's
            // own copy.
            plan.objectPath = o->get<std::string>();
        }
        auto t = item.find("$type");
        if (t == item.end() || !t->is_string()) {
            Problem(doc, at + "/$type", "expected the component's type name, got " +
                                            (t == item.end() ? std::string("nothing") : Describe(*t)));
            continue;
        }
        // Counts the components of that type on the target. With two of them $index may be 0 or 1,
        // and 2 is refused; the build counts the same way.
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
        CheckFields(doc, at, item, *plan.type, {"$object", "$type", "$index", "$enabled"}, plan.fields);
        node.overrides.push_back(std::move(plan));
    }
}

// Returns the checked template, or null with the reason in why. Failures are remembered first, so
// a broken template is read once and each later user gets the short reason without its problems
// being listed again.
Document* Loader::UseTemplate(const std::string& templatePath, std::string& why) {
    if (auto f = templateFailures_.find(templatePath); f != templateFailures_.end()) {
        why = f->second;
        return nullptr;
    }
    if (auto it = templates_.find(templatePath); it != templates_.end()) return it->second.get();
    // A template that refers to itself gets the document already being checked, not a second copy.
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
    doc->file = ShownFile(doc->contentPath);
    // These two sizes mark where this template's problems and references begin, so that a failure
    // can take back exactly those.
    size_t errorsBefore = errors_.size();
    size_t pendingBefore = pending_.size();
    // A template is checked whole, at once: instances need its tree.
    std::string savedText = std::move(text_);
    // The loop below uses the same stack and text as the file being checked, so that file's
    // remaining work is set aside and put back afterwards.
    std::vector<Work> savedStack = std::move(stack_);
    stack_.clear();
    // Progress is measured against the main file's objects, so the template's must not count.
    size_t savedChecked = checkedObjects_;
    if (ReadFile(*doc) && ParseFile(*doc, text_)) {
        StartObjects(*doc);
        while (!stack_.empty()) {
            Work w = std::move(stack_.back());
            stack_.pop_back();
            CheckObject(w);
        }
    }
    doc->json = Json();  // everything it says is in the plan now
    text_ = std::move(savedText);
    stack_ = std::move(savedStack);
    checkedObjects_ = savedChecked;
    // Any new problem makes the whole template unusable; an instance is never planned from half a
    // tree.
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
    // Taken before the move. It stays valid because the map owns the document through a pointer,
    // which the document does not move with.
    Document* raw = doc.get();
    templates_[templatePath] = std::move(doc);
    // Keeps the order of first use, so that the build makes templates in the same order each time.
    templateOrder_.push_back(templatePath);
    return raw;
}

// Runs once the main file's nodes are complete, so a path may name an object that stands later in
// the file.
void Loader::ResolveAll() {
    std::unordered_map<const Document*, RootIndex> rootIndex;
    // Templates met here add their own references to the end of the list.
    for (size_t i = 0; i < pending_.size(); ++i) {
        // A copy, because UseTemplate may add to pending_ and move its entries. The loop reads the
        // size afresh each time for the same reason.
        PendingRef r = pending_[i];
        const Document& doc = *r.doc;
        auto index = rootIndex.find(&doc);
        // The root index is built once per document, not once per reference.
        if (index == rootIndex.end()) index = rootIndex.emplace(&doc, IndexRoots(doc.roots)).first;
        std::vector<std::string> names;
        if (r.kind == PendingRef::Template) {
            std::string why;
            // A template already checked comes back at once; one met only through a reference is
            // loaded here, and its own references are then reached by this loop.
            if (!UseTemplate(r.path, why)) {
                Problem(doc, r.pointer, "cannot use template " + Quoted(r.path) + ": " + why);
                ReportHeldBack();
            }
            continue;
        }
        std::string objectPath = r.path, typeName;
        // Only component references are split, so a colon in an object reference stays part of the
        // name.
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
            // With no type name the first component the field accepts is taken. With one, only the
            // name is compared here, so that the messages below can tell a missing component from
            // one of the wrong kind.
            if (typeName.empty() ? r.target->accepts(&Scratch(*c->type)) : c->type->name == typeName) {
                found = c;
                break;
            }
        }
        std::string wanted(r.target->typeName);
        if (!found) {
            Problem(doc, r.pointer, "no " + (typeName.empty() ? wanted : typeName) + " on " + Quoted(objectPath));
        } else if (!r.target->accepts(&Scratch(*found->type))) {
            Problem(doc, r.pointer, Quoted(r.path) + " is not a " + wanted);
        }
    }
}

float Loader::Step() {
    if (phase_ == Phase::Done) return 1;
    // Whatever goes wrong while reading (running out of memory included) ends
    // this file with one line naming it, never the program.
    try {
        return StepPhase();
    } catch (const std::bad_alloc&) {
        Problem(*main_, "", "not enough memory to read the file");
    } catch (const std::exception& e) {
        Problem(*main_, "", std::string("cannot read the file: ") + e.what());
    }
    // The rest of the work is dropped and the phase set to Done, so later calls return 1 without
    // touching the half-read file.
    stack_.clear();
    phase_ = Phase::Done;
    return 1;
}

// Does one slice of work and returns the progress so far: 0.05 after reading, 0.1 after parsing,
// up to 0.95 during the objects, and 1 when done.
float Loader::StepPhase() {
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
            // A slice is counted in objects of the main file. An instance whose template is new
            // has that template checked whole inside its turn, so such a slice takes longer.
            for (int i = 0; i < perSlice_ && !stack_.empty(); ++i) {
                Work w = std::move(stack_.back());
                stack_.pop_back();
                CheckObject(w);
            }
            // A file with more problems than are listed is not worth reading on.
            if (TooManyProblems()) stack_.clear();
            if (stack_.empty()) phase_ = TooManyProblems() ? Phase::Done : Phase::References;
            // With 50 of 200 objects checked this is 0.1 + 0.85 * 0.25 = 0.3125. The minimum keeps
            // the fraction from passing 1.
            return phase_ == Phase::Done ? 1.0f : 0.1f + 0.85f * float(std::min(checkedObjects_, totalObjects_)) / float(totalObjects_);
        case Phase::References:
            ResolveAll();
            // Everything the file says is in the plan now; a load that waits to be built keeps no text.
            main_->json = Json();
            // Problems in templates the file uses are in errors_ as well, so they also keep it
            // from being good.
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
    // at() throws when the template is not stored, so BuildAll has to store the templates before
    // it makes a scene's objects. The root of a template file is created as a template, not as a
    // live object.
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
    made_[node.slot] = o;
    // Noted before this node's components are added, and the children's follow after them. A
    // node's own components therefore stand side by side, and ApplyFields finds them from this
    // start.
    firstComponent_[node.slot] = madeComponents_.size();
    for (const ComponentPlan& plan : node.components) {
        Component* c = o->AddComponent(plan.type->create());
        if (!plan.enabled) c->SetEnabled(false);
        madeComponents_.push_back(c);
    }
    for (const Node* child : node.children) MakeObject(scene, *child, o, stored);
    // Comes after the components and children, so the whole subtree is in place when its state
    // changes.
    if (p.active) o->SetActive(*p.active);
    return o;
}

// The second pass over a document, run when its objects exist, so a field may refer to one made
// later. Instances get their own components' fields and then the overrides on what came from the
// template.
void Loader::ApplyFields(Document& doc, const std::vector<SceneObject*>& roots) {
    BuildRefs refs(*this, roots);
    for (const Node& node : doc.nodes) {
        size_t first = firstComponent_[node.slot];
        for (size_t k = 0; k < node.components.size() && first + k < madeComponents_.size(); ++k)
            ApplyPatch(*madeComponents_[first + k], node.components[k].fields, refs);
        for (const OverridePlan& ov : node.overrides) {
            SceneObject* target = made_[node.slot];
            std::vector<std::string> names;
            // The result needs no test, as CheckOverrides accepted the same path. An empty path
            // leaves target at the instance itself.
            SplitRelative(ov.objectPath, names);
            for (const std::string& n : names)
                if (target) target = target->FindChild(n);
            Component* c = nullptr;
            // Raised only by components of the wanted type: with types A, B, A and index 1, the
            // third is chosen. The template's components were added first, so the index from the
            // check still fits.
            int seen = 0;
            if (target)
                for (auto& comp : target->Components())
                    if (comp->Type().name == ov.type->name && seen++ == ov.index) {
                        c = comp.get();
                        break;
                    }
            if (!c) {
                // The file was checked, so only a template changed since can get here.
                Log::Error(json::Message(doc.file, ov.pointer, "the instance has no such component"));
                continue;
            }
            if (ov.enabled) c->SetEnabled(*ov.enabled);
            ApplyPatch(*c, ov.fields, refs);
        }
    }
}

namespace {

// Ends the batch on the way out, so a failed build still leaves the scene's batches balanced.
struct Batch {
    explicit Batch(Scene& s) : scene(s) { scene.BeginBatch(); }
    ~Batch() { scene.EndBatch(); }
    Scene& scene;
};

}  // namespace

SceneObject* Loader::BuildAll(Scene& scene) {
    // Pointers left from an earlier build would lead into another scene.
    stored_.clear();
    Batch batch(scene);
    std::vector<Document*> templates;
    if (main_->isTemplate) templates.push_back(main_.get());
    for (const std::string& path : templateOrder_) templates.push_back(templates_[path].get());
    // The build's own tables are made whole before the first object: grown
    // object by object, they were freed among the objects that stay and left
    // the heap scattered after every load.
    size_t slots = 0, components = 0;
    // Gives the nodes of all documents one shared run of slots, so that made_ and firstComponent_
    // can be plain arrays. It must visit the documents before those arrays are sized.
    auto number = [&](Document& doc) {
        for (Node& node : doc.nodes) {
            node.slot = slots++;
            components += node.components.size();
        }
    };
    for (Document* t : templates) number(*t);
    if (!main_->isTemplate) number(*main_);
    made_.assign(slots, nullptr);
    firstComponent_.assign(slots, 0);
    madeComponents_.clear();
    madeComponents_.reserve(components);
    for (Document* t : templates) {
        if (t->roots.empty()) continue;
        SceneObject* root = MakeObject(scene, *t->roots[0], nullptr, true);
        // Leaves the template's path on the stored root, so that the object can be traced back to
        // its file.
        root->AddComponent<TemplateSource>()->path = t->templatePath;
        stored_[t->templatePath] = root;
    }
    // Waits until all templates are made, since they may refer to one another, and comes before
    // the scene's objects, so that Instantiate copies templates whose fields are already set.
    for (Document* t : templates)
        if (auto it = stored_.find(t->templatePath); it != stored_.end()) ApplyFields(*t, {it->second});
    if (main_->isTemplate) {
        auto it = stored_.find(main_->templatePath);
        return it == stored_.end() ? nullptr : it->second;
    }
    std::vector<SceneObject*> roots;
    for (const Node* r : main_->roots) roots.push_back(MakeObject(scene, *r, nullptr, false));
    ApplyFields(*main_, roots);
    return nullptr;
}

// A null result does not by itself mean failure, because a scene returns null as well; a failure
// is told by buildError_, which is also logged. Objects made before the failure are not removed
// here.
SceneObject* Loader::Build(Scene& scene) {
    try {
        return BuildAll(scene);
    } catch (const std::bad_alloc&) {
        buildError_ = json::Message(main_->file, "", "not enough memory to build the file");
    } catch (const std::exception& e) {
        buildError_ = json::Message(main_->file, "", std::string("cannot build the file: ") + e.what());
    }
    Log::Error(buildError_);
    return nullptr;
}

namespace {

// Lists with the non-throwing calls: a folder that cannot be read is one line
// and the rest is still listed; links to folders are not followed.
// What an entry that is neither a file nor a folder is, for its line; null for a folder.
const char* NotAFile(const std::filesystem::directory_entry& e) {
    std::error_code ec;
    switch (e.status(ec).type()) {
        case std::filesystem::file_type::fifo: return "a named pipe";
        case std::filesystem::file_type::socket: return "a socket";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character: return "a device";
        // status() follows links, so an entry that is listed but not found is a link whose target
        // is gone.
        case std::filesystem::file_type::not_found: return "a link to nothing";
        case std::filesystem::file_type::directory: return nullptr;
        default: return "something else";
    }
}

void AddJsonFiles(const std::filesystem::path& root, const std::filesystem::path& folder, bool recursive,
                  std::vector<std::string>& out) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // An error while opening or stepping ends this folder only; it is reported after the loop, and
    // the files found so far are kept.
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& e = *it;
        std::error_code typeError;
        // Links to folders are not entered, so a link back to a parent cannot make this recurse
        // without end.
        if (recursive && !e.is_symlink(typeError) && e.is_directory(typeError)) {
            AddJsonFiles(root, e.path(), true, out);
            continue;
        }
        if (e.path().extension() != ".json") continue;
        // Paths are stored relative to the root with forward slashes on every platform, which the
        // tests for "scenes/" and "templates/" in CheckContent rely on.
        if (e.is_regular_file(typeError))
            out.push_back(e.path().lexically_relative(root).generic_string());
        else if (typeError)
            Log::Error(e.path().string() + ": cannot read the file (" + typeError.message() + ")");
        else if (const char* what = NotAFile(e); what != nullptr)
            Log::Error(e.path().string() + ": " + what + ", not a file; it is not read");
    }
    if (ec) Log::Error(folder.string() + ": cannot list the folder (" + ec.message() + ")");
}

}  // namespace

std::vector<std::string> JsonFilesIn(const std::filesystem::path& dir, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that does not exist gives an empty list and no error; callers that need the folder
    // test for it themselves.
    if (!std::filesystem::is_directory(dir, ec)) return out;
    AddJsonFiles(dir, dir, recursive, out);
    // A directory iterator promises no order, so sorting keeps results the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace wp::scenefile
