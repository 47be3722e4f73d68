/*
 * Drives Input through its sources and checks what a frame reports: axes, buttons, keys, touches,
 * typing and the last used device. A source is filled first, by script entries or SDL events, and
 * the next Scene::Step turns that into the state the test reads, so each check has to follow a
 * step. Presses, releases and typing last one frame, while held state stays until it is changed.
 * The last tests leave the scene out and cover the bindings themselves: their defaults, the JSON
 * that changes them, its errors and its path.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInputSource.h"

namespace {

using namespace wp;

// scene is declared first because input is a system inside it, and script in turn is a source that
// input creates. The references stay valid for as long as the fixture does.
struct InputFixture : ::testing::Test {
    Scene scene;
    Input& input = scene.GetSystem<Input>();
    ScriptedInput& script = input.AddSource<ScriptedInput>();
    // The first frame reads script time 0, so frame n reads (n - 1) * 0.02 s. The frame counts in
    // the tests follow from that.
    void Frame() { scene.Step(0.02f); }
};

TEST_F(InputFixture, ScriptDrivesAxesAndButtonsOnTime) {
    // At sets the time for the entries chained after it, until the next At.
    script.At(0).Axis("Horizontal", 0.5f).At(0.1f).Button("Jump", true).At(0.2f).Button("Jump", false).Axis(
        "Horizontal", 0);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_FALSE(input.GetButton("Jump"));
    for (int i = 0; i < 5; ++i) Frame();  // the sixth frame is at 0.1 s
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Jump")) << "down for one frame only";
    // Eleven frames have run by now, and 10 * 0.02 s is the time of the release.
    for (int i = 0; i < 4; ++i) Frame();  // 0.2 s
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    // The entries at 0.2 s were the last ones, and this frame has used them.
    EXPECT_TRUE(script.Finished());
}

TEST_F(InputFixture, KeyDownIsTrueForOneFrameOnly) {
    script.At(0).Key(Key::Space, true).Key(Key::D, true).At(0.1f).Key(Key::Space, false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetButtonDown("Jump")) << "Space is the default jump";
    EXPECT_EQ(input.GetAxis("Horizontal"), 1) << "D is the default right";
    Frame();
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    // These bring the count to six frames, and the sixth reads the release at 0.1 s.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(InputFixture, TapsWithinOneFrameStillCount) {
    // A tap goes down and up inside one frame. The press must still be reported although the key
    // is no longer held when the frame is read, so comparing held states from frame to frame would
    // miss it.
    script.At(0).Tap(Key::LeftShift).TapButton("Jump");
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::LeftShift));
    EXPECT_FALSE(input.GetKey(Key::LeftShift));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));
    Frame();
    EXPECT_FALSE(input.GetKeyDown(Key::LeftShift));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
}

TEST_F(InputFixture, OppositeKeysCancelAndTheStrongestContributionWins) {
    // W gives +1 and S gives -1, and keys on one axis are summed to 0. Different kinds of input
    // are not summed: in the second frame the key's 1 meets the script's -0.3, and the larger
    // magnitude is taken, giving 1 and not 0.7.
    script.At(0).Key(Key::W, true).Key(Key::S, true).At(0.02f).Axis("Vertical", -0.3f).Key(Key::S, false);
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 1) << "the held key outweighs a smaller scripted value";
}

TEST_F(InputFixture, VirtualControlsHoldUntilChanged) {
    // Virtual controls are set on Input itself and not through a source. They take effect in the
    // next frame and need no repeating.
    input.SetVirtualAxis("Horizontal", -0.75f);
    input.SetVirtualButton("Jump", true);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.75f);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.75f);
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    // Released and pressed again between two frames: a new press.
    input.SetVirtualButton("Jump", false);
    // The button is held before and after, so the new press has to be noted when the call is made;
    // the held state alone shows no change.
    input.SetVirtualButton("Jump", true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    // Lets go of the axis and the button together.
    input.ClearVirtual();
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_FALSE(input.GetButton("Jump"));
}

TEST_F(InputFixture, TouchesReportPositionAndDelta) {
    // The delta is the movement since the frame before: (110, 190) minus (100, 200) is (10, -10).
    // A new touch has no earlier position and reports 0. A lifted one is gone from the list in the
    // frame of its release.
    script.At(0).TouchDown(3, {100, 200}).At(0.02f).TouchMove(3, {110, 190}).At(0.04f).TouchUp(3);
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].id, 3);
    EXPECT_EQ(input.Touches()[0].delta, vec2(0));
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].position, vec2(110, 190));
    EXPECT_EQ(input.Touches()[0].delta, vec2(10, -10));
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputFixture, MouseLooksOnlyWithTheRightButtonHeld) {
    // Pointer positions grow downwards, so going from 95 to 90 is a delta of -5 that the axis
    // reports as +5. Button 1 is the right one, and movement in the very frame of its press
    // already counts.
    script.At(0).MouseMove({100, 100}).At(0.02f).MouseMove({110, 95}).At(0.04f).MouseButton(1, true).MouseMove(
        {120, 90});
    Frame();
    Frame();
    EXPECT_EQ(input.MouseDelta(), vec2(10, -5));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 10);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 5) << "moving up is positive";
    EXPECT_TRUE(input.GetMouseButtonDown(1));
}

TEST_F(InputFixture, WheelBecomesATwoFingerPinch) {
    // One notch starts the fingers at the default gap of 40 pixels and ends them 120 further
    // apart, at 160, centred on the pointer.
    script.At(0).MouseMove({400, 300}).Wheel(1);
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    const Touch& a = input.Touches()[0];
    const Touch& b = input.Touches()[1];
    float gapNow = glm::distance(a.position, b.position);
    // Position minus delta is where the finger was before this frame, so a single frame carries
    // both ends of the pinch.
    float gapBefore = glm::distance(a.position - a.delta, b.position - b.delta);
    EXPECT_FLOAT_EQ(gapBefore, 40);
    EXPECT_FLOAT_EQ(gapNow - gapBefore, 120) << "wheel away from the user spreads the fingers (zoom in)";
    EXPECT_EQ((a.position + b.position) * 0.5f, vec2(400, 300));
    Frame();
    // The pinch lasts one frame; its fingers are lifted in the next.
    EXPECT_EQ(input.TouchCount(), 0);
    // Two notches towards the user run the other way, from 40 + 2 * 120 = 280 down to 40.
    script.At(0.04f).Wheel(-2);
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_FLOAT_EQ(glm::distance(input.Touches()[0].position, input.Touches()[1].position), 40)
        << "closing: the fingers end the gap apart";
    EXPECT_FLOAT_EQ(glm::distance(input.Touches()[0].position - input.Touches()[0].delta,
                                  input.Touches()[1].position - input.Touches()[1].delta),
                    280);
}

TEST_F(InputFixture, ZoomButtonsPinchWhileHeld) {
    script.At(0).MouseMove({400, 300}).Button("Zoom In", true).At(0.04f).Button("Zoom In", false).Button(
        "Zoom Out", true);
    auto spread = [&] {
        // Without a pair of touches there is no pinch. Returning 0 makes the check fail on its
        // value instead of reading past the list.
        if (input.TouchCount() != 2) return 0.0f;
        const Touch& a = input.Touches()[0];
        const Touch& b = input.Touches()[1];
        return glm::distance(a.position, b.position) - glm::distance(a.position - a.delta, b.position - b.delta);
    };
    Frame();
    // The default speed is 600 pixels a second, which is 12 pixels in a frame of 0.02 s.
    EXPECT_FLOAT_EQ(spread(), 600 * 0.02f) << "held zoom-in spreads the fingers each frame";
    Frame();
    EXPECT_FLOAT_EQ(spread(), 600 * 0.02f);
    // The third frame reads 0.04 s, where one button is released and the other pressed, so the
    // direction turns with no idle frame between.
    Frame();
    EXPECT_FLOAT_EQ(spread(), -600 * 0.02f) << "zoom-out closes them";
}

// While a text field has the keyboard, keys type and play nothing, and a key
// held when typing ends stays silent until it is let go; the controller plays on.
struct PadSource : InputSource {
    // The bits to press in the next frame, one for each PadButton value. A test sets them before
    // stepping.
    uint32_t pressed = 0;
    void Read(RawInput& into, float) override {
        // Bits are added with OR so that buttons reported by other sources survive. Clearing
        // pressed afterwards makes each press last a single frame.
        into.padButtons |= pressed;
        into.padPressed |= pressed;
        pressed = 0;
    }
};

TEST_F(InputFixture, ACapturedKeyboardPlaysNothingUntilItsKeysAreLetGo) {
    auto& pad = input.AddSource<PadSource>();
    script.At(0).Key(Key::W, true);
    Frame();
    ASSERT_EQ(input.GetAxis("Vertical"), 1);
    // W is already down at this point, which sets up the harder case: a held key must fall silent
    // as well as new ones.
    input.SetKeyboardCaptured(true);
    script.At(0.02f).Tap(Key::Space);
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0) << "a key held when typing began";
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetButtonDown("Jump")) << "a letter typed";
    // The pad is a source of its own and is not captured, so its A button still reaches Jump while
    // the keyboard is silent.
    pad.pressed = 1u << int(PadButton::A);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump")) << "the controller goes on";

    script.At(0.06f).Key(Key::Return, true);
    Frame();
    // Return and W are both still down when the capture ends. If they counted at once, the key
    // press that closed a text field would also confirm something in the game.
    input.SetKeyboardCaptured(false);  // the Return ended typing
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Confirm")) << "the Return that ended typing";
    EXPECT_FALSE(input.GetButton("Confirm"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0) << "W is still held from typing";

    // A key counts again only after it has been seen released. Both go up at 0.1 s, so the presses
    // at 0.12 s are new ones.
    script.At(0.1f).Key(Key::W, false).Key(Key::Return, false);
    Frame();
    script.At(0.12f).Key(Key::W, true).Tap(Key::Return);
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 1) << "pressed anew";
    EXPECT_TRUE(input.GetButtonDown("Confirm"));
}

TEST_F(InputFixture, TypingReachesTheFrameInOrder) {
    script.At(0).Type("Le").Edit(EditKey::Backspace).Type("ó").Edit(EditKey::Return);
    Frame();
    // An entry holds either a piece of text or an editing key. Keeping both in one list preserves
    // their order, without which the Backspace could not be applied to the right letter.
    const std::vector<Typing> want = {{"Le", std::nullopt}, {"", EditKey::Backspace}, {"ó", std::nullopt},
                                      {"", EditKey::Return}};
    EXPECT_EQ(input.Typed(), want);
    Frame();
    EXPECT_TRUE(input.Typed().empty()) << "typing is for one frame";
}

// Pins the defaults that players start from. A change to InputBindings::Defaults for these buttons
// has to be made here too.
TEST(DesktopControls, DefaultsNameTheGameButtons) {
    InputBindings b = InputBindings::Defaults();
    EXPECT_EQ(b.buttons["Attack"].keys, std::vector<Key>{Key::F});
    EXPECT_EQ(b.buttons["Attack"].mouse, std::vector<int>{0});
    EXPECT_EQ(b.buttons["Attack"].pad, std::vector<PadButton>{PadButton::X});
    EXPECT_EQ(b.buttons["Walk"].keys, (std::vector<Key>{Key::LeftShift, Key::RightShift}));
    EXPECT_EQ(b.buttons["Walk"].pad, std::vector<PadButton>{PadButton::LeftStick});
    EXPECT_EQ(b.buttons["Zoom In"].pad, std::vector<PadButton>{PadButton::RightShoulder});
    EXPECT_EQ(b.buttons["Zoom Out"].pad, std::vector<PadButton>{PadButton::LeftShoulder});
}

// Fills in the scancode and the repeat flag but not keysym.sym, which a test that needs the
// keycode sets itself.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInputSource, KeyboardPadAndFingersFeedTheBindings) {
    Scene scene;
    Input& input = scene.GetSystem<Input>();
    // The size matters for fingers: SDL gives their positions as fractions of the window, so (0.5,
    // 0.5) becomes (500, 250).
    auto& sdl = input.AddSource<SdlInputSource>(1000, 500);
    sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT));
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick axes are negative upwards, while Vertical is positive for up, so the value has
    // to be inverted on the way.
    stick.caxis.value = -32767;  // pushed up
    sdl.HandleEvent(stick);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    sdl.HandleEvent(finger);
    scene.Step(0.02f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1);
    EXPECT_TRUE(input.GetKeyDown(Key::RightShift));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.Touches()[0].position, vec2(500, 250));

    // SDL sends further key down events while a key is held. Taking them as presses would fire a
    // button again and again.
    sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, 1));  // key repeat: not a new press
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    sdl.HandleEvent(pad);
    scene.Step(0.02f);
    EXPECT_FALSE(input.GetKeyDown(Key::RightShift));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    sdl.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT));
    scene.Step(0.02f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
}

// What the player touched last: a pad press or a stick pushed well over
// makes it the pad, a key, a click or the pointer moving the keyboard and
// mouse; a stick resting slightly off its middle and a quiet frame change nothing.
TEST(SdlInputSource, TheLastUsedDeviceFollowsTheHandNotARestingStick) {
    Scene scene;
    Input& input = scene.GetSystem<Input>();
    auto& sdl = input.AddSource<SdlInputSource>();
    // Scales -1 to 1 to SDL's 16 bit range: 0.3 becomes 9830 and 0.9 becomes 29490.
    auto stick = [](float v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
        e.caxis.value = Sint16(v * 32767);
        return e;
    };
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    // The steps share one scene and run in order, each starting from the device the step before
    // left. The quiet frames depend on this, so steps cannot be reordered or dropped without
    // checking those after them.
    struct Step {
        const char* what;
        std::vector<SDL_Event> events;
        bool pad;
    } steps[] = {
        {"nothing yet", {}, false},
        {"a pad button", {press}, true},
        {"a key", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)}, false},
        {"a stick a little off its middle", {stick(0.3f)}, false},
        {"the stick pushed over", {stick(0.9f)}, true},
        {"a quiet frame, the stick still over", {}, true},
        {"the mouse moved", {stick(0), motion}, false},
        {"a quiet frame", {}, false},
    };
    for (const Step& st : steps) {
        for (const SDL_Event& e : st.events) sdl.HandleEvent(e);
        scene.Step(0.02f);
        EXPECT_EQ(input.PadLastUsed(), st.pad) << st.what;
    }
}

TEST(SdlInputSource, TextAndEditingKeysAreTypedOnlyWhileTheWindowTakesText) {
    Scene scene;
    Input& input = scene.GetSystem<Input>();
    auto& sdl = input.AddSource<SdlInputSource>();
    // KeyEvent sets only the scancode. The keycode is added here, so the event carries both forms
    // of the key as a real one does.
    auto backspace = [] {
        SDL_Event e = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
        e.key.keysym.sym = SDLK_BACKSPACE;
        return e;
    };
    // SDL keeps this switch for the whole process, so the test sets it and does not rely on how an
    // earlier one left it.
    SDL_StopTextInput();
    sdl.HandleEvent(backspace());
    scene.Step(0.02f);
    EXPECT_TRUE(input.Typed().empty()) << "no field to type into";
    EXPECT_TRUE(input.GetKeyDown(Key::Backspace)) << "the key itself still counts";

    SDL_StartTextInput();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a small fixed array. This character is three bytes of UTF-8 and
    // fits with its terminator.
    std::strcpy(text.text.text, "狮");
    sdl.HandleEvent(text);
    // For typing, a repeat counts, unlike for game buttons, where it is not a new press.
    SDL_Event repeat = backspace();
    repeat.key.repeat = 1;  // a held Backspace goes on deleting
    sdl.HandleEvent(repeat);
    scene.Step(0.02f);
    // Switched off only after the step, so the events are both handled and read while text is
    // wanted.
    SDL_StopTextInput();
    const std::vector<Typing> want = {{"狮", std::nullopt}, {"", EditKey::Backspace}};
    EXPECT_EQ(input.Typed(), want);
}

// A recording carries the bindings a run played with, which read back to the same ones.
TEST(Controls, WrittenBindingsReadBackTheSame) {
    InputBindings rebound = InputBindings::Defaults();
    std::string error;
    // The values are chosen away from the defaults and include the awkward ones: an empty pad
    // list, a null mouse button and a speed of 0. Each could be lost if writing skipped empty or
    // zero members.
    ASSERT_TRUE(ApplyControls(rebound, R"({"buttons": {"Attack": {"keys": ["E"], "mouse": ["middle"], "pad": []}},
        "axes": {"Mouse X": {"mouse": "x", "whileMouseButton": null, "mouseScale": -0.3, "pad": "rightx",
                             "padInvert": true, "padDeadZone": 0.2, "padPerSecond": 450}},
        "wheelPinch": {"gap": 33, "step": 7, "buttonSpeed": 0}})",
                              "controls.json", error))
        << error;
    for (const InputBindings& b : {InputBindings::Defaults(), rebound}) {
        // The written text is applied on top of the defaults, so a rebound member missing from it
        // would come back as the default.
        InputBindings back = InputBindings::Defaults();
        ASSERT_TRUE(ApplyControls(back, WriteControls(b), "recorded", error)) << error;
        // Comparing text alone cannot notice a member that WriteControls leaves out, since it
        // would be missing on both sides. The field checks below cover that for the rebound
        // values.
        EXPECT_EQ(WriteControls(back), WriteControls(b));
    }
    InputBindings back = InputBindings::Defaults();
    ASSERT_TRUE(ApplyControls(back, WriteControls(rebound), "recorded", error)) << error;
    EXPECT_EQ(back.buttons["Attack"].keys, std::vector<Key>{Key::E});
    // "middle" is stored as mouse button 2.
    EXPECT_EQ(back.buttons["Attack"].mouse, std::vector<int>{2});
    EXPECT_TRUE(back.buttons["Attack"].pad.empty());
    const AxisBinding& look = back.axes["Mouse X"];
    // null in the file is stored as -1, meaning that no button has to be held.
    EXPECT_EQ(look.whileMouseButton, -1);
    EXPECT_EQ(look.mouseScale, -0.3f);
    EXPECT_TRUE(look.padInvert);
    EXPECT_EQ(look.padDeadZone, 0.2f);
    EXPECT_EQ(look.padPerSecond, 450);
    EXPECT_EQ(back.wheelPinchGap, 33);
    EXPECT_EQ(back.wheelPinchStep, 7);
    EXPECT_EQ(back.zoomButtonSpeed, 0);
    // Guards the text comparison above, which would also pass if WriteControls gave the same text
    // for any bindings.
    EXPECT_NE(WriteControls(rebound), WriteControls(InputBindings::Defaults()));
}

TEST(Controls, FileReplacesNamedBindingsOnly) {
    InputBindings b = InputBindings::Defaults();
    std::string error;
    // A single name is accepted where a list is allowed, as with "pad" here.
    ASSERT_TRUE(ApplyControls(b, R"({"buttons": {"Jump": {"keys": ["J", "Return"], "pad": "b"}},
                                     "axes": {"Mouse X": {"mouse": "x", "whileMouseButton": null, "mouseScale": 0.5}},
                                     "wheelPinch": {"gap": 30, "buttonSpeed": 900}})",
                              "controls.json", error))
        << error;
    EXPECT_EQ(b.buttons["Jump"].keys, (std::vector<Key>{Key::J, Key::Return}));
    EXPECT_EQ(b.buttons["Jump"].pad, (std::vector<PadButton>{PadButton::B}));
    EXPECT_EQ(b.axes["Mouse X"].whileMouseButton, -1);
    EXPECT_EQ(b.axes["Mouse X"].mouseScale, 0.5f);
    EXPECT_FALSE(b.axes["Mouse X"].pad) << "the file's entry replaces the whole binding";
    EXPECT_EQ(b.axes["Horizontal"].positive, (std::vector<Key>{Key::D, Key::Right})) << "untouched";
    EXPECT_EQ(b.wheelPinchGap, 30);
    // wheelPinch is merged member by member: step is absent from the file and keeps its default of
    // 120. An entry under axes replaces the whole binding instead, which is why the pad is gone
    // from Mouse X.
    EXPECT_EQ(b.wheelPinchStep, 120);
    EXPECT_EQ(b.zoomButtonSpeed, 900);
}

TEST(Controls, BadFilesAreRefusedWithFileAndField) {
    struct Case {
        std::string json;
        const char* error;
    };
    // A message starts with the file and, once the text parses, the path of the faulty member. A
    // misspelt name is answered with the names that exist, so adding a button or an axis changes
    // the expected text here. The last case opens 301 brackets against a limit of 200 and is
    // refused at the 201st.
    const Case cases[] = {
        {"{", "c.json: parse error at line 1, column 2: syntax error while parsing object key - unexpected end of "
              "input; expected string literal"},
        {R"({"buttons": {"Jump": {"keys": ["Spacebar"]}}})", "c.json: /buttons/Jump/keys/0: unknown key \"Spacebar\""},
        {R"({"buttons": {"Jmup": {"keys": ["J"]}}})",
         "c.json: /buttons/Jmup: unknown button \"Jmup\" (expected Attack, Back, Confirm, Jump, Menu Down, Menu Left, Menu Right, "
         "Menu Up, Name, Next Page, Panel, Pause, Random Name, Reward, Upgrade 1, Upgrade 2, Volume Down, Volume Up, Walk, Zoom In or Zoom Out)"},
        {R"({"axes": {"Horizontl": {}}})",
         "c.json: /axes/Horizontl: unknown axis \"Horizontl\" (expected Horizontal, Mouse X, Mouse Y or Vertical)"},
        {R"({"axes": {"Horizontal": {"pad": "leftz"}}})", "c.json: /axes/Horizontal/pad: unknown gamepad axis \"leftz\""},
        {R"({"axes": {"Horizontal": {"mouse": "z"}}})",
         "c.json: /axes/Horizontal/mouse: expected \"x\", \"y\" or \"\", got \"z\""},
        {R"({"axes": {"Horizontal": {"padDeadZone": "low"}}})",
         "c.json: /axes/Horizontal/padDeadZone: expected a number, got \"low\""},
        {R"({"axes": {"Horizontal": {"speed": 2}}})",
         "c.json: /axes/Horizontal/speed: unknown member (expected positive, negative, pad, padInvert, padDeadZone, "
         "padPerSecond, mouse, mouseScale or whileMouseButton)"},
        {R"({"keys": {}})", "c.json: /keys: unknown member (expected axes, buttons or wheelPinch)"},
        {R"({"wheelPinch": {"steps": 3}})", "c.json: /wheelPinch/steps: unknown member (expected gap, step or buttonSpeed)"},
        // Numbers a player could not mean: a huge mouse scale sent the camera to infinity.
        {R"({"axes": {"Mouse X": {"mouse": "x", "mouseScale": 1e38}}})",
         "c.json: /axes/Mouse X/mouseScale: expected a number from -100 to 100 (units a pixel), got 1e+38"},
        {R"({"axes": {"Horizontal": {"padDeadZone": -0.1}}})",
         "c.json: /axes/Horizontal/padDeadZone: expected a number from 0 to 0.95 (stick travel), got -0.1"},
        {R"({"axes": {"Mouse Y": {"padPerSecond": -600}}})",
         "c.json: /axes/Mouse Y/padPerSecond: expected a number from 0 to 100000 (units a second at full tilt), got -600"},
        {R"({"wheelPinch": {"step": 0}})", "c.json: /wheelPinch/step: expected a number from 1 to 10000 (pixels a notch), got 0"},
        {R"({"wheelPinch": {"gap": -40}})", "c.json: /wheelPinch/gap: expected a number from 0 to 10000 (pixels), got -40"},
        {R"({"wheelPinch": {"buttonSpeed": 1e9}})",
         "c.json: /wheelPinch/buttonSpeed: expected a number from 0 to 100000 (pixels a second), got 1000000000.0"},
        {"[" + std::string(300, '[') + std::string(301, ']'), "c.json: nested deeper than 200 levels at line 1, column 201"},
    };
    for (const Case& c : cases) {
        // New bindings for each case, so a change that slipped through in one could not hide in
        // the next.
        InputBindings b = InputBindings::Defaults();
        std::string error;
        EXPECT_FALSE(ApplyControls(b, c.json, "c.json", error));
        EXPECT_EQ(error, c.error);
        // The first key case names Jump itself, so this also shows that a refused entry leaves
        // nothing half applied.
        EXPECT_EQ(b.buttons["Jump"].keys, std::vector<Key>{Key::Space}) << "unchanged on error";
    }
}

TEST(Controls, PathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(ControlsFilePath(), "/tmp/cfg/wildpaw/controls.json");
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    InputBindings b = InputBindings::Defaults();
    // A missing file counts as success, unlike one that is there and cannot be read, for which the
    // result is false.
    EXPECT_TRUE(LoadControlsFile(b, "/nonexistent/wildpaw/controls.json")) << "no file keeps the defaults";
}

}  // namespace
