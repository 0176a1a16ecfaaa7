// Weak handles to engine-owned things (objects and components).
//
// The world owns every object and component. Everything else refers to them through a Handle<T>,
// which reads as null once its target has been destroyed, so a stale reference can never touch freed
// memory. A raw pointer obtained from a handle is valid until the target is destroyed: never keep it
// across a frame, a destroy call or a scene change; keep the handle instead.
//
// Handles are cheap to copy (one shared control block per target) and may be compared. They are not
// thread-safe: like everything in the object model they belong to the main thread.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared between a target and all handles to it; `alive` flips to false at destruction.
struct LifeBlock {
    bool alive = true;
};

// Base of everything a handle can point at.
class Lifetime {
  public:
    Lifetime() : life_(std::make_shared<LifeBlock>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { life_->alive = false; }

    // False once the engine has destroyed this target (its memory may still exist while an
    // immediate destroy unwinds).
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    std::shared_ptr<LifeBlock> life_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Implicit from a raw pointer so that `Handle<Foo> h = foo;` reads naturally; null stays null.
    Handle(T* target) : target_(target), life_(target ? target->lifeBlock() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    // The target, or null once it has been destroyed.
    T* get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { *this = Handle(); }

    // Converts to a handle of a related type; null when the target is not of that type.
    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  private:
    T* target_ = nullptr;
    std::shared_ptr<const LifeBlock> life_;
};

}  // namespace engine
