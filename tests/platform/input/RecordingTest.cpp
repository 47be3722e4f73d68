/*
 * Checks that a frame of raw input survives being written as a line of JSON and read back, and
 * that input rebuilt this way drives the game as the first run did. One test compares a densely
 * filled frame member by member, one checks that idle members are left out, and one feeds in
 * malformed lines and compares the exact error text. The last runs a scripted scene with a tap on
 * its input, then sends each captured frame through text into a second scene and compares the
 * named values both scenes report.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/input/ScriptedInput.h"

namespace {

using namespace wp;

// Compares the bytes, which is stricter than ==: 0.0f and -0.0f count as different, and a NaN
// equals itself if its bits match.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A frame with every member set, with floats that have no short decimal form.
RecordedFrame Busy() {
    RecordedFrame f;
    f.realSeconds = 1.0f / 60;
    f.screen = {1280, 720};
    RawInput& in = f.input;
    in.keys.set(size_t(Key::W));
    in.keys.set(size_t(Key::LeftShift));
    in.keysPressed.set(size_t(Key::F));
    in.mousePosition = {640.25f, 0.1f};
    in.mouseDelta = {-3, 1.0f / 3};
    in.wheel = -1;
    // The held and pressed masks differ on purpose: 3 is binary 11 and 2 is binary 10, so a reader
    // that swapped the two members would fail the comparison.
    in.mouseButtons = 3;
    in.mousePressed = 2;
    in.padAxes[int(PadAxis::LeftY)] = 0.7071068f;
    in.padButtons = 1u << int(PadButton::X);
    in.padPressed = 1u << int(PadButton::LeftStick);
    in.touches.push_back({4, {100.5f, 200}, {2, -2}});
    in.axes.emplace_back("Vertical", 0.3f);
    in.buttons.emplace_back("Jump", true);
    in.buttonsPressed.push_back("Jump");
    // Each entry is either text with no key or an editing key with empty text. The order matters,
    // and "Return" appears both as typed text and as a key so that the two forms can't be
    // confused.
    in.typed = {{"", EditKey::End}, {"", EditKey::Backspace}, {"Léo 狮子", std::nullopt}, {"Return", std::nullopt},
                {"", EditKey::Return}};
    return f;
}

TEST(InputRecording, AFrameReadsBackBitForBit) {
    RecordedFrame f = Busy();
    RecordedFrame back;
    std::string error;
    ASSERT_TRUE(ReadRecordedFrame(WriteRecordedFrame(f), "r", back, error)) << error;
    EXPECT_TRUE(SameBits(back.realSeconds, f.realSeconds));
    EXPECT_EQ(back.screen, f.screen);
    const RawInput& a = back.input;
    const RawInput& b = f.input;
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.keysPressed, b.keysPressed);
    EXPECT_TRUE(SameBits(a.mousePosition.y, b.mousePosition.y));
    EXPECT_TRUE(SameBits(a.mouseDelta.y, b.mouseDelta.y));
    EXPECT_EQ(a.wheel, b.wheel);
    EXPECT_EQ(a.mouseButtons, b.mouseButtons);
    EXPECT_EQ(a.mousePressed, b.mousePressed);
    for (int i = 0; i < kPadAxisCount; ++i) EXPECT_TRUE(SameBits(a.padAxes[i], b.padAxes[i]));
    EXPECT_EQ(a.padButtons, b.padButtons);
    EXPECT_EQ(a.padPressed, b.padPressed);
    // An assertion that ends the test, because the next lines index the first touch.
    ASSERT_EQ(a.touches.size(), 1u);
    EXPECT_EQ(a.touches[0].id, 4);
    EXPECT_EQ(a.touches[0].position, b.touches[0].position);
    EXPECT_EQ(a.touches[0].delta, b.touches[0].delta);
    EXPECT_EQ(a.axes, b.axes);
    EXPECT_EQ(a.buttons, b.buttons);
    EXPECT_EQ(a.buttonsPressed, b.buttonsPressed);
    EXPECT_EQ(a.typed, b.typed) << "the text \"Return\" stays text";
}

TEST(InputRecording, AQuietFrameIsShort) {
    RecordedFrame f;
    f.realSeconds = 0.02f;
    f.screen = {800, 600};
    std::string line = WriteRecordedFrame(f);
    EXPECT_EQ(line.find("keys"), std::string::npos) << line;
    EXPECT_EQ(line.find("touches"), std::string::npos) << line;
}

TEST(InputRecording, BadLinesNameTheMember) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"[1]", "f: line 3: not a JSON object"},
        {R"({"screen": [1, 2]})", "f: line 3: dt: missing"},
        {R"({"dt": -1})", "f: line 3: dt: must be 0 or more"},
        {R"({"dt": 0.02, "keys": ["Spacebar"]})", "f: line 3: keys[0]: unknown key 'Spacebar'"},
        {R"({"dt": 0.02, "mouse": [1]})", "f: line 3: mouse: must be [x, y]"},
        {R"({"dt": 0.02, "mouseButtons": 300})", "f: line 3: mouseButtons: must be a whole number from 0 to 255"},
        {R"({"dt": 0.02, "touches": [[1, 2, 3]]})", "f: line 3: touches[0]: must be [id, x, y, dx, dy]"},
        {R"({"dt": 0.02, "pad": [0, 0]})", "f: line 3: pad: must list the 6 gamepad axes"},
        {R"({"dt": 0.02, "buttons": [["Jump", 1]]})", "f: line 3: buttons[0]: must be [name, true or false]"},
        {R"({"dt": 0.02, "keyz": []})", "f: line 3: keyz: unknown member"},
        {R"({"dt": 0.02, "typed": ["Leo"]})", R"(f: line 3: typed[0]: must be ["text", text] or ["key", editing key])"},
        {R"({"dt": 0.02, "typed": [["key", "Tab"]]})", "f: line 3: typed[0]: unknown editing key 'Tab'"},
    };
    for (const Case& c : cases) {
        // Frame and error are new for each case, so nothing left by an earlier line can affect the
        // next one.
        RecordedFrame f;
        std::string error;
        EXPECT_FALSE(ReadRecordedFrame(c.line, "f: line 3", f, error)) << c.line;
        EXPECT_EQ(error, c.error);
    }
}

// What a recorded run's input tap saw, played back, gives the same named values frame by frame.
TEST(InputRecording, ReplayedRawInputGivesTheSameNamedValues) {
    // Declared outside the block because the tap fills it by reference and the replay reads it
    // after the first scene is gone.
    std::vector<RecordedFrame> recorded;
    std::vector<std::tuple<float, float, bool, bool, int, std::vector<Typing>>> seen, replayed;
    {
        Scene scene;
        Input& input = scene.GetSystem<Input>();
        // The tap supplies only the raw input and the step's length, so a fixed screen size fills
        // the remaining member.
        input.SetFrameTap([&](const RawInput& raw, float dt) { recorded.push_back({dt, {800, 600}, raw}); });
        auto& script = input.AddSource<ScriptedInput>();
        script.At(0).Key(Key::W, true).MouseMove({10, 10}).At(0.04f).MouseButton(1, true).MouseMove({30, 0});
        script.At(0.06f).Tap(Key::Space).Wheel(1).At(0.1f).Key(Key::W, false).TouchDown(1, {5, 5});
        script.At(0.12f).Type("Nala").Edit(EditKey::Return);
        // Eight steps of 0.02 s reach 0.16 s, past the last scripted event at 0.12 s.
        for (int i = 0; i < 8; ++i) {
            scene.Step(0.02f);
            seen.emplace_back(input.GetAxis("Vertical"), input.GetAxis("Mouse X"), input.GetButtonDown("Jump"),
                              input.GetButton("Jump"), input.TouchCount(), input.Typed());
        }
    }
    Scene scene;
    Input& input = scene.GetSystem<Input>();
    auto& replay = input.AddSource<ReplayedInput>();
    for (const RecordedFrame& f : recorded) {
        RecordedFrame back;
        std::string error;
        ASSERT_TRUE(ReadRecordedFrame(WriteRecordedFrame(f), "r", back, error)) << error;
        // The frame must be set before the step that consumes it, and the step uses the recorded
        // length, so time-dependent values come out the same.
        replay.Set(back.input);
        scene.Step(back.realSeconds);
        replayed.emplace_back(input.GetAxis("Vertical"), input.GetAxis("Mouse X"), input.GetButtonDown("Jump"),
                              input.GetButton("Jump"), input.TouchCount(), input.Typed());
    }
    // Exact equality, floats included; a missing or extra frame fails too, since the vectors'
    // lengths are compared.
    EXPECT_EQ(replayed, seen);
}

}  // namespace
