// Physics: colliders, layer masks, ray / cast / overlap queries, trigger contacts, simple rigid bodies
// and a hinge joint. Only what an adventure game needs: there is no collision response between solid
// colliders; bodies move by their velocities and forces, and triggers report who is inside them.
//
// Colliders. A Collider is a component. 3D colliders (BoxCollider, SphereCollider, CapsuleCollider)
// and 2D colliders (BoxCollider2D, CircleCollider2D, PolygonCollider2D) live in separate worlds: 3D
// queries see only 3D colliders, 2D queries only 2D ones, and contacts form only between colliders of
// the same kind. Shapes are given in the object's local space and follow its world transform
// (position, rotation, lossy scale). A 3D box becomes an oriented box scaled per axis; a sphere's
// radius scales by the largest absolute scale axis; a capsule's radius by the larger of its two cross
// axes and its height by its own axis. 2D shapes lie in the XY plane: their local points are mapped
// through the full transform and z is dropped, so a 2D shape reaches infinitely along z. A circle's
// radius scales by the larger of |scale.x| and |scale.y|.
// A collider takes part in queries and contacts while it is enabled and its object is active.
//
// Layers. An object's `layer` (0..31) selects the bit `1 << layer` of a layer mask (an int). Queries
// take a mask; contacts are filtered by the layer collision matrix (Physics::IgnoreLayerCollision,
// separate for 2D) and by ignored collider pairs (Physics::IgnoreCollision). Neither filter applies
// to queries.
//
// Queries (static, on World::Instance()). Results are ordered by distance, then by collider
// creation order; overlap results by creation order. Trigger colliders are included unless
// Physics::queriesHitTriggers (or Physics2D::queriesHitTriggers) is false, or a 3D query says
// otherwise. A 3D ray or sphere cast does not report colliders it starts inside of / overlapping. A
// 2D ray or circle cast that starts inside a collider reports it at distance 0 with the normal facing
// back along the direction, while Physics2D::queriesStartInColliders is true; a 2D ray with a zero
// direction tests the origin point only (a point query that still reports a hit). Directions need
// not be unit length. Bad input (negative radius or distance, NaN) simply gives no hit.
//
// Trigger contacts. On each physics step, after bodies move, every pair of colliders where at least
// one is a trigger, at least one has an attached body (an enabled Rigidbody / Rigidbody2D on the
// collider's object or its nearest ancestor that has one; the two must not share the body) and the
// layers and pair are not ignored, is tested for overlap. OnTriggerEnter is sent on the first step a
// pair overlaps, OnTriggerStay on each later step, OnTriggerExit on the step they separate or stop
// qualifying, and at once when either collider is disabled, deactivated or destroyed. Each call goes
// to every enabled component of active objects on both sides: the collider's object and, when the
// collider is a child, its body's object; `other` is the collider on the opposite side. Objects
// being destroyed (destroyPending) hear no exits, so the outcome does not hang on the order in which
// their components are switched off. Exits of a step come before its enters and stays; pairs go in
// creation order, the lower collider's side first. Components may disable or destroy anything in
// these calls; a pair whose collider has gone, or whose contact has ended, is not reported further,
// and a contact that ends while its enter is being delivered sends its exit only to the components
// that had already received the enter.
//
// Bodies. Rigidbody / Rigidbody2D integrate on each physics step with semi-implicit Euler: forces
// and gravity change the velocity, drag damps it (v /= 1 + drag * dt), constraints zero frozen
// axes, then the transform moves. Kinematic bodies ignore forces and gravity and move only by
// MovePosition / MoveRotation. Forces accumulate until the next step. Angular velocity of a
// Rigidbody is in radians per second (world axes); of a Rigidbody2D in degrees per second.
// A HingeJoint makes its (non-kinematic) Rigidbody turn about one axis through an anchor; see below.
//
// Settings (gravity, the layer matrices, the query flags) are process-wide and survive
// World::Reset; ignored collider pairs belong to the world and are forgotten at Reset.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/world.h"

namespace engine {

class Collider;
class Rigidbody;
class Rigidbody2D;
class HingeJoint;
class PhysicsSystem;

namespace detail {
struct WorldShape;
WorldShape ShapeOf(const Collider& collider);
}  // namespace detail

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size

    Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, max - min};
    }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& other) const;
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& other);
    Vector3 ClosestPoint(const Vector3& p) const;
};

