// What the engine core asks of the characters subsystem: the player's movement in the frame pass,
// and the player a scene starts with when none is set.
//
// Implemented by PlayerMovement; KickStarter::playerPort() finds it on the game engine object like
// the component itself. Without one, the null port moves nothing and finds no player.
#pragma once

#include "fw/core/component_ref.h"
#include "fw/core/fw_types.h"

namespace fw {

class PlayerPort {
  public:
    virtual ~PlayerPort() = default;

    // Frame pass (in gameplay, with a movement method, unless movement is locked).
    virtual void UpdatePlayerMovement() = 0;
    // The first Player in the loaded scenes, or none.
    virtual ComponentRef<Player> FindScenePlayer() = 0;

    static PlayerPort& Null();
};

}  // namespace fw
