// What the engine core asks of the cursor: its part of the frame pass (choosing this frame's cursor)
// and of the GUI pass (drawing it).
//
// Implemented by PlayerCursor; KickStarter::cursorPort() finds it on the game engine object like the
// component itself. Without one, the null port does nothing: no cursor is chosen or drawn.
#pragma once

namespace fw {

class CursorPort {
  public:
    virtual ~CursorPort() = default;

    // Frame pass: chooses this frame's cursor and, for hardware and UI rendering, hands it on.
    virtual void UpdateCursor() = 0;
    // GUI pass: draws the chosen cursor at the pointer with software rendering (nothing otherwise).
    virtual void DrawCursor() = 0;

    static CursorPort& Null();
};

}  // namespace fw
