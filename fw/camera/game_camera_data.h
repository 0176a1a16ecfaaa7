// GameCameraData: one snapshot of a camera's pose and lens, which the main camera copies from the
// attached game camera each frame and blends between two cameras during a transition.
#pragma once

#include "engine/math.h"

namespace engine {
class Camera;
}

namespace fw {

class _Camera;

struct GameCameraData {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::Identity();
    bool isOrthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float focalDistance = 10.0f;
    bool is2D = false;
    engine::Vector2 perspectiveOffset;
    bool usePhysicalProperties = false;
    engine::Vector2 sensorSize{36.0f, 24.0f};
    engine::Vector2 lensShift;

    GameCameraData() = default;
    // The pose of the engine camera's object and its lens; not 2D, no perspective offset.
    GameCameraData(const engine::Camera& camera, float focalDistance);
    // The pose of the game camera's camera transform, with its rotation offset (leaning toward the
    // cursor) applied as the kind of camera allows, and its lens.
    explicit GameCameraData(_Camera& gameCamera);

    // The blend of this snapshot toward `other` by `weight` (this one at 0 or less, the other at 1
    // or more). Rotations blend spherically, or by normalised linear interpolation with
    // `slerpRotation` set; the projection kind and the physical flag come from the other.
    GameCameraData CreateMix(const GameCameraData& other, float weight, bool slerpRotation) const;
};

}  // namespace fw
