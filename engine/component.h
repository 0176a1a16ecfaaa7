// Components: the behaviour attached to objects, and the lifecycle calls the engine makes on them.
//
// Lifecycle, per component (see world.h for where each pass sits in a frame):
//   Awake        once, when the component first exists on an active object (for objects built in a
//                batch, such as a scene load, after the whole batch exists, in creation order)
//   OnEnable     right after Awake, and each time the component becomes enabled and active
//   Start        once, before the first physics step or frame pass after it was first enabled
//   FixedUpdate  each physics step (fixed 0.02 s of game time), then trigger contacts
//   Update       each frame; LateUpdate after all Updates; OnGUI during the GUI pass
//   OnDisable    when it stops being enabled and active, including just before destruction
//   OnDestroy    once, when destroyed (deferred destroy: at the end of the frame)
//   OnTriggerEnter/Stay/Exit  on physics steps, for trigger contacts
//   OnApplicationFocus/Pause/Quit  when the back end reports them
// Passes call only components that are enabled on active objects, in creation order. A component
// may create, disable or destroy anything during any call; passes walk a snapshot and skip what has
// died or been switched off since it was taken.
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Object;
class Transform;
class Collider;
class World;

class Component : public Lifetime {
  public:
    Component() = default;
    ~Component() override;

    Object* object() const { return object_; }
    Transform& transform() const;
    World& world() const;
    // Name of the owning object (for messages).
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // True after Awake has been called.
    bool awoken() const { return awoken_; }

    // Starts a routine owned by this component: it runs at once up to its first wait. Refused with a
    // warning (returns 0) when the object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // Lifecycle calls; the engine calls them, components override what they need.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable called and OnDisable not yet
    bool destroying_ = false;
    bool startQueued_ = false;
};

}  // namespace engine
