#pragma once
// A run's input, frame by frame, as text: what --record writes and --replay
// plays back. Each frame is one line of JSON holding the frame's real seconds,
// the screen size and the raw input every source gave (keys, mouse, gamepad,
// touches, values given by name); members that are zero or empty are left
// out. Numbers are written so that reading them back gives the same float
// bits, so a replayed run sees exactly the input of the recorded one.
//
//   {"dt":0.016666668,"screen":[1280,720],"keys":["W"],"pressed":["W"],
//    "mouse":[640,360],"mouseDelta":[3,-1],"wheel":1,"mouseButtons":1,"mousePressed":1,
//    "pad":[0,0.5,0,0,0,0],"padButtons":1,"padPressed":1,
//    "touches":[[3,100,200,1,-2]],            id, x, y, dx, dy
//    "axes":[["Vertical",1]],"buttons":[["Jump",true]],"buttonsPressed":["Jump"],
//    "typed":[["key","Backspace"],["text","Simba"],["key","Return"]]}   text and editing keys, in order
//
// Reading checks every member and names the line and the member on a problem:
//   "replay.txt: line 12: keys[0]: unknown key 'Spacebar'".
// The file's first line (which scene, seed and profile) is the app's.

#include <string>

#include "platform/core/Math.h"
#include "platform/input/InputSource.h"

namespace wp {

struct RecordedFrame {
    float realSeconds = 0;  // the frame's step
    vec2 screen{0};         // the interface's screen size in pixels during the frame
    RawInput input;
};

std::string WriteRecordedFrame(const RecordedFrame& frame);
// False with `error` ("<where>: <member>: <problem>") on a bad line; `where` names the file and line.
bool ReadRecordedFrame(const std::string& line, const std::string& where, RecordedFrame& out, std::string& error);

// Plays recorded raw input: each frame reports what Set gave it last.
class ReplayedInput : public InputSource {
public:
    void Set(const RawInput& input) { next_ = input; }
    void Read(RawInput& into, float deltaTime) override;

private:
    RawInput next_;
};

}  // namespace wp
