/*
 * Runs one scene: it owns the objects and systems, fires component callbacks, advances the frame
 * and swaps the content on a load. Objects sit in one flat list and their transforms form the
 * tree. Activating or deactivating a subtree sets all its flags before the first callback, so
 * callbacks see a settled tree. Destroying marks objects and FreeDestroyed releases them later,
 * which keeps pointers readable while a pass is under way. Step fixes the order: physics, frame
 * callbacks, scheduled work, late callbacks, then a pending load and the destroy queues.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SequenceRunner.h"

namespace wp {
namespace {

// Living scenes, the most recently used last; and the one inside Step.
std::vector<Scene*>& LiveScenes() {
    // Built on the first call, so a scene constructed during another file's static initialisation
    // still finds the list ready.
    static std::vector<Scene*> scenes;
    return scenes;
}
// Takes precedence over the list in Current(), so callbacks get the scene that is stepping even if
// a newer one exists.
Scene* gStepping = nullptr;

std::string NoScene(int buildIndex) { return "no scene with build index " + std::to_string(buildIndex); }

}  // namespace

Scene::Scene(uint64_t seed)
    : random(seed),
      dispatch_(std::make_unique<Dispatch>()),
      scheduler_(std::make_unique<Scheduler>()),
      sequences_(std::make_unique<SequenceRunner>()) {
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    // Objects go first: their components may still talk to the systems.
    std::vector<SceneObject*> roots;
    // Roots are enough, since DestroyNow takes the subtree along. They are copied out first
    // because an OnDestroy may create objects and reallocate objects_.
    for (auto& o : objects_)
        if (!o->Parent()) roots.push_back(o.get());
    for (SceneObject* root : roots) DestroyNow(root);
    FreeDestroyed();
    objects_.clear();
    // systemOrder_ holds bare pointers to what systems_ owns, so it is emptied first.
    systemOrder_.clear();
    systems_.clear();
    // Removed only now, so that Current() can still return this scene to callbacks during the
    // teardown.
    std::erase(LiveScenes(), this);
    if (gStepping == this) gStepping = nullptr;
}

Scene* Scene::Current() {
    if (gStepping) return gStepping;
    return LiveScenes().empty() ? nullptr : LiveScenes().back();
}

void Scene::MakeCurrent() {
    auto& live = LiveScenes();
    if (!live.empty() && live.back() == this) return;
    std::erase(live, this);
    live.push_back(this);
}

// The order is that of the container keyed by type, not the Order() that Step follows.
std::vector<SceneSystem*> Scene::Systems() const {
    std::vector<SceneSystem*> out;
    for (const auto& [type, system] : systems_) out.push_back(system.get());
    return out;
}

Scene::Counts Scene::GetCounts() const {
    return {scheduler_->Pending(), dispatch_->Count(Dispatch::kFrame), dispatch_->Count(Dispatch::kPhysics)};
}

// ---- objects ----

SceneObject* Scene::NewObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name), nextOrder_++)));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->template_ = parent->template_;
        o->transform.SetParent(&parent->transform, false);
    }
    // Set directly, without callbacks. An object made under an inactive parent starts inactive,
    // and a template or anything made below one does too.
    o->activeInHierarchy_ = !o->template_ && (!parent || parent->activeInHierarchy_);
    // Queued even when inactive: EndBatch looks at the flag again, by which time the object may
    // have been switched on.
    if (InBatch()) QueueLifecycle(o);
    return o;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) { return NewObject(std::move(name), parent); }

SceneObject* Scene::CreateTemplate(std::string name) {
    SceneObject* o = NewObject(std::move(name), nullptr);
    // NewObject has just made this an active root and, in a batch, queued it. Clearing the active
    // flag is what makes EndBatch pass over it.
    o->template_ = true;
    o->activeInHierarchy_ = false;
    return o;
}

// Deferred: the object keeps running until RunDestroyQueue. Asking twice queues it once.
void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed_) return;
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), object) == destroyQueue_.end())
        destroyQueue_.push_back(object);
}

// The object and its descendants are freed before this returns, so no pointer to them may be used
// afterwards.
void Scene::DestroyImmediate(SceneObject* object) {
    if (!object || object->destroyed_) return;
    DestroyNow(object);
    FreeDestroyed();
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_ || component->destroyQueued_) return;
    component->destroyQueued_ = true;
    componentQueue_.push_back(component);
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || component->destroying_) return;
    // Left in the queue, the pointer would be read by RunDestroyQueue after the component is gone.
    if (component->destroyQueued_) std::erase(componentQueue_, component);
    RemoveComponentNow(component);
}

// A live component gets OnDisable before OnDestroy; one that never had OnCreate gets no OnDestroy.
// The final erase ends the component, so callers must not touch `c` afterwards.
void Scene::RemoveComponentNow(Component* c) {
    SceneObject* o = c->object_;
    if (c->live_) DisableComponent(c);
    if (c->created_ && !c->destroying_) {
        // Set before the callback, so an OnDestroy that destroys its own component again returns
        // at once.
        c->destroying_ = true;
        c->OnDestroy();
    }
    c->destroying_ = true;
    c->life_.reset();
    // Cancelled after the callbacks, so work they started for this component is dropped too.
    scheduler_->CancelAll(c);
    sequences_->StopAll(c);
    dispatch_->Forget(c);
    // Found again: its own callbacks may have added or removed siblings.
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Scene::FreeDestroyed() {
    // Both queues are pruned before objects_, because the tests read flags through pointers that
    // the last line frees.
    std::erase_if(destroyQueue_, [](SceneObject* o) { return o->destroyed_; });
    std::erase_if(componentQueue_, [](Component* c) { return c->object_->destroyed_; });
    std::erase_if(objects_, [](auto& o) { return o->destroyed_; });
}

void Scene::DestroyNow(SceneObject* object) {
    if (object->destroyed_) return;
    // Every live component in the subtree gets OnDisable before the first OnDestroy runs.
    if (object->activeInHierarchy_) Deactivate(object);
    // The list grows while it is walked, which gives parents before children: A with children B
    // and C, and D under B, yields A, B, C, D.
    std::vector<SceneObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* t : subtree[i]->transform.Children()) subtree.push_back(t->Object());
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->created_ && !c->destroying_) {
                c->destroying_ = true;
                c->OnDestroy();
            }
            c->destroying_ = true;
            c->life_.reset();
            scheduler_->CancelAll(c.get());
            sequences_->StopAll(c.get());
            dispatch_->Forget(c.get());
        }
        // Marked one object at a time, so when a child's OnDestroy runs, a destroyed root above it
        // is already missing from Roots().
        o->destroyed_ = true;
        o->life_.reset();
    }
    // A surviving parent must not keep a child that is about to be freed. Links inside the subtree
    // can stay, as it goes as a whole.
    if (object->Parent()) object->transform.SetParent(nullptr, false);
}

// ReplaceScene checks the mark on roots only, so a kept child has to leave its parent or it would
// be destroyed with it. Children of a kept root survive with it.
void Scene::KeepAcrossLoads(SceneObject* object) {
    if (!object) return;
    if (object->Parent()) object->SetParent(nullptr, true);
    object->keptAcrossLoads_ = true;
}

void Scene::RunDestroyQueue() {
    // Components one by one; an OnDestroy may ask for more, which wait for the next frame.
    std::vector<Component*> components;
    components.swap(componentQueue_);
    for (Component* c : components)
        if (!c->object_->destroyed_) RemoveComponentNow(c);  // a destroyed object takes its components along
    if (destroyQueue_.empty()) return;
    std::vector<SceneObject*> queue;
    // Swapped out, so a Destroy called from a callback lands in a fresh queue for the next frame.
    queue.swap(destroyQueue_);
    // If a parent and its child are both queued, the parent's pass marks the child and it is
    // skipped here. Freeing waits until after the loop so that flag can still be read.
    for (SceneObject* o : queue)
        if (!o->destroyed_) DestroyNow(o);
    FreeDestroyed();
}

// ---- lifecycle ----

void Scene::BeginBatch() { ++batchDepth_; }

void Scene::EndBatch() {
    // Only the outermost call drains the queue: at depth 2 the first EndBatch leaves 1 and
    // returns, the second reaches 0 and goes on. A call without a BeginBatch does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    while (!batchQueue_.empty()) {
        std::vector<SceneObject*> queue;
        queue.swap(batchQueue_);
        for (SceneObject* o : queue) {
            // Cleared before the callbacks, so they can queue the object again for another round
            // of the outer loop.
            o->lifecycleQueued_ = false;
            if (o->destroyed_ || !o->activeInHierarchy_) continue;
            StartComponents(o);
        }
    }
}

void Scene::StartComponents(SceneObject* o) {
    // By index: a callback may add components, or switch the object off.
    for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
        Component* c = o->components_[i].get();
        // OnCreate comes once, when the object is first active, even for a disabled component;
        // OnEnable waits until it is enabled.
        if (!c->created_) {
            c->created_ = true;
            c->OnCreate();
        }
        // Activity is tested again because OnCreate may have switched the object off.
        if (c->enabled_ && !c->live_ && o->activeInHierarchy_) EnableComponent(c);
    }
}

void Scene::QueueLifecycle(SceneObject* object) {
    if (object->lifecycleQueued_) return;
    object->lifecycleQueued_ = true;
    batchQueue_.push_back(object);
}

void Scene::Activate(SceneObject* object) {
    // Flags first, for the whole subtree, then callbacks object by object.
    std::vector<SceneObject*> woke;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        bool parentActive = !o->Parent() || o->Parent()->activeInHierarchy_;
        // An object switched off itself blocks everything below it: with A > B (off) > C,
        // activating A wakes A alone.
        if (!o->activeSelf_ || !parentActive || o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = true;
        woke.push_back(o);
        auto& kids = o->transform.Children();
        // Pushed in reverse so the stack pops children in their own order, each with its subtree
        // before the next sibling.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->Object());
    }
    for (SceneObject* o : woke) {
        if (InBatch()) {
            QueueLifecycle(o);
            continue;
        }
        // StartComponents checks activity itself, so an object put back to sleep by an earlier
        // callback gets none.
        StartComponents(o);
    }
}

// activeSelf_ is left alone, so activating the parent again wakes the same objects as before.
void Scene::Deactivate(SceneObject* object) {
    std::vector<SceneObject*> slept;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Nothing below an inactive object is active, so the branch can be dropped.
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        slept.push_back(o);
        auto& kids = o->transform.Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->Object());
    }
    for (SceneObject* o : slept) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_) DisableComponent(c);
            sequences_->StopAll(c);  // sequences end with their object's activity
        }
    }
}

void Scene::EnableComponent(Component* c) {
    // Marked live and registered before OnEnable, so a callback that disables the component again
    // finds something to undo.
    c->live_ = true;
    // Until its first frame has run, a component gets no per-frame callbacks.
    if (c->firstFrameDone_) dispatch_->Add(c);
    else dispatch_->QueueFirstFrame(c);
    c->OnEnable();
}

void Scene::DisableComponent(Component* c) {
    // Cleared before OnDisable, so a nested deactivation does not disable it a second time.
    c->live_ = false;
    dispatch_->Remove(c);
    c->OnDisable();
}

// ---- finding ----

SceneObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

// Inactive roots are matched too, unlike in Find. For "/Camp/Fire" the first pass cuts "Camp" at
// index 4 and looks among the roots; the second has no slash left and asks Camp for "Fire". "/"
// alone gives nullptr, and a trailing slash is ignored.
SceneObject* Scene::FindPath(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    SceneObject* current = nullptr;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!current) {
            for (auto& o : objects_)
                if (!o->destroyed_ && !o->template_ && !o->Parent() && o->name_ == part) {
                    current = o.get();
                    break;
                }
        } else {
            current = current->FindChild(part);
        }
        if (!current) return nullptr;
    }
    return current;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->template_ && !o->Parent()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->template_) out.push_back(o.get());
    return out;
}

// ---- systems ----

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
    // Taken before the move below empties `system`. During a frame this entry is what lets the
    // running passes reach it.
    systemOrder_.push_back(system.get());
    systems_.emplace_back(type, std::move(system));
    // Mid-frame, a new system just joins the end of the passes; it takes its place after the frame.
    if (inFrame_) systemsUnsorted_ = true;
    else SortSystems();
}

// Must not run mid-frame: Step walks this list by index, and a reordering could run one system
// twice and skip another.
void Scene::SortSystems() {
    systemsUnsorted_ = false;
    systemOrder_.clear();
    for (auto& [type, s] : systems_) systemOrder_.push_back(s.get());
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->Order() < b->Order(); });
}

// ---- the frame ----

void Scene::Step(float realSeconds) {
    MakeCurrent();
    // The previous value is put back at the end, so one scene may step another from inside its own
    // frame.
    Scene* outer = std::exchange(gStepping, this);
    inFrame_ = true;
    time.unscaledFrameTime = realSeconds;
    // A negative or broken scale would run the clock backwards or poison it for good: it stops the clock instead.
    const float scale = std::isfinite(time.timeScale) && time.timeScale > 0 ? time.timeScale : 0.0f;
    time.frameTime = realSeconds * scale;
    time.gameTime += time.frameTime;
    ++time.frameCount;

    // By index: a system may be added during the frame (it is appended).
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrameStart(*this);

    // Components enabled since the last frame start before their first physics step.
    dispatch_->RunFirstFrame();
    RunPhysicsSteps();

    // Catches components enabled by the physics steps, so they have started before the frame
    // callbacks.
    dispatch_->RunFirstFrame();
    dispatch_->Run(Dispatch::kFrame);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrame(*this, time.frameTime);

    scheduler_->RunDue(time.gameTime);
    sequences_->RunDue(time.gameTime, time.frameCount);

    dispatch_->Run(Dispatch::kLateFrame);
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnLateFrame(*this);

    // The load goes first, so queued objects of the old scene go with it, and FreeDestroyed drops
    // their entries before the queue is run.
    RunPendingLoad();
    RunDestroyQueue();

    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrameEnd(*this);
    inFrame_ = false;
    if (systemsUnsorted_) SortSystems();
    gStepping = outer;
}

void Scene::RunPhysicsSteps() {
    // Time left over carries to the next frame. With a step of 0.02 and frames of 0.05, the first
    // runs 2 steps and keeps 0.01, the next has 0.06 and runs 3.
    physicsAccumulator_ += time.frameTime;
    int steps = 0;
    const double step = time.fixedStep;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. A step of
    // zero or less runs nothing.
    while (physicsAccumulator_ + 1e-7 >= step && step > 0) {
        // Reached only when one more step is due. With a limit of 5, a step of 0.02 and a 1 second
        // frame, 5 steps run and the other 0.9 seconds are dropped.
        if (steps == time.maxStepsPerFrame) {
            physicsAccumulator_ = 0;  // drop the backlog rather than spiral
            break;
        }
        physicsAccumulator_ -= step;
        ++steps;
        time.inPhysicsStep = true;
        dispatch_->Run(Dispatch::kPhysics);
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnPhysicsStep(*this, time.fixedStep);
        time.inPhysicsStep = false;
        // Advanced after the callbacks, so during a step physicsTime is the time at which that
        // step began.
        time.physicsTime += step;
        ++time.physicsSteps;
    }
}

// ---- scene loading ----

void Scene::RegisterScene(int buildIndex, SceneSource source) { RegisterScene(buildIndex, {}, std::move(source)); }

void Scene::RegisterScene(int buildIndex, std::string name, SceneSource source) {
    sources_[buildIndex] = Registered{std::move(name), std::move(source)};
}

int Scene::SceneIndex(std::string_view name) const {
    // Scenes registered without a name store an empty one, so an empty search must not match them.
    if (name.empty()) return -1;
    for (auto& [index, r] : sources_)
        if (r.name == name) return index;
    return -1;
}

const std::string& Scene::SceneName(int buildIndex) const {
    // Static because a reference is returned and must outlive the call.
    static const std::string none;
    auto it = sources_.find(buildIndex);
    return it == sources_.end() ? none : it->second.name;
}

int Scene::FirstSceneIndex() const { return sources_.empty() ? -1 : sources_.begin()->first; }

int Scene::IndexOrError(std::string_view name) const {
    int index = SceneIndex(name);
    if (index < 0) Log::Error("no scene named '" + std::string(name) + "'");
    return index;
}

void Scene::LoadScene(int buildIndex) {
    if (!sources_.count(buildIndex)) {
        Log::Error(NoScene(buildIndex));
        return;
    }
    // A later request in the same frame replaces this one. Outside a frame the load runs before
    // LoadScene returns.
    pendingLoad_ = buildIndex;
    if (!inFrame_) RunPendingLoad();
}

void Scene::LoadScene(std::string_view name) {
    if (int index = IndexOrError(name); index >= 0) LoadScene(index);
}

std::shared_ptr<AsyncLoad> Scene::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<AsyncLoad>();
    load->buildIndex = buildIndex;
    auto it = sources_.find(buildIndex);
    if (it == sources_.end()) {
        load->failed = true;
        load->error = NoScene(buildIndex);
        Log::Error(load->error);
        return load;
    }
    load->name = it->second.name;
    // Only creates the job; RunPendingLoad calls its Prepare once a frame.
    asyncJob_ = it->second.source();
    asyncLoad_ = load;
    return load;
}

std::shared_ptr<AsyncLoad> Scene::LoadSceneAsync(std::string_view name) {
    int index = SceneIndex(name);
    if (index >= 0) return LoadSceneAsync(index);
    auto load = std::make_shared<AsyncLoad>();
    load->name = std::string(name);
    load->failed = true;
    load->error = "no scene named '" + std::string(name) + "'";
    Log::Error(load->error);
    return load;
}

bool Scene::LoadSceneNow(int buildIndex) {
    auto it = sources_.find(buildIndex);
    if (it == sources_.end()) {
        Log::Error(NoScene(buildIndex));
        return false;
    }
    auto job = it->second.source();
    while (job->Prepare() < 1.0f && job->Error().empty()) {
    }
    // Checked before ReplaceScene, so a failed load leaves the present scene as it was.
    if (!job->Error().empty()) {
        Log::Error(job->Error());
        return false;
    }
    ReplaceScene(*job, buildIndex);
    return true;
}

bool Scene::LoadSceneNow(std::string_view name) {
    int index = IndexOrError(name);
    return index >= 0 && LoadSceneNow(index);
}

void Scene::RunPendingLoad() {
    if (pendingLoad_ >= 0) {
        // Cleared before loading, so a callback of the new scene can request another load without
        // it being wiped afterwards.
        int index = std::exchange(pendingLoad_, -1);
        LoadSceneNow(index);
        return;
    }
    if (!asyncJob_) return;
    float p = asyncJob_->Prepare();
    if (!asyncJob_->Error().empty()) {
        asyncLoad_->failed = true;
        asyncLoad_->error = asyncJob_->Error();
        Log::Error(asyncLoad_->error);
        asyncJob_.reset();
        asyncLoad_.reset();
        return;
    }
    // Preparing fills the first 0.9 and the last tenth comes after the build: a Prepare of 0.5
    // shows as 0.45. The max keeps progress from falling if Prepare reports less than before.
    asyncLoad_->progress = std::max(asyncLoad_->progress, std::min(p, 1.0f) * 0.9f);
    if (p < 1.0f) return;
    // Moved to locals, so a callback during the build can start another async load without
    // destroying the job in use.
    auto job = std::move(asyncJob_);
    auto load = std::move(asyncLoad_);
    ReplaceScene(*job, load->buildIndex);
    load->progress = 1;
    load->done = true;
}

void Scene::ReplaceScene(SceneLoadJob& job, int buildIndex) {
    std::vector<SceneObject*> doomed;
    // Root templates are doomed too unless kept.
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->Parent() && !o->keptAcrossLoads_) doomed.push_back(o.get());
    for (SceneObject* o : doomed) DestroyNow(o);
    FreeDestroyed();
    // Batched so that no component starts until the job has built everything, and an OnCreate can
    // find any object of the new scene.
    BeginBatch();
    job.Build(*this);
    EndBatch();
    // Set after EndBatch, so the new components' first callbacks run while activeScene_ still
    // holds the old index; systems hear of the load last.
    activeScene_ = buildIndex;
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnSceneLoaded(*this, buildIndex);
}

}  // namespace wp
