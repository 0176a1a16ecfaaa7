/*
 * Answers geometric queries on world-space shapes: containment, closest point, bounds, overlap and
 * swept casts. Colliders turn their transform and local sizes into a shape, and the query
 * functions branch on the alternative it holds. Casting a sphere or circle becomes a ray test
 * against the target grown by the radius, with the contact then moved back to the real surface. A
 * start that already touches the target sets inside and gives no hit. Cast directions must be unit
 * length, because the sphere test leaves out the squared-length factor.
 */
#include "engine/physics_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/finite.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {
namespace detail {
namespace {

// Cutoff below which squared lengths, direction components and determinants count as zero, so that
// nothing divides by them.
constexpr float kTiny = 1e-12f;
// A plain distance, so it is squared where it is compared with BoundaryDistanceSq.
constexpr float kBoundaryTolerance = 1e-5f;

float Get(const Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
// The nested conditional yields a reference to the chosen component, so the assignment writes into
// v. An index other than 0 or 1 means z.
void Set(Vector3& v, int i, float value) {
    (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value;
}
Vector3 UnitAxis(int i) {
    return i == 0 ? Vector3::Right() : (i == 1 ? Vector3::Up() : Vector3::Forward());
}
Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxAbs(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
Vector3 Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
Vector3 Lift(Vector2 v) {
    return {v.x, v.y, 0};
}

// Entry distance of a ray into a sphere whose surface it starts outside of.
std::optional<float> RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r) {
    Vector3 m = o - c;
    // With d of unit length the hit solves t*t + 2*b*t + cc = 0. Example: a start 5 before the
    // centre of a radius 1 sphere gives b = -5, cc = 24, disc = 1 and t = 5 - 1 = 4.
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - r * r;
    // Outside and heading away: both roots would be negative, so the sphere lies behind the ray.
    if (cc > 0 && b > 0) return std::nullopt;
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// An empty value means no hit, so it loses to any distance; the result is empty when both are.
std::optional<float> MinOf(std::optional<float> a, std::optional<float> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Entry distance of a ray into a capsule it starts outside of: the two end spheres and the side.
std::optional<float> RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b,
                                float r) {
    std::optional<float> best = MinOf(RaySphere(o, d, a, r), RaySphere(o, d, b, r));
    Vector3 ab = b - a;
    float len = ab.Magnitude();
    // Without a usable length there is no axis direction to divide out, and the end spheres
    // already describe the whole shape.
    if (len <= 1e-7f) return best;
    Vector3 u = ab / len;
    Vector3 m = o - a;
    // Removing the parts of m and d along the axis leaves the problem seen end-on: a ray against a
    // circle of radius r. dp is not unit length, so A stays in the quadratic here.
    Vector3 mp = m - u * Vector3::Dot(m, u);
    Vector3 dp = d - u * Vector3::Dot(d, u);
    float A = Vector3::Dot(dp, dp);
    if (A <= kTiny) return best;  // parallel to the axis: only the caps can be hit
    float B = Vector3::Dot(mp, dp);
    float C = Vector3::Dot(mp, mp) - r * r;
    float disc = B * B - A * C;
    if (disc < 0) return best;
    float t = (-B - std::sqrt(disc)) / A;
    if (t < 0) return best;
    // The quadratic describes an endless cylinder. The hit counts only when its position along the
    // axis falls between the two ends; beyond them the end spheres decide.
    float y = Vector3::Dot(m + d * t, u);
    if (y >= 0 && y <= len) best = MinOf(best, t);
    return best;
}

float DistanceSqToBox(const Box& box, const Vector3& p) {
    // In the box's own frame the nearest point is found by clamping each coordinate separately. A
    // point inside is unchanged by the clamp, so its distance is exactly 0, which Contains relies
    // on.
    Vector3 local = box.rotation.Inverse() * (p - box.center);
    Vector3 clamped{Clamp(local.x, -box.half.x, box.half.x), Clamp(local.y, -box.half.y, box.half.y),
                    Clamp(local.z, -box.half.z, box.half.z)};
    return (local - clamped).SqrMagnitude();
}

Vector3 ClosestOnBox(const Box& box, const Vector3& p) {
    Vector3 local = box.rotation.Inverse() * (p - box.center);
    Vector3 clamped{Clamp(local.x, -box.half.x, box.half.x), Clamp(local.y, -box.half.y, box.half.y),
                    Clamp(local.z, -box.half.z, box.half.z)};
    return box.center + box.rotation * clamped;
}

// Distance from a segment to a box: the squared distance along the segment is convex, so a golden
// section search finds its minimum.
float SegmentBoxDistanceSq(const Vector3& a, const Vector3& b, const Box& box) {
    auto f = [&](float t) { return DistanceSqToBox(box, a + (b - a) * t); };
    // With this ratio one of the two inner samples lands where the next, smaller interval needs
    // it, so each step evaluates f only once more.
    const float g = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // The interval shrinks by 0.618 a step and passes 1e-7 after about 34 steps; the cap of 60
    // ends the loop even if rounding stops the shrinking.
    for (int i = 0; i < 60 && hi - lo > 1e-7f; ++i) {
        // For a convex function f1 <= f2 means a minimum lies in [lo, x2], so the part above x2
        // can be dropped.
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    // The inner samples only approach the ends, so the ends are evaluated exactly for the case
    // where an endpoint is nearest.
    return std::min({f(0), f(1), f1, f2});
}

bool BoxBox(const Box& A, const Box& B) {
    Vector3 aAxes[3], bAxes[3];
    for (int i = 0; i < 3; ++i) {
        aAxes[i] = A.rotation * UnitAxis(i);
        bAxes[i] = B.rotation * UnitAxis(i);
    }
    Vector3 between = B.center - A.center;
    // Separating axis test: 3 + 3 face normals, then the 9 edge cross products.
    auto separated = [&](const Vector3& axis) {
        // ra and rb are the half-widths of the boxes' shadows on the axis. The boxes are apart
        // along it when their centres are farther apart than both together. Two unit cubes with
        // centres 1 apart give 1 > 0.5 + 0.5 + 1e-6, which is false, so touching counts as
        // overlap.
        float ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) {
            ra += Get(A.half, k) * std::fabs(Vector3::Dot(aAxes[k], axis));
            rb += Get(B.half, k) * std::fabs(Vector3::Dot(bAxes[k], axis));
        }
        return std::fabs(Vector3::Dot(between, axis)) > ra + rb + 1e-6f;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(aAxes[i]) || separated(bAxes[i])) return false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vector3 axis = Vector3::Cross(aAxes[i], bAxes[j]);
            if (axis.SqrMagnitude() < 1e-10f) continue;  // parallel edges: covered by the face axes
            // Normalizing keeps the 1e-6 slack in world units; on a short cross product it would
            // weigh far more than on a face axis.
            if (separated(axis.Normalized())) return false;
        }
    }
    return true;
}

CastResult CastSphere(const Sphere& s, const Vector3& o, const Vector3& d, float radius, float maxDistance) {
    CastResult out;
    // Moving a sphere against a sphere equals moving its centre against one with the summed
    // radius. Radii 1 and 0.5 with a start 5 away meet at t = 3.5.
    float r = s.radius + radius;
    if ((o - s.center).SqrMagnitude() <= r * r) {
        out.inside = true;
        return out;
    }
    auto t = RaySphere(o, d, s.center, r);
    if (!t || *t > maxDistance) return out;
    Vector3 at = o + d * *t;
    Vector3 n = (at - s.center).Normalized();
    // The contact lies on the target's own surface, not at the moving sphere's centre, which is at
    // distance t along the ray.
    out.hit = CastHit{*t, s.center + n * s.radius, n};
    return out;
}

CastResult CastCapsule(const Capsule& c, const Vector3& o, const Vector3& d, float radius,
                       float maxDistance) {
    CastResult out;
    float r = c.radius + radius;
    if ((o - ClosestOnSegment(c.a, c.b, o)).SqrMagnitude() <= r * r) {
        out.inside = true;
        return out;
    }
    auto t = RayCapsule(o, d, c.a, c.b, r);
    if (!t || *t > maxDistance) return out;
    Vector3 at = o + d * *t;
    // Measuring the normal from the nearest point of the core segment serves both the side and the
    // rounded ends without telling them apart.
    Vector3 core = ClosestOnSegment(c.a, c.b, at);
    Vector3 n = (at - core).Normalized();
    out.hit = CastHit{*t, core + n * c.radius, n};
    return out;
}

CastResult CastBox(const Box& box, const Vector3& o, const Vector3& d, float radius, float maxDistance) {
    CastResult out;
    // With radius 0 this holds only for a start in or on the box, where the squared distance is 0.
    if (DistanceSqToBox(box, o) <= radius * radius) {
        out.inside = true;
        return out;
    }
    Quaternion inv = box.rotation.Inverse();
    // Rotation and translation keep lengths, so a distance found in the box's frame is also the
    // world distance and needs no conversion.
    Vector3 lo = inv * (o - box.center);
    Vector3 ld = inv * d;
    const Vector3& h = box.half;
    float bestT = kInfinity;
    Vector3 bestPoint, bestNormal;

    if (radius <= 0) {
        // Slab test, remembering the axis of the last entry.
        float tmin = -kInfinity, tmax = kInfinity;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            float oi = Get(lo, i), di = Get(ld, i), hi = Get(h, i);
            // A ray parallel to this pair of faces either misses for good or is not limited by
            // them. Skipping also avoids a division by zero.
            if (std::fabs(di) < kTiny) {
                if (std::fabs(oi) > hi) return out;
                continue;
            }
            float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
            if (t1 > t2) std::swap(t1, t2);
            // The ray is inside the box only once it has entered all the slabs, so the latest
            // entry gives the distance and the face. With half size 1, a start at x = -5 and
            // direction +x, t1 is 4, t2 is 6 and the x axis wins.
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return out;
        }
        // No axis means the direction was zero in each component; a negative entry means the box
        // is not ahead of the start.
        if (axis < 0 || tmin < 0) return out;
        bestT = tmin;
        bestPoint = lo + ld * tmin;
        // The normal points against the ray's travel along the entry axis.
        bestNormal = UnitAxis(axis) * (Get(ld, axis) > 0 ? -1.0f : 1.0f);
    } else {
        // The box grown by a sphere: six face slabs pushed out by the radius, and twelve edge
        // capsules (whose end spheres round the corners).
        for (int i = 0; i < 3; ++i) {
            for (float s : {-1.0f, 1.0f}) {
                float di = Get(ld, i);
                if (di * s >= 0) continue;  // moving away from or along this face
                // Distance at which the centre reaches the pushed-out face. For half size 1,
                // radius 0.5, a start at x = -5 and direction +x, the s = -1 face gives (-1.5 + 5)
                // / 1 = 3.5.
                float t = (s * (Get(h, i) + radius) - Get(lo, i)) / di;
                if (t < 0 || t >= bestT) continue;
                Vector3 p = lo + ld * t;
                int j = (i + 1) % 3, k = (i + 2) % 3;
                // A pushed-out face is valid only directly above the real one. Past its border the
                // surface is rounded, and the edge capsules below handle it.
                if (std::fabs(Get(p, j)) > Get(h, j) || std::fabs(Get(p, k)) > Get(h, k)) continue;
                bestT = t;
                bestPoint = p;
                // Pulls the contact back from the pushed-out plane to the real face.
                Set(bestPoint, i, s * Get(h, i));
                bestNormal = UnitAxis(i) * s;
            }
        }
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3, k = (i + 2) % 3;
            for (float sj : {-1.0f, 1.0f}) {
                // Three axis directions times four sign pairs give the twelve edges; a and b are
                // the two corners of one edge.
                for (float sk : {-1.0f, 1.0f}) {
                    Vector3 a, b;
                    Set(a, i, -Get(h, i));
                    Set(b, i, Get(h, i));
                    Set(a, j, sj * Get(h, j));
                    Set(b, j, sj * Get(h, j));
                    Set(a, k, sk * Get(h, k));
                    Set(b, k, sk * Get(h, k));
                    auto t = RayCapsule(lo, ld, a, b, radius);
                    // Skipping equal distances lets a face hit found earlier keep its flat normal.
                    if (!t || *t >= bestT) continue;
                    Vector3 p = lo + ld * *t;
                    Vector3 core = ClosestOnSegment(a, b, p);
                    bestT = *t;
                    bestPoint = core;
                    bestNormal = (p - core).Normalized();
                }
            }
        }
        if (bestT == kInfinity) return out;
    }
    if (bestT > maxDistance) return out;
    // The point is rotated and moved back to world space, while the normal, being a direction, is
    // only rotated.
    out.hit = CastHit{bestT, box.center + box.rotation * bestPoint, box.rotation * bestNormal};
    return out;
}

// ---- 2D helpers ----

template <class Fn>
void ForEachEdge(const Polygon& poly, Fn&& fn) {
    for (const auto& path : poly.paths) {
        if (path.size() < 3) continue;
        // Paths close themselves: j starts at the last point, so three points give the edges 2-0,
        // 0-1 and 1-2. Shorter paths enclose no area and are skipped.
        for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) fn(path[j], path[i]);
    }
}

