#include "app/Desktop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "app/FreedMemory.h"
#include "app/Options.h"
#include "app/WindowSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Files.h"
#include "platform/input/Input.h"
#include "platform/input/PadScript.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "platform/view/RenderWorld.h"
#include "platform/view/Screen.h"

namespace app {

using namespace wp;

namespace {

using Clock = std::chrono::steady_clock;

// Whether the run needs the renderer at all.
bool DrawsAtAll(const Options& o) { return !o.headless || !o.screenshot.empty() || !o.screenshotDir.empty(); }

constexpr float kHeadlessStepRate = 60;  // frames per game second of a headless run
constexpr int kUnfocusedCap = 15;        // frames per second while the window is in the background
constexpr int kMinimisedWaitMs = 100;    // a minimised window wakes this often, or at its next event

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool HasDisplay() { return Env("DISPLAY") || Env("WAYLAND_DISPLAY"); }

// Held from a successful display check until the window is open: closing the
// connection in between would let an X server with no other client reset, and
// refuse the window's own connection while it does.
bool gVideoHeld = false;

// Whether SDL's video system starts on a real display. Without this SDL falls
// back to its offscreen driver on a DISPLAY that points nowhere, and the run
// goes on invisibly at full load.
bool DisplayWorks(std::string& why) {
    if (gVideoHeld) return true;
    // Only try X when there is no Wayland: SDL's Wayland probe prints its own complaints.
    if (!Env("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (name == "offscreen" || name == "dummy" || name == "evdev" || name.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        why = "only SDL's \"" + name + "\" video driver started";
        return false;
    }
    gVideoHeld = true;
    return true;
}

void ReleaseHeldVideo() {
    if (gVideoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoHeld = false;
}

// How long a headless run goes, for the line that announces it.
std::string HeadlessLength(const Options& o) {
    char text[64];
    if (o.seconds > 0) std::snprintf(text, sizeof text, "%g s", double(o.seconds));
    else if (o.frames > 0) std::snprintf(text, sizeof text, "%d frames", o.frames);
    else std::snprintf(text, sizeof text, "%g s", double(kHeadlessSeconds));
    return text;
}

// F11, or Alt+Return, switches between the window and full screen.
bool IsFullscreenToggle(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 || ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

// Game controllers are opened as SDL announces them to the input source.
struct ControllerSubsystem {
    bool on = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    ControllerSubsystem() {
        if (!on) Log::Debug(std::string("no game controllers: ") + SDL_GetError());
    }
    ~ControllerSubsystem() {
        if (on) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

// The scene's input reads the SDL source from the run's start to its end;
// the source closes its game controllers before SDL's subsystem goes.
// A headless run has no window to read, so it has no SDL source (the
// controls file still applies: a recording carries it).
struct InputHookup {
    Input& input;
    SdlInputSource* source = nullptr;
    InputHookup(Scene& scene, int w, int h, bool fromSdl) : input(scene.GetSystem<Input>()) {
        if (fromSdl) source = &input.AddSource<SdlInputSource>(w, h);
        input.LoadControls();
    }
    ~InputHookup() {
        if (source) input.RemoveSource(source);
    }
};

class DesktopRun {
public:
    DesktopRun(Scene& scene, const Options& o, std::span<RunObserver* const> observers)
        : scene_(scene), o_(o), observers_(observers), draws_(DrawsAtAll(o)) {}

    int Run();

private:
    bool Open();
    bool OpenWindow();
    bool StartPadScript();
    void PlayPadScript();
    void RememberWindow();
    void TakeScreenRequests();
    bool PollEvents();  // false once the window is closed
    void Frame();
    void Draw();
    bool DrawsThisFrame();
    void WatchWindow(const SDL_WindowEvent& e);
    void IdleWhileMinimised();
    bool WriteEveryShot(std::string& error);
    void DrawOverlay();
    void WaitForCap(Clock::time_point start) const;
    bool Done() const;
    int Finish();

    Scene& scene_;
    const Options& o_;
    std::span<RunObserver* const> observers_;
    // A headless run draws only the frames a picture is written of.
    const bool draws_;
    bool drewLast_ = false;  // the frame just stepped was drawn
    double nextShot_ = 0;    // game time of the next --screenshot-every picture
    int shots_ = 0;
    bool shotFailed_ = false;
    std::string shotError_;
    GlWindow window_;
    std::optional<Renderer> renderer_;
    std::optional<ControllerSubsystem> controllers_;
    std::optional<InputHookup> input_;
    std::optional<PadScript> pad_;  // --pad-script's controller
    Clock::time_point started_;
    UISystem* ui_ = nullptr;
    Screen* screen_ = nullptr;
    uint64_t appliedScreen_ = 0;  // the Screen request last applied
    RenderOptions render_;
    bool textInput_ = false, overlay_ = false, focused_ = true, minimised_ = false;
    FrameStats stats_, recent_;
    int frame_ = 0;
    int width_ = 0, height_ = 0;  // this frame's output size in pixels
    Clock::time_point last_;
    WindowSettings windowSettings_;  // this run's window, kept at the end of a windowed run
};

bool DesktopRun::OpenWindow() {
    // A headless run with no display to hide a window on renders through the offscreen driver.
    std::string why;
    if (o_.headless && (!HasDisplay() || !DisplayWorks(why)))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A windowed run opens the window as the player left it.
    windowSettings_ = {o_.width, o_.height, o_.fullscreen, o_.vsync, o_.frameCap};
    if (!o_.headless) {
        WindowSettings stored = windowSettings_;
        std::string problem;
        if (!ReadWindowSettings(WindowSettingsPath(o_), stored, problem))
            std::fprintf(stderr, "wildpaw: %s (the window opens at its usual size)\n", problem.c_str());
        windowSettings_ = WindowForRun(stored, o_);
    }
    WindowOptions wo;
    wo.width = windowSettings_.width;
    wo.height = windowSettings_.height;
    wo.hidden = o_.headless;
    wo.fullscreen = windowSettings_.fullscreen;
    wo.vsync = windowSettings_.vsync;
    std::string error;
    bool opened = window_.Open(wo, error);
    ReleaseHeldVideo();  // the window holds the video system now
    if (!opened) {
        std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
        return false;
    }
    renderer_.emplace();
    if (!renderer_->Init(error)) {
        std::fprintf(stderr, "wildpaw: cannot set up the renderer on %s: %s\n", window_.Description().c_str(),
                     error.c_str());
        return false;
    }
    return true;
}

bool DesktopRun::Open() {
    if (draws_ && !OpenWindow()) return false;
    ReleaseHeldVideo();
    // Sound on the default device for players; a headless run follows a
    // stepped clock, so it stays silent.
    if (!scene_.FindSystem<AudioSystem>())
        AudioSystem::SetDefaultOutput(o_.headless ? AudioOutputMode::None : AudioOutputMode::Device);
    AudioSystem& audio = scene_.GetSystem<AudioSystem>();
    if (!o_.headless && !audio.HasOutput()) std::fprintf(stderr, "wildpaw: no sound device found, playing without sound\n");

    width_ = o_.width, height_ = o_.height;
    if (!o_.headless) {
        // A scripted pad on a bare X server (no window manager hands the window the focus) would
        // otherwise be ignored, as SDL drops a controller's events while its window is unfocused.
        if (!o_.padScript.empty()) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        controllers_.emplace();
        window_.DrawableSize(width_, height_);
    }
    input_.emplace(scene_, width_, height_, !o_.headless);
    if (!o_.padScript.empty() && !StartPadScript()) return false;
    ui_ = &scene_.GetSystem<UISystem>();
    ui_->SetScreenSize(vec2(float(width_), float(height_)));
    // SDL starts with text input on; the interface turns it on while a field has the focus.
    if (!o_.headless) SDL_StopTextInput();
    render_.shadows = o_.shadows;
    overlay_ = o_.overlay;
    if (!scene_.FindSystem<Screen>()) StartScreen(scene_, o_);
    screen_ = &scene_.GetSystem<Screen>();
    if (!o_.headless) screen_->SetResolution(windowSettings_.width, windowSettings_.height, windowSettings_.fullscreen);
    TakeScreenRequests();
    return true;
}

// The developer's scripted controller, attached like a pad plugged in at the start.
bool DesktopRun::StartPadScript() {
    std::string text, problem, error;
    std::optional<std::vector<PadStep>> steps;
    if (!ReadWholeFile(o_.padScript, kMaxSettingsFileBytes, text, problem)) error = o_.padScript + ": " + problem;
    else if (!(steps = ParsePadScript(text, o_.padScript, error))) {}
    else if (!controllers_ || !controllers_->on) error = "--pad-script: no game controllers without SDL's controller subsystem";
    else if (pad_.emplace(std::move(*steps)); !pad_->Attach(error)) error = "--pad-script: " + error;
    if (error.empty()) return true;
    std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
    return false;
}

// Each step as it is played, in the run's seconds: the log of a scripted session.
void DesktopRun::PlayPadScript() {
    if (!pad_) return;
    double now = Seconds(started_, Clock::now());
    for (const PadStep& s : pad_->PlayUntil(now))
        std::printf("wildpaw: pad %.2f s (line %d, game time %.1f s): %s\n", now, s.line, scene_.time.gameTime,
                    s.What().c_str());
    std::fflush(stdout);
}

// What the game asked of the screen since the last frame goes to the window and the renderer.
void DesktopRun::TakeScreenRequests() {
    if (screen_->Version() == appliedScreen_) return;
    appliedScreen_ = screen_->Version();
    if (o_.headless) {
        width_ = screen_->RequestedWidth();
        height_ = screen_->RequestedHeight();
    } else {
        window_.SetFullscreen(screen_->Fullscreen());
        if (!screen_->Fullscreen()) window_.SetSize(screen_->RequestedWidth(), screen_->RequestedHeight());
    }
    render_.renderScale = screen_->RenderScale();
}

bool DesktopRun::PollEvents() {
    if (ui_->WantsTextInput() != textInput_) {
        textInput_ = ui_->WantsTextInput();
        if (textInput_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        input_->source->HandleEvent(e);
        if (e.type == SDL_QUIT) running = false;
        else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) overlay_ = !overlay_;
        else if (e.type == SDL_KEYDOWN && !e.key.repeat && IsFullscreenToggle(e.key.keysym))
            screen_->SetFullscreen(!screen_->Fullscreen());
        else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !screen_->Fullscreen())
            windowSettings_.width = e.window.data1, windowSettings_.height = e.window.data2;
        else if (e.type == SDL_WINDOWEVENT) WatchWindow(e.window);
        // A real finger on the screen brings up the touch kit (a mouse's pretend touches do not).
        else if (e.type == SDL_FINGERDOWN && e.tfinger.touchId != SDL_TOUCH_MOUSEID) screen_->SetTouchScreen(true);
        // Typing reaches the focused field through the input source, so a recording holds it.
    }
    return running;
}

// Focus and minimising decide how often frames come and whether the game pauses itself.
void DesktopRun::WatchWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: minimised_ = false; break;
        default: break;
    }
    screen_->SetFocused(focused_ && !minimised_);
}

// Nobody sees a minimised window: sleep until something happens or a while has passed.
void DesktopRun::IdleWhileMinimised() {
    if (!minimised_) return;
    SDL_WaitEventTimeout(nullptr, kMinimisedWaitMs);
}

void DesktopRun::DrawOverlay() {
    const RenderStats& rs = renderer_->Stats();
    char text[256];
    const RenderWorld* world = scene_.FindSystem<RenderWorld>();
    const size_t on = world ? world->Animals().size() : 0;
    std::snprintf(text, sizeof text, "%.1f ms (p95 %.1f)  %d draws  %zu k tris  %d props  %zu animals on, %d drawn%s",
                  recent_.Median(), recent_.Percentile(95), rs.drawCalls, rs.triangles / 1000, rs.visibleProps, on,
                  rs.visibleAnimals, rs.shadowPass ? "  shadows" : "");
    renderer_->DrawText(text, vec2(9, 9), 2, vec4(0, 0, 0, 0.6f));
    renderer_->DrawText(text, vec2(8, 8), 2, vec4(1, 1, 0.6f, 1));
}

void DesktopRun::Frame() {
    auto start = Clock::now();
    // Windowed runs follow the real clock, a long stall counting as one longest frame.
    float dt = o_.headless ? 1.0f / kHeadlessStepRate : float(std::min(Seconds(last_, start), double(kLongestFrame)));
    last_ = start;
    for (RunObserver* ob : observers_) ob->BeforeFrame(scene_);
    scene_.Step(dt);
    ++frame_;
    drewLast_ = DrawsThisFrame() && !minimised_;
    if (drewLast_) Draw();
    if (!shotFailed_ && !WriteEveryShot(shotError_)) shotFailed_ = true;
    for (RunObserver* ob : observers_) ob->AfterFrame(scene_);
    float ms = float(Seconds(start, Clock::now()) * 1000);
    stats_.Add(ms);
    recent_.Add(ms);
    if (recent_.Count() > 120) recent_.Clear();
    if (!o_.headless) WaitForCap(start);
}

void DesktopRun::Draw() {
    renderer_->Render(scene_, width_, height_, render_);
    if (overlay_) DrawOverlay();
    if (o_.headless) {
        glFinish();  // count the GPU's work in the frame time
    } else {
        renderer_->Present(width_, height_);
        window_.Swap();
    }
}

// Windowed runs draw every frame; a headless one only the last (for
// --screenshot) and those --screenshot-every writes.
bool DesktopRun::DrawsThisFrame() {
    if (!o_.headless) return true;
    if (!draws_) return false;
    if (!o_.screenshotDir.empty() && scene_.time.gameTime + 1e-9 >= nextShot_) return true;
    return !o_.screenshot.empty() && Done();
}

// One picture each time game time passes the next mark (at most one a frame),
// named after the frame: DIR/frame-000060.png.
bool DesktopRun::WriteEveryShot(std::string& error) {
    if (o_.screenshotDir.empty() || scene_.time.gameTime + 1e-9 < nextShot_) return true;
    nextShot_ = (std::floor(scene_.time.gameTime / o_.screenshotEvery + 1e-9) + 1) * double(o_.screenshotEvery);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame_);
    std::error_code ec;
    if (shots_++ == 0 && !std::filesystem::is_directory(o_.screenshotDir, ec) &&
        !std::filesystem::create_directories(o_.screenshotDir, ec)) {
        error = "cannot make the folder \"" + o_.screenshotDir + "\": " + ec.message();
        return false;
    }
    return WritePng((std::filesystem::path(o_.screenshotDir) / name).string(), renderer_->ReadImage(), error);
}

// Frame cap, lower while the window is in the background.
void DesktopRun::WaitForCap(Clock::time_point start) const {
    int cap = FrameCapFor(windowSettings_.frameCap, focused_ && !minimised_);
    if (cap <= 0) return;
    double left = 1.0 / cap - Seconds(start, Clock::now());
    if (left > 0.001) SDL_Delay(Uint32(left * 1000));
}

bool DesktopRun::Done() const {
    if (o_.frames > 0 && frame_ >= o_.frames) return true;
    if (screen_ && screen_->QuitRequested()) return true;
    // Windowed runs without --seconds go on until the window closes.
    float limit = o_.seconds > 0 ? o_.seconds : (o_.headless && o_.frames == 0 ? kHeadlessSeconds : 0);
    return limit > 0 && scene_.time.gameTime >= double(limit);
}

// The window as it is now goes to window.json for the next run.
void DesktopRun::RememberWindow() {
    if (o_.headless) return;
    windowSettings_.fullscreen = screen_->Fullscreen();
    std::string problem;
    if (!WriteWindowSettings(WindowSettingsPath(o_), windowSettings_, problem))
        std::fprintf(stderr, "wildpaw: the window's size is not remembered: %s\n", problem.c_str());
}

int DesktopRun::Finish() {
    RememberWindow();
    int code = 0;
    std::string error;
    if (shotFailed_) {
        std::fprintf(stderr, "wildpaw: --screenshot-every: %s\n", shotError_.c_str());
        code = 3;
    }
    if (!o_.screenshot.empty() && frame_ > 0) {
        // A run closed before its limit drew its last frame too (windowed runs draw every frame).
        if (!drewLast_) Draw();
        PixelImage img = renderer_->ReadImage();
        if (!WritePng(o_.screenshot, img, error)) {
            std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
            code = 3;
        }
    }
    for (RunObserver* ob : observers_)
        if (!ob->Finish(scene_, error)) {
            std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
            code = 3;
        }
    const std::string where = draws_ ? window_.Description() : "no window, not drawn";
    if (o_.headless || o_.printStats)
        std::printf("wildpaw: %s on %s (%dx%d, render scale %.2f, shadows %s), %.1f s of game time\n",
                    stats_.Summary().c_str(), where.c_str(), width_, height_,
                    double(render_.renderScale), render_.shadows ? "on" : "off", scene_.time.gameTime);
    return code;
}

int DesktopRun::Run() {
    if (!Open()) return 2;
    started_ = last_ = Clock::now();
    while (!Done()) {
        TakeScreenRequests();
        if (!o_.headless) window_.DrawableSize(width_, height_);
        screen_->SetSize(width_, height_);
        if (input_->source) input_->source->SetWindowSize(width_, height_);
        ui_->SetScreenSize(vec2(float(width_), float(height_)));
        PlayPadScript();
        if (!o_.headless && !PollEvents()) break;
        IdleWhileMinimised();
        Frame();
    }
    return Finish();
}

}  // namespace

int FrameCapFor(int cap, bool attended) {
    if (attended) return cap;
    return std::min(cap > 0 ? cap : kUnfocusedCap, kUnfocusedCap);
}

void StartScreen(Scene& scene, const Options& o) {
    Screen& screen = scene.GetSystem<Screen>();
    screen.SetResolution(o.width, o.height, o.fullscreen);
    screen.SetRenderScale(o.renderScale);
    screen.SetTouchScreen(o.touch);
}

void SettleHeadless(Options& o) {
    if (o.headless) return;
    std::string why;
    if (!HasDisplay()) {
        std::printf("wildpaw: no display found, running headless for %s\n", HeadlessLength(o).c_str());
    } else if (!DisplayWorks(why)) {
        const char* display = Env("WAYLAND_DISPLAY") ? Env("WAYLAND_DISPLAY") : Env("DISPLAY");
        std::printf("wildpaw: no window could be opened on display %s (%s), running headless for %s\n", display,
                    why.c_str(), HeadlessLength(o).c_str());
    } else {
        return;
    }
    o.headless = true;
}

int RunDesktop(Scene& scene, const Options& options, std::span<RunObserver* const> observers) {
    GiveBackFreedMemoryAfterLoads(scene);
    DesktopRun run(scene, options, observers);
    return run.Run();
}

}  // namespace app
