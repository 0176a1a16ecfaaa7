// World-space shapes and the geometry the physics unit runs on them; internal to physics_*.cpp.
//
// A collider turns into one WorldShape (detail::ShapeOf) each time it is needed, so a shape never
// goes stale when a transform changes. 3D shapes: sphere, oriented box, capsule. 2D shapes: circle
// and polygon (paths under the even-odd rule) in the XY plane. All tests count touching as
// overlapping. Ray functions take a unit direction; a ray that starts inside the (inflated) shape
// reports `inside` instead of a surface hit, and the caller applies its 2D or 3D rule.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/physics.h"

namespace engine::detail {

struct Sphere {
    Vector3 center;
    float radius = 0;
};
struct Box {
    Vector3 center;
    Quaternion rotation;
    Vector3 half;  // half extents along the box's own axes
};
struct Capsule {
    Vector3 a, b;  // the core segment
    float radius = 0;
};
struct Circle {
    Vector2 center;
    float radius = 0;
};
struct Polygon {
    std::vector<std::vector<Vector2>> paths;  // each closed; fewer than three points: ignored
};

struct WorldShape {
    std::variant<Sphere, Box, Capsule, Circle, Polygon> shape;
    bool is2D() const { return shape.index() >= 3; }
};

// A surface hit at `distance` along the ray; `point` is on the shape, `normal` faces the caster.
struct CastHit {
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

struct CastResult {
    bool inside = false;  // started inside / overlapping: no surface hit is given
    std::optional<CastHit> hit;
};

// Every coordinate, radius and extent is finite; a shape that is not is never hit or touched.
bool IsFinite(const WorldShape& s);

// ---- 3D ----
Bounds ShapeBounds(const WorldShape& s);
bool Contains(const WorldShape& s, const Vector3& p);
Vector3 ClosestPoint(const WorldShape& s, const Vector3& p);
// Ray (radius 0) or swept sphere against a 3D shape.
CastResult Cast3D(const WorldShape& s, const Vector3& origin, const Vector3& dir, float radius,
                  float maxDistance);
bool Overlap3D(const WorldShape& a, const WorldShape& b);

// ---- 2D ----
bool Contains2D(const WorldShape& s, Vector2 p);
Vector2 ClosestPoint2D(const WorldShape& s, Vector2 p);
// Ray (radius 0) or swept circle against a 2D shape; point and normal have z = 0.
CastResult Cast2D(const WorldShape& s, Vector2 origin, Vector2 dir, float radius, float maxDistance);
bool Overlap2D(const WorldShape& a, const WorldShape& b);

// Shared by queries and tests of the helpers themselves.
Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
float SegmentSegmentDistanceSq(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2);

}  // namespace engine::detail
