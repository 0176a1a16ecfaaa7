/*
 * Answers where characters may walk on flat areas with holes, and finds paths across them. The
 * ring helpers feed IsWalkable, on which the closest-point and segment tests rest, and
 * FindWalkablePath uses all three. Boundaries, including hole edges, count as walkable; paths
 * depend on this because they bend at corners and may run along edges. Rings with fewer than three
 * points are ignored, and an empty list of areas means walking is unrestricted.
 */
#include "fw/characters/walkable_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace fw {

using engine::Vector2;

namespace {

constexpr float kEpsilon = 1e-4f;

// Positive when b lies left of the line from o to a: (0,0), (1,0), (0,1) gives 1. The size is b's
// distance from that line times the length of oa.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = Vector2::Dot(ab, ab);
    // Two equal corners make a zero-length edge; returning here avoids dividing by zero.
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
    return Vector2::Distance(p, ClosestOnSegment(p, a, b)) < kEpsilon;
}

bool IsRing(const std::vector<Vector2>& ring) {
    return ring.size() >= 3;
}

bool OnRing(Vector2 p, const std::vector<Vector2>& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (OnSegment(p, ring[i], ring[(i + 1) % ring.size()])) return true;
    }
    return false;
}

// Even-odd ray test; the boundary itself is decided by OnRing.
bool InsideRing(Vector2 p, const std::vector<Vector2>& ring) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vector2 a = ring[i];
        const Vector2 b = ring[j];
        // Comparing with > on both ends counts a corner lying exactly at the ray's height once,
        // not twice. It also skips level edges, so the division below never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// The segments cross at one point inside both of them (touching at an end or running along each
// other does not count).
bool CrossProperly(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Cross(c, d, a);
    const float d2 = Cross(c, d, b);
    const float d3 = Cross(a, b, c);
    const float d4 = Cross(a, b, d);
    const float scaleAB = Vector2::Distance(a, b);
    const float scaleCD = Vector2::Distance(c, d);
    // Cross grows with segment length, so scaling the tolerance by that length turns it into a
    // plain distance: an end within kEpsilon of the other line is treated as touching, not
    // crossing.
    const float e1 = kEpsilon * scaleCD;
    const float e2 = kEpsilon * scaleAB;
    return ((d1 > e1 && d2 < -e1) || (d1 < -e1 && d2 > e1)) &&
           ((d3 > e2 && d4 < -e2) || (d3 < -e2 && d4 > e2));
}

template <class F>
void ForEachRing(const WalkableArea& area, F&& f) {
    if (IsRing(area.outer)) f(area.outer);
    for (const auto& hole : area.holes) {
        if (IsRing(hole)) f(hole);
    }
}

bool IsEmpty(const WalkableArea& area) {
    return !IsRing(area.outer);
}

}  // namespace

bool WalkableArea::IsWalkable(Vector2 point) const {
    if (IsEmpty(*this)) return false;
    if (!OnRing(point, outer) && !InsideRing(point, outer)) return false;
    for (const auto& hole : holes) {
        // Only the strict interior of a hole is blocked; its edge stays walkable.
        if (IsRing(hole) && InsideRing(point, hole) && !OnRing(point, hole)) return false;
    }
    return true;
}

std::optional<Vector2> WalkableArea::ClosestWalkablePoint(Vector2 point) const {
    if (IsEmpty(*this)) return std::nullopt;
    if (IsWalkable(point)) return point;
    std::optional<Vector2> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    ForEachRing(*this, [&](const std::vector<Vector2>& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // Hole edges are candidates as well as the outer edge, so a point inside a hole moves
            // to the nearest usable rim.
            const Vector2 q = ClosestOnSegment(point, ring[i], ring[(i + 1) % ring.size()]);
            const float distance = Vector2::Distance(point, q);
            // A boundary point may still be off the area (a hole reaching past the outer edge).
            if (distance < bestDistance && IsWalkable(q)) {
                bestDistance = distance;
                best = q;
            }
        }
    });
    return best;
}

