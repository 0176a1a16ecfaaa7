// Colliders' registration, the layer matrices, ignored pairs, body integration, the hinge and trigger
// contacts. Geometry is in physics_shapes.cpp, queries in physics_queries.cpp.
#include "engine/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/finite.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics_shapes.h"

namespace engine {

namespace {

// One counter for all physics components, so creation order compares across kinds.
std::uint64_t NextCreationOrder() {
    static std::uint64_t next = 0;
    // The pre-increment makes the first number 1. OnReset leaves the counter alone, so numbers are
    // not reused after a reset; contacts identify their colliders by these numbers, not by
    // address.
    return ++next;
}

// Bit b of row a is set when layers a and b ignore each other. The zero start means that no pair
// is ignored. The tables belong to the process, not to a world, and PhysicsSystem::OnReset does
// not clear them.
std::array<std::uint32_t, 32> gIgnoreLayers3D{};
std::array<std::uint32_t, 32> gIgnoreLayers2D{};

// The bound of 32 is both the row count and the bits in a row; a larger index would overrun the
// array or make the shift undefined.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Both layers are checked before either row is written, so a bad argument changes nothing.
void SetLayerIgnore(std::array<std::uint32_t, 32>& matrix, int a, int b, bool ignore, const char* who) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        LogError(std::string(who) + ".IgnoreLayerCollision: layers must be in 0..31 (got " +
                 std::to_string(a) + ", " + std::to_string(b) + ").");
        return;
    }
    // Writing both rows keeps the matrix symmetric, so LayerIgnored needs to read one row and
    // argument order does not matter. Ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5;
    // with a == b the same bit is simply written twice.
    auto set = [ignore](std::uint32_t& row, int bit) {
        if (ignore)
            row |= 1u << bit;
        else
            row &= ~(1u << bit);
    };
    set(matrix[a], b);
    set(matrix[b], a);
}

bool LayerIgnored(const std::array<std::uint32_t, 32>& matrix, int a, int b) {
    // Object::layer is a plain int that can hold anything, so an out-of-range layer is answered
    // here with "not ignored" instead of being used as an index.
    return ValidLayer(a) && ValidLayer(b) && ((matrix[a] >> b) & 1u);
}

PhysicsSystem& SystemOf(const Component& c) {
    return c.world().System<PhysicsSystem>();
}
PhysicsSystem* FindSystemOf(const Component& c) {
    return c.world().FindSystem<PhysicsSystem>();
}

template <class T>
void Unregister(std::vector<Handle<T>>& list, const T* item) {
    // Handles whose object has gone are swept out in the same pass as the item itself.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [item](const Handle<T>& h) { return !h || h.get() == item; }),
               list.end());
}

template <class T>
void Register(std::vector<Handle<T>>& list, T* item) {
    // New entries go to the end, so bodies are stepped in the order they were enabled, unlike
    // colliders, which Add sorts by creation.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(Handle<T>(item));
}

// The first enabled body of type T on the object or its nearest ancestor that has one.
template <class T>
T* BodyFor(const Component& c) {
    // The search ends at the nearest T found; if that one is disabled the result is null, and
    // ancestors further up are not tried.
    T* body = c.object()->GetComponentInParent<T>();
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

// The inertia is given per local axis, so the torque is turned into the body's frame, divided
// there and turned back. With inertia (2, 1, 1) and a body turned 90 degrees about z, a world
// torque (0, 4, 0) is local (4, 0, 0), becomes (2, 0, 0), and returns as (0, 2, 0). The 1e-7 floor
// keeps a zero inertia from dividing by zero.
Vector3 DivideByInertia(const Vector3& torque, const Quaternion& rotation, const Vector3& inertia) {
    Vector3 local = rotation.Inverse() * torque;
    auto div = [](float v, float i) { return v / std::max(i, 1e-7f); };
    return rotation * Vector3{div(local.x, inertia.x), div(local.y, inertia.y), div(local.z, inertia.z)};
}

// Brings an angle into (-pi, pi], with -pi moved to pi so that a half turn has one value. For
// example 1.5 pi becomes -0.5 pi.
float WrapRadians(float a) {
    a = std::remainder(a, 2 * kPi);  // [-pi, pi]
    return a <= -kPi ? a + 2 * kPi : a;
}

}  // namespace

// ---- colliders ----

Collider::Collider() : creationOrder_(NextCreationOrder()) {}

void Collider::Awake() {
    SystemOf(*this);
}
void Collider::OnEnable() {
    SystemOf(*this).Add(*this);
}
void Collider::OnDisable() {
    // Remove sends OnTriggerExit for the contacts this collider was in, so other components' code
    // can run during the disable.
    if (auto* system = FindSystemOf(*this)) system->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Looked up afresh on each call, so reparenting or disabling a body takes effect without any
    // cached link to update.
    return is2D() ? nullptr : BodyFor<Rigidbody>(*this);
}
Rigidbody2D* Collider::attachedRigidbody2D() const {
    return is2D() ? BodyFor<Rigidbody2D>(*this) : nullptr;
}

