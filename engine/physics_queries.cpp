// Ray, cast and overlap queries over the enabled colliders, and the per-collider queries.
#include <algorithm>
#include <cmath>

#include "engine/finite.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/physics_shapes.h"

namespace engine {

// ---- Bounds ----

bool Bounds::Contains(const Vector3& p) const {
    // Both ends of each axis count as inside, so a point on a face is contained. A NaN coordinate
    // fails every comparison and gives false.
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Two boxes meet when their ranges meet on all three axes. Touching counts: centres 0 and 2 on x
// with size 2 give ranges -1..1 and 1..3, which share x = 1. OverlapAll relies on this as a quick
// reject, so it must not miss boxes that merely touch.
bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// The box is stored as centre and half size, so growing it goes through its corners and back.
// Centre 0 with extent 1 and a point at x = 3 give the range -1..3, so centre 1 and extent 2. A
// default Bounds is a point at the origin, and growing one keeps the origin inside.
void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = min(), hi = max();
    *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                       {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
}

// The two opposite corners are enough, because every other corner of an axis-aligned box takes its
// coordinates from them.
void Bounds::Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
}

// Clamping each axis on its own gives the nearest point of an axis-aligned box, and leaves a point
// that is already inside unchanged.
Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return {Clamp(p.x, lo.x, hi.x), Clamp(p.y, lo.y, hi.y), Clamp(p.z, lo.z, hi.z)};
}

// ---- hits ----

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    // The body is looked up when this is called and not stored in the hit, so a change of bodies
    // or parents after the query shows here.
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody2D() : nullptr;
}

// ---- per collider ----

Bounds Collider::bounds() const {
    Bounds b = detail::ShapeBounds(detail::ShapeOf(*this));
    // A 2D shape carries no depth of its own, so the centre takes the object's z. Only the centre
    // moves; the extents stay as computed.
    if (is2D()) b.center.z = transform().position().z;
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    return detail::ClosestPoint(detail::ShapeOf(*this), position);
}

Vector2 Collider::ClosestPoint(Vector2 position) const {
    return ClosestPoint(Vector3(position)).xy();
}

bool Collider::OverlapPoint(const Vector3& point) const {
    detail::WorldShape shape = detail::ShapeOf(*this);
    // The finite check comes first and short-circuits, so a shape with NaN or infinite values
    // contains no point and never reaches the exact test.
    return detail::IsFinite(shape) && detail::Contains(shape, point);
}

