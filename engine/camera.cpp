/*
 * Finds cameras in the world and converts points between world, camera, viewport and screen space.
 * World to screen passes through camera space and then the viewport, and the way back undoes those
 * steps in reverse, so a change to one step needs the same change in its inverse. Nothing is
 * cached: pose, settings and screen size are read when a conversion runs.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "engine/world_renderer.h"

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;

// Keeps a divisor away from zero without changing its sign, so degenerate settings stay finite.
float NonZero(float v) {
    // 0 becomes 1e-6 and -1e-9 becomes -1e-6. NaN fails both comparisons and also becomes 1e-6.
    if (std::fabs(v) >= kTiny) return v;
    return v < 0 ? -kTiny : kTiny;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* c : World::Instance().FindObjectsOfType<Camera>())
        if (c->enabled() && c->object()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : World::Instance().FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    return out;
}

void Camera::Awake() {
    // The result is dropped; the call is made so that the renderer exists.
    world().System<WorldRenderer>();
}

Rect Camera::pixelRect() const {
    const Screen& screen = world().screen();
    // Clamping both edges, not the size, cuts off the part outside the screen: x -0.5 with width 1
    // covers 0 to 0.5. A negative width ends up as 0 through the max below.
    float x0 = Clamp01(rect.x), x1 = Clamp01(rect.x + rect.width);
    float y0 = Clamp01(rect.y), y1 = Clamp01(rect.y + rect.height);
    float w = float(screen.width), h = float(screen.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return cameraToWorldMatrix().Inverse();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Unit scale keeps this matrix in agreement with CameraToWorldPoint, which uses only position
    // and rotation.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One());
}

Vector3 Camera::WorldToCameraPoint(const Vector3& p) const {
    return transform().rotation().Inverse() * (p - transform().position());
}

Vector3 Camera::CameraToWorldPoint(const Vector3& c) const {
    return transform().position() + transform().rotation() * c;
}

// Viewport (0..1) is the projection's x and y (-1..1) rescaled; written out rather than through the
// matrices so each conversion costs a rotation and a few multiplies.
Vector3 Camera::CameraToViewportPoint(const Vector3& c) const {
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = orthographicSize * aspect();
    } else {
        // The visible half height grows with depth: at 60 degrees and z 10 it is about 5.77, so a
        // point with c.y 5.77 lands at viewport y 1. Behind the camera z is negative, which
        // mirrors x and y about the centre.
        float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        float z = NonZero(c.z);
        halfH = t * z;
        halfW = t * aspect() * z;
    }
    return {0.5f + 0.5f * c.x / NonZero(halfW), 0.5f + 0.5f * c.y / NonZero(halfH), c.z};
}

Vector3 Camera::ViewportToCameraPoint(const Vector3& v) const {
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = orthographicSize * aspect();
    } else {
        // At depth 0 both half sizes are 0, so any viewport position gives the camera's own
        // position.
        float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        halfH = t * v.z;
        halfW = t * aspect() * v.z;
    }
    return {(v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return CameraToViewportPoint(WorldToCameraPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return CameraToWorldPoint(ViewportToCameraPoint(viewport));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    // NonZero covers an empty viewport, whose width or height is 0.
    return {(s.x - r.x) / NonZero(r.width), (s.y - r.y) / NonZero(r.height), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    // Through the point at depth 1, started where that line meets the near plane.
    Vector3 atDepth1 = ViewportToCameraPoint({v.x, v.y, 1});
    // Scaling the depth 1 point by the near distance slides it along its ray: (0.5, 0.2, 1) with
    // near 0.3 becomes (0.15, 0.06, 0.3). Orthographic x and y do not vary with depth, so only z
    // is replaced.
    Vector3 onNear = orthographic ? Vector3{atDepth1.x, atDepth1.y, nearClipPlane} : atDepth1 * nearClipPlane;
    // The camera sits at the origin of camera space, so the depth 1 point doubles as the
    // perspective direction.
    Vector3 localDir = orthographic ? Vector3::Forward() : atDepth1;
    return {CameraToWorldPoint(onNear), (transform().rotation() * localDir).Normalized()};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