// How a 3D query treats trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Handle<Collider> collider{};
    Vector3 point{};
    Vector3 normal{};  // unit, facing the ray
    float distance = 0;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

struct RaycastHit2D {
    Handle<Collider> collider{};
    Vector2 point{};  // on the collider's surface (the origin for a hit that starts inside)
    Vector2 normal{};
    float distance = 0;
    Vector2 centroid{};  // where the cast shape's centre is at the hit (the point itself for a ray)
    Transform* transform() const;
    Rigidbody2D* rigidbody() const;
};

// ---- colliders ----

class Collider : public Component {
  public:
    Collider();

    bool isTrigger = false;

    virtual bool is2D() const = 0;
    // Order of creation among all physics components; ties in query results break by it.
    std::uint64_t creationOrder() const { return creationOrder_; }

    // World-space axis-aligned bounds of the shape (2D: zero depth at the object's z).
    Bounds bounds() const;
    // The enabled body the collider moves with: 3D colliders a Rigidbody, 2D a Rigidbody2D, on this
    // object or the nearest ancestor that has one. Null when there is none (or for the other kind).
    Rigidbody* attachedRigidbody() const;
    Rigidbody2D* attachedRigidbody2D() const;

    // The point of the shape nearest `position`; `position` itself when it is inside. 2D colliders
    // work in the XY plane and keep the input's z.
    Vector3 ClosestPoint(const Vector3& position) const;
    Vector2 ClosestPoint(Vector2 position) const;
    // Whether the point is inside the shape (boundary included); 2D colliders ignore z.
    bool OverlapPoint(const Vector3& point) const;
    bool OverlapPoint(Vector2 point) const { return OverlapPoint(Vector3(point)); }
    // A ray against this collider alone: no layer or trigger filtering. 2D colliders use the ray's
    // XY part and report distances in the plane; they follow the 2D start-inside rule.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend detail::WorldShape detail::ShapeOf(const Collider&);
    virtual void BuildShape(detail::WorldShape& out) const = 0;
    std::uint64_t creationOrder_;
};

// Base of the 2D colliders: `offset` moves the shape in the object's local XY plane.
class Collider2D : public Collider {
  public:
    Vector2 offset;
    bool is2D() const final { return true; }
};

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};

  private:
    void BuildShape(detail::WorldShape& out) const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  private:
    void BuildShape(detail::WorldShape& out) const override;
};

// A polygon of one or more closed paths (`points` is the first). Paths combine by the even-odd
// rule, so a path inside another cuts a hole. Paths need not be convex; fewer than three points
// make an empty path.
class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    int pathCount() const { return 1 + static_cast<int>(morePaths_.size()); }
    // Grows or shrinks the path list (at least one path stays); new paths are empty.
    void SetPathCount(int count);
    // Out-of-range indices log a warning and read empty / change nothing.
    std::vector<Vector2> GetPath(int index) const;
    void SetPath(int index, std::vector<Vector2> path);

  private:
    void BuildShape(detail::WorldShape& out) const override;
    std::vector<std::vector<Vector2>> morePaths_;
};

class Collider3D : public Collider {
  public:
    bool is2D() const final { return false; }
};

class BoxCollider : public Collider3D {
  public:
    Vector3 center;
    Vector3 size{1, 1, 1};

  private:
    void BuildShape(detail::WorldShape& out) const override;
};

class SphereCollider : public Collider3D {
  public:
    Vector3 center;
    float radius = 0.5f;

  private:
    void BuildShape(detail::WorldShape& out) const override;
};

// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` includes both caps, and a height
// below twice the radius gives a sphere.
class CapsuleCollider : public Collider3D {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

  private:
    void BuildShape(detail::WorldShape& out) const override;
};

// ---- settings and queries ----

class Physics {
  public:
    static inline Vector3 gravity{0, -9.81f, 0};
    static inline bool queriesHitTriggers = true;

