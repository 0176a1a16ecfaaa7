// Cameras: how the world is seen, and conversions between world, viewport and screen space.
//
// A Camera is a component; its object's transform places it. It looks along its transform's forward
// (+z) with up along the transform's up, in the engine's left-handed frame; the transform's scale is
// ignored. Camera space is x right, y up, z forward (depth), the space projectionMatrix expects.
//
// Spaces, all with y up from the bottom:
//   screen    reference-resolution pixels (engine/screen.h), (0, 0) the bottom-left of the screen
//   viewport  0..1 across the camera's own pixelRect, (0, 0) its bottom-left corner
//   world     world units
// In every conversion z is the depth along the view (camera-space z), in world units: an output z
// tells how far in front of the camera the point is (negative behind it), and an input z says at
// what depth to place the point. Points exactly on the camera's plane have no perspective projection
// and give very large coordinates.
//
// Conversions read the world's current screen size, so they are valid at any time, on enabled and
// disabled cameras alike. Degenerate settings (a non-positive size or field of view, near >= far, an
// empty viewport) are not rejected: conversions stay finite but mean little, and the world renderer
// draws nothing through a camera with an empty viewport.
//
// What a camera draws, and when, is described in engine/world_renderer.h. The first camera to wake
// creates that renderer.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

// How a camera prepares its part of the screen before drawing. The numbers are the ones authored
// content uses. The draw list keeps no depth, so Depth and Nothing both leave the pixels as they are.
enum class CameraClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  public:
    bool orthographic = false;
    // Half the viewport's height in world units (orthographic).
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    // Depth range that is drawn, in world units in front of the camera.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // The part of the screen drawn into, normalised 0..1 from the bottom-left; cut to the screen.
    Rect rect{0, 0, 1, 1};
    // Draw order among cameras: lower first, so higher depths draw on top.
    float depth = 0.0f;
    // Bit n set: objects on layer n are drawn. -1 (every bit) draws every layer.
    int cullingMask = -1;
    Color backgroundColor = Color::Black();
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // A picture drawn over the whole pixelRect after the clear and before any sprite: a background
    // that stays put on screen whatever the camera looks at. Null: none. backgroundOffset moves it
    // by that many screen pixels (x right, y up), e.g. to shake it; the clip still keeps it inside
    // pixelRect.
    std::shared_ptr<Texture> backgroundTexture;
    Vector2 backgroundOffset;

    // The first enabled camera on an active object tagged "MainCamera", in the world's find order
    // (World::Instance()); null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in find order.
    static std::vector<Camera*> allCameras();

    // The screen-space rectangle drawn into: rect cut to 0..1, times the screen size.
    Rect pixelRect() const;
    // Width over height of pixelRect (1 when it is empty).
    float aspect() const;
    // Camera space to clip space, depth mapped to -1..1 between the clip planes.
    Matrix4x4 projectionMatrix() const;
    // World space to camera space (the inverse of the camera's pose, scale ignored).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near clip plane through the point (z of the input is ignored). Perspective rays
    // fan out from the camera's position; orthographic rays all point along forward.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen)); }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Camera space (x right, y up, z depth) to and from world space.
    Vector3 WorldToCameraPoint(const Vector3& world) const;
    Vector3 CameraToWorldPoint(const Vector3& camera) const;

    void Awake() override;

  private:
    // Camera-space point at viewport (x, y) and depth z.
    Vector3 ViewportToCameraPoint(const Vector3& viewport) const;
    Vector3 CameraToViewportPoint(const Vector3& camera) const;
};

}  // namespace engine
