/*
 * Turns polygon colliders into walkable areas in world XY coordinates and answers path and
 * walkability queries over them. Waking caches the object's collider and renderer, after a segment
 * has copied its authored holes into the polygon. The manager keeps no areas of its own: each
 * query gathers them again from the scene and hands them to FindWalkablePath or
 * IsOnWalkableGround.
 */
#include "fw/characters/nav_mesh.h"

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/world.h"

namespace fw {

void NavMeshBase::VisitFields(FieldVisitor& v) {
    v.Field("disableRenderer", disableRenderer);
    v.Field("ignoreCollisions", ignoreCollisions);
}

void NavMeshBase::Awake() {
    BaseAwake();
}

void NavMeshBase::BaseAwake() {
    _collider = object()->GetComponent<engine::Collider>();
    _meshRenderer = object()->GetComponent<engine::SpriteRenderer>();
    if (disableRenderer) Hide();
}

void NavMeshBase::Hide() {
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
}

void NavMeshBase::Show() {
    if (_meshRenderer) _meshRenderer->SetEnabled(true);
}

void NavMeshBase::IgnoreNavMeshCollisions(const std::vector<engine::Collider*>& colliders) {
    if (!ignoreCollisions || !_collider || !_collider->isActiveAndEnabled() || _collider->isTrigger) return;
    std::vector<engine::Collider*> others = colliders;
    if (others.empty()) others = world().FindObjectsOfType<engine::Collider>();
    for (engine::Collider* other : others) {
        // The world-wide search can also return this object's own collider, so it is skipped here.
        if (!other || other == _collider || !other->isActiveAndEnabled() || other->isTrigger) continue;
        engine::Physics::IgnoreCollision(_collider, other, true);
    }
}

WalkableArea NavMeshBase::GetWalkableArea() const {
    WalkableArea area;
    const auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(_collider);
    // The cached collider may have another shape, or be null before waking, so the polygon is
    // looked up directly when the cast fails.
    if (!polygon) polygon = object()->GetComponent<engine::PolygonCollider2D>();
    if (!polygon) return area;
    auto toWorld = [&](const std::vector<engine::Vector2>& path) {
        std::vector<engine::Vector2> out;
        out.reserve(path.size());
        for (engine::Vector2 p : path) {
            // The offset is in the object's local space, so it is added before the transform is
            // applied.
            const engine::Vector3 w = transform().TransformPoint(engine::Vector3(p + polygon->offset));
            out.push_back({w.x, w.y});
        }
        return out;
    };
    area.outer = toWorld(polygon->GetPath(0));
    for (int i = 1; i < polygon->pathCount(); ++i) area.holes.push_back(toWorld(polygon->GetPath(i)));
    return area;
}

void NavMeshSegment::VisitFields(FieldVisitor& v) {
    NavMeshBase::VisitFields(v);
    v.Field("holes", holes);
}

void NavMeshSegment::Awake() {
    if (auto* polygon = object()->GetComponent<engine::PolygonCollider2D>(); polygon && !holes.empty()) {
        // Path 0, the outer boundary, is left alone and hole i goes to path i + 1: two holes make
        // a count of 3 and fill paths 1 and 2. The count is set first so those indexes exist. A
        // segment without authored holes keeps the collider's paths as they are.
        polygon->SetPathCount(1 + static_cast<int>(holes.size()));
        for (std::size_t i = 0; i < holes.size(); ++i)
            polygon->SetPath(static_cast<int>(i) + 1, holes[i].points);
    }
    NavMeshBase::Awake();
}

std::vector<WalkableArea> NavigationManager::GetWalkableAreas() const {
    std::vector<WalkableArea> areas;
    for (NavMeshBase* mesh : world().FindObjectsOfType<NavMeshBase>()) {
        if (!mesh->isActiveAndEnabled()) continue;
        WalkableArea area = mesh->GetWalkableArea();
        // Fewer than three points enclose no ground; this also drops the empty area of an object
        // without a polygon.
        if (area.outer.size() >= 3) areas.push_back(std::move(area));
    }
    return areas;
}

std::optional<std::vector<engine::Vector3>> NavigationManager::GetPath(engine::Vector3 from,
                                                                       engine::Vector3 to) const {
    // The search is done in 2D, so the z of `to` has no effect on the result.
    auto path = FindWalkablePath(GetWalkableAreas(), {from.x, from.y}, {to.x, to.y});
    if (!path) return std::nullopt;
    std::vector<engine::Vector3> out;
    out.reserve(path->size());
    for (engine::Vector2 p : *path) out.push_back({p.x, p.y, from.z});
    return out;
}

bool NavigationManager::IsWalkable(engine::Vector3 point) const {
    return IsOnWalkableGround(GetWalkableAreas(), {point.x, point.y});
}

}  // namespace fw
