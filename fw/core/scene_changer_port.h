// What the layers below the scenes ask of the scene changer: removing an object that the stored
// record says no longer exists (the level storage), where a player start puts the player who
// arrives (the player keeps the offset it had from a marker in the scene it left), and changing scene
// (a restart opens its first scene).
//
// Implemented by SceneChanger; KickStarter::sceneChangerPort() finds it on the persistent engine
// object. Without one, the null port destroys the object at the end of the frame, puts the player
// on the start itself, and cannot change scene.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class Object;
}

namespace fw {

class SceneChangerPort {
  public:
    virtual ~SceneChangerPort() = default;

    // Kills any action list running on the object and destroys it at the end of the frame.
    virtual void ScheduleForDeletion(engine::Object& object) = 0;
    // The start's position plus the carried offset, which is then forgotten.
    virtual engine::Vector3 GetStartPosition(engine::Vector3 playerStartPosition) = 0;
    // Leaves the active scene for the one with this build index or name: with saveRoomData the open
    // scenes are stored first; forceReload reloads the active scene too; doOverlay keeps the last
    // picture over the screen while the next scene loads. False when the change was refused.
    virtual bool ChangeScene(int sceneIndex, bool saveRoomData, bool forceReload, bool doOverlay) = 0;
    virtual bool ChangeScene(const std::string& sceneName, bool saveRoomData, bool forceReload,
                             bool doOverlay) = 0;

    static SceneChangerPort& Null();
};

}  // namespace fw
