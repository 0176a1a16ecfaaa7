// What the engine core asks of the scenes subsystem when a scene starts.
//
// Implemented by the scene's SceneSettings; KickStarter::scenesPort() finds it on the game engine
// object like the component itself. Without one, the null port does nothing: a scene without scene
// settings has no start cutscene.
#pragma once

namespace fw {

class ScenesPort {
  public:
    virtual ~ScenesPort() = default;

    // A scene entered normally: places the player and plays the start cutscenes.
    virtual void OnStart() = 0;

    static ScenesPort& Null();
};

}  // namespace fw
