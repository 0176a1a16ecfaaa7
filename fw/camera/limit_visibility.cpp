/*
 * Switches an object's sprites on or off according to which game camera the main camera is
 * attached to. Start sets the first state from the current camera, and the switch event drives the
 * later ones. All changes go through SetVisibility, which also cancels a delayed change that is
 * still waiting in pending_.
 */
#include "fw/camera/limit_visibility.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/sprite.h"
#include "fw/camera/main_camera.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"

namespace fw {

void LimitVisibility::VisitFields(FieldVisitor& v) {
    v.Field("limitToCameras", limitToCameras);
    v.Field("limitToCamera", limitToCamera);
    v.Field("affectChildren", affectChildren);
    v.Field("negateEffect", negateEffect);
    v.Field("isLockedOff", isLockedOff_);
}

// A camera counts as listed when either its ID or its pointer matches, so no duplicate is added.
// Clearing the single field makes later calls return at once.
void LimitVisibility::Upgrade() {
    if (limitToCamera.constantID() == 0 && !limitToCamera.get()) return;
    const int id = limitToCamera.constantID();
    const _Camera* camera = limitToCamera.get();
    const bool listed = std::any_of(limitToCameras.begin(), limitToCameras.end(), [&](const auto& ref) {
        return (id != 0 && ref.constantID() == id) || (camera && ref.get() == camera);
    });
    if (!listed) limitToCameras.push_back(limitToCamera);
    limitToCamera = SceneRef<_Camera>();
}

void LimitVisibility::OnEnable() {
    Upgrade();
    switches_ = EventManager::OnSwitchCamera.Subscribe(
        [this](_Camera* from, _Camera* to, float time) { OnSwitchCamera(from, to, time); });
}

void LimitVisibility::OnDisable() {
    switches_ = Subscription();
}

void LimitVisibility::Start() {
    if (isLockedOff_) {
        SetVisibility(false);
        return;
    }
    const MainCamera* main = KickStarter::mainCamera();
    const bool listed = main && IsListed(main->attachedCamera());
    // The inequality flips the result when negateEffect is set: a listed camera then hides the
    // object and an unlisted one shows it.
    SetVisibility(listed != negateEffect);
}

bool LimitVisibility::IsListed(const _Camera* camera) {
    // Without this check, a list entry that resolves to nothing would match a missing camera.
    if (!camera) return false;
    return std::any_of(limitToCameras.begin(), limitToCameras.end(),
                       [camera](SceneRef<_Camera>& ref) { return ref.Resolve() == camera; });
}

void LimitVisibility::OnSwitchCamera(_Camera* from, _Camera* to, float transitionTime) {
    if (isLockedOff_) return;
    if (IsListed(to)) {
        SetVisibility(!negateEffect);
    } else if (IsListed(from) && transitionTime > 0.0f) {
        // The old view is still on screen while the cameras blend, so the change waits for
        // transitionTime; a wait already running is replaced.
        if (pending_ != 0) StopRoutine(pending_);
        pending_ = StartRoutine(HideAfter(transitionTime));
        // If the routine has already ended when StartRoutine returns, the assignment above would
        // leave a dead id behind.
        if (!IsRoutineRunning(pending_)) pending_ = 0;
    } else {
        SetVisibility(negateEffect);
    }
}

engine::Routine LimitVisibility::HideAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Cleared first, or SetVisibility would stop the very routine that is calling it.
    pending_ = 0;
    SetVisibility(negateEffect);
}

void LimitVisibility::SetVisibility(bool visible) {
    if (pending_ != 0) StopRoutine(pending_);
    pending_ = 0;
    isVisible_ = visible;
    if (affectChildren) {
        for (auto* sprite : object()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            sprite->SetEnabled(visible);
    } else if (auto* sprite = object()->GetComponent<engine::SpriteRenderer>()) {
        sprite->SetEnabled(visible);
    }
}

void LimitVisibility::SetLockedOff(bool lockedOff) {
    isLockedOff_ = lockedOff;
    // Unlocking changes nothing by itself; the object waits for the next camera switch or
    // SetVisibility call.
    if (lockedOff && isVisible_) SetVisibility(false);
}

}  // namespace fw
