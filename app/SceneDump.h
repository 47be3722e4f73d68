#pragma once
// --dump FILE and --dump-every S: every scene object written as JSON, at the
// end of a run or every S seconds of game time, one JSON document per line.
// The format is described in docs/dump-format.md: for each object its name,
// path, tag, layer, active flag, world position and every component's
// serialised fields, written through the components' field lists the way
// scene files write them (all fields, defaults included).
//
// It only reads the scene. The file is opened when the run starts, so a path
// that cannot be written is refused before anything runs.

#include <cstdio>
#include <string>

#include "app/Desktop.h"

namespace wp {
class Scene;
}

namespace app {

// One dump of the scene as a single line of JSON (no newline).
std::string DumpLine(const wp::Scene& scene);

class SceneDump final : public RunObserver {
public:
    SceneDump() = default;
    ~SceneDump() override;
    SceneDump(const SceneDump&) = delete;
    SceneDump& operator=(const SceneDump&) = delete;

    // Creates (or empties) `file`; `every` > 0 also dumps every that many game
    // seconds. False with `error` naming the file when it cannot be written.
    bool Open(const std::string& file, float every, std::string& error);

    void AfterFrame(wp::Scene& scene) override;
    // The end-of-run line (unless one was just written at this game time), then closes.
    bool Finish(wp::Scene& scene, std::string& error) override;

    int LinesWritten() const { return lines_; }

private:
    void Write(const wp::Scene& scene);

    std::FILE* out_ = nullptr;
    std::string file_;
    float every_ = 0;
    double next_ = 0;
    double lastTime_ = -1;
    int lines_ = 0;
    bool failed_ = false;
};

}  // namespace app
