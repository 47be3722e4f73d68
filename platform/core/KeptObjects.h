#pragma once
// Objects kept across scene loads ("don't destroy on load"), as a scene
// service: scene.GetSystem<KeptObjects>(), or KeptObjects::Running() from code
// that has no scene at hand, such as a static instance accessor.
//
// A kept object is a root that every later scene load leaves in place, with
// its components, their fields, scheduled calls and running sequences; it gets
// no callbacks from the load itself. Keeping a child moves it to the root
// first, keeping its world placement. Destroying a kept object works as for
// any other; it is then no longer listed. Scene::KeepAcrossLoads is the same
// mark without the service.
//
// The single-instance pattern (one ad gateway for the whole run, found by a
// static accessor that makes it when there is none):
//
//     AD* AD::ins() {
//         static WeakRef<AD> instance;   // empty again once its scene is gone
//         if (AD* ad = instance.Get()) return ad;
//         SceneObject* o = KeptObjects::Running()->FindOrCreate("AD");
//         ...
//     }
//
// The service never destroys, renames or reorders anything itself.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneSystem.h"

namespace wp {

class SceneObject;

class KeptObjects final : public SceneSystem {
public:
    explicit KeptObjects(Scene& scene) : scene_(scene) {}

    // The service of Scene::Current(), made on first use; nullptr when no scene exists.
    static KeptObjects* Running();

    // Keeps `object` across every later scene load (see above). Keeping it again changes nothing.
    void Keep(SceneObject* object);
    bool IsKept(const SceneObject* object) const;
    // The first kept object of that name that still exists (active or not), or nullptr.
    SceneObject* Find(std::string_view name) const;
    // That object; when there is none, a new empty, active root of that name, kept.
    SceneObject* FindOrCreate(std::string_view name);
    // The kept objects that still exist, in scene order.
    std::vector<SceneObject*> All() const;

private:
    Scene& scene_;
};

}  // namespace wp