Vector2 ClosestOnSegment2D(Vector2 a, Vector2 b, Vector2 p) {
    return ClosestOnSegment(Lift(a), Lift(b), Lift(p)).xy();
}

float BoundaryDistanceSq(const Polygon& poly, Vector2 p) {
    // Stays infinite when the polygon has no usable path, so comparisons with a finite radius
    // fail.
    float best = kInfinity;
    ForEachEdge(poly, [&](Vector2 a, Vector2 b) {
        best = std::min(best, (ClosestOnSegment2D(a, b, p) - p).SqrMagnitude());
    });
    return best;
}

bool PolygonContains(const Polygon& poly, Vector2 p) {
    bool inside = false;
    ForEachEdge(poly, [&](Vector2 a, Vector2 b) {
        // Counts the edges crossed by a ray going right from p; an odd count means inside, so a
        // path nested in another cuts a hole. The two > tests must differ, which counts a shared
        // vertex once and keeps the divisor nonzero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    });
    // Points on the boundary count as inside, whatever the crossing test decided.
    return inside || BoundaryDistanceSq(poly, p) <= kBoundaryTolerance * kBoundaryTolerance;
}

int Orientation(Vector2 a, Vector2 b, Vector2 c) {
    // The sign tells on which side of the line a-b the point c lies; values within 1e-9 count as
    // on the line.
    float v = Cross2(b - a, c - a);
    return v > 1e-9f ? 1 : (v < -1e-9f ? -1 : 0);
}

bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
    // This is only a bounding-box check, so it proves something only for a point already known to
    // lie on the line.
    return p.x >= std::min(a.x, b.x) - 1e-7f && p.x <= std::max(a.x, b.x) + 1e-7f &&
           p.y >= std::min(a.y, b.y) - 1e-7f && p.y <= std::max(a.y, b.y) + 1e-7f;
}

bool SegmentsIntersect(Vector2 p1, Vector2 q1, Vector2 p2, Vector2 q2) {
    int o1 = Orientation(p1, q1, p2), o2 = Orientation(p1, q1, q2);
    int o3 = Orientation(p2, q2, p1), o4 = Orientation(p2, q2, q1);
    // The ends of each segment lie on different sides of the other. Fully collinear segments have
    // four zeros and fail here, so the next test looks for overlap along the line.
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && OnSegment(p1, q1, p2)) || (o2 == 0 && OnSegment(p1, q1, q2)) ||
           (o3 == 0 && OnSegment(p2, q2, p1)) || (o4 == 0 && OnSegment(p2, q2, q1));
}

