/*
 * Turns an object to match a game camera and, if asked, holds its distance and scales it to suit.
 * Align works in a fixed order of rotation, position, then scale, because the scale uses the
 * distance settled just before. The scale factor lasts between calls and is cleared when no camera
 * is found or scale locking is off.
 */
#include "fw/camera/align_to_camera.h"

#include "engine/object.h"
#include "fw/core/lerp_utils.h"

namespace fw {

void AlignToCamera::VisitFields(FieldVisitor& v) {
    v.Field("cameraToAlignTo", cameraToAlignTo);
    v.Field("lockDistance", lockDistance);
    v.Field("distanceToCamera", distanceToCamera);
    v.Field("lockScale", lockScale);
    v.Field("alignType", alignType);
}

void AlignToCamera::CalculateScale() {
    // Guards the division below; the factor keeps its old value.
    if (distanceToCamera <= 0.0f) return;
    const engine::Vector3 scale = object()->transform().localScale;
    scaleFactor = {scale.x / distanceToCamera, scale.y / distanceToCamera};
}

void AlignToCamera::Align() {
    _Camera* camera = cameraToAlignTo.Resolve();
    if (!camera) {
        scaleFactor = {};
        return;
    }
    engine::Transform& t = object()->transform();
    const engine::Transform& view = camera->CameraTransform();

    if (alignType == AlignType::CopyFullRotation) {
        t.SetRotation(view.rotation());
    } else {
        // Only the Y angle comes from the camera; the object keeps its own X and Z angles.
        const engine::Vector3 own = t.eulerAngles();
        t.SetEulerAngles({own.x, view.eulerAngles().y, own.z});
    }

    if (lockDistance) {
        if (distanceToCamera < 0.0f) distanceToCamera = 0.0f;
        const engine::Vector3 offset = t.position() - view.position();
        const float current = offset.Magnitude();
        if (distanceToCamera == 0.0f && current > 0.0f) distanceToCamera = current;
        if (distanceToCamera > 0.0f && !Approximately(current, distanceToCamera)) {
            // An object exactly at the camera has no direction of its own, so the camera's forward
            // axis stands in and a division by zero is avoided.
            const engine::Vector3 direction = current > 0.0f ? offset * (1.0f / current) : view.forward();
            t.SetPosition(view.position() + direction * distanceToCamera);
        }
        if (lockScale) {
            // A scale of 2 at distance 5 gives a factor of 0.4, so changing the distance to 10
            // later gives a scale of 4.
            if (scaleFactor.x == 0.0f && scaleFactor.y == 0.0f) CalculateScale();
            t.localScale = {distanceToCamera * scaleFactor.x, distanceToCamera * scaleFactor.y, 0.0f};
        } else {
            scaleFactor = {};
        }
    } else if (!lockScale) {
        scaleFactor = {};
    }
}

}  // namespace fw