void PolygonCollider2D::SetPathCount(int count) {
    // Path 0 lives in `points` and morePaths_ holds the rest, hence the minus one: a count of 3
    // leaves two entries here. A count of 0 or less drops the extra paths and, below, empties path
    // 0.
    morePaths_.resize(static_cast<std::size_t>(std::max(1, count) - 1));
    if (count < 1) points.clear();
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    // Path 0 is returned before the range check because `points` exists whatever the count.
    if (index == 0) return points;
    if (index < 0 || index >= pathCount()) {
        LogWarning("PolygonCollider2D on '" + name() + "': path " + std::to_string(index) +
                   " does not exist.");
        return {};
    }
    return morePaths_[static_cast<std::size_t>(index - 1)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> path) {
    if (index < 0 || index >= pathCount()) {
        LogWarning("PolygonCollider2D on '" + name() + "': path " + std::to_string(index) +
                   " does not exist.");
        return;
    }
    if (index == 0)
        points = std::move(path);
    else
        morePaths_[static_cast<std::size_t>(index - 1)] = std::move(path);
}

// ---- settings ----

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    SetLayerIgnore(gIgnoreLayers3D, a, b, ignore, "Physics");
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return LayerIgnored(gIgnoreLayers3D, a, b);
}
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    SetLayerIgnore(gIgnoreLayers2D, a, b, ignore, "Physics2D");
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    return LayerIgnored(gIgnoreLayers2D, a, b);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // The pair is stored in the system of the first collider's world, and GetIgnoreCollision
    // likewise asks the system of its own first argument.
    if (!a || !b || !a->alive() || !b->alive() || a == b) {
        LogError("Physics.IgnoreCollision needs two different, existing colliders.");
        return;
    }
    SystemOf(*a).SetPairIgnored(*a, *b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    // A missing or dead collider just gives false here, without the error that IgnoreCollision
    // logs.
    if (!a || !b || !a->alive() || !b->alive()) return false;
    auto* system = FindSystemOf(*a);
    return system && system->PairIgnored(*a, *b);
}

// ---- Rigidbody ----

Rigidbody::Rigidbody() : creationOrder_(NextCreationOrder()) {}

void Rigidbody::Awake() {
    SystemOf(*this);
}
void Rigidbody::OnEnable() {
    Register(SystemOf(*this).bodies_, this);
}
void Rigidbody::OnDisable() {
    if (auto* system = FindSystemOf(*this)) Unregister(system->bodies_, this);
}