bool PolygonPolygon(const Polygon& a, const Polygon& b) {
    // Vertex tests catch one polygon lying wholly within the other, where no edges cross. The edge
    // tests after them catch shapes such as a plus sign, where neither holds a vertex of the
    // other.
    for (const auto& path : a.paths)
        if (path.size() >= 3)
            for (Vector2 p : path)
                if (PolygonContains(b, p)) return true;
    for (const auto& path : b.paths)
        if (path.size() >= 3)
            for (Vector2 p : path)
                if (PolygonContains(a, p)) return true;
    bool crossing = false;
    ForEachEdge(a, [&](Vector2 a0, Vector2 a1) {
        // The edge walk cannot be stopped from inside the callback, so the flag makes the
        // remaining calls return at once.
        if (crossing) return;
        ForEachEdge(b, [&](Vector2 b0, Vector2 b1) {
            if (!crossing && SegmentsIntersect(a0, a1, b0, b1)) crossing = true;
        });
    });
    return crossing;
}

bool CirclePolygon(const Circle& c, const Polygon& p) {
    // The containment test is needed for a circle deep inside, whose centre may be farther than
    // its radius from any edge.
    return PolygonContains(p, c.center) || BoundaryDistanceSq(p, c.center) <= c.radius * c.radius;
}

