/*
 * Loads scene and template files into a Scene and writes scenes and templates back as JSON text.
 * Loading wraps a scenefile::Loader, which is stepped until finished and only then builds;
 * SceneFileJob offers this in slices, while LoadSceneFile and LoadTemplateFile run it to the end
 * in one call. Saving goes through Saver, which walks the objects and writes what differs from a
 * new object or, for an instance, from its template. To compare, it loads the template file again
 * into a scratch scene of its own. References are written as paths, and a template's paths are
 * rebased so that they can be compared with its copy's.
 */
#include "platform/scene/SceneFiles.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/scene/Loader.h"

namespace wp {

using scenefile::Json;

// ---- loading ----

SceneFileJob::SceneFileJob(std::string contentPath, int objectsPerSlice)
    : loader_(std::make_unique<scenefile::Loader>(std::move(contentPath), false, objectsPerSlice)) {}

// Defined here because the header only forward-declares Loader, and unique_ptr needs the complete
// type to delete it.
SceneFileJob::~SceneFileJob() = default;

// The text is handed over before the first step, so checking starts from it and not from the file
// on disk.
std::unique_ptr<SceneFileJob> SceneFileJob::FromText(std::string contentPath, std::string text, int objectsPerSlice) {
    auto job = std::make_unique<SceneFileJob>(std::move(contentPath), objectsPerSlice);
    job->loader_->UseText(std::move(text));
    return job;
}

// One call is one loader step, which lets the caller spread the checking of a large file over
// several calls.
float SceneFileJob::Prepare() { return loader_->Step(); }

std::string SceneFileJob::Error() const { return loader_->Errors().empty() ? std::string() : loader_->Errors()[0]; }

void SceneFileJob::Build(Scene& scene) { loader_->Build(scene); }

const std::vector<std::string>& SceneFileJob::Errors() const { return loader_->Errors(); }

// Blocks until the loader has finished. Problems don't break the loop; the verdict is asked for
// only at the end.
bool SceneFileJob::PrepareAll() {
    while (!loader_->Finished()) loader_->Step();
    return loader_->Good();
}

int SceneFileJob::BuildIndex() const { return loader_->BuildIndex(); }

// The path is captured by value and each call makes a new job, so a reload starts again from the
// file and shares no state with an earlier load.
SceneSource SceneFileSource(std::string contentPath) {
    return [contentPath] { return std::make_unique<SceneFileJob>(contentPath); };
}

namespace {

// Hands an already prepared job to the scene's own load, once.
class PreparedJob final : public SceneLoadJob {
public:
    explicit PreparedJob(std::shared_ptr<SceneFileJob> job) : job_(std::move(job)) {}
    // The wrapped job has already been stepped to its end, so this reports 1 at once and leaves
    // only the build.
    float Prepare() override { return 1; }
    void Build(Scene& scene) override { job_->Build(scene); }

private:
    // Shared with the source function in LoadSceneFile, which holds its own reference to the same
    // job.
    std::shared_ptr<SceneFileJob> job_;
};


}  // namespace

bool RegisterSceneFiles(Scene& scene, std::string& error) {
    error.clear();
    // The path of the first file seen for each index, used to name both files when two claim the
    // same one.
    std::map<int, std::string> byIndex;
    for (const std::string& name : scenefile::JsonFilesIn(std::filesystem::path(Assets::ContentRoot()) / "scenes", false)) {
        std::string path = "scenes/" + name;
        std::string shown = ShownPath(Assets::ContentRoot() + "/" + path);
        Json j;
        std::string problem;
        // A bad file adds its line to `error` and is passed over; the loop goes on, so the
        // remaining files are still registered.
        if (!json::Load(Assets::Resolve(path), j, problem, shown)) {
            error += problem + "\n";
            continue;
        }
        auto it = j.is_object() ? j.find("buildIndex") : j.end();
        // The range is tested at 64 bits before the value is narrowed to int below. 1000000 is the
        // last index accepted; a missing or fractional value gets the same message.
        if (!j.is_object() || it == j.end() || !it->is_number_integer() || it->get<int64_t>() < 0 ||
            it->get<int64_t>() > 1000000) {
            error += json::Message(shown, "/buildIndex", "expected a build index 0 or more") + "\n";
            continue;
        }
        int index = it->get<int>();
        // The file listed first keeps the index, and later claimants are reported and not
        // registered.
        if (auto seen = byIndex.find(index); seen != byIndex.end()) {
            error += json::Message(shown, "/buildIndex", "build index " + std::to_string(index) + " is also used by " +
                                                             ShownPath(Assets::ContentRoot() + "/" + seen->second)) +
                     "\n";
            continue;
        }
        byIndex[index] = path;
        scene.RegisterScene(index, SceneFileSource(path));
    }
    // Each message was added with a line break; the last one goes, so the text doesn't end in an
    // empty line.
    if (!error.empty()) error.pop_back();
    return error.empty();
}

bool LoadSceneFile(Scene& scene, const std::string& contentPath, std::string& error) {
    // The file is checked completely before the scene is touched, so a bad file returns without
    // registering or loading anything.
    auto job = std::make_shared<SceneFileJob>(contentPath);
    if (!job->PrepareAll()) {
        error = job->Error();
        return false;
    }
    int index = job->BuildIndex();
    // The scene loads by build index, so the prepared job is registered under the file's own index
    // for this one load. This replaces any source the index had, and the registration after the
    // load puts a file-reading one in its place, whether the load worked or not.
    scene.RegisterScene(index, [job] { return std::make_unique<PreparedJob>(job); });
    bool ok = scene.LoadSceneNow(index);
    // From now on the index loads this file afresh.
    scene.RegisterScene(index, SceneFileSource(contentPath));
    if (!ok) error = "could not load " + contentPath;
    return ok;
}

SceneObject* LoadTemplateFile(Scene& scene, const std::string& templatePath, std::string& error) {
    // 1 << 30 objects per slice is far beyond the 100000 a file may hold, so checking is never
    // split up for the object count. The flag is true here and false in SceneFileJob, telling
    // template files from scene files.
    scenefile::Loader loader(templatePath, true, 1 << 30);
    while (!loader.Finished()) loader.Step();
    if (!loader.Good()) {
        error = loader.Errors().empty() ? "cannot load " + templatePath : loader.Errors()[0];
        return nullptr;
    }
    SceneObject* made = loader.Build(scene);
    // Building can fail even after a good check. The loader keeps that message apart from its
    // check errors, hence the separate query and the general text when it is empty.
    if (!made) error = loader.BuildError().empty() ? "cannot load " + templatePath : loader.BuildError();
    return made;
}

bool WriteContentFile(const std::string& contentPath, const std::string& text, std::string& error) {
    std::string full = Assets::Resolve(contentPath);
    // An empty result means the path was not accepted. PathProblem is asked for the particular
    // reason, and the general message covers the case where it has none.
    if (full.empty()) {
        std::string problem = PathProblem(contentPath);
        error = json::Message(ShownPath(contentPath), "",
                              problem.empty() ? "the path must be relative to the content folder and stay inside it"
                                              : problem);
        return false;
    }
    std::error_code ec;
    // The error code isn't examined: if the folder could not be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    std::string problem;
    if (!WriteWholeFile(full, text, problem)) {
        error = json::Message(full, "", problem);
        return false;
    }
    return true;
}

// ---- saving ----

namespace {

// Written for a reference that can't be expressed as a path or a template.
const Json kNull = nullptr;

// Siblings that share a name are told apart by "#k" after the first.
std::string PathOf(const SceneObject* o) {
    // Built from the object upwards, each parent put in front: "/HUD" becomes "/Canvas/HUD". The
    // second sibling called "Rock" comes out as "/Rock#1".
    std::string path;
    for (; o; o = o->Parent()) path = "/" + o->Name() + o->RepeatSuffix() + path;
    return path;
}

// An object counts as under itself, which the rebasing in Names needs for references to the
// hierarchy's root.
bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

Json Vec3Json(vec3 v) { return Json::array({scenefile::FloatJson(v.x), scenefile::FloatJson(v.y), scenefile::FloatJson(v.z)}); }

Json EulerJson(quat q) {
    vec3 e = EulerAngles(q);
    // Rounded so authored angles read as written; far finer than anything visible.
    for (int i = 0; i < 3; ++i) {
        // Steps of 1/10000 degree: 89.99999 is written as 90. An angle just below a full turn,
        // such as 359.99997, rounds up to 360, which the next line brings back to 0.
        float r = std::round(e[i] * 1e4f) / 1e4f;
        e[i] = (r >= 360.0f ? r - 360.0f : r) + 0.0f;  // + 0 turns -0 into 0
    }
    return Vec3Json(e);
}

// Holds the state of one save: the scene being written and the templates loaded for comparison.
// Object chooses between Instance and PlainObject, and both come back to Object for the children
// they write, so instances nested in plain objects stay instances.
class Saver {
public:
    explicit Saver(const Scene& scene) : scene_(scene) {}

