/*
 * Implements the object tree: active state, component switching, scene roots and transforms.
 * Objects and components hold their own flags and hand wider effects, such as activation, routines
 * and scene membership, to the World. Active state and world-space pose are worked out on demand
 * by walking parent links, so a change to a parent shows in its descendants without an update
 * pass, at a cost that grows with depth. Changes that affect activity record the earlier state
 * first, then alter flags or links, then tell the World.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

// ---- Object ----

Object::Object(World& world, std::string name, Scene* scene)
    : world_(world), name_(std::move(name)), scene_(scene) {}

Object::~Object() {
    MarkDead();
}

// The walk starts at the object itself, and one inactive ancestor is enough to make it inactive
// while its own flag stays set.
bool Object::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (active == activeSelf_ || !alive()) return;
    // Must be read before the flag changes, because the World is given the earlier state to
    // compare with.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_.OnObjectActiveChanged(*this, wasActive);
}

// Takes ownership even when it refuses: a component that is not attached is destroyed with the
// parameter, and the caller gets null.
Component* Object::AddComponent(std::unique_ptr<Component> component) {
    if (!component || !alive()) return nullptr;
    if (destroying_) {
        LogWarning("A component can't be added to '" + name_ + "' while it is being destroyed.");
        return nullptr;
    }
    return world_.AttachComponent(*this, std::move(component));
}

// ---- Component ----

Component::~Component() {
    MarkDead();
}

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}
const std::string& Component::name() const {
    return object_->name();
}

bool Component::isActiveAndEnabled() const {
    return alive() && enabled_ && object_ && object_->activeInHierarchy() && !destroying_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_ || !alive()) return;
    enabled_ = enabled;
    // The new flag is kept either way, but the World is told only for an awoken component on an
    // active object.
    if (!object_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        object_->world().ActivateComponent(*this);
    else
        object_->world().DeactivateComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    // Passing this as the owner is what lets StopAllRoutines find the routine later.
    return world().StartRoutine(std::move(routine), this);
}
void Component::StopRoutine(RoutineId id) {
    world().StopRoutine(id);
}
void Component::StopAllRoutines() {
    world().StopRoutinesOf(this);
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return world().IsRoutineRunning(id);
}

// ---- Scene ----

std::vector<Object*> Scene::GetRootGameObjects() const {
    std::vector<Object*> out;
    // Roots are held through handles, and those that yield no object are skipped, so the result
    // may be shorter than the list.
    for (const auto& h : roots_)
        if (Object* o = h.get()) out.push_back(o);
    return out;
}

// ---- Transform ----

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    // World rotation is parent * local, so multiplying by the parent's inverse on the left leaves
    // the local part.
    localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
    // Multiplies scales per axis and ignores rotation, so below a rotated, unevenly scaled parent
    // it only approximates what localToWorldMatrix does.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Scales, rotates, then translates, as TRS does: at local position (10, 0, 0) with scale 2,
    // the point (1, 0, 0) becomes (12, 0, 0).
    Vector3 inParent = localPosition + localRotation * Vector3::Scale(p, localScale);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes the outermost ancestor first through the recursion, then this transform's
    // translation, rotation and scale, the reverse of TransformPoint.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 d = localRotation.Inverse() * (inParent - localPosition);
    // An axis scaled to 0 has lost its coordinate, so 0 is returned rather than infinity or NaN.
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safe(d.x, localScale.x), safe(d.y, localScale.y), safe(d.z, localScale.z)};
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 dir = target - position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent an object
// to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Matches one path segment per level. If the rest of the path fails below one child, later
// siblings of the same name are still tried.
Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->object().name() != head || !c->object().alive()) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        LogWarning("Cannot make '" + owner_.name() + "' a child of its own descendant '" +
                   newParent->object().name() + "'.");
        return;
    }
    // The world pose and active state derive from parent_, so they must be captured before the
    // links change.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    World& world = owner_.world();
    bool wasActive = owner_.activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        world.DetachFromScene(owner_);
    }
    parent_ = newParent;
    if (newParent) {
        // Joins at the end of the new parent's list, so it becomes the last sibling.
        newParent->children_.push_back(this);
        world.SetSceneRecursive(owner_, newParent->object().scene());
    } else {
        world.AttachAsRoot(owner_);
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5.
        // Where the parent's scale is 0, the old value is kept.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        auto safe = [](float v, float s) { return s != 0 ? v / s : v; };
        localScale = {safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)};
    }
    // Comes last so that the World sees the finished links and pose, and only when the move
    // changed the active state.
    if (wasActive != owner_.activeInHierarchy()) world.OnObjectActiveChanged(owner_, wasActive);
}

}  // namespace engine
