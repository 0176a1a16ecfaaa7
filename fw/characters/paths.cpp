/*
 * Treats the object's position and its nodes as one line and converts between points near it and
 * distances along it. NearestDistanceAlong gives a distance for a point, PointAt turns a distance
 * back into a point, and WalkBetween uses PointAt for both ends of a walk. Points yields at least
 * the object's position, which is why the others can use the first and last point unchecked.
 */
#include "fw/characters/paths.h"

#include <algorithm>

#include "engine/transform.h"

namespace fw {

void Paths::VisitFields(FieldVisitor& v) {
    v.Field("nodes", nodes);
}

std::vector<engine::Vector2> Paths::Points() const {
    std::vector<engine::Vector2> points;
    points.reserve(nodes.size() + 1);
    const engine::Vector3 start = transform().position();
    points.push_back({start.x, start.y});
    for (const engine::Vector3& n : nodes) points.push_back({n.x, n.y});
    return points;
}

float Paths::NearestDistanceAlong(engine::Vector2 point) const {
    const std::vector<engine::Vector2> points = Points();
    float best = 0.0f;
    float bestSqr = (point - points.front()).SqrMagnitude();
    float along = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vector2 a = points[i - 1];
        const engine::Vector2 ab = points[i] - a;
        const float length = ab.Magnitude();
        // Repeated points give a segment of length 0, which is skipped to avoid dividing by zero.
        if (length > 0.0f) {
            // On the line (0,0), (4,0), (4,3), the point (5,2) projects to t = 2/3 of the second
            // segment, so the result is 4 + 2 = 6.
            const float t = std::clamp(engine::Vector2::Dot(point - a, ab) / (length * length), 0.0f, 1.0f);
            const float sqr = (point - (a + ab * t)).SqrMagnitude();
            if (sqr < bestSqr) {
                bestSqr = sqr;
                best = along + t * length;
            }
        }
        along += length;
    }
    return best;
}

engine::Vector2 Paths::PointAt(float distance) const {
    const std::vector<engine::Vector2> points = Points();
    float along = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vector2 ab = points[i] - points[i - 1];
        const float length = ab.Magnitude();
        // A negative distance is raised to the start of the line, and one past the end falls
        // through to the last point.
        if (length > 0.0f && distance <= along + length)
            return points[i - 1] + ab * (std::max(distance - along, 0.0f) / length);
        along += length;
    }
    return points.back();
}

std::vector<engine::Vector2> Paths::WalkBetween(float from, float to) const {
    const std::vector<engine::Vector2> points = Points();
    std::vector<engine::Vector2> walk{PointAt(from)};
    // The corner at index i lies this far along the line.
    std::vector<float> cornerAt(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        cornerAt[i] = cornerAt[i - 1] + (points[i] - points[i - 1]).Magnitude();
    // Corners exactly at either end are left out, as PointAt already supplies those points. On the
    // line above, walking from 6 to 1 gives (4,2), (4,0), (1,0). Equal distances give the same
    // point twice.
    if (to > from) {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (cornerAt[i] > from && cornerAt[i] < to) walk.push_back(points[i]);
    } else {
        for (std::size_t i = points.size(); i-- > 0;)
            if (cornerAt[i] < from && cornerAt[i] > to) walk.push_back(points[i]);
    }
    walk.push_back(PointAt(to));
    return walk;
}

}  // namespace fw
