// LimitVisibility: an object seen only through some game cameras (or, with negateEffect, through
// all but those).
//
// When the main camera switches to a listed camera the object shows; when it switches away from a
// listed camera it hides once the transition is over; any other switch hides it. While isLockedOff
// switches change nothing. With affectChildren every sprite below the object follows too.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "fw/camera/camera_base.h"
#include "fw/content/fields.h"
#include "fw/core/event.h"

namespace engine {
class SpriteRenderer;
}

namespace fw {

class LimitVisibility : public engine::Component, public Authored {
  public:
    std::vector<SceneRef<_Camera>> limitToCameras;
    // The older single-camera form; taken into limitToCameras when the component is enabled.
    SceneRef<_Camera> limitToCamera;
    bool affectChildren = false;
    bool negateEffect = false;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SetVisibility(bool visible);
    bool IsVisible() const { return isVisible_; }
    bool IsLockedOff() const { return isLockedOff_; }
    // Locking off hides a visible object and keeps it hidden through camera switches.
    void SetLockedOff(bool lockedOff);
    // Moves the older single limitToCamera into the list (once; it is then cleared).
    void Upgrade();

  private:
    bool IsListed(const _Camera* camera);
    void OnSwitchCamera(_Camera* from, _Camera* to, float transitionTime);
    engine::Routine HideAfter(float seconds);

    bool isVisible_ = true;
    bool isLockedOff_ = false;
    engine::RoutineId pending_ = 0;
    Subscription switches_;
};

}  // namespace fw
