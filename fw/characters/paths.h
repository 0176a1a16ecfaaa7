// Paths: a line of points in the scene that a player can be locked to.
//
// The path runs from its object's position through `nodes` (world positions) in order; z is
// ignored, as characters walk in the XY plane. A player locked to a path (the "Lock to Path" step)
// stands on it and walks only along it: a click walks the player along the line to the point of the
// path nearest the click.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/fields.h"

namespace fw {

class Paths : public engine::Component, public Authored {
  public:
    std::vector<engine::Vector3> nodes;

    void VisitFields(FieldVisitor& v) override;

    // The object's position, then the nodes.
    std::vector<engine::Vector2> Points() const;
    // How far along the line (world units from its start) the point nearest `point` lies.
    float NearestDistanceAlong(engine::Vector2 point) const;
    // The point that far along the line (clamped to its ends).
    engine::Vector2 PointAt(float distance) const;
    // The walk along the line from one distance to another: the point at `from`, the corners passed
    // on the way (in walking order) and the point at `to`.
    std::vector<engine::Vector2> WalkBetween(float from, float to) const;
};

}  // namespace fw
