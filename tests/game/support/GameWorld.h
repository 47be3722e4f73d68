#pragma once
// A real scene from content/, loaded the way the game loads it and stepped at
// the physics rate (0.02 s a frame) with the scene's seeded random source.
// Components are read by object name (the first active object of a name, or
// any object by path) so a test reads like the scene file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace gametest {

// The project's layers and collision rules, engine and game components, state
// hooks and asset loaders, once per process.
void RegisterAll();

class GameWorld {
public:
    // Loads content/<scenePath> (e.g. "scenes/game.json"); fails the test on a load error.
    // `beforeLoad` runs on the new scene first (to seed its saved profile, as the menu does).
    explicit GameWorld(const std::string& scenePath = "scenes/game.json", uint64_t seed = 1,
                       const std::function<void(wp::Scene&)>& beforeLoad = {});

    wp::Scene& scene() { return *scene_; }
    bool Loaded() const { return loaded_; }
    const std::string& Error() const { return error_; }

    static constexpr float kFrame = 0.02f;
    void Step(int frames = 1);
    // Steps until `seconds` more of game time have passed.
    void RunFor(double seconds);
    double Time() const { return scene_->time.gameTime; }

    // The first object of that name, active or not ("/A/B" for a path).
    wp::SceneObject* Object(std::string_view nameOrPath) const;
    template <class T>
    T* Get(std::string_view nameOrPath) const {
        wp::SceneObject* o = Object(nameOrPath);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Every component of a type, in scene order.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (wp::SceneObject* o : scene_->AllObjects())
            if (T* c = o->GetComponent<T>()) out.push_back(c);
        return out;
    }

private:
    std::unique_ptr<wp::Scene> scene_;
    bool loaded_ = false;
    std::string error_;
};

}  // namespace gametest
