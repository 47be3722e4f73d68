/*
 * Turns a scene into one line of JSON and writes such lines to a file while a run goes on.
 * DumpLine builds the document: the game time and frame, the one-shot sounds handed to it, then
 * each object with its components and their running state. SceneDump decides when that happens:
 * Open comes before the first frame, BeforeFrame hooks the audio system, AfterFrame writes when a
 * time mark is reached, and Finish adds the closing line and unhooks. Sounds gather in a list
 * between two dumps and are cleared by the one that writes them.
 */
#include "app/SceneDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/FieldJson.h"
#include "platform/scene/SceneFiles.h"

namespace app {

namespace {

using wp::scenefile::FloatJson;
using wp::scenefile::Json;

// Climbs from the object to its root and puts each name in front, so B under A gives "/A/B" and
// null gives "".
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
            // Only the root of a template is asked for its file; an object deeper inside one is
            // named by its path under "template".
            const wp::TemplateSource* ts = o->Parent() ? nullptr : o->GetComponent<wp::TemplateSource>();
            return ts ? Json{{"template", ts->path}} : Json{{"template", PathOf(o)}};
        }
        return PathOf(o);
    };
    // Takes a copy of the object function, because names is a local that is returned and a
    // reference to it would dangle.
    names.component = [object = names.object](const wp::Component* c) -> Json {
        if (!c) return nullptr;
        Json o = object(c->Object());
        // The object's name is a string only outside templates, so "/Door" and an Animator give
        // "/Door:Animator", while a component within a template is written as null.
        return o.is_string() ? Json(o.get<std::string>() + ":" + c->Type().name) : Json(nullptr);
    };
    return names;
}

// A loaded clip's name is its file; the dump names it as content files do.
std::string ContentPath(const std::string& file) {
    const std::string root = wp::Assets::ContentRoot() + "/";
    // An empty content root makes root just "/"; the size test keeps that from cutting the first
    // slash off an absolute path. With root "content/", "content/audio/a.wav" becomes
    // "audio/a.wav".
    return root.size() > 1 && file.rfind(root, 0) == 0 ? file.substr(root.size()) : file;
}

Json Vec3Json(wp::vec3 v) { return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }

// What a component holds beyond its fields that a reader of the dump asks
// about, in members starting with "$" as the type and the flag do.
void RunningState(const wp::Component& c, Json& out) {
    if (auto* a = dynamic_cast<const wp::Animator*>(&c)) {
        const wp::AnimatorController* controller = a->BoundController();
        const int state = a->CurrentStateIndex();
        // Guards the index below: with no controller, or a state index outside its list, both
        // state members are null.
        bool known = controller && state >= 0 && size_t(state) < controller->states.size();
        out["$state"] = known ? Json(controller->states[size_t(state)].name) : Json(nullptr);
        out["$stateTime"] = known ? FloatJson(float(a->CurrentStateTime())) : Json(nullptr);
        Json parameters = Json::object();
        const std::vector<float>& values = a->ParameterValues();
        // Stops at the shorter of the two lists, and leaves the object empty when there is no
        // controller.
        for (size_t i = 0; controller && i < controller->parameters.size() && i < values.size(); ++i) {
            const wp::AnimatorParameter& p = controller->parameters[i];
            // Values are held as floats whatever the type: a Bool is true for anything but 0, an
            // Int loses its fraction, and other types are written as the float.
            parameters[p.name] = p.type == wp::ParameterType::Bool  ? Json(values[i] != 0)
                                 : p.type == wp::ParameterType::Int ? Json(int(values[i]))
                                                                     : FloatJson(values[i]);
        }
        out["$parameters"] = std::move(parameters);
    } else if (auto* agent = dynamic_cast<const wp::NavAgent*>(&c)) {
        out["$destination"] = Vec3Json(agent->Destination());
        out["$remainingDistance"] = FloatJson(agent->RemainingDistance());
    } else if (auto* source = dynamic_cast<const wp::AudioSource*>(&c)) {
        out["$playing"] = source->IsPlaying();
    } else if (auto* effect = dynamic_cast<const wp::ParticleEffect*>(&c)) {
        out["$playing"] = effect->IsPlaying();
        out["$age"] = FloatJson(effect->PlayTime());
    }
}