    // How objects and components are named. An object under `rebaseFrom` is named
    // as if that hierarchy stood at `rebaseTo` (a template compared with its copy).
    scenefile::ReferenceNames Names(const SceneObject* rebaseFrom = nullptr, std::string rebaseTo = {}) {
        scenefile::ReferenceNames names;
        // Both arguments are captured by value because the function is used after Names has
        // returned. Rebasing swaps the front of the path: with "/rabbit" standing at
        // "/Farm/Bunny", "/rabbit/Model" loses its first 7 characters and becomes
        // "/Farm/Bunny/Model".
        names.object = [rebaseFrom, rebaseTo](const SceneObject* o) -> Json {
            // Tested before IsTemplate, since the rebased hierarchy is often a stored template
            // itself and its inner references must become paths.
            if (rebaseFrom && IsUnder(o, rebaseFrom)) {
                std::string path = PathOf(o);
                return rebaseTo + path.substr(PathOf(rebaseFrom).size());
            }
            if (o->IsTemplate()) {
                // Only the root of a stored template that knows its file can be named; a child
                // inside one, or a template made without a file, is written as null.
                const TemplateSource* ts = o->Parent() ? nullptr : o->GetComponent<TemplateSource>();
                return ts ? Json{{"template", ts->path}} : kNull;
            }
            return PathOf(o);
        };
        // Adds the type to the object's path, as in "/GameController:PrefsManager". A template
        // yields an object or null instead of a string, so a component on one is written as null.
        names.component = [object = names.object](const Component* c) -> Json {
            Json o = object(c->Object());
            return o.is_string() ? Json(o.get<std::string>() + ":" + c->Type().name) : kNull;
        };
        return names;
    }

