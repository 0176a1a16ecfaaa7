// What the engine core asks of the player input: its part of the scene start-up and of the
// per-frame passes, the conversation state that makes the game state, and the time scale it keeps.
//
// Implemented by PlayerInput; KickStarter::inputPort() finds it on the game engine object like the
// component itself. Without one, the null port does nothing, the game is in no conversation, the
// mouse state is Normal and the time scale to restore is 1.
#pragma once

namespace fw {

class InputPort {
  public:
    virtual ~InputPort() = default;

    virtual void OnInitGameEngine() = 0;
    virtual bool IsInConversation(bool alsoPendingOption) const = 0;
    // The time scale the input keeps for when the game leaves the paused state.
    virtual float TimeScale() const = 0;
    // The scene's mouse state is Normal (nothing pressed or being dragged).
    virtual bool IsMouseStateNormal() const = 0;
    // Lets go of every held object (the draggable lock was switched on).
    virtual void LetGo() = 0;

    // Frame pass. In the DialogOptions state the number keys choose options first.
    virtual void DetectConversationInputs() = 0;
    virtual void UpdateInput() = 0;
    virtual void UpdateDirectInput(bool isInGameplay) = 0;
    // Physics-step pass.
    virtual void _FixedUpdate() = 0;
    // GUI pass.
    virtual void DrawDragLine() = 0;

    static InputPort& Null();
};

}  // namespace fw