namespace {

// Query directions need not be unit length, so any finite, non-zero length must normalise: the
// length is taken in double precision, where neither a tiny nor a huge float's square is lost.
// Exactly zero stays zero; callers refuse non-finite directions before this.
Vector3 UnitDirection(const Vector3& d) {
    // A component of 1e-30 squares to 1e-60 and one of 1e30 to 1e60. Both lie outside float's
    // range but well inside double's.
    double x = d.x, y = d.y, z = d.z;
    double length = std::sqrt(x * x + y * y + z * z);
    // The zero vector returned here is a signal: the 3D casts test for it and give no hit, while
    // Cast2DOne turns it into a point query.
    if (!(length > 0)) return {};
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}
Vector2 UnitDirection(Vector2 d) {
    return UnitDirection(Vector3(d)).xy();
}

// The 2D start-inside rule: reported at distance 0 with the normal facing back along the ray.
RaycastHit2D StartInsideHit(const Collider& c, Vector2 origin, Vector2 dir) {
    RaycastHit2D hit;
    // The per-collider Raycast is const but a hit holds a mutable handle, hence the cast. The
    // distance keeps its default of 0.
    hit.collider = const_cast<Collider*>(&c);
    hit.point = origin;
    hit.centroid = origin;
    // For the zero-direction query the normal is zero too, so callers cannot count on a unit
    // normal in that case.
    hit.normal = -dir;
    return hit;
}

// Tests one collider for both the world queries and Collider::Raycast, so the two share one
// start-inside rule. `dir` must be unit length or exactly zero, since distances are measured along
// it.
std::optional<RaycastHit2D> Cast2DOne(const Collider& c, const detail::WorldShape& shape, Vector2 origin,
                                      Vector2 dir, float radius, float maxDistance) {
    // This case comes before the cast because a zero direction has nothing to sweep along. It does
    // not consult queriesStartInColliders, so a point query still hits when that flag is off.
    if (dir.SqrMagnitude() == 0) {
        // A point (or circle) query that still reports as a hit.
        bool touches = radius > 0
                           ? detail::Overlap2D(shape, detail::WorldShape{detail::Circle{origin, radius}})
                           : detail::Contains2D(shape, origin);
        if (!touches) return std::nullopt;
        return StartInsideHit(c, origin, dir);
    }
    detail::CastResult r = detail::Cast2D(shape, origin, dir, radius, maxDistance);
    if (r.inside) {
        // With the flag off the collider is dropped altogether for this cast, so its far side is
        // not reported as an exit hit either.
        if (!Physics2D::queriesStartInColliders) return std::nullopt;
        return StartInsideHit(c, origin, dir);
    }
    if (!r.hit) return std::nullopt;
    RaycastHit2D hit;
    hit.collider = const_cast<Collider*>(&c);
    hit.point = r.hit->point.xy();
    hit.normal = r.hit->normal.xy();
    hit.distance = r.hit->distance;
    // `dir` is unit length here, so the distance is the path of the shape's centre. A circle of
    // radius 0.5 cast from (0, 0) along +x at a wall at x = 3 stops at distance 2.5: the centroid
    // is (2.5, 0) and the point (3, 0).
    hit.centroid = origin + dir * r.hit->distance;
    return hit;
}

RaycastHit ToHit3D(const Collider& c, const detail::CastHit& h) {
    return RaycastHit{Handle<Collider>(const_cast<Collider*>(&c)), h.point, h.normal, h.distance};
}

bool LayerInMask(const Collider& c, int mask) {
    int layer = c.object()->layer;
    // Shifting by a negative amount or by 32 or more is undefined, so such a layer is refused
    // first. An object with one matches no mask, not even AllLayers.
    if (layer < 0 || layer > 31) return false;
    // The mask is made unsigned so that bit 31 shifts down like the others. With
    // DefaultRaycastLayers, which is ~4, layer 2 reads 0 and layer 3 reads 1.
    return (static_cast<unsigned>(mask) >> layer) & 1u;
}

// An explicit Collide or Ignore overrides the global flag, which is read at the time of the query.
bool TriggersIncluded(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Keeps the world shape beside its collider, so it is built once per query and reused by the
// bounds test and the exact test.
struct Candidate {
    Collider* collider;
    detail::WorldShape shape;
};

// Candidates of one query: enabled colliders of the right kind, in the mask, passing the trigger
// rule, with their world shapes. A collider whose shape is not finite (its object at a NaN position,
// an infinite scale) is never hit.
std::vector<Candidate> Candidates(bool want2D, int mask, bool triggers) {
    std::vector<Candidate> out;
    // The system is only looked up, so a query made before any physics component has woken finds
    // no colliders and returns empty.
    auto* system = World::Instance().FindSystem<PhysicsSystem>();
    if (!system) return out;
    // colliders() comes in creation order and the filters keep it. The overlap queries return this
    // order as it is, so a change here would alter which collider their single-result forms pick.
    for (Collider* c : system->colliders()) {
        if (c->is2D() != want2D || !LayerInMask(*c, mask)) continue;
        if (c->isTrigger && !triggers) continue;
        // The shape is built after the cheap kind, layer and trigger checks, so filtered-out
        // colliders cost no transform work.
        detail::WorldShape shape = detail::ShapeOf(*c);
        if (!detail::IsFinite(shape)) continue;
        out.push_back({c, std::move(shape)});
    }
    return out;
}

// Nearest first, with equal distances settled by creation order. Hits at 2 (order 7), 1 (order 9)
// and 2 (order 3) come out as orders 9, 3, 7. The comparison dereferences the handles, so the
// colliders must still exist, as they do right after the cast.
template <class Hit>
void SortHits(std::vector<Hit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->creationOrder() < b.collider->creationOrder();
    });
}

