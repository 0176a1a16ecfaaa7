// What the engine core asks of a highlight: its work in the frame pass (fading toward its target
// and colouring its object).
//
// Implemented by Highlight; highlights register themselves with the state handler while enabled,
// and the frame pass updates every one of them unless interaction is locked.
#pragma once

namespace fw {

class HighlightPort {
  public:
    virtual ~HighlightPort() = default;

    // Frame pass: advances the fade, flash or pulse and applies it to the object's sprites.
    virtual void _Update() = 0;
};

}  // namespace fw