    static Json Fields(const Component& c, const scenefile::ReferenceNames& names) {
        Json out = Json::object();
        scenefile::JsonWriter writer(out, names);
        // VisitFields takes a component that isn't const, hence the cast.
        c.Type().VisitFields(const_cast<Component&>(c), writer);
        return out;
    }

    Json PlainComponent(const Component& c, const scenefile::ReferenceNames& names) {
        Json out = Json::object();
        out["$type"] = c.Type().name;
        if (!c.Enabled()) out["$enabled"] = false;
        Json values = Fields(c, names);
        // Defaults come from a newly made component, so changing a default in code changes what is
        // left out of saved files. A type without a create function has nothing to compare with
        // and gets all its fields written.
        if (c.Type().create) {
            std::unique_ptr<Component> fresh = c.Type().create();
            values = scenefile::Difference(values, Fields(*fresh, names));
        }
        for (auto& [k, v] : values.items()) out[k] = v;
        return out;
    }

    // Name, tag, layer, active and transform that differ from `base` (or from a new object).
    static void Props(const SceneObject& o, const SceneObject* base, Json& out) {
        // These fallbacks stand for a new object; a member left out of the file means exactly
        // these values, or the template's when there is a base.
        std::string tag = base ? base->Tag() : "Untagged";
        int layer = base ? base->Layer() : 0;
        bool active = base ? base->ActiveSelf() : true;
        vec3 pos = base ? base->transform.LocalPosition() : vec3(0);
        quat rot = base ? base->transform.LocalRotation() : quat(1, 0, 0, 0);
        vec3 scale = base ? base->transform.LocalScale() : vec3(1);
        if (o.Tag() != tag) out["tag"] = o.Tag();
        if (o.Layer() != layer) {
            // A layer without a name is written as its number, so it isn't lost.
            const std::string& name = Layers::Name(o.Layer());
            out["layer"] = name.empty() ? Json(o.Layer()) : Json(name);
        }
        if (o.ActiveSelf() != active) out["active"] = o.ActiveSelf();
        if (o.transform.LocalPosition() != pos) out["position"] = Vec3Json(o.transform.LocalPosition());
        // The stored quaternions are compared, not the rounded angles, so a tiny turn is still
        // written although its angles may read the same as the base's.
        if (o.transform.LocalRotation() != rot) out["rotation"] = EulerJson(o.transform.LocalRotation());
        if (o.transform.LocalScale() != scale) out["scale"] = Vec3Json(o.transform.LocalScale());
    }