    static constexpr int IgnoreRaycastLayer = 1 << 2;  // a mask: layer 2
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // Layers outside 0..31 log an error and change nothing (read as not ignored).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Stops (or restores) contacts between two colliders of the same world; null is refused.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    static std::optional<RaycastHit> Raycast(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The first hit on the segment from start to end.
    static std::optional<RaycastHit> Linecast(
        const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere of `radius` swept from `origin`; `point` is the contact on the collider.
    static std::optional<RaycastHit> SphereCast(
        const Vector3& origin, float radius, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        const Vector3& origin, float radius, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents,
        const Quaternion& orientation = Quaternion::Identity(), int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(
        const Vector3& point0, const Vector3& point1, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

class Physics2D {
  public:
    static inline Vector2 gravity{0, -9.81f};
    static inline bool queriesHitTriggers = true;
    static inline bool queriesStartInColliders = true;

    static constexpr int IgnoreRaycastLayer = Physics::IgnoreRaycastLayer;
    static constexpr int DefaultRaycastLayers = Physics::DefaultRaycastLayers;
    static constexpr int AllLayers = Physics::AllLayers;

    // The 2D layer collision matrix, separate from the 3D one.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true) {
        Physics::IgnoreCollision(a, b, ignore);
    }
    static bool GetIgnoreCollision(const Collider* a, const Collider* b) {
        return Physics::GetIgnoreCollision(a, b);
    }

    static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                               int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                int layerMask = DefaultRaycastLayers);
    static std::optional<RaycastHit2D> Linecast(Vector2 start, Vector2 end,
                                                int layerMask = DefaultRaycastLayers);
    static std::optional<RaycastHit2D> CircleCast(Vector2 origin, float radius, Vector2 direction,
                                                  float distance = kInfinity,
                                                  int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance = kInfinity,
                                                   int layerMask = DefaultRaycastLayers);
    // The first collider (creation order) containing the point / overlapping the shape, or null.
    static Collider* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
    static Collider* OverlapCircle(Vector2 point, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapCircleAll(Vector2 point, float radius,
                                                   int layerMask = DefaultRaycastLayers);
    // A box of `size` centred on `point`, turned by `angle` degrees.
    static Collider* OverlapBox(Vector2 point, Vector2 size, float angle,
                                int layerMask = DefaultRaycastLayers);
    static std::vector<Collider*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                int layerMask = DefaultRaycastLayers);
};

// ---- bodies ----

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

// Bit flags for Rigidbody::constraints (world axes).
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
};

struct RigidbodyConstraints2D {
    enum : int {
        None = 0,
        FreezePositionX = 1,
        FreezePositionY = 2,
        FreezeRotation = 4,
        FreezePosition = 3,
        FreezeAll = 7,
    };
};

// A 3D body. Its object's transform position is the centre of mass. Force and Acceleration act over
// the next step; Impulse and VelocityChange change the velocity at the next step. A mass at or below
// zero acts as a tiny positive mass.
class Rigidbody : public Component {
  public:
    Rigidbody();

    Vector3 velocity;
    Vector3 angularVelocity;  // radians per second, world axes
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    Vector3 inertiaTensor{1, 1, 1};  // diagonal, in the body's local axes (kg m^2)
    float maxAngularVelocity = 7;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque it exerts about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Moves the body to the given pose at the next step (kinematic bodies are meant to move this way).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 position() const;
    Quaternion rotation() const;
    std::uint64_t creationOrder() const { return creationOrder_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    friend class HingeJoint;
    std::uint64_t creationOrder_;
    Vector3 force_, acceleration_, impulse_, velocityChange_;
    Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
};

// A 2D body in the XY plane; rotation is about z in degrees.
class Rigidbody2D : public Component {
  public:
    Rigidbody2D();

