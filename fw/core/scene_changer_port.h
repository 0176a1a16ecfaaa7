// What the layers below the scenes ask of the scene changer: removing an object that the stored
// record says no longer exists (the level storage), and where a player start puts the player who
// arrives (the player keeps the offset it had from a marker in the scene it left).
//
// Implemented by SceneChanger; KickStarter::sceneChangerPort() finds it on the persistent engine
// object. Without one, the null port destroys the object at the end of the frame and puts the player
// on the start itself.
#pragma once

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

    static SceneChangerPort& Null();
};

}  // namespace fw
