// What the engine core and the step runner ask of the characters subsystem: the player's movement
// in the frame pass, the player a scene starts with, the player a step names by ID, and the player
// a skipped cutscene gives the controls back to.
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
    // The player a scene starts with, chosen (or spawned from the settings' templates) by the
    // settings' player-switching rules; `placedInScene` when it is a player authored in the scene,
    // whose start-up ends there.
    struct ScenePlayer {
        ComponentRef<Player> player;
        bool placedInScene = false;
    };
    virtual ScenePlayer PrepareScenePlayer() = 0;
    // Ends the current player's path and halts it.
    virtual void HaltPlayer() = 0;
    // The scene instance of the settings' player template with this ID (none is spawned); none, with
    // a warning naming the ID, when no template has it.
    virtual ComponentRef<Player> PlayerInstance(int playerID) = 0;
    // The current player's ID; false when there is no player.
    virtual bool CurrentPlayerID(int& playerID) const = 0;
    // Halts the current player and makes the scene instance of the settings' player template with
    // this ID the player; nothing without such a template or instance.
    virtual void SwitchToPlayer(int playerID) = 0;
    // Every walkable area of the loaded scenes that ignores collisions stops colliding with the
    // colliders of the loaded scenes (the new player's among them).
    virtual void IgnoreNavMeshCollisions() = 0;
    // The current player is a local one (placed in its scene): every other player of the loaded
    // scenes is removed, and the override of the settings' default player, when there is one, is
    // logged.
    virtual void ApplyLocalPlayer() = 0;

    static PlayerPort& Null();
};

}  // namespace fw
