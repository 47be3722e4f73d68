/*
 * Turns raw device readings into named axes, buttons and touches once per frame. OnFrameStart
 * empties the raw reading, lets the sources fill it, and derives keys, axes, buttons and pretend
 * touches from it in that order; the Get methods just look up the results. Virtual axes and
 * buttons set by code are kept between frames and merged with the bound devices. Down and up edges
 * come from comparing with the held state of the previous run, so running it twice in a frame
 * would disturb them.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <map>

#include "platform/core/Fields.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"

namespace wp {
namespace {
// Keeps the value of larger magnitude.
void Stronger(float& into, float v) {
    // The sign is kept, and on a tie the value already there stays: 0.5 against -0.8 gives -0.8,
    // and 1 against -1 gives 1.
    if (std::fabs(v) > std::fabs(into)) into = v;
}
}  // namespace

void Input::RemoveSource(InputSource* source) {
    // The sources are owned here, so removing one destroys it and the caller's pointer must not be
    // used afterwards. A pointer that is not in the list removes nothing.
    std::erase_if(sources_, [&](const std::unique_ptr<InputSource>& s) { return s.get() == source; });
}

void Input::SetVirtualAxis(const std::string& name, float value) { virtualAxes_[name] = value; }

void Input::SetVirtualButton(const std::string& name, bool held) {
    bool& state = virtualButtons_[name];
    // The press is noted at the moment of the call, so a button pressed and released between two
    // frames still gives a down edge. Repeating held = true adds no second press.
    if (held && !state) virtualPressed_.push_back(name);
    state = held;
}

void Input::ClearVirtual() {
    virtualAxes_.clear();
    // buttons_ still knows the names, so a button held by nothing else gets its up edge on the
    // next frame.
    virtualButtons_.clear();
    virtualPressed_.clear();
}

// Keys, pad and mouse compete for the axis: the strongest contribution wins and they are not added
// up.
float Input::AxisValue(const AxisBinding& b, float dt) const {
    float value = 0;
    float keys = 0;
    for (Key k : b.positive)
        if (keys_.test(Index(k))) keys = 1;
    for (Key k : b.negative)
        if (keys_.test(Index(k))) keys -= 1;  // both directions held cancel out
    Stronger(value, keys);
    if (b.pad) {
        float v = raw_.padAxes[static_cast<int>(*b.pad)];
        if (b.padInvert) v = -v;
        // The dead zone cuts and does not rescale: with a zone of 0.2, 0.1 becomes 0 and 0.3 stays
        // 0.3.
        if (std::fabs(v) < b.padDeadZone) v = 0;
        // With padPerSecond set, the stick acts as a speed and gives this frame's share of it:
        // half travel at 100 per second over 0.02 s yields 1. Otherwise its position is the value.
        Stronger(value, b.padPerSecond > 0 ? v * b.padPerSecond * dt : v);
    }
    // A negative whileMouseButton means the motion counts without a button held. Any mouse binding
    // other than 'x' reads the vertical motion.
    if (b.mouse && (b.whileMouseButton < 0 || Bit(raw_.mouseButtons, b.whileMouseButton))) {
        // Screen y grows downwards; axes grow upwards.
        float motion = b.mouse == 'x' ? raw_.mouseDelta.x : -raw_.mouseDelta.y;
        Stronger(value, motion * b.mouseScale);
    }
    return value;
}

void Input::AddPretendPinch(float dt) {
    float zoom = (GetButton("Zoom In") ? 1.0f : 0.0f) - (GetButton("Zoom Out") ? 1.0f : 0.0f);
    // The wheel is an amount already turned in this frame, so it is not scaled by time; the zoom
    // buttons are a speed and are. Holding both buttons cancels out.
    float spread = raw_.wheel * bindings_.wheelPinchStep + zoom * bindings_.zoomButtonSpeed * dt;
    if (spread == 0 || bindings_.wheelPinchGap <= 0) return;
    // Two fingers either side of the pointer; their gap grew by `spread` since
    // the last frame. Neither gap is narrower than wheelPinchGap, so a spread
    // wider than it never has the fingers cross.
    float half = (bindings_.wheelPinchGap + std::max(spread, 0.0f)) * 0.5f;
    vec2 at = raw_.mousePosition;
    // The second vector is the finger's movement since the last frame. With a gap of 100 and a
    // spread of 20 the fingers stand at 60 either side and each moved 10 outwards, so the gap went
    // from 100 to 120. A spread of -20 puts them at 50, coming from 60.
    touches_.push_back({-1, at - vec2(half, 0), vec2(-spread * 0.5f, 0)});
    touches_.push_back({-2, at + vec2(half, 0), vec2(spread * 0.5f, 0)});
}

void Input::NoteLastUsed() {
    // Half a stick's travel: a stick resting a little off its middle is not a hand on it.
    constexpr float kStickPushed = 0.5f;
    // A pad press or an axis pushed past the threshold counts as use of the pad; trigger travel by
    // itself does not.
    bool pad = raw_.padPressed != 0;
    for (int i = 0; i < kPadAxisCount; ++i)
        if (i != static_cast<int>(PadAxis::LeftTrigger) && i != static_cast<int>(PadAxis::RightTrigger))
            pad = pad || std::fabs(raw_.padAxes[i]) > kStickPushed;
    bool desk = raw_.keysPressed.any() || raw_.mousePressed != 0 || raw_.wheel != 0 || raw_.mouseDelta != vec2(0);
    // Changes just when one side alone was used in this frame. With both or neither, the earlier
    // answer stands.
    if (pad != desk) padLastUsed_ = pad;
}

void Input::OnFrameStart(Scene& scene) {
    const float dt = scene.time.unscaledFrameTime;
    raw_ = RawInput{};
    for (auto& source : sources_) source->Read(raw_, dt);
    // The tap runs after the last source and before anything is derived from the reading.
    if (tap_) tap_(raw_, dt);
    // Works on the raw reading, before keys are silenced, so typing into a text field still counts
    // as using the keyboard.
    NoteLastUsed();

    // Keys typed into a text field, and keys still held from then, count for nothing.
    std::bitset<kKeyCount> keysPressed = raw_.keysPressed;
    if (keyboardCaptured_) {
        silenced_ |= raw_.keys;
        keysPressed.reset();
    }
    // A silenced key is freed once it is no longer held. A key still down when the capture ends
    // thus stays without effect until it is let go.
    silenced_ &= raw_.keys;
    keysPressed &= ~silenced_;

    std::bitset<kKeyCount> before = keys_;
    keys_ = raw_.keys & ~silenced_;
    // The first part catches a key tapped within one frame, which the comparison of held states
    // would miss.
    keysDown_ = keysPressed | (keys_ & ~before);
    // A key that was held when the capture began drops out of keys_ and so counts as released
    // here.
    keysUp_ = before & ~keys_;
    mouseDown_ = raw_.mousePressed;

    touches_ = raw_.touches;

    axes_.clear();
    for (auto& [name, binding] : bindings_.axes) axes_[name] = AxisValue(binding, dt);
    // The lookup creates a missing axis at 0, so a virtual or source axis works without a binding
    // of that name.
    for (auto& [name, v] : virtualAxes_) Stronger(axes_[name], v);
    for (auto& [name, v] : raw_.axes) Stronger(axes_[name], v);

    // Buttons: held from every contribution, plus presses that came and went within the frame.
    std::unordered_map<std::string, std::pair<bool, bool>> now;  // held, pressed
    for (auto& [name, b] : bindings_.buttons) {
        auto& [held, pressed] = now[name];
        for (Key k : b.keys) {
            held |= keys_.test(Index(k));
            pressed |= keysPressed.test(Index(k));
        }
        for (PadButton p : b.pad) {
            held |= (raw_.padButtons >> static_cast<int>(p)) & 1;
            pressed |= (raw_.padPressed >> static_cast<int>(p)) & 1;
        }
        for (int m : b.mouse) {
            held |= Bit(raw_.mouseButtons, m);
            pressed |= Bit(raw_.mousePressed, m);
        }
    }
    for (auto& [name, held] : virtualButtons_) now[name].first |= held;
    for (auto& name : virtualPressed_) now[name].second = true;
    // Presses are used up here, so each gives a down edge in one frame; the held state in
    // virtualButtons_ stays until changed.
    virtualPressed_.clear();
    for (auto& [name, held] : raw_.buttons) now[name].first |= held;
    for (auto& name : raw_.buttonsPressed) now[name].second = true;

    // Names known from earlier frames but absent now are entered as not held. Without this their
    // state would never be updated, and a button whose source vanished would stay held.
    for (auto& [name, state] : buttons_) {
        if (!now.count(name)) now[name] = {false, false};
    }
    for (auto& [name, hp] : now) {
        auto [held, pressed] = hp;
        ButtonState& s = buttons_[name];
        bool was = s.held;
        // A tap within one frame has pressed set but not held, so down and up are both true and
        // held stays false. A button let go and pressed again within a frame reports a new down
        // without an up.
        s.down = (held && !was) || pressed;
        s.up = (was && !held) || (pressed && !held);
        s.held = held;
    }
    // Has to come after the button loop, because it reads the zoom buttons' fresh state, and after
    // touches_ was copied, because it appends to it.
    AddPretendPinch(dt);
}

float Input::GetAxis(std::string_view name) const {
    // A name that is not known reads as 0, and the lookup does not create it.
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.f : it->second;
}

bool Input::GetButton(std::string_view name) const {
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && it->second.held;
}

bool Input::GetButtonDown(std::string_view name) const {
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && it->second.down;
}

bool Input::GetButtonUp(std::string_view name) const {
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && it->second.up;
}

namespace {
// Unordered maps in name order, so the same state reads the same.
template <class Map>
void VisitSorted(FieldVisitor& v, const char* what, const Map& map) {
    std::map<std::string, typename Map::mapped_type> sorted(map.begin(), map.end());
    std::string label = what;
    // The label goes in ahead of the entries, which keeps a name used by two maps apart and marks
    // an empty map too.
    v.Value("", label);
    for (auto& [name, value] : sorted) VisitField(v, name.c_str(), value, AnyValue(""));
}
}  // namespace

// Visitors are handed copies, so nothing they write reaches the input state.
void Input::VisitState(FieldVisitor& v) const {
    std::string keys = keys_.to_string(), silenced = silenced_.to_string();
    bool captured = keyboardCaptured_;
    v.Value("keys", keys);
    v.Value("keyboardCaptured", captured);
    bool pad = padLastUsed_;
    v.Value("padLastUsed", pad);
    v.Value("silencedKeys", silenced);
    int mouse = mouseDown_;
    v.Value("mouseButtons", mouse, AnyValue(""));
    vec2 pointer = raw_.mousePosition;
    v.Value("mousePosition", pointer, AnyValue(""));
    for (const Touch& t : touches_) {
        int id = t.id;
        vec2 at = t.position;
        v.Value("touch", id, AnyValue(""));
        v.Value("touch", at, AnyValue(""));
    }
    std::map<std::string, bool> held;
    // Only the held part is visited; the down and up edges are left out.
    for (const auto& [name, state] : buttons_) held[name] = state.held;
    VisitSorted(v, "buttons", held);
    VisitSorted(v, "axes", axes_);
    VisitSorted(v, "virtualAxes", virtualAxes_);
    VisitSorted(v, "virtualButtons", virtualButtons_);
}

}  // namespace wp
