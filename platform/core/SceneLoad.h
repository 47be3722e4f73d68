#pragma once
// Loading scenes by build index (or name). A scene source makes a load job; the job
// prepares in slices (reading, parsing, checking) and then builds the objects
// in one go on the main thread, so a failed load leaves the old scene whole.

#include <functional>
#include <memory>
#include <string>

namespace wp {

class Scene;

class SceneLoadJob {
public:
    virtual ~SceneLoadJob() = default;
    // Does one slice of the preparation and returns its progress 0-1; 1 when
    // ready to build. An immediate load calls it until it returns 1.
    virtual float Prepare() = 0;
    // Non-empty when preparation failed: the load is dropped with this message.
    virtual std::string Error() const { return {}; }
    // Makes the scene's objects (old ones are already gone).
    virtual void Build(Scene& scene) = 0;
};

using SceneSource = std::function<std::unique_ptr<SceneLoadJob>()>;

// What an asynchronous load reports; polled once per frame.
struct AsyncLoad {
    int buildIndex = -1;
    std::string name;    // the scene's registered name, "" if it has none
    float progress = 0;  // 0-1, never goes back
    bool done = false;
    bool failed = false;
    std::string error;
};

// A job that builds a scene with a function, for scenes made in code.
class FunctionSceneJob : public SceneLoadJob {
public:
    explicit FunctionSceneJob(std::function<void(Scene&)> build) : build_(std::move(build)) {}
    float Prepare() override { return 1; }
    void Build(Scene& scene) override { build_(scene); }

private:
    std::function<void(Scene&)> build_;
};

}  // namespace wp
