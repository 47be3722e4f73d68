/*
 * Turns command line options into settings and runs the game loop until the window closes or a
 * limit is reached. Setup has a fixed order: window and GL context first, then renderer, audio,
 * controllers, input and interface size. Each pass of the loop handles events, steps the scene,
 * renders it and records the frame time. Headless runs share the loop but use a fixed time step
 * and skip presenting, swapping and the frame cap. After the loop the image can be saved and the
 * statistics printed.
 */
#include "platform/render/Desktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"
#include "platform/ui/UISystem.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

namespace wp {

namespace {

bool ParseInt(const char* s, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // The whole text must be a number: for "12x" strtol stops at the x, *end is not zero and the
    // call fails. On overflow strtol returns the nearest limit of long, which lies outside the
    // ranges used here, so huge values fail too. out is untouched on failure.
    if (!end || *end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool ParseFloat(const char* s, float lo, float hi, float& out) {
    char* end = nullptr;
    float v = std::strtof(s, &end);
    // The range test is negated because NaN fails both comparisons; v < lo || v > hi would let
    // "nan" through, which strtof accepts.
    if (!end || *end || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Keys that edit the focused input field's text.
bool EditKeyFor(SDL_Keycode key, EditKey& out) {
    // out is set only when the result is true, so callers must check it before reading the key.
    switch (key) {
        case SDLK_BACKSPACE: out = EditKey::Backspace; return true;
        case SDLK_DELETE: out = EditKey::Delete; return true;
        case SDLK_LEFT: out = EditKey::Left; return true;
        case SDLK_RIGHT: out = EditKey::Right; return true;
        case SDLK_HOME: out = EditKey::Home; return true;
        case SDLK_END: out = EditKey::End; return true;
        case SDLK_RETURN: case SDLK_KP_ENTER: out = EditKey::Return; return true;
        case SDLK_ESCAPE: out = EditKey::Escape; return true;
        default: return false;
    }
}

// The scene's input reads the SDL source from RunDesktop's start to its end;
// the source closes its game controllers before SDL's subsystem goes.
struct InputHookup {
    Input& input;
    SdlInputSource* source;
    InputHookup(Scene& scene, int w, int h) : input(scene.GetSystem<Input>()) {
        source = &input.AddSource<SdlInputSource>(w, h);
        input.LoadControls();
    }
    ~InputHookup() { input.RemoveSource(source); }
};

}  // namespace

bool ParseDesktopArgs(int argc, char** argv, DesktopOptions& o, std::string& error) {
    // Options are applied as they are read, so a later duplicate wins and those before a bad value
    // stay in o. An unknown argument moves on by one only, so whatever follows it is examined as
    // an option itself.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Null when the option is the last argument. need() turns that into an error and must run
        // before a parser or bad() touches value.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto need = [&](const char* what) {
            if (!value) error = std::string(a) + ": expected " + what;
            return value != nullptr;
        };
        // The result is false in every case, so a failed check can report and leave in one
        // statement.
        auto bad = [&](const char* what) {
            error = std::string(a) + ": expected " + what + ", got \"" + value + "\"";
            return false;
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--no-vsync") o.vsync = false;
        else if (a == "--overlay") o.overlay = true;
        else if (a == "--stats") o.printStats = true;
        else if (a == "--frames") {
            if (!need("a frame count")) return false;
            if (!ParseInt(value, 1, 100000000, o.frames)) return bad("a frame count of at least 1");
            ++i;
        } else if (a == "--seconds") {
            if (!need("seconds")) return false;
            if (!ParseFloat(value, 0.001f, 1e7f, o.seconds)) return bad("a positive number of seconds");
            ++i;
        } else if (a == "--screenshot") {
            if (!need("a file path")) return false;
            o.screenshot = value;
            ++i;
        } else if (a == "--size") {
            if (!need("WIDTHxHEIGHT")) return false;
            // Parsed into locals so that a rejected size leaves both o.width and o.height as they
            // were.
            int w = 0, h = 0;
            if (std::sscanf(value, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384)
                return bad("WIDTHxHEIGHT such as 1280x720");
            o.width = w;
            o.height = h;
            ++i;
        } else if (a == "--render-scale") {
            if (!need("a scale")) return false;
            if (!ParseFloat(value, 0.1f, 1.0f, o.renderScale)) return bad("a scale from 0.1 to 1");
            ++i;
        } else if (a == "--shadows") {
            if (!need("on or off")) return false;
            if (std::strcmp(value, "on") == 0) o.shadows = true;
            else if (std::strcmp(value, "off") == 0) o.shadows = false;
            else return bad("on or off");
            ++i;
        } else if (a == "--fps") {
            if (!need("frames per second")) return false;
            if (!ParseInt(value, 0, 1000, o.frameCap)) return bad("frames per second from 0 to 1000");
            ++i;
        }
    }
    return true;
}

int RunDesktop(Scene& scene, const DesktopOptions& o) {
    // Without a display server a headless run renders through the offscreen driver.
    if (o.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Declared before the renderer, so it is destroyed after it and the GL context outlives
    // whatever the renderer holds.
    GlWindow window;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.hidden = o.headless;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    std::string error;
    // SDL picks its driver when Open starts the video system, so the variable has to be set before
    // this call. The 0 passed to setenv keeps a driver the user has already chosen.
    if (!window.Open(wo, error)) {
        std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
        return 2;
    }
    Renderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "wildpaw: cannot set up the renderer on %s: %s\n", window.Description().c_str(),
                     error.c_str());
        return 2;
    }

    // Sound on the default device for players; a headless run follows a
    // stepped clock, so it stays silent. Without a device the audio system
    // says so in one log line and the game plays on.
    if (!scene.FindSystem<AudioSystem>()) {
        // The mode is set before GetSystem so that it is in place when the scene has no audio
        // system yet; one already there is left alone.
        AudioSystem::SetDefaultOutput(o.headless ? AudioOutputMode::None : AudioOutputMode::Device);
        scene.GetSystem<AudioSystem>();
    }
    // Game controllers are opened as SDL announces them to the input source.
    struct ControllerSubsystem {
        // SDL counts subsystem starts, so the destructor quits only after a start that succeeded.
        // A failure is logged and the run goes on.
        bool on = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        ~ControllerSubsystem() {
            if (on) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    } controllers;
    if (!controllers.on) Log::Debug(std::string("no game controllers: ") + SDL_GetError());
    int initialW = o.width, initialH = o.height;
    // On high-DPI displays the drawable can have more pixels than the requested window size, so
    // windowed runs ask for the real number.
    if (!o.headless) window.DrawableSize(initialW, initialH);
    // Must stay declared after controllers, since locals are destroyed in reverse order.
    InputHookup input(scene, initialW, initialH);
    UISystem& ui = scene.GetSystem<UISystem>();
    ui.SetScreenSize(vec2(float(initialW), float(initialH)));
    // SDL starts with text input on; the interface turns it on while a field has the focus.
    SDL_StopTextInput();
    bool textInput = false;

    RenderOptions ro;
    ro.renderScale = o.renderScale;
    ro.shadows = o.shadows;
    bool overlay = o.overlay, focused = true, running = true;
    // stats keeps the whole run for the closing summary, while recent serves the overlay.
    FrameStats stats, recent;
    // At 60 frames per game second each step is 1/60 s, however long the frame takes to render.
    // Rates below 1 are raised to 1, which also rules out a division by zero.
    const float headlessStep = 1.0f / std::max(o.stepRate, 1.0f);
    int frame = 0;
    auto last = Clock::now();
    while (running) {
        auto start = Clock::now();
        // Read again each frame so that a resize reaches input, interface and renderer with the
        // same numbers.
        int w = o.width, h = o.height;
        if (!o.headless) window.DrawableSize(w, h);
        input.source->SetWindowSize(w, h);
        ui.SetScreenSize(vec2(float(w), float(h)));
        // SDL is called only when the wish changes; textInput remembers the state last set.
        if (ui.WantsTextInput() != textInput) {
            textInput = ui.WantsTextInput();
            if (textInput) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            input.source->HandleEvent(e);
            // The first match wins, so F3 toggles the overlay even while a field has the focus.
            // Its repeat check makes a held key toggle once; edit keys have no such check, so a
            // held Backspace keeps acting.
            if (e.type == SDL_QUIT) running = false;
            else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) overlay = !overlay;
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
            else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
            else if (e.type == SDL_TEXTINPUT && ui.WantsTextInput()) ui.TextInput(e.text.text);
            else if (e.type == SDL_KEYDOWN && ui.WantsTextInput()) {
                EditKey key;
                if (EditKeyFor(e.key.keysym.sym, key)) ui.KeyPress(key);
            }
        }
        // The event queue is drained first, then a quit leaves before another step or render.
        if (!running) break;
        // Windowed runs follow the real clock (a long stall counts as at most 0.1 s).
        float dt = o.headless ? headlessStep : float(std::min(Seconds(last, start), 0.1));
        // Frame starts are compared with each other, so rendering, swapping and waiting all count
        // towards the next step. Starts 16 ms apart give 0.016 s, a 250 ms stall gives 0.1 s.
        last = start;
        scene.Step(dt);

        renderer.Render(scene, w, h, ro);
        if (overlay) {
            const RenderStats& rs = renderer.Stats();
            char text[256];
            // recent does not include the frame being drawn yet, so the times describe earlier
            // frames. Triangles are cut to whole thousands: 45900 shows as 45 k.
            std::snprintf(text, sizeof text, "%.1f ms (p95 %.1f)  %zu k tris  %d draws  %d props  %d animals%s",
                          recent.Median(), recent.Percentile(95), rs.triangles / 1000, rs.drawCalls, rs.visibleProps,
                          rs.visibleAnimals, rs.shadowPass ? "  shadows" : "");
            // A dark copy offset by one pixel goes first, so the light text on top stays readable
            // over bright scenes.
            renderer.DrawText(text, vec2(9, 9), 2, vec4(0, 0, 0, 0.6f));
            renderer.DrawText(text, vec2(8, 8), 2, vec4(1, 1, 0.6f, 1));
        }
        if (o.headless) {
            glFinish();  // count the GPU's work in the frame time
        } else {
            renderer.Present(w, h);
            window.Swap();
        }
        // Taken before the frame cap waits, so the delay is left out. Windowed times do include
        // Swap, which can block for vsync.
        float ms = float(Seconds(start, Clock::now()) * 1000);
        stats.Add(ms);
        recent.Add(ms);
        // The 121st sample empties the list, so the overlay covers at most 120 frames and starts
        // over instead of sliding.
        if (recent.Count() > 120) recent.Clear();
        ++frame;

        // A frame count takes precedence: the game time limit is looked at only when frames is 0.
        if (o.frames > 0 && frame >= o.frames) running = false;
        if (o.frames == 0 && o.headless && scene.time.gameTime >= double(o.seconds)) running = false;
        if (!o.headless) {
            // Frame cap, lower while the window is in the background.
            int cap = focused ? o.frameCap : std::min(o.frameCap > 0 ? o.frameCap : 1000, o.unfocusedCap);
            // With the defaults cap is 120 in focus and min(120, 15) = 15 out of it. A frameCap of
            // 0 enters that minimum as 1000, because a plain 0 would win and lift the cap.
            if (cap > 0) {
                // At a cap of 120 a frame has 8.33 ms; after 5 ms of work 3.33 ms are left and
                // SDL_Delay gets 3, as it takes whole milliseconds.
                double left = 1.0 / cap - Seconds(start, Clock::now());
                if (left > 0.001) SDL_Delay(Uint32(left * 1000));
            }
        }
    }

    int code = 0;
    if (!o.screenshot.empty()) {
        // Needs the renderer and its context still alive. A failed write only sets the exit code,
        // so the statistics are printed all the same.
        PixelImage img = renderer.ReadImage();
        if (!WritePng(o.screenshot, img, error)) {
            std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
            code = 3;
        }
    }
    if (o.headless || o.printStats)
        std::printf("wildpaw: %s on %s (%dx%d, render scale %.2f, shadows %s), %.1f s of game time\n",
                    stats.Summary().c_str(), window.Description().c_str(), o.width, o.height, o.renderScale,
                    o.shadows ? "on" : "off", scene.time.gameTime);
    return code;
}

}  // namespace wp
