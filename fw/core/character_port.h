// What the state handler's passes ask of each registered character.
//
// Implemented by Char (fw/characters). Characters register with the state handler while they are
// enabled (StateHandler::Register(Char*)); its frame, late-frame and physics-step passes reach each
// one through this interface, since the core knows Char only by name. There is no null object: a
// game without characters simply has none registered.
#pragma once

namespace fw {

class CharacterPort {
  public:
    virtual ~CharacterPort() = default;

    // Players are left alone while the player lock is on.
    virtual bool IsPlayer() const = 0;
    // A player's ID in the settings' player list and the save records (only asked of players).
    virtual int PlayerID() const = 0;
    // Frame pass: moving and turning by the frame's scaled time (seconds).
    virtual void _Update(float deltaTime) = 0;
    // Physics-step pass.
    virtual void _FixedUpdate() = 0;
    // Late-frame pass: animation.
    virtual void _LateUpdate() = 0;
};

}  // namespace fw