Json ComponentJson(const wp::Component& c, const wp::scenefile::ReferenceNames& names) {
    Json out = Json::object();
    out["$type"] = c.Type().name;
    out["$enabled"] = c.Enabled();
    RunningState(c, out);
    // The writer adds the fields to the same object that already holds the "$" members.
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
    // A layer without a name is written as its number, so readers must accept a string or a number
    // here.
    out["layer"] = layer.empty() ? Json(o.Layer()) : Json(layer);
    out["active"] = o.ActiveSelf();
    out["activeInHierarchy"] = o.ActiveInHierarchy();
    out["position"] = Vec3Json(o.transform.Position());
    wp::quat r = o.transform.Rotation();
    out["rotation"] = Json::array({FloatJson(r.x), FloatJson(r.y), FloatJson(r.z), FloatJson(r.w)});
    Json components = Json::array();
    for (const auto& c : o.Components()) components.push_back(ComponentJson(*c, names));
    out["components"] = std::move(components);
    return out;
}

}  // namespace

// The reference names are made once and shared by every object of the line.
std::string DumpLine(const wp::Scene& scene, std::span<const StartedSound> sounds) {
    const wp::scenefile::ReferenceNames names = Names();
    Json doc = Json::object();
    doc["time"] = scene.time.gameTime;
    doc["frame"] = scene.time.frameCount;
    Json started = Json::array();
    for (const StartedSound& s : sounds)
        started.push_back(Json{{"object", s.object}, {"clip", s.clip}, {"time", s.time}});
    doc["sounds"] = std::move(started);
    Json objects = Json::array();
    for (const wp::SceneObject* o : scene.AllObjects()) objects.push_back(ObjectJson(*o, names));
    doc["objects"] = std::move(objects);
    // Names come from files and players: bytes that are not UTF-8 are replaced, never thrown over.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SceneDump::~SceneDump() {
    // Finish sets out_ to null, so the rest runs only for a run that ended without it.
    if (!out_) return;
    std::fclose(out_);
    // A run that never got to its first dump leaves no file behind (nor empties one it found).
    std::error_code ec;
    if (lines_ == 0 && created_) std::filesystem::remove(file_, ec);
}

bool SceneDump::Open(const std::string& file, float every, std::string& error) {
    file_ = file;
    every_ = every;
    // The first timed dump is due one full interval into the run, not at time zero.
    next_ = every;
    std::error_code ec;
    // Must be asked before fopen, which creates the file. The link itself is looked at, so a link
    // to nothing counts as a file already there and is not removed later.
    created_ = !std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    // Opened for appending, so a file already there is emptied by the first dump only.
    out_ = std::fopen(file.c_str(), "a");
    if (!out_) {
        error = "--dump: cannot write \"" + file + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void SceneDump::Write(const wp::Scene& scene) {
    if (!out_ || failed_) return;
    // Empties the file just before the first line. Once failed_ is set, later calls do nothing and
    // Finish reports it.
    if (lines_ == 0 && ::ftruncate(::fileno(out_), 0) != 0) failed_ = true;
    std::string line = DumpLine(scene, sounds_) + "\n";
    sounds_.clear();
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) failed_ = true;
    lastTime_ = scene.time.gameTime;
    ++lines_;
}

void SceneDump::Listen(wp::Scene& scene) {
    if (listening_) return;
    listening_ = true;
    // The tap keeps this and the scene by reference, so both must live until Finish takes it out.
    scene.GetSystem<wp::AudioSystem>().SetStartTap([this, &scene](const wp::AudioSource& owner,
                                                                  const wp::AudioClip& clip, bool main) {
        // Starts flagged as main are left out; the rest are stored with the path and time they had
        // at the start.
        if (!main) sounds_.push_back({PathOf(owner.Object()), ContentPath(clip.name), scene.time.gameTime});
    });
}

void SceneDump::BeforeFrame(wp::Scene& scene) { Listen(scene); }

void SceneDump::AfterFrame(wp::Scene& scene) {
    // The small tolerance lets a time that rounding left just short of a mark still count as
    // reaching it.
    if (every_ <= 0 || scene.time.gameTime + 1e-9 < next_) return;
    Write(scene);
    // One line per frame at most; a long frame that passes several marks writes one.
    next_ = (std::floor(scene.time.gameTime / every_ + 1e-9) + 1) * double(every_);
}

bool SceneDump::Finish(wp::Scene& scene, std::string& error) {
    if (!out_) return true;
    // lastTime_ starts at -1, so a run without timed dumps still gets its closing line.
    if (lastTime_ != scene.time.gameTime) Write(scene);
    if (listening_) scene.GetSystem<wp::AudioSystem>().SetStartTap({});
    // Flushing forces buffered bytes out, so a full disk shows up here.
    bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
    int savedErrno = errno;
    // fclose stands first so that the file is closed even when ok is already false; errno was
    // saved above because closing may change it.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    if (!ok) error = "--dump: writing \"" + file_ + "\" failed: " + std::strerror(savedErrno ? savedErrno : errno);
    return ok;
}

}  // namespace app