    Json PlainObject(const SceneObject& o, const scenefile::ReferenceNames& names) {
        Json out = Json::object();
        out["name"] = o.Name();
        Props(o, nullptr, out);
        Json components = Json::array();
        // The template mark is left out of the component list: a plain object no longer refers to
        // its template, and an instance states it through its "template" member.
        for (auto& c : o.Components())
            if (!dynamic_cast<const TemplateSource*>(c.get())) components.push_back(PlainComponent(*c, names));
        if (!components.empty()) out["components"] = std::move(components);
        Json children = Json::array();
        for (const SceneObject* child : o.Children()) children.push_back(Object(*child, names));
        if (!children.empty()) out["children"] = std::move(children);
        return out;
    }

    // A scene object: an instance of its template when it is one and still has its shape.
    Json Object(const SceneObject& o, const scenefile::ReferenceNames& names) {
        // A stored template isn't treated as an instance of itself. If the template can't be
        // loaded or the shape has changed, the object is written out in full, so its contents are
        // kept though the link to the template is not.
        const TemplateSource* ts = o.IsTemplate() ? nullptr : o.GetComponent<TemplateSource>();
        const SceneObject* base = ts ? Template(ts->path) : nullptr;
        if (base && SameShape(o, *base, true)) return Instance(o, *base, ts->path, names);
        return PlainObject(o, names);
    }

    std::string SceneText(int buildIndex) {
        Json doc = Json::object();
        doc["buildIndex"] = buildIndex;
        Json objects = Json::array();
        scenefile::ReferenceNames names = Names();
        for (const SceneObject* root : scene_.Roots()) objects.push_back(Object(*root, names));
        doc["objects"] = std::move(objects);
        // The replace handler puts a replacement character in place of invalid UTF-8; the default
        // handler would throw and end the save.
        return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }

    std::string TemplateText(const SceneObject& root) {
        // Paths are rebased so the object reads as the file's only root: saved from
        // "/Farm/rabbit#1", its child is referred to as "/rabbit/Model".
        scenefile::ReferenceNames names = Names(&root, "/" + root.Name());
        return PlainObject(root, names).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }

private:
    const SceneObject* Template(const std::string& path) {
        // Failed loads are cached too, as null, so a missing template used by many objects is
        // tried once per save.
        auto it = templates_.find(path);
        if (it != templates_.end()) return it->second;
        std::string error;
        const SceneObject* t = LoadTemplateFile(scratch_, path, error);
        templates_[path] = t;
        return t;
    }

    // Whether `o` is `base` with only what an instance can say: its own
    // properties, field values, and components and children added at the end.
    static bool SameShape(const SceneObject& o, const SceneObject& base, bool isRoot) {
        auto& oc = o.Components();
        auto& bc = base.Components();
        // Extra components are allowed at the instance's root only. With two in the template, a
        // root may have three, but a child must have exactly as many as its counterpart. Instance
        // relies on extras coming after the template's own.
        if (oc.size() < bc.size() || (!isRoot && oc.size() != bc.size())) return false;
        // Types must match position by position, because Overrides pairs components by index and
        // would otherwise compare unrelated ones.
        for (size_t i = 0; i < bc.size(); ++i)
            if (&oc[i]->Type() != &bc[i]->Type()) return false;
        auto ok = o.Children(), bk = base.Children();
        if (ok.size() < bk.size() || (!isRoot && ok.size() != bk.size())) return false;
        // Children are paired by position as well. Overrides can carry only component fields and
        // the enabled flag, so any change to a child's name, tag, layer, active state or transform
        // rules out the instance form. The root is spared this test, since Props writes its
        // differences.
        for (size_t i = 0; i < bk.size(); ++i) {
            const SceneObject& a = *ok[i];
            const SceneObject& b = *bk[i];
            if (a.Name() != b.Name() || a.Tag() != b.Tag() || a.Layer() != b.Layer() ||
                a.ActiveSelf() != b.ActiveSelf() || a.transform.LocalPosition() != b.transform.LocalPosition() ||
                a.transform.LocalRotation() != b.transform.LocalRotation() ||
                a.transform.LocalScale() != b.transform.LocalScale() || !SameShape(a, b, false))
                return false;
        }
        return true;
    }

