/*
 * Finds and makes kept objects without a list of its own: the mark sits on each object, and the
 * queries walk the scene's roots and read it there. A destroyed object, or one later moved under a
 * parent, therefore drops out of the results with nothing here to update.
 */
#include "platform/core/KeptObjects.h"

#include "platform/core/Scene.h"

namespace wp {

KeptObjects* KeptObjects::Running() {
    Scene* scene = Scene::Current();
    return scene ? &scene->GetSystem<KeptObjects>() : nullptr;
}

// Null, destroyed and template objects are passed over without an error.
void KeptObjects::Keep(SceneObject* object) {
    if (object && !object->IsDestroyed() && !object->IsTemplate()) scene_.KeepAcrossLoads(object);
}

bool KeptObjects::IsKept(const SceneObject* object) const {
    return object && !object->IsDestroyed() && object->IsKeptAcrossLoads();
}

SceneObject* KeptObjects::Find(std::string_view name) const {
    for (SceneObject* o : scene_.Roots())
        if (o->IsKeptAcrossLoads() && o->Name() == name) return o;
    return nullptr;
}

// A root of that name that is not kept does not count: a second object with the same name is then
// made.
SceneObject* KeptObjects::FindOrCreate(std::string_view name) {
    if (SceneObject* found = Find(name)) return found;
    SceneObject* made = scene_.CreateObject(std::string(name));
    Keep(made);
    return made;
}

std::vector<SceneObject*> KeptObjects::All() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : scene_.Roots())
        if (o->IsKeptAcrossLoads()) out.push_back(o);
    return out;
}

}  // namespace wp