namespace {
// The shared guard, naming the body in its warning (built only when there is something to say).
template <class T>
bool Refused(const T& value, const Component& body, const char* what) {
    if (IsFinite(value)) return false;
    // The template sees the body as a plain Component, so the cast finds out which class name
    // belongs in the warning.
    bool flat = dynamic_cast<const Rigidbody2D*>(&body) != nullptr;
    return RefuseNonFinite(
        value, std::string(flat ? "Rigidbody2D" : "Rigidbody") + " on '" + body.name() + "'", what);
}

// Accumulates `amount` into `total` unless it, or the sum, is not finite (warned; unchanged).
template <class T>
void Accumulate(T& total, const T& amount, const Component& body, const char* what) {
    // The sum is tested as well because two finite values can overflow: 3e38 + 3e38 is infinite in
    // a float, so the total stays at 3e38 and the second amount is dropped.
    if (Refused(amount, body, what) || Refused(total + amount, body, what)) return;
    total += amount;
}
}  // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Nothing moves yet: the amount is summed per mode, and StepBodies turns the sums into a
    // velocity change and clears them. With mass 2 and a 0.02 s step, 10 given as Force adds 0.1
    // to the velocity, as Acceleration 0.2, as Impulse 5 and as VelocityChange 10.
    Vector3* total = nullptr;
    switch (mode) {
        case ForceMode::Force:
            total = &force_;
            break;
        case ForceMode::Acceleration:
            total = &acceleration_;
            break;
        case ForceMode::Impulse:
            total = &impulse_;
            break;
        case ForceMode::VelocityChange:
            total = &velocityChange_;
            break;
    }
    if (total) Accumulate(*total, force, *this, "AddForce's force");
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    // Works as AddForce does, with the inertia tensor in place of the mass: StepBodies divides the
    // Force and Impulse sums by it and takes the other two as they are.
    Vector3* total = nullptr;
    switch (mode) {
        case ForceMode::Force:
            total = &torque_;
            break;
        case ForceMode::Acceleration:
            total = &angularAcceleration_;
            break;
        case ForceMode::Impulse:
            total = &angularImpulse_;
            break;
        case ForceMode::VelocityChange:
            total = &angularVelocityChange_;
            break;
    }
    if (total) Accumulate(*total, torque, *this, "AddTorque's torque");
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    // Both parts or neither: a force whose torque cannot be taken is refused whole.
    if (Refused(force, *this, "AddForceAtPosition's force") ||
        Refused(position, *this, "AddForceAtPosition's position"))
        return;
    // The lever arm runs from the transform's position, which serves as the centre of mass. A
    // force (0, 10, 0) applied 2 units along x gives a torque of (0, 0, 20).
    Vector3 torque = Vector3::Cross(position - this->position(), force);
    if (Refused(torque, *this, "AddForceAtPosition's torque")) return;
    AddForce(force, mode);
    AddTorque(torque, mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (Refused(p, *this, "MovePosition's position")) return;
    // Held until the next step, which takes the request and empties it; a later call before then
    // replaces this one.
    movePosition_ = p;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    if (Refused(q, *this, "MoveRotation's rotation")) return;
    moveRotation_ = q.Normalized();
}
Vector3 Rigidbody::position() const {
    // The transform is the sole store of the pose, so this reflects a move made by other code at
    // once.
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

// ---- Rigidbody2D ----

Rigidbody2D::Rigidbody2D() : creationOrder_(NextCreationOrder()) {}

void Rigidbody2D::Awake() {
    SystemOf(*this);
}
void Rigidbody2D::OnEnable() {
    Register(SystemOf(*this).bodies2D_, this);
}
void Rigidbody2D::OnDisable() {
    if (auto* system = FindSystemOf(*this)) Unregister(system->bodies2D_, this);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Anything other than Force is summed as an impulse. StepBodies2D scales the Force sum by dt
    // and applies the impulse whole.
    Accumulate(mode == ForceMode2D::Force ? force_ : impulse_, force, *this, "AddForce's force");
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    Accumulate(mode == ForceMode2D::Force ? torque_ : angularImpulse_, torque, *this, "AddTorque's torque");
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 at, ForceMode2D mode) {
    if (Refused(force, *this, "AddForceAtPosition's force") ||
        Refused(at, *this, "AddForceAtPosition's position"))
        return;
    Vector2 r = at - position();
    // This is the z part of the cross product, positive when counter-clockwise: r = (2, 0) with
    // force (0, 10) gives 20.
    float torque = r.x * force.y - r.y * force.x;
    if (Refused(torque, *this, "AddForceAtPosition's torque")) return;
    AddForce(force, mode);
    AddTorque(torque, mode);
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (Refused(p, *this, "MovePosition's position")) return;
    movePosition_ = p;
}
void Rigidbody2D::MoveRotation(float degrees) {
    if (Refused(degrees, *this, "MoveRotation's angle")) return;
    moveRotation_ = degrees;
}
Vector2 Rigidbody2D::position() const {
    return transform().position().xy();
}
float Rigidbody2D::rotation() const {
    // The angle is where the local x axis points in the xy plane, in degrees. A quarter turn sends
    // it to (0, 1, 0), and atan2(1, 0) gives 90. Full turns are not counted, so 270 reads as -90.
    Vector3 right = transform().rotation() * Vector3::Right();
    return std::atan2(right.y, right.x) * kRad2Deg;
}

// ---- HingeJoint ----

HingeJoint::HingeJoint() : creationOrder_(NextCreationOrder()) {}

void HingeJoint::Awake() {
    SystemOf(*this);
}

void HingeJoint::OnEnable() {
    // The flag limits the warning to one per joint, however often it is switched off and on. The
    // joint is driven from StepBodies, which starts from a body, so without one Solve is not
    // reached.
    if (!object()->GetComponent<Rigidbody>() && !warnedNoBody_) {
        warnedNoBody_ = true;
        LogWarning("HingeJoint on '" + name() + "' needs a Rigidbody on the same object; it does nothing.");
    }
}

// Enabled again later, the joint takes the pose of that time as its rest pose.
void HingeJoint::OnDisable() {
    captured_ = false;
}

// Records the hinge in the connected body's frame, or in world space when there is none, so that
// Solve can rebuild it wherever that body has moved since. The pose at this moment becomes angle
// 0.
void HingeJoint::Capture(Rigidbody& body, Rigidbody* connected) {
    const Transform& bt = body.transform();
    Vector3 worldAxis = (bt.rotation() * axis).Normalized();
    if (worldAxis.SqrMagnitude() == 0) {
        if (!warnedAxis_) {
            warnedAxis_ = true;
            LogWarning("HingeJoint on '" + name() + "' has a zero axis; using the local x axis.");
        }
        worldAxis = bt.rotation() * Vector3::Right();
    }
    Vector3 worldAnchor = bt.TransformPoint(anchor);
    Quaternion cq = connected ? connected->rotation().Normalized() : Quaternion::Identity();
    axisInConnected_ = (cq.Inverse() * worldAxis).Normalized();
    anchorInConnected_ = connected ? connected->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    // The body's rotation as seen from the connected one. Measure multiplies by its inverse, which
    // leaves no turn, and so an angle of 0, for the pose captured here.
    restRelative_ = (cq.Inverse() * bt.rotation()).Normalized();
    // Only the spin about the hinge axis carries over; the rest of the body's angular velocity is
    // dropped.
    speed_ = Vector3::Dot(body.angularVelocity, worldAxis);
    capturedConnected_ = connected;
    captured_ = true;
}

float HingeJoint::Measure(const Quaternion& cq, const Quaternion& bq) const {
    // The body's pose is connected * turn(angle about the axis) * rest; take the turn's twist.
    Quaternion turn = (cq.Inverse() * bq * restRelative_.Inverse()).Normalized();
    // The quaternion holds the half angle, so a 90 degree turn gives s = sin 45 and w = cos 45,
    // and doubling atan2 restores 90. The negated quaternion describes the same turn but gives
    // -135, doubled -270, which the wrap brings back to 90.
    float s = Vector3::Dot(Vector3{turn.x, turn.y, turn.z}, axisInConnected_);
    return WrapRadians(2.0f * std::atan2(s, turn.w));
}

float HingeJoint::angle() const {
    auto* body = object()->GetComponent<Rigidbody>();
    // Until the first step after being enabled there is no rest pose to measure from, so the angle
    // is 0.
    if (!captured_ || !body) return 0;
    Rigidbody* connected = connectedBody.get();
    Quaternion cq = connected ? connected->rotation().Normalized() : Quaternion::Identity();
    return Measure(cq, body->rotation().Normalized()) * kRad2Deg;
}

float HingeJoint::velocity() const {
    // This is the speed left by the last Solve, held in radians per second.
    return speed_ * kRad2Deg;
}

// Moves a hinged body for one step in place of the free integration in StepBodies. The motion is
// reduced to one angle and one speed about the hinge line; impulses, drag, spring, motor, speed
// cap and limits act on those in turn, and the pose is rebuilt from the angle. `dv` and `dw` are
// the velocity changes StepBodies worked out, and dt must be above 0 because the end divides by
// it.
void HingeJoint::Solve(Rigidbody& body, const Vector3& dv, const Vector3& dw, float dt) {
    Rigidbody* connected = connectedBody.get();
    // A joint connected to its own body is treated as hinged to the world.
    if (connected == &body) connected = nullptr;
    // The stored axis and anchor are in the old connected body's frame, so they mean nothing once
    // the connection changes, including when that body has gone.
    if (!captured_ || connected != capturedConnected_) Capture(body, connected);
    Transform& bt = body.transform();
    Quaternion cq = connected ? connected->rotation().Normalized() : Quaternion::Identity();
    Vector3 a = cq * axisInConnected_;
    Vector3 pivot =
        connected ? connected->transform().TransformPoint(anchorInConnected_) : anchorInConnected_;
    Vector3 start = bt.position();
    Vector3 r = start - pivot;
    float m = std::max(body.mass, 1e-7f);

    // Moment of inertia about the hinge line: the body's own about the axis plus the offset mass.
    Vector3 aLocal = bt.rotation().Inverse() * a;
    const Vector3& I = body.inertiaTensor;
    // Projects the per-axis inertia onto the hinge axis by the squares of its local components: an
    // axis along local x picks out I.x alone.
    float axial =
        std::max(aLocal.x * aLocal.x * I.x + aLocal.y * aLocal.y * I.y + aLocal.z * aLocal.z * I.z, 1e-7f);
    // Removing the part of r that runs along the axis leaves the perpendicular distance from the
    // hinge line.
    Vector3 offset = r - a * Vector3::Dot(a, r);
    // The parallel axis rule: an axial inertia of 1 with mass 2 held 3 units off the line gives 1
    // + 2 * 9 = 19.
    float inertia = axial + m * offset.SqrMagnitude();

    float theta = Measure(cq, bt.rotation().Normalized());
    // The joint carries its own speed between steps. Once captured, it does not read
    // body.angularVelocity back, so a value written there by other code is overwritten at the end
    // of this method.
    float w = speed_;
    // The step's linear and angular impulses, as angular impulse about the hinge line.
    w += (Vector3::Dot(a, Vector3::Cross(r, dv * m)) + axial * Vector3::Dot(a, dw)) / inertia;
    // Dividing instead of subtracting means that drag can slow the spin but not reverse it: drag
    // 50 with dt 0.02 halves w.
    w /= 1 + std::max(0.0f, body.angularDrag) * dt;
    if (useSpring) {
        // Implicit spring-damper step: stable for any stiffness.
        float k = std::max(0.0f, spring.spring) / inertia, c = std::max(0.0f, spring.damper) / inertia;
        float error = theta - spring.targetPosition * kDeg2Rad;
        // Solves for the new speed with the spring and damper taken at the end of the step: w' = w
        // - dt * (k * (error + dt * w') + c * w'). From rest with error 1, k 100, c 0 and dt 0.1
        // this gives -10 / 2 = -5, which halves the error in that step.
        w = (w - dt * k * error) / (1 + dt * c + dt * dt * k);
    }
    if (useMotor && motor.force > 0) {
        float target = motor.targetVelocity * kDeg2Rad;
        // "Past" follows the motor's direction: for a target of -90, a speed of -120 counts as
        // past it.
        bool pastTarget = target >= 0 ? w >= target : w <= target;
        // With freeSpin the motor leaves a hinge that already turns faster than the target alone;
        // without it the motor also brakes.
        if (!(motor.freeSpin && pastTarget)) {
            // The motor's force is a torque limit, so a heavier load takes longer to reach speed:
            // 10 with dt 0.02 and inertia 2 allows 0.1 rad/s per step. Clamping the remaining
            // difference lets w land on the target without overshooting.
            float maxChange = motor.force * dt / inertia;
            w += Clamp(target - w, -maxChange, maxChange);
        }
    }
    float maxW = std::max(0.0f, body.maxAngularVelocity);
    // Capped after the spring and motor so that neither can exceed the body's limit.
    w = Clamp(w, -maxW, maxW);

    float next = theta + w * dt;
    if (useLimits) {
        // Taking min and max here lets the two limits be given in either order.
        float lo = std::min(limits.min, limits.max) * kDeg2Rad,
              hi = std::max(limits.min, limits.max) * kDeg2Rad;
        float keep = Clamp01(limits.bounciness);
        if (next > hi) {
            next = hi;
            // The sign test reflects only motion into the stop; a hinge already turning back keeps
            // its speed. Arriving at 2 rad/s with bounciness 0.25 leaves -0.5, and bounciness 0
            // stops it.
            if (w > 0) w = -w * keep;
        } else if (next < lo) {
            next = lo;
            if (w < 0) w = -w * keep;
        }
    } else {
        next = WrapRadians(next);
    }

    // The pose follows from the angle alone, so the body cannot drift off the hinge.
    bt.SetRotation(
        (cq * Quaternion::AngleAxis(next * kRad2Deg, axisInConnected_) * restRelative_).Normalized());
    // Must follow SetRotation: where the anchor lies in the world depends on the new rotation, and
    // the shift then puts it exactly on the pivot.
    bt.SetPosition(bt.position() + (pivot - bt.TransformPoint(anchor)));
    speed_ = w;
    body.angularVelocity = a * w;
    // Taken from the distance really covered, so it includes the correction to the pivot and any
    // movement of the connected body.
    body.velocity = (bt.position() - start) / dt;
}

// ---- the system ----

void PhysicsSystem::OnReset() {
    // Contacts are dropped without OnTriggerExit calls.
    colliders_.clear();
    bodies_.clear();
    bodies2D_.clear();
    contacts_.clear();
    ignoredPairs_.clear();
    entering_.clear();
}

void PhysicsSystem::OnPhysicsStep(World& /*world*/, float dt) {
    // Forces and move requests stay pending through a step of no length, and no contact calls are
    // made.
    if (dt <= 0) return;
    StepBodies(dt);
    StepBodies2D(dt);
    // Runs after both kinds of body have moved, so that contacts are found at the new poses.
    UpdateContacts();
}

std::vector<Collider*> PhysicsSystem::colliders() const {
    // The raw pointers are good for immediate use only; the list keeps the creation order of
    // colliders_.
    std::vector<Collider*> out;
    out.reserve(colliders_.size());
    for (const auto& h : colliders_)
        if (Collider* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

std::vector<std::pair<Collider*, Collider*>> PhysicsSystem::contacts() const {
    std::vector<std::pair<Collider*, Collider*>> out;
    for (const auto& c : contacts_)
        if (c.ca && c.cb) out.emplace_back(c.ca.get(), c.cb.get());
    return out;
}

void PhysicsSystem::Add(Collider& c) {
    // Checked first because a second entry would be paired with the first in UpdateContacts.
    if (std::find(colliders_.begin(), colliders_.end(), &c) != colliders_.end()) return;
    // Kept in creation order so that queries and contacts walk it deterministically.
    auto at = std::lower_bound(
        colliders_.begin(), colliders_.end(), c.creationOrder(),
        [](const Handle<Collider>& h, std::uint64_t id) { return h && h->creationOrder() < id; });
    // A collider that is enabled again returns to its old place in the order, so the two sides of
    // a contact keep their roles.
    colliders_.insert(at, Handle<Collider>(&c));
}

void PhysicsSystem::Remove(Collider& c) {
    Unregister(colliders_, &c);
    // Contacts of a collider that goes away end now, while both colliders still exist.
    std::vector<Contact> ended;
    std::uint64_t id = c.creationOrder();
    // The stable form keeps the remaining contacts sorted, which the binary search in HasContact
    // relies on.
    auto keep = std::stable_partition(contacts_.begin(), contacts_.end(),
                                      [id](const Contact& k) { return k.a != id && k.b != id; });
    ended.assign(keep, contacts_.end());
    // The ended contacts are copied out and erased before any call is made. A receiver may disable
    // another collider and re-enter this method, which would upset a loop over contacts_, and
    // HasContact must already say that they are over.
    contacts_.erase(keep, contacts_.end());
    for (const auto& k : ended) Dispatch(Phase::Exit, k);
}

bool PhysicsSystem::PairIgnored(const Collider& a, const Collider& b) const {
    // Either order matches, since the pair is stored just as it was given.
    for (const auto& [x, y] : ignoredPairs_)
        if ((x.get() == &a && y.get() == &b) || (x.get() == &b && y.get() == &a)) return true;
    return false;
}

void PhysicsSystem::SetPairIgnored(Collider& a, Collider& b, bool ignore) {
    // Drop pairs whose colliders have gone, and any existing entry for this pair.
    ignoredPairs_.erase(std::remove_if(ignoredPairs_.begin(), ignoredPairs_.end(),
                                       [&](const auto& p) {
                                           return !p.first || !p.second ||
                                                  (p.first.get() == &a && p.second.get() == &b) ||
                                                  (p.first.get() == &b && p.second.get() == &a);
                                       }),
                        ignoredPairs_.end());
    // The old entry was removed above, so ignoring a pair twice still leaves one entry.
    if (ignore) ignoredPairs_.emplace_back(Handle<Collider>(&a), Handle<Collider>(&b));
}

bool PhysicsSystem::HasContact(std::uint64_t a, std::uint64_t b) const {
    // The lower creation number must come first: a contact stored as (3, 7) is not found when
    // asked for as (7, 3).
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), std::make_pair(a, b),
                               [](const Contact& k, const std::pair<std::uint64_t, std::uint64_t>& key) {
                                   return std::make_pair(k.a, k.b) < key;
                               });
    return it != contacts_.end() && it->a == a && it->b == b;
}

void PhysicsSystem::StepBodies(float dt) {
    // Walks a copy of the handles so that a change to bodies_ during the loop cannot invalidate
    // it; each body is checked again when its turn comes.
    auto snapshot = bodies_;
    for (auto& h : snapshot) {
        Rigidbody* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        Transform& t = b->transform();
        float m = std::max(b->mass, 1e-7f);
        Quaternion q = t.rotation().Normalized();
        Vector3 gravity = b->useGravity ? Physics::gravity : Vector3{};
        // Impulses and velocity changes count whole, while forces, accelerations and gravity are
        // scaled by dt. Mass 2 with impulse 4 and force 10 along x over 0.02 s gives 2 + 5 * 0.02
        // = 2.1.
        Vector3 dv = b->impulse_ / m + b->velocityChange_ + (b->force_ / m + b->acceleration_ + gravity) * dt;
        Vector3 dw = DivideByInertia(b->angularImpulse_, q, b->inertiaTensor) + b->angularVelocityChange_ +
                     (DivideByInertia(b->torque_, q, b->inertiaTensor) + b->angularAcceleration_) * dt;
        // Cleared before the kinematic and hinge branches, so that a body in either does not save
        // up forces and release them later in one burst.
        b->force_ = b->acceleration_ = b->impulse_ = b->velocityChange_ = Vector3{};
        b->torque_ = b->angularAcceleration_ = b->angularImpulse_ = b->angularVelocityChange_ = Vector3{};
        auto movePosition = std::exchange(b->movePosition_, std::nullopt);
        auto moveRotation = std::exchange(b->moveRotation_, std::nullopt);

        // A kinematic body moves by explicit requests alone; its velocities are neither applied
        // nor changed.
        if (b->isKinematic) {
            if (movePosition) t.SetPosition(*movePosition);
            if (moveRotation) t.SetRotation(*moveRotation);
            continue;
        }
        // Solve sets the pose and velocities itself, so the free motion below is skipped, along
        // with frozen axes, linear drag and the move requests already taken above.
        if (auto* hinge = b->object()->GetComponent<HingeJoint>(); hinge && hinge->isActiveAndEnabled()) {
            hinge->Solve(*b, dv, dw, dt);
            continue;
        }

        int frozen = b->constraints;
        Vector3 v = (b->velocity + dv) / (1 + std::max(0.0f, b->drag) * dt);
        // Freezing cancels velocity along a world axis; it does not hold back a MovePosition
        // request.
        if (frozen & RigidbodyConstraints::FreezePositionX) v.x = 0;
        if (frozen & RigidbodyConstraints::FreezePositionY) v.y = 0;
        if (frozen & RigidbodyConstraints::FreezePositionZ) v.z = 0;
        Vector3 w = (b->angularVelocity + dw) / (1 + std::max(0.0f, b->angularDrag) * dt);
        float maxW = std::max(0.0f, b->maxAngularVelocity);
        // Shortens the vector as a whole, so the spin keeps its axis when capped.
        if (w.SqrMagnitude() > maxW * maxW) w = w.Normalized() * maxW;
        if (frozen & RigidbodyConstraints::FreezeRotationX) w.x = 0;
        if (frozen & RigidbodyConstraints::FreezeRotationY) w.y = 0;
        if (frozen & RigidbodyConstraints::FreezeRotationZ) w.z = 0;
        b->velocity = v;
        b->angularVelocity = w;

        // A requested position replaces the velocity's motion for this step, but the velocity
        // itself is kept for the next. Otherwise the new velocity is used, not the one from before
        // the step.
        t.SetPosition(movePosition ? *movePosition : t.position() + v * dt);
        if (moveRotation) {
            t.SetRotation(*moveRotation);
        } else if (float speed = w.Magnitude(); speed > 0) {
            // The turn is multiplied on the left because w is in world axes. Zero speed is
            // excluded above since it gives no axis to turn about.
            t.SetRotation((Quaternion::AngleAxis(speed * dt * kRad2Deg, w) * q).Normalized());
        }
    }
}

void PhysicsSystem::StepBodies2D(float dt) {
    auto snapshot = bodies2D_;
    for (auto& h : snapshot) {
        Rigidbody2D* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        Transform& t = b->transform();
        float m = std::max(b->mass, 1e-7f);
        float inertia = std::max(b->inertia, 1e-7f);
        Vector2 dv = b->impulse_ / m + (b->force_ / m + Physics2D::gravity * b->gravityScale) * dt;
        // Torque over inertia is in radians, while the 2D angular velocity is kept in degrees per
        // second: an angular impulse of 1 on inertia 1 adds about 57.3.
        float dw = (b->angularImpulse_ / inertia + b->torque_ / inertia * dt) * kRad2Deg;
        b->force_ = b->impulse_ = Vector2{};
        b->torque_ = b->angularImpulse_ = 0;
        auto movePosition = std::exchange(b->movePosition_, std::nullopt);
        auto moveRotation = std::exchange(b->moveRotation_, std::nullopt);
        // Kept aside and written back, so that 2D motion does not change an object's depth.
        float z = t.position().z;
        auto turnTo = [&](float degrees) {
            // Turns by the difference from the present angle, so any tilt about x or y survives:
            // from 30 to 90 it adds 60 about z.
            t.SetRotation((Quaternion::AngleAxis(degrees - b->rotation(), Vector3::Forward()) * t.rotation())
                              .Normalized());
        };

        if (b->isKinematic) {
            if (movePosition) t.SetPosition({movePosition->x, movePosition->y, z});
            if (moveRotation) turnTo(*moveRotation);
            continue;
        }

        int frozen = b->constraints;
        Vector2 v = (b->velocity + dv) / (1 + std::max(0.0f, b->drag) * dt);
        if (frozen & RigidbodyConstraints2D::FreezePositionX) v.x = 0;
        if (frozen & RigidbodyConstraints2D::FreezePositionY) v.y = 0;
        float w = (b->angularVelocity + dw) / (1 + std::max(0.0f, b->angularDrag) * dt);
        if (frozen & RigidbodyConstraints2D::FreezeRotation) w = 0;
        b->velocity = v;
        b->angularVelocity = w;

        Vector2 p = movePosition ? *movePosition : b->position() + v * dt;
        t.SetPosition({p.x, p.y, z});
        if (moveRotation)
            turnTo(*moveRotation);
        else if (w != 0)
            t.SetRotation((Quaternion::AngleAxis(w * dt, Vector3::Forward()) * t.rotation()).Normalized());
    }
}

// Finds the overlapping trigger pairs afresh, swaps them into contacts_, and compares them with
// the last step's list to send exits, then enters and stays. Shapes, bounds and bodies are worked
// out once per collider because the pair loop reads them many times.
void PhysicsSystem::UpdateContacts() {
    struct Entry {
        Collider* collider;
        detail::WorldShape shape;
        Bounds bounds;
        Component* body;
    };
    std::vector<Entry> entries;
    for (Collider* c : colliders()) {
        Component* body = c->is2D() ? static_cast<Component*>(c->attachedRigidbody2D())
                                    : static_cast<Component*>(c->attachedRigidbody());
        detail::WorldShape shape = detail::ShapeOf(*c);
        if (!detail::IsFinite(shape)) continue;  // touches nothing, as it is hit by no query
        Bounds bounds = detail::ShapeBounds(shape);
        entries.push_back({c, std::move(shape), bounds, body});
    }
    // Names the body's object only when it differs from the collider's own, so that Dispatch does
    // not call the same components twice.
    auto bodyObject = [](const Entry& e) {
        return e.body && e.body->object() != e.collider->object() ? Handle<Object>(e.body->object())
                                                                  : Handle<Object>();
    };

    std::vector<Contact> now;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        // Starting past i visits each pair once, with the earlier created collider as `a`.
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& b = entries[j];
            bool flat = a.collider->is2D();
            if (flat != b.collider->is2D()) continue;
            // The tests from here on run from cheap to costly. Only pairs with at least one
            // trigger are tracked.
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            // Two colliders without bodies make no contact, nor do two parts of the same body. A
            // kinematic body counts as a body.
            if ((!a.body && !b.body) || a.body == b.body) continue;
            const auto& matrix = flat ? gIgnoreLayers2D : gIgnoreLayers3D;
            if (LayerIgnored(matrix, a.collider->object()->layer, b.collider->object()->layer)) continue;
            if (PairIgnored(*a.collider, *b.collider)) continue;
            if (flat) {
                // Compares x and y alone, so flat colliders at different depths can still touch.
                Vector3 a0 = a.bounds.min(), a1 = a.bounds.max(), b0 = b.bounds.min(), b1 = b.bounds.max();
                if (a0.x > b1.x || b0.x > a1.x || a0.y > b1.y || b0.y > a1.y) continue;
                if (!detail::Overlap2D(a.shape, b.shape)) continue;
            } else {
                if (!a.bounds.Intersects(b.bounds) || !detail::Overlap3D(a.shape, b.shape)) continue;
            }
            now.push_back({a.collider->creationOrder(), b.collider->creationOrder(),
                           Handle<Collider>(a.collider), Handle<Collider>(b.collider), bodyObject(a),
                           bodyObject(b)});
        }
    }

    // Entries are in creation order, so `now` is sorted by (a, b) like contacts_.
    std::vector<Contact> previous = std::move(contacts_);
    // Set before any call goes out, so receivers see the new state. The loops below walk the local
    // lists, because a receiver that disables a collider changes contacts_ through Remove.
    contacts_ = now;
    auto contains = [](const std::vector<Contact>& list, const Contact& k) {
        return std::binary_search(list.begin(), list.end(), k, [](const Contact& x, const Contact& y) {
            return std::make_pair(x.a, x.b) < std::make_pair(y.a, y.b);
        });
    };
    for (const auto& k : previous)
        if (!contains(now, k)) Dispatch(Phase::Exit, k);
    for (const auto& k : now) {
        if (!HasContact(k.a, k.b)) continue;  // ended by a call made earlier in this step
        // If the last step had (1, 4) and (2, 3) and this one has (2, 3) and (2, 5), then (1, 4)
        // gets an exit, (2, 3) a stay and (2, 5) an enter.
        Dispatch(contains(previous, k) ? Phase::Stay : Phase::Enter, k);
    }
}