CastResult CastPolygon(const Polygon& poly, Vector2 o, Vector2 d, float radius, float maxDistance) {
    CastResult out;
    if (PolygonContains(poly, o) || (radius > 0 && BoundaryDistanceSq(poly, o) <= radius * radius)) {
        out.inside = true;
        return out;
    }
    float bestT = kInfinity;
    Vector2 bestPoint, bestNormal;
    ForEachEdge(poly, [&](Vector2 a, Vector2 b) {
        if (radius <= 0) {
            Vector2 e = b - a;
            float denom = Cross2(d, e);
            if (std::fabs(denom) < kTiny) return;  // parallel
            // Solves o + d*t = a + e*s. For the edge (2,-1) to (2,1), a start at the origin and d
            // = (1,0), denom is 2, t = 4 / 2 = 2 and s = 1 / 2, the middle of the edge.
            float t = Cross2(a - o, e) / denom;
            float s = Cross2(a - o, d) / denom;
            if (t < 0 || s < 0 || s > 1 || t >= bestT) return;
            Vector2 n = Vector2{-e.y, e.x}.Normalized();
            // Turning the normal against the ray makes the result independent of the path's
            // winding.
            if (Vector2::Dot(n, d) > 0) n = -n;
            bestT = t;
            bestPoint = o + d * t;
            bestNormal = n;
        } else {
            // A swept circle meets an edge where the ray meets the edge's capsule.
            auto t = RayCapsule(Lift(o), Lift(d), Lift(a), Lift(b), radius);
            if (!t || *t >= bestT) return;
            Vector2 centre = o + d * *t;
            Vector2 contact = ClosestOnSegment2D(a, b, centre);
            bestT = *t;
            bestPoint = contact;
            bestNormal = (centre - contact).Normalized();
        }
    });
    if (bestT == kInfinity || bestT > maxDistance) return out;
    out.hit = CastHit{bestT, Lift(bestPoint), Lift(bestNormal)};
    return out;
}

}  // namespace