    Vector2 velocity;
    float angularVelocity = 0;  // degrees per second
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    float gravityScale = 1;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints2D::None;
    float inertia = 1;  // kg m^2

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode = ForceMode2D::Force);
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);
    Vector2 position() const;
    float rotation() const;  // degrees about z
    std::uint64_t creationOrder() const { return creationOrder_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    std::uint64_t creationOrder_;
    Vector2 force_, impulse_;
    float torque_ = 0, angularImpulse_ = 0;
    std::optional<Vector2> movePosition_;
    std::optional<float> moveRotation_;
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;
    float bounciness = 0;  // share of the speed kept, reversed, at a limit
};

// Drives the hinge angle towards targetPosition (degrees): torque = -spring * error - damper * speed,
// with the angle in radians.
struct JointSpring {
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;
};

// Drives the hinge speed towards targetVelocity (degrees per second) with at most `force` torque;
// with freeSpin it never brakes.
struct JointMotor {
    float targetVelocity = 0;
    float force = 0;
    bool freeSpin = false;
};

// Keeps the Rigidbody on its object turning about `axis` (local) through `anchor` (local point),
// relative to `connectedBody` (or the world when null). The pose at the first step it works on
// after being enabled, or after connectedBody changes, is angle 0. Each step turns the body's forces
// and torques into a turn about the axis (a lever falls under gravity), applies spring, motor and
// limits, then sets the pose exactly from the angle, so nothing drifts off the axis. The joint does
// nothing on a kinematic body or without a Rigidbody (warned once), and ignores the body's
// constraints and Move calls. Angles read in (-180, 180]; limits should lie in that range.
class HingeJoint : public Component {
  public:
    HingeJoint();

    Vector3 anchor;
    Vector3 axis{1, 0, 0};
    Handle<Rigidbody> connectedBody;
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;
    bool useMotor = false;
    JointMotor motor;

    float angle() const;     // degrees from the rest pose about the axis
    float velocity() const;  // degrees per second
    std::uint64_t creationOrder() const { return creationOrder_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    // Advances the body one step given the velocity changes its forces make this step.
    void Solve(Rigidbody& body, const Vector3& dv, const Vector3& dw, float dt);
    void Capture(Rigidbody& body, Rigidbody* connected);
    // Radians in (-pi, pi] of the body rotation `bodyRotation` given the connected rotation.
    float Measure(const Quaternion& connectedRotation, const Quaternion& bodyRotation) const;
    std::uint64_t creationOrder_;
    bool captured_ = false;
    bool warnedNoBody_ = false;
    bool warnedAxis_ = false;
    Rigidbody* capturedConnected_ = nullptr;  // compared only, never dereferenced
    Vector3 axisInConnected_;
    Vector3 anchorInConnected_;  // world point when there is no connected body
    Quaternion restRelative_;    // connected^-1 * body at rest
    float speed_ = 0;            // radians per second
};

// The world system behind all of the above: registries of enabled colliders, bodies and joints,
// the step (bodies, joints, trigger contacts) and the ignored pairs. Created by the first physics
// component that wakes.
class PhysicsSystem : public WorldSystem {
  public:
    void OnPhysicsStep(World& world, float dt) override;
    void OnReset() override;
    int order() const override { return -100; }

    // Enabled colliders of active objects, in creation order (dead entries dropped).
    std::vector<Collider*> colliders() const;
    // Pairs currently in trigger contact, lower creation order first.
    std::vector<std::pair<Collider*, Collider*>> contacts() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class Rigidbody2D;
    friend class HingeJoint;
    friend class Physics;

    struct Contact {
        std::uint64_t a, b;
        Handle<Collider> ca, cb;
        Handle<Object> bodyA, bodyB;  // objects of the bodies when they differ from the colliders'
    };

    void Add(Collider& c);
    void Remove(Collider& c);
    void StepBodies(float dt);
    void StepBodies2D(float dt);
    void UpdateContacts();
    bool PairIgnored(const Collider& a, const Collider& b) const;
    void SetPairIgnored(Collider& a, Collider& b, bool ignore);
    // Sends one trigger call for a pair to both sides; stops when a collider dies.
    enum class Phase { Enter, Stay, Exit };
    void Dispatch(Phase phase, const Contact& contact);
    bool HasContact(std::uint64_t a, std::uint64_t b) const;

    std::vector<Handle<Collider>> colliders_;
    std::vector<Handle<Rigidbody>> bodies_;
    std::vector<Handle<Rigidbody2D>> bodies2D_;
    std::vector<Contact> contacts_;  // sorted by (a, b)
    // Enter calls being delivered, with the receivers reached so far: a contact that ends during
    // its own enter sends the exit only to those, so every receiver sees matched calls.
    struct Delivery {
        std::uint64_t a, b;
        std::vector<const Component*> reached;
    };
    std::vector<Delivery*> entering_;
    std::vector<std::pair<Handle<Collider>, Handle<Collider>>> ignoredPairs_;
};

}  // namespace engine