bool WalkableArea::IsSegmentWalkable(Vector2 a, Vector2 b) const {
    if (!IsWalkable(a) || !IsWalkable(b)) return false;
    // Fractions along the segment at which it meets a corner, with both ends included. They catch
    // what the crossing test misses: from (0,0) to (4,4) through a square hole from (1,1) to
    // (3,3), no edge is properly crossed, but the touches 0.25 and 0.75 leave a piece whose
    // middle, (2,2), is in the hole.
    std::vector<float> touches{0.0f, 1.0f};
    const Vector2 ab = b - a;
    const float len2 = Vector2::Dot(ab, ab);
    bool crosses = false;
    ForEachRing(*this, [&](const std::vector<Vector2>& ring) {
        for (std::size_t i = 0; i < ring.size() && !crosses; ++i) {
            const Vector2 c = ring[i];
            const Vector2 d = ring[(i + 1) % ring.size()];
            if (CrossProperly(a, b, c, d)) crosses = true;
            if (len2 > 0.0f && OnSegment(c, a, b)) touches.push_back(Vector2::Dot(c - a, ab) / len2);
        }
    });
    if (crosses) return false;
    // Between two consecutive places where the segment touches a corner it is either wholly on the
    // area or wholly off it, so one point of each piece decides.
    std::sort(touches.begin(), touches.end());
    for (std::size_t i = 0; i + 1 < touches.size(); ++i) {
        // Corners that coincide give pieces of almost no length, which need no test.
        if (touches[i + 1] - touches[i] <= 1e-6f) continue;
        const Vector2 middle = a + ab * ((touches[i] + touches[i + 1]) * 0.5f);
        if (!IsWalkable(middle)) return false;
    }
    return true;
}

bool IsOnWalkableGround(const std::vector<WalkableArea>& areas, Vector2 point) {
    if (areas.empty()) return true;
    return std::any_of(areas.begin(), areas.end(),
                       [&](const WalkableArea& a) { return a.IsWalkable(point); });
}

std::optional<std::vector<Vector2>> FindWalkablePath(const std::vector<WalkableArea>& areas, Vector2 from,
                                                     Vector2 to) {
    if (areas.empty()) return std::vector<Vector2>{from, to};

    // The start's area: the one it stands on, else the one nearest to it.
    const WalkableArea* area = nullptr;
    Vector2 start = from;
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& candidate : areas) {
        // The first area containing the start wins, even if a later one also does.
        if (candidate.IsWalkable(from)) {
            area = &candidate;
            start = from;
            break;
        }
        if (auto q = candidate.ClosestWalkablePoint(from)) {
            const float distance = Vector2::Distance(from, *q);
            if (distance < nearest) {
                nearest = distance;
                area = &candidate;
                start = *q;
            }
        }
    }
    // Reached when no area offers a walkable point, for example when every outer ring is too
    // short.
    if (!area) return std::nullopt;

    Vector2 goal = to;
    if (!area->IsWalkable(to)) {
        for (const auto& other : areas) {
            // Areas are not linked to each other, so a goal standing on a different one has no
            // path. A goal off every area is instead pulled to the nearest point of the start's
            // area.
            if (&other != area && other.IsWalkable(to)) return std::nullopt;
        }
        goal = *area->ClosestWalkablePoint(to);
    }
    if (area->IsSegmentWalkable(start, goal)) return std::vector<Vector2>{start, goal};

    // Shortest path over the visibility graph (A* with the straight-line distance as the estimate).
    std::vector<Vector2> nodes{start, goal};
    // Node 0 is the start, node 1 the goal, and the rest are ring corners. Corners are enough
    // because a shortest path around straight-edged obstacles bends only there.
    ForEachRing(*area, [&](const std::vector<Vector2>& ring) {
        nodes.insert(nodes.end(), ring.begin(), ring.end());
    });
    const std::size_t n = nodes.size();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> previous(n, -1);
    std::vector<bool> done(n, false);
    using Entry = std::pair<float, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[0] = 0.0f;
    open.push({Vector2::Distance(start, goal), 0});
    while (!open.empty()) {
        const std::size_t current = open.top().second;
        open.pop();
        // A node is pushed again whenever its cost drops, so older, dearer entries remain in the
        // queue and are skipped here. The straight-line estimate never exceeds the real remaining
        // length, so a node's cost is final once it is done.
        if (done[current]) continue;
        done[current] = true;
        if (current == 1) break;
        for (std::size_t next = 1; next < n; ++next) {
            if (done[next]) continue;
            const float step = Vector2::Distance(nodes[current], nodes[next]);
            // The cheap cost comparison comes first to spare the segment test, which goes through
            // every ring edge.
            if (cost[current] + step >= cost[next]) continue;
            if (!area->IsSegmentWalkable(nodes[current], nodes[next])) continue;
            cost[next] = cost[current] + step;
            previous[next] = static_cast<int>(current);
            open.push({cost[next] + Vector2::Distance(nodes[next], goal), next});
        }
    }
    // The goal still has no predecessor, so the search never reached it.
    if (previous[1] < 0) return std::nullopt;
    std::vector<Vector2> path;
    // Follows predecessors from the goal back to the start, whose -1 ends the loop; the search
    // never gives node 0 a predecessor. The result is reversed to run from start to goal.
    for (int i = 1; i >= 0; i = previous[static_cast<std::size_t>(i)])
        path.push_back(nodes[static_cast<std::size_t>(i)]);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace fw
