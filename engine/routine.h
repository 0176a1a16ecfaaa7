// Routines: work that spans frames, written top to bottom as C++20 coroutines.
//
// A routine is a function returning `Routine` that uses `co_await` on a wait:
//
//     engine::Routine Fade(float seconds, Handle<Object> door) {
//         co_await engine::WaitSeconds(seconds);   // game time: stops while the time scale is 0
//         co_await engine::NextFrame();
//         auto closed = [door] { return !door || !door->activeSelf(); };
//         co_await engine::WaitUntil(closed);      // a named condition (see below)
//         Routine step = OtherRoutine(seconds);
//         co_await step;                           // runs a child routine to its end
//     }
//
// `Component::StartRoutine(Fade(1))` runs it at once up to its first wait; the world then resumes it
// at the point of the frame that the wait names (see world.h for the frame order):
//   NextFrame            after the frame pass of the next frame
//   WaitSeconds(s)       after the frame pass of the first frame whose game clock reaches start + s
//   WaitRealSeconds(s)   same, on the unscaled clock
//   WaitUntil(p)         after the frame pass of the first later frame in which p() is true
//   WaitWhile(p)         same, the first in which p() is false
//   WaitPhysicsStep      after the next physics step (never while the time scale is 0)
//   EndOfFrame           after the GUI pass and drawing of the current frame
// A routine is stopped (its frame destroyed, locals released) by StopRoutine, StopAllRoutines, the
// destruction of its owner, or the deactivation of the owner's object. Disabling the owner
// component alone does not stop it. An exception escaping a routine is logged and ends it.
// Routines belong to the main thread.
//
// Nothing with a destructor is built inside a `co_await` expression. GCC 12 destroys a temporary
// built in place there (a lambda, an aggregate) once more than it constructs it, which frees what a
// capture owns (a Handle's life block, a string) while it is still in use. So the awaitables are
// plain values with nothing to destroy, and the API takes what would be such a temporary only by
// name: WaitUntil and WaitWhile take a condition that is a named object (refused at compile time for
// a temporary), and a child routine is awaited from a named Routine (`co_await OtherRoutine()` does
// not compile). The named condition must outlive the wait: a local of the routine awaiting it, or a
// member of its owner, does. Temporaries of one's own in a co_await expression are best avoided for
// the same reason.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

struct RoutineThread;

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, PhysicsStep, Until };

// A condition WaitUntil and WaitWhile accept: a named callable (an lvalue) returning bool. The wait
// refers to it and calls it once per frame until it decides.
template <class F>
concept NamedCondition = std::is_lvalue_reference_v<F> && std::predicate<F>;

// What a routine waits for. A plain value: copyable, and nothing to destroy.
class Wait {
  public:
    constexpr Wait() = default;  // the next frame

    WaitKind kind() const { return kind_; }
    double seconds() const { return seconds_; }
    // For a condition wait: whether it is met now (true when there is no condition).
    bool ConditionMet() const { return !test_ || test_(condition_) != negate_; }

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        Park(h.promise().thread, h);
    }
    void await_resume() const noexcept {}

  private:
    friend constexpr Wait NextFrame();
    friend constexpr Wait EndOfFrame();
    friend constexpr Wait WaitSeconds(double seconds);
    friend constexpr Wait WaitRealSeconds(double seconds);
    friend constexpr Wait WaitPhysicsStep();
    template <class F>
    requires NamedCondition<F>
    friend Wait WaitUntil(F&& condition);
    template <class F>
    requires NamedCondition<F>
    friend Wait WaitWhile(F&& condition);

    constexpr Wait(WaitKind kind, double seconds) : kind_(kind), seconds_(seconds) {}
    template <class F>
    static Wait OnCondition(F& condition, bool negate) {
        Wait w(WaitKind::Until, 0);
        w.condition_ = const_cast<void*>(static_cast<const void*>(std::addressof(condition)));
        w.test_ = [](void* c) { return static_cast<bool>((*static_cast<F*>(c))()); };
        w.negate_ = negate;
        return w;
    }
    void Park(RoutineThread* thread, std::coroutine_handle<> h) noexcept;

    WaitKind kind_ = WaitKind::NextFrame;
    double seconds_ = 0;
    void* condition_ = nullptr;  // not owned
    bool (*test_)(void*) = nullptr;
    bool negate_ = false;
};
static_assert(std::is_trivially_destructible_v<Wait> && std::is_trivially_copyable_v<Wait>);

constexpr Wait NextFrame() {
    return {WaitKind::NextFrame, 0};
}
constexpr Wait EndOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}
constexpr Wait WaitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds};
}
constexpr Wait WaitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds};
}
constexpr Wait WaitPhysicsStep() {
    return {WaitKind::PhysicsStep, 0};
}
// Waits for `condition` to be true; it is called by reference, so it must outlive the wait.
template <class F>
requires NamedCondition<F> Wait WaitUntil(F&& condition) {
    return Wait::OnCondition(condition, false);
}
// Waits for `condition` to be false; the same rules as WaitUntil.
template <class F>
requires NamedCondition<F> Wait WaitWhile(F&& condition) {
    return Wait::OnCondition(condition, true);
}

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineThread* thread = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one, on the same routine thread. Only a
    // named Routine can be awaited (see the top of this file): `Routine r = Child(x); co_await r;`.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            return Enter(parent.promise().thread, parent);
        }
        void await_resume() const noexcept {}

      private:
        std::coroutine_handle<> Enter(RoutineThread* thread, std::coroutine_handle<> parent) noexcept;
    };
    ChildAwaiter operator co_await() & noexcept { return {h_}; }
    ChildAwaiter operator co_await() && = delete;

  private:
    explicit Routine(Handle h) : h_(h) {}
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

static_assert(std::is_trivially_destructible_v<Routine::ChildAwaiter>);

// Identifies a started routine; 0 is "none". Ids are never reused within a run.
using RoutineId = std::uint64_t;

}  // namespace engine
