// What the level storage asks of the scene changer when it restores a scene: removing an object
// that the stored record says no longer exists.
//
// Implemented by SceneChanger; KickStarter::sceneChangerPort() finds it on the persistent engine
// object. Without one, the null port destroys the object at the end of the frame.
#pragma once

namespace engine {
class Object;
}

namespace fw {

class SceneChangerPort {
  public:
    virtual ~SceneChangerPort() = default;

    // Kills any action list running on the object and destroys it at the end of the frame.
    virtual void ScheduleForDeletion(engine::Object& object) = 0;

    static SceneChangerPort& Null();
};

}  // namespace fw
