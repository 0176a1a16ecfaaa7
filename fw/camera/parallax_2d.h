// Parallax2D: a 2D layer that scrolls with the camera, the cursor or another object, in proportion to
// its depth, so that near and far layers move at different speeds.
//
// Each late-frame pass (while registered with the state handler) UpdateOffset reads the offset of
// what the layer reacts to, clamps it to the limits, and places the layer at its start position plus
// offset × depth + its own offset on each scrolling axis. A layer reacting to the camera with limits
// and a background constraint instead keeps the view inside that sprite's bounds (an orthographic
// main camera is needed for it).
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/fields.h"

namespace engine {
class SpriteRenderer;
}

namespace fw {

enum class ParallaxReactsTo { Camera = 0, Cursor = 1, Transform = 2 };
FW_ENUM(ParallaxReactsTo, Camera, Cursor, Transform)
enum class HorizontalParallaxConstraint { Left = 0, Right = 1 };
FW_ENUM(HorizontalParallaxConstraint, Left, Right)
enum class VerticalParallaxConstraint { Top = 0, Bottom = 1 };
FW_ENUM(VerticalParallaxConstraint, Top, Bottom)

class Parallax2D : public engine::Component, public Authored {
  public:
    float depth = 0.0f;
    bool xScroll = false;
    bool yScroll = false;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    bool limitX = false;
    float minX = 0.0f;
    float maxX = 0.0f;
    bool limitY = false;
    float minY = 0.0f;
    float maxY = 0.0f;
    ParallaxReactsTo reactsTo = ParallaxReactsTo::Camera;
    SceneRef<engine::Object> transformToReactTo;
    HorizontalParallaxConstraint horizontalConstraint = HorizontalParallaxConstraint::Left;
    VerticalParallaxConstraint verticalConstraint = VerticalParallaxConstraint::Top;
    SceneRef<engine::SpriteRenderer> backgroundConstraint;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override { Initialise(); }
    void OnEnable() override;
    void Start() override { OnEnable(); }
    void OnDisable() override;

    // Records the start position the layer scrolls from.
    virtual void Initialise();
    void UpdateOffset();

    float xStart = 0.0f;
    float yStart = 0.0f;
    float xDesired = 0.0f;
    float yDesired = 0.0f;

  private:
    engine::Vector2 ReactionOffset() const;
    // The desired coordinate of one axis under the background constraint.
    float ConstrainedDesired(bool horizontal, bool toMin) const;
};

}  // namespace fw
