// ClickMarker: the marker shown where the player clicks to walk. It removes itself after lifeTime
// seconds and, over that time, scales from its starting scale to endScale, slowly at first (ease in),
// updated on every physics step. With the defaults it shrinks to nothing over half a second.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "fw/content/fields.h"

namespace fw {

class ClickMarker : public engine::Component, public Authored {
  public:
    float lifeTime = 0.5f;   // seconds
    float startTime = 0.0f;  // game clock when the marker appeared
    engine::Vector3 startScale;
    engine::Vector3 endScale;  // zero: shrink to nothing

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

  private:
    engine::Routine Animate();
};

}  // namespace fw
