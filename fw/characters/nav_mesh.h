// Walkable-area objects, and the NavigationManager that finds paths across them.
//
// A NavMeshSegment is a scene object with a PolygonCollider2D: the collider's first path is the
// outer boundary of a walkable area and its other paths are holes (obstacles). Holes may be authored
// on the segment itself (`holes`); when it wakes they become the collider's further paths, so the
// physics shape and the walkable area agree. Points are the collider's, placed by the object's
// transform; walking happens in the XY plane.
//
// NavigationManager (on the scene's game engine object) collects the enabled, active walkable areas
// of the loaded scenes each time it is asked, so areas switched on or off take effect at once.
#pragma once

#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "fw/characters/walkable_area.h"
#include "fw/content/fields.h"

namespace engine {
class Collider;
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace fw {

class NavMeshBase : public engine::Component, public Authored {
  public:
    bool disableRenderer = true;
    bool ignoreCollisions = true;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // Takes the object's collider and renderer; with disableRenderer, hides the renderer.
    void BaseAwake();
    void Hide();
    void Show();
    // With ignoreCollisions and an enabled, active, solid collider of its own, physics ignores
    // contacts between it and each of `colliders` that is enabled, active and solid (every such
    // collider of the loaded scenes when none are given).
    void IgnoreNavMeshCollisions(const std::vector<engine::Collider*>& colliders = {});
    engine::Collider* Collider() const { return _collider; }

    // The walkable area in world coordinates; empty without a polygon collider.
    WalkableArea GetWalkableArea() const;

  protected:
    engine::Collider* _collider = nullptr;
    engine::SpriteRenderer* _meshRenderer = nullptr;
};

struct NavMeshHole {
    std::vector<engine::Vector2> points;
    void VisitFields(FieldVisitor& v) { v.Field("points", points); }
};

class NavMeshSegment : public NavMeshBase {
  public:
    std::vector<NavMeshHole> holes;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
};

class NavigationManager : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}

    // The walkable areas of every enabled, active walkable-area object in the loaded scenes.
    std::vector<WalkableArea> GetWalkableAreas() const;
    // A path from `from` to `to` (z of the nodes taken from `from`); nullopt when none exists.
    std::optional<std::vector<engine::Vector3>> GetPath(engine::Vector3 from, engine::Vector3 to) const;
    // The point is on walkable ground (always, when the scene has no walkable areas).
    bool IsWalkable(engine::Vector3 point) const;
};

}  // namespace fw
