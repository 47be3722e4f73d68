/*
 * Writes a run's input as lines of text and plays such a file back. InputRecorder needs Open
 * first, then BeforeFrame and AfterFrame around each step, then Finish; it writes the header at
 * the first BeforeFrame, and the input tap fills the shared frame_ during the step. PlayReplay
 * reads the whole file before it builds a scene, puts the recorded seed, profile and controls in
 * place, and spends one Step on each frame line. The header's writer and reader must agree on
 * member names and types, since the reader refuses what it does not recognise in the members it
 * checks.
 */
#include "app/Replay.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "app/StartScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Json.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldHash.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/Profile.h"
#include "platform/ui/UISystem.h"
#include "platform/view/Screen.h"

namespace app {

namespace {

using Json = wp::json::Value;

// The reader accepts exactly this number, and its refusal message spells out the 1, so the two
// change together.
constexpr int kFormat = 1;

// The saved profile's keys and their types, as the profile's table gives them.
struct KnownKey {
    const char* name;
    const char* type;
};
// ReadProfile looks keys up by exactly these spellings, and a key that is not listed here does not
// get into a recording.
constexpr KnownKey kProfileKeys[] = {
    {"Level", "int"},       {"CurrentExp", "int"}, {"Upgrade", "int"},    {"Vitality", "int"},
    {"Strenght", "int"},    {"QuestActive", "int"}, {"Language", "int"},  {"Sound", "float"},
    {"Resolution", "int"},  {"Shadow", "int"},     {"Name", "string"},
};

bool Fail(std::string& error, const std::string& where, const std::string& member, const std::string& problem) {
    error = where + ": " + member + ": " + problem;
    return false;
}

// The controls the desktop run uses: the file's text when it applies cleanly, else the defaults.
bool ControlsInUse(std::string& text) {
    std::string path = wp::ControlsFilePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // Tried on a throwaway copy of the defaults. PlayReplay fails when a header's controls do not
    // apply, so text with errors is left out here and the header carries null instead.
    wp::InputBindings probe = wp::InputBindings::Defaults();
    std::string error;
    if (!in || !wp::ApplyControls(probe, s.str(), path, error)) return false;
    text = s.str();
    return true;
}

}  // namespace

std::string WriteReplayHeader(const ReplayHeader& h) {
    Json profile = Json::array();
    for (const ProfileValue& v : h.profile) {
        // The type name selects which of the three value fields counts; anything but "int" or
        // "float" is written as a string, as WriteProfile does too.
        Json value = v.type == "int" ? Json(v.intValue) : v.type == "float" ? Json(v.floatValue) : Json(v.stringValue);
        profile.push_back(Json::array({v.key, v.type, value}));
    }
    Json j = {{"wildpawReplay", kFormat}, {"seed", h.seed}, {"scene", h.scene},
              {"controls", h.hasControls ? Json(h.controls) : Json(nullptr)}, {"profile", profile}};
    // An indent of -1 keeps the document on one line, which the line-by-line reader depends on;
    // line breaks inside the controls text are escaped. The replace handler swaps invalid UTF-8
    // for a replacement character where the default would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ReadReplayHeader(const std::string& line, const std::string& where, ReplayHeader& out, std::string& error) {
    Json j;
    std::string parseError;
    if (!wp::json::Parse(line, where, j, parseError) || !j.is_object() || !j.contains("wildpawReplay")) {
        error = where + ": not a replay file (its first line names no \"wildpawReplay\" format)";
        return false;
    }
    if (j["wildpawReplay"] != kFormat)
        return Fail(error, where, "wildpawReplay", "format " + j["wildpawReplay"].dump() + " is not known (1 is)");
    // Filled on the side and moved to out at the end, so a refused header leaves out untouched.
    ReplayHeader h;
    // The unsigned test refuses negative numbers and fractions alike.
    if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return Fail(error, where, "seed", "must be a whole number");
    h.seed = j["seed"].get<uint64_t>();
    if (!j.contains("scene") || !j["scene"].is_string()) return Fail(error, where, "scene", "must be a scene name");
    h.scene = j["scene"].get<std::string>();
    // A missing member counts the same as null: the replay keeps the default controls.
    if (j.contains("controls") && !j["controls"].is_null()) {
        if (!j["controls"].is_string()) return Fail(error, where, "controls", "must be the controls file's text or null");
        h.hasControls = true;
        h.controls = j["controls"].get<std::string>();
    }
    const Json profile = j.contains("profile") ? j["profile"] : Json::array();
    if (!profile.is_array()) return Fail(error, where, "profile", "must be a list");
    for (size_t i = 0; i < profile.size(); ++i) {
        std::string m = "profile[" + std::to_string(i) + "]";
        const Json& e = profile[i];
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string())
            return Fail(error, where, m, "must be [key, type, value]");
        ProfileValue v;
        v.key = e[0].get<std::string>();
        v.type = e[1].get<std::string>();
        // The type name and the JSON value must agree: ["Level", "int", 3.5] is refused, while a
        // "float" also takes a whole number such as 1. An unknown type name matches no branch and
        // ends in the error.
        if (v.type == "int" && e[2].is_number_integer()) v.intValue = e[2].get<int>();
        else if (v.type == "float" && e[2].is_number()) v.floatValue = e[2].get<float>();
        else if (v.type == "string" && e[2].is_string()) v.stringValue = e[2].get<std::string>();
        else return Fail(error, where, m, "a value of type \"" + v.type + "\" was expected");
        h.profile.push_back(std::move(v));
    }
    out = std::move(h);
    return true;
}