// ---- shared helpers ----

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // Avoids dividing by zero when both ends coincide, as happens for a capsule no taller than it
    // is wide.
    if (len2 <= kTiny) return a;
    // Clamping keeps the point on the segment: from (0,0,0) to (4,0,0), p = (6,1,0) gives 24 / 16
    // = 1.5, which becomes 1 and selects b.
    return a + ab * Clamp01(Vector3::Dot(p - a, ab) / len2);
}

float SegmentSegmentDistanceSq(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.SqrMagnitude();
    if (a <= kTiny) {
        t = Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2);
            float denom = a * e - b * b;
            // The nearest point of the first segment to the second one's endless line. For
            // parallel lines denom vanishes and s = 0 serves as well as any other start, since t
            // is then fitted to it.
            s = denom > kTiny ? Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // Once t is moved to an end of the second segment, the old s is no longer nearest, so
            // it is computed again for that end.
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).SqrMagnitude();
}

bool IsFinite(const WorldShape& ws) {
    struct Visitor {
        bool operator()(const Sphere& s) const {
            // The engine:: prefix matters: inside detail the function's own name hides the outer
            // ones, so a plain call with a float would not reach them.
            return engine::IsFinite(s.center) && engine::IsFinite(s.radius);
        }
        bool operator()(const Box& b) const {
            return engine::IsFinite(b.center) && engine::IsFinite(b.rotation) && engine::IsFinite(b.half);
        }
        bool operator()(const Capsule& c) const {
            return engine::IsFinite(c.a) && engine::IsFinite(c.b) && engine::IsFinite(c.radius);
        }
        bool operator()(const Circle& c) const {
            return engine::IsFinite(c.center) && engine::IsFinite(c.radius);
        }
        bool operator()(const Polygon& p) const {
            for (const auto& path : p.paths)
                for (Vector2 v : path)
                    if (!engine::IsFinite(v)) return false;
            return true;
        }
    };
    return std::visit(Visitor{}, ws.shape);
}