std::vector<RaycastHit> Cast3DAll(const Vector3& origin, float radius, const Vector3& direction,
                                  float maxDistance, int mask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    // The tests are written as !(x >= 0) so that NaN, which fails every comparison, is refused
    // along with negatives. An infinite maxDistance passes, as it is the default, but an infinite
    // radius does not.
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance >= 0) || !(radius >= 0) ||
        !IsFinite(radius))
        return hits;
    Vector3 dir = UnitDirection(direction);
    // Unlike in 2D, a zero direction is no query at all in 3D.
    if (dir.SqrMagnitude() == 0) return hits;
    for (const Candidate& c : Candidates(false, mask, TriggersIncluded(q))) {
        detail::CastResult r = detail::Cast3D(c.shape, origin, dir, radius, maxDistance);
        // Only r.hit is read here; the 2D start-inside case has no counterpart in 3D.
        if (r.hit) hits.push_back(ToHit3D(*c.collider, *r.hit));
    }
    SortHits(hits);
    return hits;
}

std::vector<RaycastHit2D> Cast2DAll(Vector2 origin, float radius, Vector2 direction, float maxDistance,
                                    int mask) {
    std::vector<RaycastHit2D> hits;
    // A NaN direction gives no hit; only an exactly zero one makes the point query.
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance >= 0) || !(radius >= 0) ||
        !IsFinite(radius))
        return hits;
    // A zero direction is passed on, not refused, because Cast2DOne answers it as a point or
    // circle test.
    Vector2 dir = UnitDirection(direction);
    for (const Candidate& c : Candidates(true, mask, Physics2D::queriesHitTriggers))
        if (auto hit = Cast2DOne(*c.collider, c.shape, origin, dir, radius, maxDistance))
            hits.push_back(*hit);
    // Several colliders may contain the origin, all at distance 0, and these then come out in
    // creation order.
    SortHits(hits);
    return hits;
}

// Takes the front of a list that is already sorted. Candidates arrive in creation order, so the
// nearest hit is known only after all of them have been cast against.
template <class Hit>
std::optional<Hit> First(std::vector<Hit> hits) {
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Collider*> OverlapAll(bool want2D, const detail::WorldShape& probe, int mask, bool triggers) {
    std::vector<Collider*> out;
    Bounds probeBounds = detail::ShapeBounds(probe);
    for (const Candidate& c : Candidates(want2D, mask, triggers)) {
        // In 3D, separate bounds rule out an overlap cheaply before the exact test. 2D goes
        // straight to the exact test.
        if (!want2D && !detail::ShapeBounds(c.shape).Intersects(probeBounds)) continue;
        if (want2D ? detail::Overlap2D(c.shape, probe) : detail::Overlap3D(c.shape, probe))
            out.push_back(c.collider);
    }
    return out;
}

// For the 2D overlap queries the front is the matching collider that was created first, not the
// one nearest to the point.
Collider* FirstOrNull(const std::vector<Collider*>& v) {
    return v.empty() ? nullptr : v.front();
}

}  // namespace

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    // No enabled or active check is made here, so unlike the world queries this also answers for a
    // collider that is switched off.
    if (!(maxDistance >= 0) || !IsFinite(ray.origin) || !IsFinite(ray.direction)) return std::nullopt;
    detail::WorldShape shape = detail::ShapeOf(*this);
    if (!detail::IsFinite(shape)) return std::nullopt;
    if (is2D()) {
        // z is dropped before normalising, so distance is measured in the plane. Direction (3, 0,
        // 4) becomes (1, 0), and a wall 5 units away along x is reported at 5. A ray straight
        // along z becomes a zero direction and so a point test at its origin.
        Vector2 dir = UnitDirection(ray.direction.xy());
        auto hit = Cast2DOne(*this, shape, ray.origin.xy(), dir, 0, maxDistance);
        if (!hit) return std::nullopt;
        // The plane has no z to report, so the point takes the z of the ray's origin.
        return RaycastHit{hit->collider, Vector3{hit->point.x, hit->point.y, ray.origin.z},
                          Vector3(hit->normal), hit->distance};
    }
    Vector3 dir = UnitDirection(ray.direction);
    if (dir.SqrMagnitude() == 0) return std::nullopt;
    detail::CastResult r = detail::Cast3D(shape, ray.origin, dir, 0, maxDistance);
    if (!r.hit) return std::nullopt;
    return ToHit3D(*this, *r.hit);
}

