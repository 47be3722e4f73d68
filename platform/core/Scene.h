#pragma once
// The scene: every live object, the frame loop that calls their components,
// scheduled calls, timed sequences, finding, template copies and scene loads.
//
// One frame (Step) runs, in this order:
//   1. systems' OnFrameStart (input)
//   2. OnFirstFrame of components enabled since the last frame
//   3. physics steps at a fixed step with capped catch-up; each step runs the
//      components' OnPhysicsStep, then the systems' OnPhysicsStep (simulation, trigger events)
//   4. OnFirstFrame of components enabled during the physics steps
//   5. OnFrame of every live component, then the systems' OnFrame (agents, animators)
//   6. scheduled calls that are due
//   7. timed sequences that are due
//   8. OnLateFrame, then the systems' OnLateFrame
//   9. a pending scene load
//  10. deferred destruction (single components first, then objects)
//  11. systems' OnFrameEnd (render)
// A component gets no per-frame callback before its OnFirstFrame has run.
//
// Scene loads replace the objects, not the Scene: one Scene lives for the
// whole run, and Scene::Current() is how code without a scene at hand (a
// static instance accessor) reaches it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoad.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Time.h"

namespace wp {

class Dispatch;
class Scheduler;
class SequenceRunner;

class Scene {
public:
    explicit Scene(uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The running scene: the one inside Step, else the one most recently
    // made, stepped or made current that still exists; nullptr when none does.
    static Scene* Current();
    void MakeCurrent();

    Time time;
    Random random;

    // Advances one frame by `realSeconds` of real time (scaled by time.timeScale).
    void Step(float realSeconds);

    // Objects. A new object is active; its components' callbacks start as they are added.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A stored template: copied with Instantiate, never active itself.
    SceneObject* CreateTemplate(std::string name);
    // Copies `original` with its whole hierarchy and every component's fields.
    // References into the copied hierarchy point into the copy; the copy's
    // created and enabled callbacks have run when this returns.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, vec3 position, quat rotation,
                             SceneObject* parent = nullptr);
    // At the end of the frame, with disable and destroy callbacks.
    void Destroy(SceneObject* object);
    // Removes one component from its object at the end of the frame, like an
    // object: OnDisable (if it was enabled), OnDestroy, its scheduled calls
    // and sequences end; then it is freed. Destroying its object first wins.
    void Destroy(Component* component);
    // At once; for tools and tests, never from inside a callback pass.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    // A root object that survives scene loads (a child is moved to the root,
    // keeping its world placement). KeptObjects.h is the service around it.
    void KeepAcrossLoads(SceneObject* object);

    // Batches: objects and components made inside a batch get their lifecycle
    // callbacks when the outermost batch ends, object by object in creation
    // order, so fields and references can be set first. Loaders use this.
    void BeginBatch();
    void EndBatch();

    // Finding (active objects only, never templates).
    SceneObject* Find(std::string_view name) const;
    // Path from a root: "/Canvas/HUD/LevelText" (inactive objects too).
    SceneObject* FindPath(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;  // scene order
    template <class T>
    T* FindComponent() const;
    std::vector<SceneObject*> Roots() const;
    // Every object in scene order (creation order), templates excluded.
    std::vector<SceneObject*> AllObjects() const;

    // Systems.
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    // Scene loading by build index or by name. A source registered again
    // under an index replaces the earlier one.
    void RegisterScene(int buildIndex, SceneSource source);
    void RegisterScene(int buildIndex, std::string name, SceneSource source);
    // The registered index of a name (-1: none), the name of an index ("" if
    // unnamed), and the lowest registered index (-1 while none is).
    int SceneIndex(std::string_view name) const;
    const std::string& SceneName(int buildIndex) const;
    int FirstSceneIndex() const;
    // Replaces the scene at the end of this frame (or at once between frames).
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    // Prepares across frames; progress moves from 0 to 1 and done is set once
    // built. Asking again before it is done replaces the earlier load.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    // Loads now, outside any frame; returns false (and logs) if it failed.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(std::string_view name);
    int ActiveSceneIndex() const { return activeScene_; }
    const std::string& ActiveSceneName() const { return SceneName(activeScene_); }

    // What the frame holds, for tests and tools.
    struct Counts {
        size_t scheduledCalls = 0;    // waiting to come due
        size_t frameCallbacks = 0;    // components OnFrame is called on (empty defaults drop out)
        size_t physicsCallbacks = 0;  // components OnPhysicsStep is called on
    };
    Counts GetCounts() const;

    // What the world hash reads besides the objects.
    const Scheduler& Scheduled() const { return *scheduler_; }
    const SequenceRunner& Sequences() const { return *sequences_; }
    double PhysicsBacklog() const { return physicsAccumulator_; }  // game seconds not yet stepped
    std::vector<SceneSystem*> Systems() const;

private:
    friend class Component;
    friend class SceneObject;

    // For Component and SceneObject.
    Dispatch& GetDispatch() { return *dispatch_; }
    Scheduler& GetScheduler() { return *scheduler_; }
    SequenceRunner& GetSequences() { return *sequences_; }
    bool InBatch() const { return batchDepth_ > 0; }
    uint64_t NextComponentOrder() { return nextComponentOrder_++; }
    void QueueLifecycle(SceneObject* object);
    void Activate(SceneObject* object);
    void Deactivate(SceneObject* object);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);

    SceneObject* NewObject(std::string name, SceneObject* parent);
    void DestroyNow(SceneObject* object);
    void RemoveComponentNow(Component* component);
    void FreeDestroyed();  // drops destroyed objects from every list, then frees them
    int IndexOrError(std::string_view name) const;
    void StartComponents(SceneObject* object);  // create, then enable, each component
    void RunPhysicsSteps();
    void RunPendingLoad();
    void RunDestroyQueue();
    void ReplaceScene(SceneLoadJob& job, int buildIndex);
    void SortSystems();
    void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; templates too
    uint64_t nextOrder_ = 1;
    uint64_t nextComponentOrder_ = 1;
    std::unique_ptr<Dispatch> dispatch_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SequenceRunner> sequences_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    bool systemsUnsorted_ = false;
    int batchDepth_ = 0;
    std::vector<SceneObject*> batchQueue_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentQueue_;  // components to remove at the end of the frame
    bool inFrame_ = false;
    double physicsAccumulator_ = 0;

    struct Registered {
        std::string name;
        SceneSource source;
    };
    std::map<int, Registered> sources_;  // by build index
    int activeScene_ = -1;
    int pendingLoad_ = -1;
    std::unique_ptr<SceneLoadJob> asyncJob_;
    std::shared_ptr<AsyncLoad> asyncLoad_;
};

template <class T>
T* Scene::FindComponent() const {
    for (auto& o : objects_)
        if (o->ActiveInHierarchy() && !o->IsDestroyed())
            if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
}

template <class S>
S& Scene::GetSystem() {
    if (S* s = FindSystem<S>()) return *s;
    auto system = std::make_unique<S>(*this);
    S* raw = system.get();
    AddSystem(std::type_index(typeid(S)), std::move(system));
    return *raw;
}

template <class S>
S* Scene::FindSystem() const {
    for (auto& [type, system] : systems_)
        if (type == std::type_index(typeid(S))) return static_cast<S*>(system.get());
    return nullptr;
}

}  // namespace wp
