// The game cameras: lightweight components that hold a target and their own engine camera, whose
// pose and lens the main camera copies while the game camera is attached to it.
//
// _Camera is the base of them all. When it wakes it finds its engine camera (on its object, else on
// a child; without one it logs "<name> has no Camera component!"); when it starts, a main camera
// existing, it switches its own engine camera off, so that only the main camera draws. While enabled
// it is registered with the state handler, whose frame pass calls _Update.
//
// CursorInfluenceCamera leans the view toward the cursor in gameplay (CreateRotationOffset).
// GameCamera stays where it is placed; GameCamera2D is a 2D camera that keeps its target in view on
// the axes that are not frozen, and gives a perspective offset for a 2D perspective scene.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/fields.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace fw {

class _Camera : public engine::Component, public Authored {
  public:
    bool targetIsPlayer = false;
    SceneRef<engine::Object> target;
    bool isDragControlled = false;
    float focalDistance = 10.0f;
    engine::Vector2 inputMovement;

    void VisitFields(FieldVisitor& v) override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The engine camera whose lens the main camera copies (null when there is none).
    engine::Camera* Camera() const;
    // The transform of that camera's object, else this object's.
    engine::Transform& CameraTransform() const;
    // The object followed: the player's with targetIsPlayer, else `target`.
    engine::Object* Target() const;

    virtual engine::Vector2 CreateRotationOffset() { return {}; }
    virtual void SwitchTarget(engine::Object* newTarget);
    virtual bool Is2D() const { return false; }
    virtual void _Update() {}
    // Jumps to where the camera is heading, skipping any smoothing.
    virtual void MoveCameraInstant() {}
    virtual engine::Vector2 GetPerspectiveOffset() const { return {}; }
    // Whether this is the main camera's attached camera.
    bool IsActive() const;

  private:
    engine::Camera* FindCamera() const;
    mutable engine::Handle<engine::Component> camera_;
};

class CursorInfluenceCamera : public _Camera {
  public:
    bool followCursor = false;
    engine::Vector2 cursorInfluence{0.3f, 0.1f};
    bool constrainCursorInfluenceX = false;
    engine::Vector2 limitCursorInfluenceX{-0.3f, 0.3f};
    bool constrainCursorInfluenceY = false;
    engine::Vector2 limitCursorInfluenceY{-0.3f, 0.3f};
    float followCursorSpeed = 3.0f;
    bool cursorInfluenceDuringCutscenes = false;
    engine::Vector2 actualCursorOffset;

    void VisitFields(FieldVisitor& v) override;
    engine::Vector2 CreateRotationOffset() override;
};

class GameCamera : public CursorInfluenceCamera {};

class GameCamera2D : public CursorInfluenceCamera {
  public:
    bool lockHorizontal = true;
    bool lockVertical = true;
    // Where the camera sits relative to its target, and the perspective offset of a 2D perspective
    // scene (the vanishing point's shift).
    engine::Vector2 afterOffset;
    engine::Vector2 perspectiveOffset;

    void VisitFields(FieldVisitor& v) override;
    bool Is2D() const override { return true; }
    engine::Vector2 GetPerspectiveOffset() const override { return perspectiveOffset; }
    void _Update() override { MoveCameraInstant(); }
    void MoveCameraInstant() override;
};

}  // namespace fw
