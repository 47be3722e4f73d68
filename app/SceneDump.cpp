/*
 * Turns the scene into JSON documents, one per line, and streams them to a file during a run.
 * DumpLine nests the work from scene to object to component, sharing one set of reference writers.
 * SceneDump must be opened first; AfterFrame then writes when a time mark is reached, and Finish
 * adds the closing line. A failed write is remembered in failed_, which stops later writes and
 * makes Finish report it.
 */
#include "app/SceneDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/scene/FieldJson.h"
#include "platform/scene/SceneFiles.h"

namespace app {

namespace {

using wp::scenefile::FloatJson;
using wp::scenefile::Json;

// Walks up from the object and puts each name in front, so Fill under Bar gives "/Bar/Fill". Null
// gives an empty path.
std::string PathOf(const wp::SceneObject* o) {
    std::string path;
    for (; o; o = o->Parent()) path = "/" + o->Name() + path;
    return path;
}

// References as scene files write them: an object by its path, a stored
// template by its file, a component as "/path:Type".
wp::scenefile::ReferenceNames Names() {
    wp::scenefile::ReferenceNames names;
    names.object = [](const wp::SceneObject* o) -> Json {
        if (!o) return nullptr;
        if (o->IsTemplate()) {
            // Only the root of a template is asked for its file; a child, or a root without a
            // TemplateSource, is written by its path.
            const wp::TemplateSource* ts = o->Parent() ? nullptr : o->GetComponent<wp::TemplateSource>();
            return ts ? Json{{"template", ts->path}} : Json{{"template", PathOf(o)}};
        }
        return PathOf(o);
    };
    // Holds its own copy of the object writer. A component on a template becomes null, because the
    // object part is then not a string that a type could be added to.
    names.component = [object = names.object](const wp::Component* c) -> Json {
        if (!c) return nullptr;
        Json o = object(c->Object());
        return o.is_string() ? Json(o.get<std::string>() + ":" + c->Type().name) : Json(nullptr);
    };
    return names;
}

Json ComponentJson(const wp::Component& c, const wp::scenefile::ReferenceNames& names) {
    Json out = Json::object();
    out["$type"] = c.Type().name;
    out["$enabled"] = c.Enabled();
    wp::scenefile::JsonWriter writer(out, names);
    c.Type().VisitFields(const_cast<wp::Component&>(c), writer);  // the writer only reads
    return out;
}

Json ObjectJson(const wp::SceneObject& o, const wp::scenefile::ReferenceNames& names) {
    Json out = Json::object();
    out["name"] = o.Name();
    out["path"] = PathOf(&o);
    out["tag"] = o.Tag();
    const std::string& layer = wp::Layers::Name(o.Layer());
    out["layer"] = layer.empty() ? Json(o.Layer()) : Json(layer);
    out["active"] = o.ActiveSelf();
    out["activeInHierarchy"] = o.ActiveInHierarchy();
    wp::vec3 p = o.transform.Position();
    out["position"] = Json::array({FloatJson(p.x), FloatJson(p.y), FloatJson(p.z)});
    Json components = Json::array();
    for (const auto& c : o.Components()) components.push_back(ComponentJson(*c, names));
    out["components"] = std::move(components);
    return out;
}

}  // namespace

std::string DumpLine(const wp::Scene& scene) {
    const wp::scenefile::ReferenceNames names = Names();
    Json doc = Json::object();
    doc["time"] = scene.time.gameTime;
    doc["frame"] = scene.time.frameCount;
    Json objects = Json::array();
    for (const wp::SceneObject* o : scene.AllObjects()) objects.push_back(ObjectJson(*o, names));
    doc["objects"] = std::move(objects);
    // Names come from files and players: bytes that are not UTF-8 are replaced, never thrown over.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SceneDump::~SceneDump() {
    if (out_) std::fclose(out_);
}

bool SceneDump::Open(const std::string& file, float every, std::string& error) {
    file_ = file;
    every_ = every;
    next_ = every;
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        error = "--dump: cannot write \"" + file + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void SceneDump::Write(const wp::Scene& scene) {
    if (!out_ || failed_) return;
    std::string line = DumpLine(scene) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) failed_ = true;
    lastTime_ = scene.time.gameTime;
    ++lines_;
}

void SceneDump::AfterFrame(wp::Scene& scene) {
    // The 1e-9 lets a time that is a rounding error short of its mark count as reached. Marks are
    // multiples of every_: at 1.7 s with every_ 0.5 the next is floor(3.4) + 1 = 4 steps, so 2.0
    // s.
    if (every_ <= 0 || scene.time.gameTime + 1e-9 < next_) return;
    Write(scene);
    // One line per frame at most; a long frame that passes several marks writes one.
    next_ = (std::floor(scene.time.gameTime / every_ + 1e-9) + 1) * double(every_);
}

bool SceneDump::Finish(wp::Scene& scene, std::string& error) {
    if (!out_) return true;
    // lastTime_ starts at -1, so a run without timed lines still gets one here.
    if (lastTime_ != scene.time.gameTime) Write(scene);
    bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
    // Read before fclose, which may change errno.
    int savedErrno = errno;
    // fclose stands first so that the file is closed even when an earlier step failed.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    if (!ok) error = "--dump: writing \"" + file_ + "\" failed: " + std::strerror(savedErrno ? savedErrno : errno);
    return ok;
}

}  // namespace app
