/*
 * Captures a camera's pose and lens as plain values and blends two such captures. The game camera
 * constructor also folds in the camera's rotation offset, in a form that depends on its projection
 * and on whether it is 2D. CreateMix leaves both inputs unchanged and returns a new snapshot.
 */
#include "fw/camera/game_camera_data.h"

#include "engine/camera.h"
#include "engine/object.h"
#include "fw/camera/camera_base.h"

namespace fw {

GameCameraData::GameCameraData(const engine::Camera& camera, float focal) {
    const engine::Transform& t = camera.object()->transform();
    position = t.position();
    rotation = t.rotation();
    isOrthographic = camera.orthographic;
    fieldOfView = camera.fieldOfView;
    orthographicSize = camera.orthographicSize;
    focalDistance = focal;
}

GameCameraData::GameCameraData(_Camera& gameCamera) {
    engine::Camera* camera = gameCamera.Camera();
    const engine::Transform& t = gameCamera.CameraTransform();
    position = t.position();
    rotation = t.rotation();
    is2D = gameCamera.Is2D();
    // Without an engine camera the projection, field of view and size keep their default member
    // values.
    if (camera) {
        isOrthographic = camera->orthographic;
        fieldOfView = camera->fieldOfView;
        orthographicSize = camera->orthographicSize;
    }
    focalDistance = gameCamera.focalDistance;
    if (is2D) perspectiveOffset = gameCamera.GetPerspectiveOffset();

    const engine::Vector2 offset = gameCamera.CreateRotationOffset();
    if (offset.x == 0.0f && offset.y == 0.0f) return;
    if (!is2D && !isOrthographic) {
        // A 3D perspective camera turns by 5 degrees per unit of offset: (1, 0.5) gives a yaw of 5
        // and a pitch of -2.5.
        rotation = rotation * engine::Quaternion::Euler(-5.0f * offset.y, 5.0f * offset.x, 0.0f);
    } else if (!is2D) {
        // A 3D orthographic camera slides along its own right and up axes instead of turning.
        position = position + t.right() * offset.x + t.up() * offset.y;
    } else if (isOrthographic) {
        // In 2D the slide follows the world x and y axes, whatever the camera's rotation.
        position = position + engine::Vector3(offset.x, offset.y, 0.0f);
    } else {
        perspectiveOffset = perspectiveOffset + offset;
    }
}

GameCameraData GameCameraData::CreateMix(const GameCameraData& other, float weight,
                                         bool slerpRotation) const {
    // The ends return exact copies, so a finished blend carries no rounding.
    if (weight <= 0.0f) return *this;
    if (weight >= 1.0f) return other;
    const float w = engine::Clamp01(weight);
    GameCameraData mix;
    // Kinds that cannot be blended switch to the other's as soon as the weight is above 0, while
    // numbers move gradually: a field of view from 60 to 40 at 0.25 is 55.
    mix.is2D = other.is2D;
    if (mix.is2D)
        mix.perspectiveOffset = engine::Vector2::Lerp(perspectiveOffset, other.perspectiveOffset, w);
    mix.position = engine::Vector3::Lerp(position, other.position, w);
    mix.fieldOfView = engine::Lerp(fieldOfView, other.fieldOfView, w);
    mix.orthographicSize = engine::Lerp(orthographicSize, other.orthographicSize, w);
    mix.focalDistance = engine::Lerp(focalDistance, other.focalDistance, w);
    mix.sensorSize = engine::Vector2::Lerp(sensorSize, other.sensorSize, w);
    mix.lensShift = engine::Vector2::Lerp(lensShift, other.lensShift, w);
    mix.isOrthographic = other.isOrthographic;
    mix.usePhysicalProperties = other.usePhysicalProperties;
    mix.rotation = slerpRotation ? engine::Quaternion::Lerp(rotation, other.rotation, w)
                                 : engine::Quaternion::Slerp(rotation, other.rotation, w);
    return mix;
}

}  // namespace fw