std::vector<ProfileValue> ReadProfile(const wp::PrefsStore& store) {
    std::vector<ProfileValue> out;
    for (const KnownKey& k : kProfileKeys) {
        // A key the store lacks is left out, so the replay's store lacks it too and the game falls
        // back in the same way.
        if (!store.HasKey(k.name)) continue;
        ProfileValue v;
        v.key = k.name;
        v.type = k.type;
        // All three getters are called whatever the type; the header writer later picks the one
        // that v.type names.
        v.intValue = store.GetInt(k.name);
        v.floatValue = store.GetFloat(k.name);
        v.stringValue = store.GetString(k.name);
        out.push_back(std::move(v));
    }
    return out;
}

void WriteProfile(const std::vector<ProfileValue>& values, wp::PrefsStore& store) {
    for (const ProfileValue& v : values) {
        if (v.type == "int") store.SetInt(v.key, v.intValue);
        else if (v.type == "float") store.SetFloat(v.key, v.floatValue);
        else store.SetString(v.key, v.stringValue);
    }
}

bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the file";
        return false;
    }
    Replay r;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in a message is the line's place
        // in the file.
        ++number;
        std::string where = path + ": line " + std::to_string(number);
        if (number == 1) {
            if (!ReadReplayHeader(line, where, r.header, error)) return false;
            continue;
        }
        if (line.empty()) continue;
        wp::RecordedFrame f;
        if (!wp::ReadRecordedFrame(line, where, f, error)) return false;
        r.frames.push_back(std::move(f));
    }
    // Zero means not even one line was read. A file with just a header passes and has no frames.
    if (number == 0) {
        error = path + ": the file is empty";
        return false;
    }
    out = std::move(r);
    return true;
}

// ---- recording ----

InputRecorder::~InputRecorder() {
    // Finish sets out_ to null, so this closes the file only when a run ended without it.
    if (out_) std::fclose(out_);
}

bool InputRecorder::Open(const std::string& file, const Options& options, std::string& error) {
    if (!options.replay.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    file_ = file;
    // Kept as a pointer and read in Start, so the options must live at least until the first
    // BeforeFrame.
    options_ = &options;
    out_ = std::fopen(file.c_str(), "wb");
    if (!out_) {
        error = "--record: cannot write \"" + file + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void InputRecorder::Start(wp::Scene& scene) {
    started_ = true;
    ReplayHeader h;
    h.seed = options_->seed;
    h.scene = options_->scene;
    h.hasControls = useControlsFile && ControlsInUse(h.controls);
    // Read before the first recorded step, so the header holds the values the run began with and
    // not those it saves later.
    h.profile = ReadProfile(scene.GetSystem<wp::Profile>().Store());
    std::string line = WriteReplayHeader(h) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) failed_ = true;
    // The tap holds a pointer to this recorder, which is why Finish removes it from the input
    // system.
    scene.GetSystem<wp::Input>().SetFrameTap([this](const wp::RawInput& raw, float seconds) {
        frame_.realSeconds = seconds;
        frame_.input = raw;
        tapped_ = true;
    });
}

void InputRecorder::BeforeFrame(wp::Scene& scene) {
    if (!out_) return;
    if (!started_) Start(scene);
    wp::UISystem* ui = scene.FindSystem<wp::UISystem>();
    // The size is taken before the step, matching PlayReplay, which sets it before stepping.
    // Without a UI system it is zero.
    frame_.screen = ui ? ui->ScreenSize() : wp::vec2(0);
    // Cleared for each frame, so AfterFrame can tell new input from what the last frame left in
    // frame_.
    tapped_ = false;
}

void InputRecorder::AfterFrame(wp::Scene&) {
    // A step in which the tap did not fire gets no line and is not counted. After one failed write
    // nothing more is written, and Finish reports the failure.
    if (!out_ || !tapped_ || failed_) return;
    std::string line = wp::WriteRecordedFrame(frame_) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) failed_ = true;
    ++frames_;
}

bool InputRecorder::Finish(wp::Scene& scene, std::string& error) {
    if (!out_) return true;
    if (wp::Input* input = scene.FindSystem<wp::Input>()) input->SetFrameTap({});
    bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
    // Saved before fclose can change it, so the message tells of the earlier error if there was
    // one.
    int savedErrno = errno;
    // fclose stands on the left of && so that the file is closed even when ok is already false.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    if (!ok) {
        error = "--record: writing \"" + file_ + "\" failed: " + std::strerror(savedErrno ? savedErrno : errno);
        return false;
    }
    std::printf("wildpaw: recorded %d frames into %s; world hash %s\n", frames_, file_.c_str(),
                wp::HashText(wp::WorldHash(scene)).c_str());
    return true;
}

