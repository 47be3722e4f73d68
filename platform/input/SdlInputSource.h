#pragma once
// Keyboard, mouse, game controllers and touch from SDL. The desktop front end
// owns the window and the event loop and hands every SDL_Event to
// HandleEvent; the source keeps the state and reports it at the start of
// each frame. Game controllers are opened as SDL announces them (the front
// end initialises SDL's game-controller subsystem); LoadMappings adds a
// mapping database file to the ones SDL knows. While SDL takes text input
// (the front end turns it on while a text field has the focus) typed text
// and the editing keys are reported as RawInput::typed.

#include <string>
#include <vector>

#include "platform/input/InputSource.h"

union SDL_Event;
struct _SDL_GameController;

namespace wp {

class SdlInputSource : public InputSource {
public:
    SdlInputSource(int windowWidth = 1280, int windowHeight = 720);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void HandleEvent(const SDL_Event& event);
    // Touch positions come normalised; this turns them into pixels.
    void SetWindowSize(int width, int height);
    // Reads a game-controller mapping file (SDL's gamecontrollerdb.txt format);
    // returns how many mappings it added, or -1 (logged) on failure.
    static int LoadMappings(const std::string& path);

    void Read(RawInput& into, float deltaTime) override;

private:
    RawInput state_;  // held state, plus what happened since the last read
    struct Finger {
        long long id;
        vec2 position, last;
    };
    std::vector<Finger> fingers_;
    std::vector<_SDL_GameController*> pads_;
    int width_, height_;
};

}  // namespace wp
