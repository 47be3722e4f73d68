#pragma once
// --record FILE and --replay FILE: a run's input and what its host sent,
// written frame by frame, and played back headless with the world-state hash
// printed at the end.
//
// The file is text, one JSON document per line, each ended by a line feed.
// The first line says what the run started from:
//   {"wildpawReplay": 2, "seed": 7, "scene": "player", "host": "desktop", "videoSeconds": 5,
//    "controls": null, "profile": [["Level", "int", 3], ["Sound", "float", 0.5], ["Name", "string", "Leo"]]}
// ("scene" as --scene names it, "" for the first scene; "host" the host the
// run had: "desktop", "none" or "script"; "videoSeconds" the desktop host's
// stand-in length; "controls" every binding the run played with when it
// started, in the controls file's format, null for the defaults; "profile"
// the saved profile's keys as the run found them).
// Every further line is one frame in the format of
// platform/input/InputRecording.h (its real seconds, the screen size and the
// raw input of every source), or, just before the frame it belongs to, the
// messages the host delivered at that frame's start, in delivery order:
//   {"host": [["AD", "CallBack", ""]]}
//
// A replay builds the same scene with the same seed, the recorded profile (in
// memory, or written into --profile FILE, which is left as the run left it)
// and the recorded controls, and steps each frame with its recorded time and
// input. Its host is the recorded one with its own messages dropped: the
// recorded messages are delivered at their frames instead, so a run with the
// desktop host replays exactly. It needs no window or sound device. Both
// ends print the hash of the world state (platform/core/WorldHash.h) after
// the last frame, so a replay that gives the recorded number played the run
// again exactly.
//
// Reading follows the content files' rules (a regular file, at most
// kMaxReplayBytes, never blocking on a pipe) and goes line by line, so memory
// does not grow with the file. Every value is held to what the engine takes
// (ReplayLimits below). Errors name the file and the line:
//   "fight.replay: line 12: keys[0]: unknown key 'Spacebar'".

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "app/HostSetup.h"
#include "platform/host/HostActivity.h"
#include "platform/input/InputRecording.h"

namespace wp {
class Scene;
class PrefsStore;
}  // namespace wp

namespace app {

struct Options;

inline constexpr int kReplayFormat = 2;
// 512 MB: at 60 frames a second and a few hundred bytes a frame, eight hours and more.
inline constexpr size_t kMaxReplayBytes = size_t(512) << 20;
inline constexpr size_t kMaxReplayLineBytes = size_t(4) << 20;  // a header carries the controls file (1 MB at most)

// What a frame line may hold.
namespace ReplayLimits {
inline constexpr float kMaxCoordinate = 1e6f;  // pixels of a pointer or touch position or movement
inline constexpr float kMaxWheel = 1000;       // wheel notches in one frame
inline constexpr float kMaxNamedAxis = 1e4f;   // a named axis's value
inline constexpr size_t kMaxListed = 64;       // touches, named axes and buttons in one frame
inline constexpr size_t kMaxText = 4096;       // bytes of a name or a profile text
}  // namespace ReplayLimits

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
    HostChoice host;
    bool hasControls = false;
    std::string controls;
    std::vector<ProfileValue> profile;
};

std::string WriteReplayHeader(const ReplayHeader& header);
bool ReadReplayHeader(const std::string& line, const std::string& where, ReplayHeader& out, std::string& error);
// The saved profile's keys that the store holds, with their values.
std::vector<ProfileValue> ReadProfile(const wp::PrefsStore& store);
void WriteProfile(const std::vector<ProfileValue>& values, wp::PrefsStore& store);

// Reads a replay file line by line.
class ReplayReader {
public:
    ReplayReader();
    ~ReplayReader();
    ReplayReader(const ReplayReader&) = delete;
    ReplayReader& operator=(const ReplayReader&) = delete;

    // Opens the file and reads its first line; false with `error` naming the file.
    bool Open(const std::string& path, std::string& error);
    const ReplayHeader& Header() const { return header_; }

    enum class Next { Frame, End, Error };
    // The next frame and the host messages delivered at its start.
    Next Read(wp::RecordedFrame& frame, std::vector<wp::HostMessage>& messages, std::string& error);

private:
    enum class Line { Text, End, Error };
    Line ReadLine(std::string& line, std::string& error);
    std::string Where() const;

    struct File;
    std::unique_ptr<File> file_;
    std::string path_;
    ReplayHeader header_;
    int line_ = 0;
};

// Reads the whole file without playing it; `frames` counts its frames.
bool CheckReplayFile(const std::string& path, size_t& frames, std::string& error);

// Follows a desktop run and writes its file.
class InputRecorder final : public RunObserver {
public:
    InputRecorder() = default;
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates the file at once, so a path that cannot be written is refused before the run.
    bool Open(const std::string& file, const Options& options, std::string& error);
    void BeforeFrame(wp::Scene& scene) override;
    void AfterFrame(wp::Scene& scene) override;
    // Closes the file and prints the frames and the world hash.
    bool Finish(wp::Scene& scene, std::string& error) override;

private:
    void Start(wp::Scene& scene);
    void Write(const std::string& line);

    std::FILE* out_ = nullptr;
    std::string file_;
    const Options* options_ = nullptr;  // its scene is settled by the time the run starts
    bool started_ = false;
    bool failed_ = false;
    bool tapped_ = false;  // the input tap saw this frame
    wp::RecordedFrame frame_;
    std::vector<wp::HostMessage> delivered_;  // by the host bridge at this frame's start
    int frames_ = 0;
};

struct ReplayResult {
    size_t frames = 0;
    double gameTime = 0;
    uint64_t hash = 0;            // the world after the last frame
    bool observersFailed = false;  // an observer's file could not be written (the error says which)
};
// Plays `options.replay` back headless; false with `error` when the file or
// its scene cannot be read. `result.frames` counts the frames played also then.
bool PlayReplay(const Options& options, std::span<RunObserver* const> observers, ReplayResult& result,
                std::string& error);
// The same for the command line: prints the world hash and returns the exit code
// (0, or 2 when the file or its scene cannot be read, 3 when an observer's file fails).
int RunReplay(const Options& options, std::span<RunObserver* const> observers = {});

}  // namespace app