void PhysicsSystem::Dispatch(Phase phase, const Contact& k) {
    // Lives on the stack, with entering_ holding a pointer to it while the enter is being sent. A
    // receiver can end the contact from inside its call, and the nested exit then reads here who
    // has heard the enter.
    Delivery delivery{k.a, k.b, {}};
    const Delivery* interrupted = nullptr;  // the enter this exit cuts short, if any
    if (phase == Phase::Enter) {
        entering_.push_back(&delivery);
    } else if (phase == Phase::Exit) {
        for (const Delivery* d : entering_)
            if (d->a == k.a && d->b == k.b) interrupted = d;
    }
    auto side = [&](const Handle<Collider>& self, const Handle<Object>& bodyObject,
                    const Handle<Collider>& other) {
        // Collected as handles before the first call, because a receiver may add or destroy
        // components while the list is being walked.
        std::vector<Handle<Component>> receivers;
        auto collect = [&](Object* o) {
            if (!o) return;
            for (const auto& c : o->components()) receivers.push_back(Handle<Component>(c.get()));
        };
        if (Collider* s = self.get()) collect(s->object());
        collect(bodyObject.get());
        for (const auto& h : receivers) {
            // Stop when either collider has gone or (for enter and stay) the contact has ended.
            if (!self || !other) return false;
            // Exits skip this test: their contact has already left contacts_ by the time they are
            // sent.
            if (phase != Phase::Exit && !HasContact(k.a, k.b)) return false;
            Component* r = h.get();
            if (!r || !r->isActiveAndEnabled()) continue;
            // A dying object's components are switched off one by one; none of them hears the exit,
            // whatever their order.
            if (phase == Phase::Exit && r->object()->destroyPending()) continue;
            // Components that had not yet heard the enter when it was cut short are not told of an
            // exit.
            if (interrupted && std::find(interrupted->reached.begin(), interrupted->reached.end(), r) ==
                                   interrupted->reached.end())
                continue;
            Collider& o = *other.get();
            switch (phase) {
                case Phase::Enter:
                    // Noted before the call, so that a component which ends the contact inside its
                    // own OnTriggerEnter still gets the exit.
                    delivery.reached.push_back(r);
                    r->OnTriggerEnter(o);
                    break;
                case Phase::Stay:
                    r->OnTriggerStay(o);
                    break;
                case Phase::Exit:
                    r->OnTriggerExit(o);
                    break;
            }
        }
        return true;
    };
    // The second side is called only if the first ran to its end; once a collider or the contact
    // has gone, there is nothing left to report.
    if (side(k.ca, k.bodyA, k.cb)) side(k.cb, k.bodyB, k.ca);
    // Enters nest, so the last pointer added is this one. It must be removed before `delivery`
    // goes out of scope.
    if (phase == Phase::Enter) entering_.pop_back();
}

}  // namespace engine
