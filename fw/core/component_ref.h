// A weak reference to a framework component, usable where the component's class is only declared.
//
// The core refers to many components of subsystems that are compiled apart from it (players,
// hotspots, cameras, ...). It calls them only through ports (see kick_starter.h); otherwise it keeps,
// compares and hands back pointers to them. ComponentRef keeps the typed pointer together with a
// handle to the same object seen as an engine component, so that it reads as null once the
// component is destroyed, exactly like engine::Handle, without needing the class definition.
// Make one with Of(component) where the class is complete.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/component.h"
#include "engine/handle.h"

namespace fw {

template <class T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}
    // `typed` and `component` must be the same object; either both null or both set.
    ComponentRef(T* typed, engine::Component* component)
        : typed_(component ? typed : nullptr), handle_(component) {}

    template <class U>
    static ComponentRef Of(U* component) {
        static_assert(std::is_base_of_v<engine::Component, U>,
                      "a ComponentRef refers to an engine component");
        return ComponentRef(component, component);
    }

    // The component, or null once it has been destroyed.
    T* get() const { return handle_ ? typed_ : nullptr; }
    engine::Component* component() const { return handle_.get(); }
    engine::Object* object() const {
        engine::Component* c = handle_.get();
        return c ? c->object() : nullptr;
    }
    explicit operator bool() const { return handle_.get() != nullptr; }
    void Reset() { *this = ComponentRef(); }

    friend bool operator==(const ComponentRef& a, const ComponentRef& b) { return a.get() == b.get(); }
    friend bool operator==(const ComponentRef& a, const T* b) { return a.get() == b; }

  private:
    T* typed_ = nullptr;
    engine::Handle<engine::Component> handle_;
};

}  // namespace fw
