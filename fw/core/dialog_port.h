// What the engine core asks of the dialogue service: its part of the frame and late-frame passes
// (updating the live speech lines).
//
// Implemented by the scene's Dialog; KickStarter::dialogPort() finds it on the game engine object.
// Without one, the null port does nothing: no line is shown.
#pragma once

namespace fw {

class DialogPort {
  public:
    virtual ~DialogPort() = default;

    // Frame pass: every live line updates its text, its time and its input.
    virtual void _Update() = 0;
    // Late-frame pass: the speakers' talking animation follows their lines.
    virtual void _LateUpdate() = 0;

    static DialogPort& Null();
};

}  // namespace fw