// ---- 3D ----

Bounds ShapeBounds(const WorldShape& ws) {
    struct Visitor {
        Bounds operator()(const Sphere& s) const { return {s.center, Vector3::One() * (2 * s.radius)}; }
        Bounds operator()(const Box& b) const {
            Vector3 e;
            // Each box axis adds its reach along x, y and z. With half size 1 and a turn of 45
            // degrees about z, x gets 0.707 + 0.707 = 1.414. The result is a half-size, hence the
            // doubling when the bounds are built.
            for (int j = 0; j < 3; ++j) e += Abs(b.rotation * UnitAxis(j)) * Get(b.half, j);
            return {b.center, e * 2.0f};
        }
        Bounds operator()(const Capsule& c) const {
            Vector3 r = Vector3::One() * c.radius;
            return Bounds::FromMinMax(Min(c.a, c.b) - r, Max(c.a, c.b) + r);
        }
        Bounds operator()(const Circle& c) const {
            return {Lift(c.center), Vector3{2 * c.radius, 2 * c.radius, 0}};
        }
        Bounds operator()(const Polygon& p) const {
            bool any = false;
            Vector3 lo, hi;
            // Points of paths too short to form edges still widen the bounds. With no points, lo
            // and hi keep the same default value.
            for (const auto& path : p.paths)
                for (Vector2 v : path) {
                    lo = any ? Min(lo, Lift(v)) : Lift(v);
                    hi = any ? Max(hi, Lift(v)) : Lift(v);
                    any = true;
                }
            return Bounds::FromMinMax(lo, hi);
        }
    };
    return std::visit(Visitor{}, ws.shape);
}

bool Contains(const WorldShape& ws, const Vector3& p) {
    if (ws.is2D()) return Contains2D(ws, p.xy());
    if (auto* s = std::get_if<Sphere>(&ws.shape))
        return (p - s->center).SqrMagnitude() <= s->radius * s->radius;
    if (auto* b = std::get_if<Box>(&ws.shape)) return DistanceSqToBox(*b, p) <= 0;
    // The sphere, box and 2D cases are gone by now. std::get throws if another alternative is
    // held, so a new 3D shape needs its own branch above.
    const auto& c = std::get<Capsule>(ws.shape);
    return (p - ClosestOnSegment(c.a, c.b, p)).SqrMagnitude() <= c.radius * c.radius;
}

Vector3 ClosestPoint(const WorldShape& ws, const Vector3& p) {
    if (ws.is2D()) {
        Vector2 q = ClosestPoint2D(ws, p.xy());
        // A 2D shape does not limit depth, so the query's own z is kept.
        return {q.x, q.y, p.z};
    }
    // Besides being the answer for inside points, this return keeps the centre and the core
    // segment out of the code below, where p minus the core would be a zero vector to normalize.
    if (Contains(ws, p)) return p;
    if (auto* s = std::get_if<Sphere>(&ws.shape)) return s->center + (p - s->center).Normalized() * s->radius;
    if (auto* b = std::get_if<Box>(&ws.shape)) return ClosestOnBox(*b, p);
    const auto& c = std::get<Capsule>(ws.shape);
    Vector3 core = ClosestOnSegment(c.a, c.b, p);
    return core + (p - core).Normalized() * c.radius;
}

CastResult Cast3D(const WorldShape& ws, const Vector3& origin, const Vector3& dir, float radius,
                  float maxDistance) {
    if (auto* s = std::get_if<Sphere>(&ws.shape)) return CastSphere(*s, origin, dir, radius, maxDistance);
    if (auto* b = std::get_if<Box>(&ws.shape)) return CastBox(*b, origin, dir, radius, maxDistance);
    if (auto* c = std::get_if<Capsule>(&ws.shape)) return CastCapsule(*c, origin, dir, radius, maxDistance);
    return {};
}

