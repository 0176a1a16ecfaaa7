// AlignToCamera: keeps an object facing a game camera, optionally at a fixed distance from it and at
// a scale that keeps its size on screen.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "fw/camera/camera_base.h"
#include "fw/content/fields.h"

namespace fw {

enum class AlignType { YAxisOnly = 0, CopyFullRotation = 1 };
FW_ENUM(AlignType, YAxisOnly, CopyFullRotation)

class AlignToCamera : public engine::Component, public Authored {
  public:
    SceneRef<_Camera> cameraToAlignTo;
    bool lockDistance = true;
    float distanceToCamera = 0.0f;
    bool lockScale = false;
    // Local scale over distance, measured once (zero: not yet measured).
    engine::Vector2 scaleFactor;
    AlignType alignType = AlignType::YAxisOnly;

    void VisitFields(FieldVisitor& v) override;
    void Start() override { Align(); }

    // Turns the object as alignType says; with lockDistance places it distanceToCamera from the
    // camera along the line through it (a distance of 0 is taken from where it is, a negative one
    // reset to 0); with lockScale scales it with that distance.
    void Align();
    // The scale factor for the current distance.
    void CalculateScale();
};

}  // namespace fw