// ---- Physics (3D) ----

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           int layerMask, QueryTriggerInteraction triggers) {
    // A ray is a sphere cast of radius 0, so both kinds share the same input checks and ordering.
    return First(Cast3DAll(origin, 0, direction, maxDistance, layerMask, triggers));
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return Cast3DAll(origin, 0, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                                            QueryTriggerInteraction triggers) {
    // The difference serves as direction and, through its length, as range: an offset of (1, 2, 2)
    // casts 3 units. When start equals end the direction is zero and there is no hit.
    Vector3 d = end - start;
    return Raycast(start, d, d.Magnitude(), layerMask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                              float maxDistance, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return First(Cast3DAll(origin, radius, direction, maxDistance, layerMask, triggers));
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    return Cast3DAll(origin, radius, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // A radius of 0 is allowed and probes a single point.
    if (!IsFinite(center) || !(radius >= 0) || !IsFinite(radius)) return {};
    return OverlapAll(false, detail::WorldShape{detail::Sphere{center, radius}}, layerMask,
                      TriggersIncluded(triggers));
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(orientation)) return {};
    // The sign of a half extent is ignored, so a box given with -2 equals one given with 2.
    Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    // The orientation is normalised here, so callers may pass a quaternion whose length has
    // drifted from 1.
    return OverlapAll(false, detail::WorldShape{detail::Box{center, orientation.Normalized(), h}}, layerMask,
                      TriggersIncluded(triggers));
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask, QueryTriggerInteraction triggers) {
    if (!IsFinite(point0) || !IsFinite(point1) || !(radius >= 0) || !IsFinite(radius)) return {};
    return OverlapAll(false, detail::WorldShape{detail::Capsule{point0, point1, radius}}, layerMask,
                      TriggersIncluded(triggers));
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    // Bad input makes the overlap list empty and so reads as false. The mask is always passed on,
    // because the default here leaves out layer 2 while OverlapSphere's own default takes all
    // layers.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

// ---- Physics2D ----

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                               int layerMask) {
    return First(Cast2DAll(origin, 0, direction, distance, layerMask));
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    return Cast2DAll(origin, 0, direction, distance, layerMask);
}

std::optional<RaycastHit2D> Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    Vector2 d = end - start;
    // When start equals end this becomes a point query at start, where the 3D Linecast would find
    // nothing.
    return Raycast(start, d, d.Magnitude(), layerMask);
}

std::optional<RaycastHit2D> Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction,
                                                  float distance, int layerMask) {
    return First(Cast2DAll(origin, radius, direction, distance, layerMask));
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance, int layerMask) {
    return Cast2DAll(origin, radius, direction, distance, layerMask);
}

std::vector<Collider*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider*> out;
    if (!IsFinite(point)) return out;
    // Tests containment directly and not through a cast, so queriesStartInColliders has no effect
    // here.
    for (const Candidate& c : Candidates(true, layerMask, queriesHitTriggers))
        if (detail::Contains2D(c.shape, point)) out.push_back(c.collider);
    return out;
}

Collider* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return FirstOrNull(OverlapPointAll(point, layerMask));
}

std::vector<Collider*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    if (!IsFinite(point) || !(radius >= 0) || !IsFinite(radius)) return {};
    return OverlapAll(true, detail::WorldShape{detail::Circle{point, radius}}, layerMask, queriesHitTriggers);
}

Collider* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    return FirstOrNull(OverlapCircleAll(point, radius, layerMask));
}

std::vector<Collider*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, int layerMask) {
    if (!IsFinite(point) || !IsFinite(size) || !IsFinite(angle)) return {};
    // `size` is the full width and height, so it is halved, whereas the 3D OverlapBox takes half
    // extents. Negative sizes count as positive.
    Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    // Turns a corner counter-clockwise about the box centre, then moves it to `point`. With size
    // (4, 2) and angle 90, corner (2, 1) becomes (-1, 2) relative to `point`.
    auto corner = [&](float x, float y) { return point + Vector2{x * c - y * s, x * s + y * c}; };
    // The corners must go round the box in order. Swapping two neighbours would make the outline
    // cross itself, and the polygon would no longer be the box.
    detail::Polygon box{{{corner(-h.x, -h.y), corner(h.x, -h.y), corner(h.x, h.y), corner(-h.x, h.y)}}};
    return OverlapAll(true, detail::WorldShape{std::move(box)}, layerMask, queriesHitTriggers);
}

Collider* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask) {
    return FirstOrNull(OverlapBoxAll(point, size, angle, layerMask));
}

}  // namespace engine