bool Overlap3D(const WorldShape& a, const WorldShape& b) {
    // The index follows the order of the variant's alternatives, and the std::get calls below
    // depend on it. After one swap the order holds, so the recursion goes one level deep.
    if (a.is2D() || b.is2D()) return false;
    // Order the pair so that each combination is written once: sphere < box < capsule.
    if (a.shape.index() > b.shape.index()) return Overlap3D(b, a);
    if (auto* s = std::get_if<Sphere>(&a.shape)) {
        if (auto* t = std::get_if<Sphere>(&b.shape)) {
            float r = s->radius + t->radius;
            return (s->center - t->center).SqrMagnitude() <= r * r;
        }
        if (auto* box = std::get_if<Box>(&b.shape))
            return DistanceSqToBox(*box, s->center) <= s->radius * s->radius;
        const auto& c = std::get<Capsule>(b.shape);
        float r = s->radius + c.radius;
        return (s->center - ClosestOnSegment(c.a, c.b, s->center)).SqrMagnitude() <= r * r;
    }
    if (auto* box = std::get_if<Box>(&a.shape)) {
        if (auto* other = std::get_if<Box>(&b.shape)) return BoxBox(*box, *other);
        const auto& c = std::get<Capsule>(b.shape);
        // A capsule is its core segment thickened by the radius, so overlap means the segment
        // comes within that radius of the box.
        return SegmentBoxDistanceSq(c.a, c.b, *box) <= c.radius * c.radius;
    }
    const auto& c = std::get<Capsule>(a.shape);
    const auto& d = std::get<Capsule>(b.shape);
    float r = c.radius + d.radius;
    return SegmentSegmentDistanceSq(c.a, c.b, d.a, d.b) <= r * r;
}

// ---- 2D ----

bool Contains2D(const WorldShape& ws, Vector2 p) {
    if (auto* c = std::get_if<Circle>(&ws.shape))
        return (p - c->center).SqrMagnitude() <= c->radius * c->radius;
    if (auto* poly = std::get_if<Polygon>(&ws.shape)) return PolygonContains(*poly, p);
    return false;
}

Vector2 ClosestPoint2D(const WorldShape& ws, Vector2 p) {
    if (Contains2D(ws, p)) return p;
    if (auto* c = std::get_if<Circle>(&ws.shape)) return c->center + (p - c->center).Normalized() * c->radius;
    // p itself is returned if there is no edge to be near, as for a polygon without usable paths
    // or a 3D shape.
    Vector2 best = p;
    float bestD = kInfinity;
    if (auto* poly = std::get_if<Polygon>(&ws.shape)) {
        ForEachEdge(*poly, [&](Vector2 a, Vector2 b) {
            Vector2 q = ClosestOnSegment2D(a, b, p);
            float d = (q - p).SqrMagnitude();
            if (d < bestD) {
                bestD = d;
                best = q;
            }
        });
    }
    return best;
}

CastResult Cast2D(const WorldShape& ws, Vector2 origin, Vector2 dir, float radius, float maxDistance) {
    if (auto* c = std::get_if<Circle>(&ws.shape))
        return CastSphere(Sphere{Lift(c->center), c->radius}, Lift(origin), Lift(dir), radius, maxDistance);
    if (auto* poly = std::get_if<Polygon>(&ws.shape))
        return CastPolygon(*poly, origin, dir, radius, maxDistance);
    return {};
}

bool Overlap2D(const WorldShape& a, const WorldShape& b) {
    if (!a.is2D() || !b.is2D()) return false;
    auto* ca = std::get_if<Circle>(&a.shape);
    auto* cb = std::get_if<Circle>(&b.shape);
    if (ca && cb) {
        float r = ca->radius + cb->radius;
        return (ca->center - cb->center).SqrMagnitude() <= r * r;
    }
    if (ca) return CirclePolygon(*ca, std::get<Polygon>(b.shape));
    if (cb) return CirclePolygon(*cb, std::get<Polygon>(a.shape));
    return PolygonPolygon(std::get<Polygon>(a.shape), std::get<Polygon>(b.shape));
}