    void Overrides(const SceneObject& o, const SceneObject& base, const std::string& relative,
                   const scenefile::ReferenceNames& names, const scenefile::ReferenceNames& baseNames, Json& out) {
        // Counts components of each type on this object. For the types A, B, A the indices are 0,
        // 0 and 1, and only the last needs "$index".
        std::map<const ComponentType*, int> nth;
        for (size_t i = 0; i < base.Components().size(); ++i) {
            const Component& c = *o.Components()[i];
            const Component& b = *base.Components()[i];
            // Counted before the skips below, so "$index" stands for the position among all
            // components of the type and not just the changed ones.
            int index = nth[&c.Type()]++;
            if (dynamic_cast<const TemplateSource*>(&c)) continue;
            // Each side uses its own names: the template's inner references are rebased to the
            // instance's path, so a field pointing at the object's own child compares equal and
            // isn't taken for an override.
            Json diff = scenefile::Difference(Fields(c, names), Fields(b, baseNames));
            if (diff.empty() && c.Enabled() == b.Enabled()) continue;
            Json entry = Json::object();
            if (!relative.empty()) entry["$object"] = relative;
            entry["$type"] = c.Type().name;
            if (index > 0) entry["$index"] = index;
            if (c.Enabled() != b.Enabled()) entry["$enabled"] = c.Enabled();
            for (auto& [k, v] : diff.items()) entry[k] = v;
            out.push_back(std::move(entry));
        }
        // SameShape has already made sure that each template child has a counterpart at the same
        // position, so indexing `ok` by the base's count stays in range. The path grows on the way
        // down: "Model", then "Model/Head".
        auto ok = o.Children(), bk = base.Children();
        for (size_t i = 0; i < bk.size(); ++i)
            Overrides(*ok[i], *bk[i], relative.empty() ? ok[i]->Name() : relative + "/" + ok[i]->Name(), names,
                      baseNames, out);
    }

    Json Instance(const SceneObject& o, const SceneObject& base, const std::string& path,
                  const scenefile::ReferenceNames& names) {
        Json out = Json::object();
        out["name"] = o.Name();
        out["template"] = path;
        Props(o, &base, out);
        // Makes the template's paths read as if it stood where this instance stands, which the
        // comparison in Overrides depends on.
        scenefile::ReferenceNames baseNames = Names(&base, PathOf(&o));
        Json overrides = Json::array();
        Overrides(o, base, "", names, baseNames, overrides);
        if (!overrides.empty()) out["overrides"] = std::move(overrides);
        Json components = Json::array();
        // Components past the template's count were added to the instance, so they are written in
        // full and not as overrides. Children are split the same way below.
        for (size_t i = base.Components().size(); i < o.Components().size(); ++i)
            components.push_back(PlainComponent(*o.Components()[i], names));
        if (!components.empty()) out["components"] = std::move(components);
        Json children = Json::array();
        auto kids = o.Children();
        for (size_t i = base.Children().size(); i < kids.size(); ++i) children.push_back(Object(*kids[i], names));
        if (!children.empty()) out["children"] = std::move(children);
        return out;
    }

    const Scene& scene_;
    Scene scratch_;  // templates loaded afresh to compare instances with
    // By template path; the pointers refer to objects in scratch_, and null marks a file that
    // failed to load.
    std::map<std::string, const SceneObject*> templates_;
};

}  // namespace

// A new Saver for each call, so templates are read again at every save and edits to their files
// are taken into account.
std::string SaveSceneText(const Scene& scene, int buildIndex) { return Saver(scene).SceneText(buildIndex); }

std::string SaveTemplateText(const SceneObject& root) { return Saver(root.GetScene()).TemplateText(root); }

}  // namespace wp
