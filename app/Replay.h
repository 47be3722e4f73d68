#pragma once
// --record FILE and --replay FILE: a run's input written frame by frame, and
// played back headless with the world-state hash printed at the end.
//
// The file is text, one JSON document per line. The first line says what the
// run started from:
//   {"wildpawReplay": 1, "seed": 7, "scene": "player", "controls": null,
//    "profile": [["Level", "int", 3], ["Sound", "float", 0.5], ["Name", "string", "Leo"]]}
// ("scene" as --scene names it, "" for the first scene; "controls" the text of
// the controls file in use, null for the defaults; "profile" the saved
// profile's keys as the run found them). Every further line is one frame in
// the format of platform/input/InputRecording.h: its real seconds, the screen
// size and the raw input of every source.
//
// A replay builds the same scene with the same seed, an in-memory copy of the
// recorded profile (the player's own file is never opened) and the recorded
// controls, steps each frame with its recorded time and input, and needs no
// window, sound device or host. Both ends print the hash of the world state
// (platform/core/WorldHash.h) after the last frame, so a replay that gives the
// recorded number played the run again exactly. Messages a host sent during
// the recorded run are not in the file; a run recorded with `--host none`
// replays exactly.
//
// Errors name the file and the line: "fight.replay: line 12: keys[0]: unknown key 'Spacebar'".

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "platform/input/InputRecording.h"

namespace wp {
class Scene;
class PrefsStore;
}  // namespace wp

namespace app {

struct Options;

struct ProfileValue {
    std::string key;
    std::string type;  // "int", "float" or "string"
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct ReplayHeader {
    uint64_t seed = 1;
    std::string scene;
    bool hasControls = false;
    std::string controls;
    std::vector<ProfileValue> profile;
};

std::string WriteReplayHeader(const ReplayHeader& header);
bool ReadReplayHeader(const std::string& line, const std::string& where, ReplayHeader& out, std::string& error);
// The saved profile's keys that the store holds, with their values.
std::vector<ProfileValue> ReadProfile(const wp::PrefsStore& store);
void WriteProfile(const std::vector<ProfileValue>& values, wp::PrefsStore& store);

struct Replay {
    ReplayHeader header;
    std::vector<wp::RecordedFrame> frames;
};
// Reads a whole file; false with `error` naming the file and line.
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);

// Follows a desktop run and writes its file.
class InputRecorder final : public RunObserver {
public:
    InputRecorder() = default;
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Whether the header carries the player's controls file (programs that
    // keep the default controls, such as the tests' recorder, turn it off).
    bool useControlsFile = true;

    // Creates the file at once, so a path that cannot be written is refused before the run.
    bool Open(const std::string& file, const Options& options, std::string& error);
    void BeforeFrame(wp::Scene& scene) override;
    void AfterFrame(wp::Scene& scene) override;
    // Closes the file and prints the frames and the world hash.
    bool Finish(wp::Scene& scene, std::string& error) override;

private:
    void Start(wp::Scene& scene);

    std::FILE* out_ = nullptr;
    std::string file_;
    const Options* options_ = nullptr;  // its scene is settled by the time the run starts
    bool started_ = false;
    bool failed_ = false;
    bool tapped_ = false;  // the input tap saw this frame
    wp::RecordedFrame frame_;
    int frames_ = 0;
};

struct ReplayResult {
    size_t frames = 0;
    double gameTime = 0;
    uint64_t hash = 0;            // the world after the last frame
    bool observersFailed = false;  // an observer's file could not be written (the error says which)
};
// Plays `options.replay` back headless; false with `error` when the file or
// its scene cannot be read.
bool PlayReplay(const Options& options, std::span<RunObserver* const> observers, ReplayResult& result,
                std::string& error);
// The same for the command line: prints the world hash and returns the exit code
// (0, or 2 when the file or its scene cannot be read, 3 when an observer's file fails).
int RunReplay(const Options& options, std::span<RunObserver* const> observers = {});

}  // namespace app