WorldShape ShapeOf(const Collider& collider) {
    WorldShape s;
    collider.BuildShape(s);
    // The shape is a snapshot of the transform at the time of the call and must be built again
    // after the collider moves.
    return s;
}

}  // namespace detail

// ---- collider shapes from their transforms ----

namespace {
Vector2 ProjectPoint(const Transform& t, Vector2 local) {
    // The full 3D transform is applied before z is dropped, so tilting the object out of the plane
    // foreshortens its 2D shape.
    return t.TransformPoint(Vector3(local)).xy();
}
}  // namespace

void BoxCollider::BuildShape(detail::WorldShape& out) const {
    const Transform& t = transform();
    // The rotation is normalized so that it keeps lengths. Absolute values stop a mirrored scale
    // from giving negative half sizes, which would reverse the clamp limits: scale (2,-1,1) and
    // size (1,1,1) give (1,0.5,0.5).
    out.shape = detail::Box{t.TransformPoint(center), t.rotation().Normalized(),
                            detail::Abs(Vector3::Scale(t.lossyScale(), size)) * 0.5f};
}

void SphereCollider::BuildShape(detail::WorldShape& out) const {
    const Transform& t = transform();
    // The shape must stay round, so the largest scale applies to the whole sphere: radius 0.5
    // under scale (1,3,2) becomes 1.5.
    out.shape = detail::Sphere{t.TransformPoint(center), std::fabs(radius) * detail::MaxAbs(t.lossyScale())};
}

void CapsuleCollider::BuildShape(detail::WorldShape& out) const {
    const Transform& t = transform();
    int axis = std::clamp(direction, 0, 2);
    Vector3 s = detail::Abs(t.lossyScale());
    // The radius follows the larger scale of the two axes across the capsule, while the height
    // follows the scale along it.
    float cross = std::max(detail::Get(s, (axis + 1) % 3), detail::Get(s, (axis + 2) % 3));
    float r = std::fabs(radius) * cross;
    // The height includes both rounded ends, so the radius is taken off each half: height 2 and
    // radius 0.5 leave 0.5 on each side of the centre. A height below the diameter gives 0, and
    // the capsule becomes a sphere.
    float halfCore = std::max(0.0f, std::fabs(height) * detail::Get(s, axis) * 0.5f - r);
    Vector3 c = t.TransformPoint(center);
    Vector3 u = t.rotation().Normalized() * detail::UnitAxis(axis);
    out.shape = detail::Capsule{c - u * halfCore, c + u * halfCore, r};
}

void BoxCollider2D::BuildShape(detail::WorldShape& out) const {
    const Transform& t = transform();
    Vector2 h = size * 0.5f;
    // The corners must run around the outline, because consecutive points become edges. Storing
    // them as a polygon carries rotation and uneven scale without further fields.
    out.shape = detail::Polygon{
        {{ProjectPoint(t, offset + Vector2{-h.x, -h.y}), ProjectPoint(t, offset + Vector2{h.x, -h.y}),
          ProjectPoint(t, offset + Vector2{h.x, h.y}), ProjectPoint(t, offset + Vector2{-h.x, h.y})}}};
}

void CircleCollider2D::BuildShape(detail::WorldShape& out) const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    // Only x and y scale matter in the plane; the larger one is used so the circle stays round.
    out.shape =
        detail::Circle{ProjectPoint(t, offset), std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y))};
}

void PolygonCollider2D::BuildShape(detail::WorldShape& out) const {
    const Transform& t = transform();
    detail::Polygon poly;
    auto add = [&](const std::vector<Vector2>& path) {
        std::vector<Vector2> world;
        world.reserve(path.size());
        // The offset is added before the transform, so it scales and turns with the object.
        for (Vector2 p : path) world.push_back(ProjectPoint(t, offset + p));
        poly.paths.push_back(std::move(world));
    };
    add(points);
    // Paths stay separate rather than being joined, since the containment test closes each on its
    // own and treats a nested one as a hole.
    for (const auto& path : morePaths_) add(path);
    out.shape = std::move(poly);
}

}  // namespace engine
