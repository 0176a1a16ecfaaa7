// Walkable areas in 2D: a polygon with holes, and the shortest path across a set of them.
//
// An area is an outer boundary with any number of holes (obstacles). A point is walkable when it lies
// inside the outer boundary or on it, and not strictly inside a hole (a hole's edge is walkable, so
// that paths can run along obstacles). Boundaries are closed rings of at least three points in either
// winding; fewer points make an empty ring that contains nothing.
//
// FindWalkablePath finds the shortest path through the visibility graph: the start, the target and
// every boundary corner are its nodes, and two nodes are joined when the straight segment between
// them stays on walkable ground. The start is moved to the nearest walkable point of the nearest area
// when it is off every area; a target off every area is moved to the nearest walkable point of the
// start's area (inside a hole, that is the nearest point of the hole's edge). A target that lies on
// another area than the start's, or that cannot be reached (an obstacle cuts the area in two), has no
// path. With no areas at all the path is the straight line from start to target.
#pragma once

#include <optional>
#include <vector>

#include "engine/math.h"

namespace fw {

struct WalkableArea {
    std::vector<engine::Vector2> outer;
    std::vector<std::vector<engine::Vector2>> holes;

    bool IsWalkable(engine::Vector2 point) const;
    // The point itself when walkable, else the nearest walkable point on a boundary; nullopt when the
    // area is empty.
    std::optional<engine::Vector2> ClosestWalkablePoint(engine::Vector2 point) const;
    // The straight segment from a to b stays on walkable ground.
    bool IsSegmentWalkable(engine::Vector2 a, engine::Vector2 b) const;
};

// The nodes from the (possibly moved) start to the (possibly moved) target, both included; nullopt
// when there is no path.
std::optional<std::vector<engine::Vector2>> FindWalkablePath(const std::vector<WalkableArea>& areas,
                                                             engine::Vector2 from, engine::Vector2 to);

// True when the point is walkable on any of the areas, or when there are none.
bool IsOnWalkableGround(const std::vector<WalkableArea>& areas, engine::Vector2 point);

}  // namespace fw
