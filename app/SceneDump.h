#pragma once
// --dump FILE and --dump-every S: every scene object written as JSON, at the
// end of a run or every S seconds of game time, one JSON document per line.
// The format is described in docs/dump-format.md: for each object its name,
// path, tag, layer, active flag, world position and rotation and every
// component's serialised fields, written through the components' field lists
// the way scene files write them (all fields, defaults included), with the
// running state of animators, navigation agents, audio sources and particle
// effects, and the one-shot sounds started since the dump before.
//
// It only reads the scene. The file is opened when the run starts, so a path
// that cannot be written is refused before anything runs; a run that ends
// before its first dump leaves no file it made (and empties none it found).

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/Desktop.h"

namespace wp {
class Scene;
}

namespace app {

// A one-shot sound an audio source started.
struct StartedSound {
    std::string object;  // the source's object by path
    std::string clip;
    double time = 0;     // game seconds
};

// One dump of the scene as a single line of JSON (no newline), with the
// one-shot sounds started since the dump before.
std::string DumpLine(const wp::Scene& scene, std::span<const StartedSound> sounds = {});

class SceneDump final : public RunObserver {
public:
    SceneDump() = default;
    ~SceneDump() override;
    SceneDump(const SceneDump&) = delete;
    SceneDump& operator=(const SceneDump&) = delete;

    // Creates (or empties) `file`; `every` > 0 also dumps every that many game
    // seconds. False with `error` naming the file when it cannot be written.
    bool Open(const std::string& file, float every, std::string& error);

    // Starts listening for one-shot sounds.
    void BeforeFrame(wp::Scene& scene) override;
    void AfterFrame(wp::Scene& scene) override;
    // The end-of-run line (unless one was just written at this game time), then closes.
    bool Finish(wp::Scene& scene, std::string& error) override;

    int LinesWritten() const { return lines_; }

private:
    void Write(const wp::Scene& scene);
    void Listen(wp::Scene& scene);

    std::FILE* out_ = nullptr;
    std::string file_;
    float every_ = 0;
    double next_ = 0;
    double lastTime_ = -1;
    int lines_ = 0;
    bool failed_ = false;
    bool created_ = false;  // there was no file before the run
    bool listening_ = false;
    std::vector<StartedSound> sounds_;
};

}  // namespace app
