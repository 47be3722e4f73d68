#pragma once
// The scene's list of what can be drawn. Render components add themselves when
// enabled and leave when disabled, so the renderer never walks the whole scene
// and an inactive object is simply not in the lists.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/SceneSystem.h"

namespace wp {

class Camera;
class Light;
class PropRenderer;
class AnimalRenderer;
class WaterPlane;
class WorldSprite;
class Scene;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene&) : id_(NextId()) {}

    // Unique for every RenderWorld ever made, so a renderer notices a new scene
    // even when it lands at the same address as the last one.
    uint64_t Id() const { return id_; }

    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<PropRenderer*>& Props() const { return props_; }
    const std::vector<AnimalRenderer*>& Animals() const { return animals_; }
    const std::vector<WaterPlane*>& Waters() const { return waters_; }
    const std::vector<WorldSprite*>& Sprites() const { return sprites_; }
    // Bumped when the prop list changes, so cached prop batches know to rebuild.
    uint64_t PropVersion() const { return propVersion_; }

    void Add(Camera* c) { AddTo(cameras_, c); }
    void Remove(Camera* c) { RemoveFrom(cameras_, c); }
    void Add(Light* l) { AddTo(lights_, l); }
    void Remove(Light* l) { RemoveFrom(lights_, l); }
    void Add(PropRenderer* p) { AddTo(props_, p); ++propVersion_; }
    void Remove(PropRenderer* p) { RemoveFrom(props_, p); ++propVersion_; }
    void Add(AnimalRenderer* a) { AddTo(animals_, a); }
    void Remove(AnimalRenderer* a) { RemoveFrom(animals_, a); }
    void Add(WaterPlane* w) { AddTo(waters_, w); }
    void Remove(WaterPlane* w) { RemoveFrom(waters_, w); }
    void Add(WorldSprite* s) { AddTo(sprites_, s); }
    void Remove(WorldSprite* s) { RemoveFrom(sprites_, s); }

private:
    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }

    template <class T>
    static void AddTo(std::vector<T*>& v, T* item) {
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    template <class T>
    static void RemoveFrom(std::vector<T*>& v, T* item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it != v.end()) v.erase(it);  // keeps order: scene order is drawing order
    }

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<PropRenderer*> props_;
    std::vector<AnimalRenderer*> animals_;
    std::vector<WaterPlane*> waters_;
    std::vector<WorldSprite*> sprites_;
    uint64_t propVersion_ = 1;
    uint64_t id_;
};

}  // namespace wp
