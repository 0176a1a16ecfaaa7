// Marker: a placement in the scene that characters walk to or start from; PlayerStart is one.
//
// Scenes here are 2D: the marker's facing is its rotation about the view axis, ForwardAngle =
// -(Euler z) in degrees, and ForwardDirection is the screen's up direction turned clockwise by that
// angle, in the XY plane. A marker's own sprite, if any, is hidden when the marker is created.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/fields.h"

namespace fw {

class Marker : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}
    void Awake() override;

    engine::Vector3 Position() const;
    engine::Transform& Transform() const { return transform(); }
    float ForwardAngle() const;
    engine::Vector3 ForwardDirection() const;
    engine::Quaternion Rotation() const;
};

}  // namespace fw
