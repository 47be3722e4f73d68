#pragma once
// A scene system: an engine service that lives with a scene and takes part in
// its frame (physics simulation, navigation agents, animators, input, ...).
// Components reach theirs with scene.GetSystem<PhysicsWorld>(), which makes it
// on first use.

namespace wp {

class FieldVisitor;
class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Lower runs first within each hook; ties keep creation order.
    virtual int Order() const { return 0; }
    // Start of the frame, before physics: input sources are read here.
    virtual void OnFrameStart(Scene&) {}
    // Each physics step, after the components' physics-step callbacks:
    // simulation, then trigger events.
    virtual void OnPhysicsStep(Scene&, float step) { (void)step; }
    // After the components' each-frame callbacks: agents, animators, particles.
    virtual void OnFrame(Scene&, float frameTime) { (void)frameTime; }
    // After the components' after-frame callbacks: interface layout.
    virtual void OnLateFrame(Scene&) {}
    // Last, after deferred destruction: rendering and sound output read the scene.
    virtual void OnFrameEnd(Scene&) {}
    // A scene load replaced the scene's objects.
    virtual void OnSceneLoaded(Scene&, int buildIndex) { (void)buildIndex; }
    // What the system holds that decides a later frame and no component
    // holds (held buttons, the saved profile), for the world hash. The visitor
    // only reads: hand it copies.
    virtual void VisitState(FieldVisitor&) const {}
};

}  // namespace wp