// ---- playing back ----

bool PlayReplay(const Options& options, std::span<RunObserver* const> observers, ReplayResult& result,
                std::string& error) {
    Replay replay;
    if (!ReadReplayFile(options.replay, replay, error)) return false;
    // This default and the audio one are set before the scene is built, so that its systems start
    // without a host or sound device.
    wp::HostBridge::SetDefaultHost({});
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
    wp::Scene scene(replay.header.seed);

    wp::PrefsStore profile;
    profile.OpenInMemory();
    WriteProfile(replay.header.profile, profile);
    // Must come before the start scene opens, so that objects reading the profile as they load
    // find the recorded values.
    scene.GetSystem<wp::Profile>().Use(std::move(profile));

    wp::Input& input = scene.GetSystem<wp::Input>();
    if (replay.header.hasControls &&
        !wp::ApplyControls(input.Bindings(), replay.header.controls, options.replay + ": controls", error))
        return false;
    auto& source = input.AddSource<wp::ReplayedInput>();

    // With no frames recorded there is no screen size to take over, so the one from the options is
    // used.
    wp::vec2 firstScreen = replay.frames.empty() ? wp::vec2(options.width, options.height) : replay.frames[0].screen;
    wp::Screen& screen = scene.GetSystem<wp::Screen>();
    screen.SetResolution(int(firstScreen.x), int(firstScreen.y), false);
    screen.SetRenderScale(options.renderScale);
    wp::UISystem& ui = scene.GetSystem<wp::UISystem>();

    // Only the scene name is replaced by the recorded one; the other options of this run stay in
    // force.
    Options start = options;
    start.scene = replay.header.scene;
    if (!OpenStartScene(scene, start, error)) return false;
    for (const wp::RecordedFrame& f : replay.frames) {
        // Set on each frame, so a window resized while recording changes size at the same frame
        // here.
        screen.SetSize(int(f.screen.x), int(f.screen.y));
        ui.SetScreenSize(f.screen);
        source.Set(f.input);
        for (RunObserver* ob : observers) ob->BeforeFrame(scene);
        // Steps by the recorded seconds and not by a clock, so the speed of this machine does not
        // alter the result.
        scene.Step(f.realSeconds);
        for (RunObserver* ob : observers) ob->AfterFrame(scene);
    }
    result.frames = replay.frames.size();
    result.gameTime = scene.time.gameTime;
    result.hash = wp::WorldHash(scene);
    bool ok = true;
    // Finish stands on the left of && so that every observer closes its output even after another
    // has failed.
    for (RunObserver* ob : observers) ok = ob->Finish(scene, error) && ok;
    result.observersFailed = !ok;
    // Still true when an observer failed, because the replay itself ran; observersFailed is what
    // lets RunReplay return 3 and not 2.
    return true;
}

int RunReplay(const Options& options, std::span<RunObserver* const> observers) {
    ReplayResult r;
    std::string error;
    if (!PlayReplay(options, observers, r, error)) {
        std::fprintf(stderr, "wildpaw: --replay: %s\n", error.c_str());
        return 2;
    }
    // Execution goes on after this message: the hash is valid without the observers' files, so it
    // is printed either way.
    if (r.observersFailed) std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
    std::printf("wildpaw: replayed %zu frames (%.2f s of game time) from %s; world hash %s\n", r.frames, r.gameTime,
                options.replay.c_str(), wp::HashText(r.hash).c_str());
    return r.observersFailed ? 3 : 0;
}

}  // namespace app
