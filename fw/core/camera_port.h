// What the engine core and the layers below the cameras ask of the main camera: its part of the
// scene start-up and of the per-frame passes, the forced overlay that makes the game state a
// cutscene, and the few camera commands that player starts and input need.
//
// Implemented by the scene's MainCamera; KickStarter::cameraPort() finds it in the loaded scenes like
// KickStarter::mainCamera() does. Without one, the null port does nothing: no camera moves, nothing
// is drawn over the view, no overlay is shown and no camera takes drags.
#pragma once

#include "engine/math.h"

namespace engine {
class Object;
}

namespace fw {

struct PlayerData;

class CameraPort {
  public:
    virtual ~CameraPort() = default;

    // The scene's framework objects are ready.
    virtual void OnInitGameEngine() = 0;

    // Frame pass: every registered game camera's per-frame work.
    virtual void UpdateGameCameras() = 0;
    // Late-frame pass: the main camera takes its pose, advances its fade and shakes; then the 2D
    // parallax layers follow it.
    virtual void _LateUpdate() = 0;
    virtual void UpdateParallaxLayers() = 0;
    // GUI pass: the fade (or crossfade) image, or the forced overlay, over the view.
    virtual void DrawCameraFade() = 0;

    // The screen is covered for a number of frames (a black-out on start-up or on skipping a
    // cutscene); while it is, the game is in a cutscene.
    virtual void ForceOverlayForFrames(int numFrames) = 0;
    // Leaving a scene at once: the view is covered by the fade image this frame.
    virtual void FadeOutAtOnce() = 0;
    virtual bool IsShowingForcedOverlay() const = 0;

    // The playable screen area, in screen pixels (y from the bottom) or, with `relativeToScreen`, 0..1
    // of the screen: the cursor keeps to it and clicks outside it, on the borders, do not reach the
    // scene. The null port's playable area is the whole screen.
    virtual engine::Rect GetPlayableScreenArea(bool relativeToScreen = false) const = 0;
    virtual bool IsPointInCamera(engine::Vector2 screenPoint) const = 0;

    // A held press pans the attached camera rather than anything else.
    virtual bool IsAttachedCameraDragControlled() const = 0;

    // Player starts: fade the view in (forced to complete, cancelled by pausing), and make the game
    // camera on `cameraObject` the attached camera at once. False when the object has no game camera.
    virtual void FadeInOnStart(float duration) = 0;
    virtual bool SetCameraOnStart(engine::Object* cameraObject) = 0;
    // First-person games: the player's head camera becomes the attached camera at once.
    virtual void SetFirstPerson() = 0;

    // A player switch: the main camera takes the state saved in the new player's record (its
    // attached camera at once, or the saved position and rotation, and its shake)...
    virtual void LoadPlayerCameraData(const PlayerData& playerData) = 0;
    // ...and every registered game camera looks for its target again (one that follows the player
    // now follows the new one).
    virtual void ResetGameCameraTargets() = 0;

    static CameraPort& Null();
};

}  // namespace fw
