// GameCamera2DDrag: a 2D camera the player pans by dragging.
//
// Each frame it is attached, in gameplay, while the input's drag pans the camera, the drag vector
// (× frame time × 50) accelerates its pan velocity on each axis that is not locked; without input the
// velocity decelerates to rest. A Limited axis keeps its pan position within [min, max], slowing as
// it comes within 5 units of a limit. The pan position plus the axis offset is the perspective
// offset; an orthographic camera (or a 3D scene) moves its object by it from the recorded position,
// a 2D perspective camera shifts its vanishing point instead.
#pragma once

#include "fw/camera/camera_base.h"

namespace fw {

enum class RotationLock { Free = 0, Locked = 1, Limited = 2 };
FW_ENUM(RotationLock, Free, Locked, Limited)

class GameCamera2DDrag : public _Camera {
  public:
    RotationLock xLock = RotationLock::Free;
    RotationLock yLock = RotationLock::Free;
    float xSpeed = 5.0f;
    float ySpeed = 5.0f;
    float xAcceleration = 5.0f;
    float xDeceleration = 5.0f;
    float yAcceleration = 5.0f;
    float yDeceleration = 5.0f;
    bool invertX = false;
    bool invertY = false;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    // A perspective scene that is drawn as 2D (its vanishing point moves rather than the camera).
    bool _is2D = true;

    float deltaX = 0.0f;
    float deltaY = 0.0f;
    float xPos = 0.0f;
    float yPos = 0.0f;
    engine::Vector2 perspectiveOffset;
    engine::Vector3 originalPosition;

    GameCamera2DDrag() { isDragControlled = true; }
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    void SetPosition(engine::Vector2 position);
    engine::Vector2 GetPosition() const { return {xPos, yPos}; }
    engine::Vector2 GetPerspectiveOffset() const override { return perspectiveOffset; }
    bool Is2D() const override { return _is2D; }
    void SetOriginalPosition() { originalPosition = object()->transform().position(); }
    // The pan input this frame: the drag vector while the drag pans this camera, else zero.
    virtual engine::Vector2 GetInputVector() const;
    void _Update() override;

  private:
    void PanAxis(float input, RotationLock lock, float speed, float acceleration, float deceleration,
                 bool invert, float min, float max, float& delta, float& pos) const;
    void MoveCamera();
};

}  // namespace fw
