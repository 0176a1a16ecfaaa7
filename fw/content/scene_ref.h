// A reference from authored content to a scene object, by the object's constant ID.
//
// In a scene file the reference is the integer constant ID of an object of the same scene (0 for
// none); the scene loader checks that such an object exists (and, for SceneRef<SomeComponent>, that
// it carries that component) and binds the reference to it once the scene's objects exist. In an
// asset, where no scene is known, only the ID is kept; Resolve() looks it up in the loaded scenes
// when it is needed. The bound target is held by a weak handle, so it reads as null once destroyed.
#pragma once

#include <type_traits>

#include "engine/handle.h"
#include "engine/object.h"

namespace fw {

// The first object in the loaded scenes (scene order, then creation order) that carries a ConstantID
// component with this ID; null for 0 or when there is none. Defined with ConstantID.
engine::Object* FindObjectByConstantID(int constantID);

template <class T = engine::Object>
class SceneRef {
  public:
    using TargetType = T;

    SceneRef() = default;
    explicit SceneRef(int id) : constantID_(id) {}

    int constantID() const { return constantID_; }
    void SetConstantID(int id) {
        constantID_ = id;
        target_.Reset();
    }

    // The bound target; null when unbound, destroyed, or the ID is 0.
    T* get() const { return target_.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Binds to `object` (or to its T component). False, leaving the reference unbound, when the
    // object is null or lacks a T.
    bool Bind(engine::Object* object) {
        target_ = Target(object);
        return target_.get() != nullptr;
    }

    // The bound target, looking the ID up in the loaded scenes first when it is not bound.
    T* Resolve() {
        if (!get() && constantID_ != 0) Bind(FindObjectByConstantID(constantID_));
        return get();
    }

    // Whether an object carrying `component` can be the target: always for plain object
    // references, otherwise when the component is a T.
    static bool IsTargetComponent(const engine::Component& component) {
        CheckTarget();
        if constexpr (std::is_same_v<T, engine::Object>) {
            (void)component;
            return true;
        } else {
            return dynamic_cast<const T*>(&component) != nullptr;
        }
    }

  private:
    // Checked here rather than at class scope so that a component may refer to its own type.
    static constexpr void CheckTarget() {
        static_assert(std::is_same_v<T, engine::Object> || std::is_base_of_v<engine::Component, T>,
                      "SceneRef targets an engine::Object or a component type");
    }
    static T* Target(engine::Object* object) {
        CheckTarget();
        if (!object) return nullptr;
        if constexpr (std::is_same_v<T, engine::Object>) {
            return object;
        } else {
            return object->GetComponent<T>();
        }
    }

    int constantID_ = 0;
    engine::Handle<T> target_;
};

}  // namespace fw
