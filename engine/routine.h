// Routines: work that spans frames, written top to bottom as C++20 coroutines.
//
// A routine is a function returning `Routine` that uses `co_await` on a wait:
//
//     engine::Routine Fade(float seconds) {
//         co_await engine::WaitSeconds(seconds);   // game time: stops while the time scale is 0
//         co_await engine::NextFrame();
//         co_await OtherRoutine();                 // runs a child routine to its end
//     }
//
// `Component::StartRoutine(Fade(1))` runs it at once up to its first wait; the world then resumes it
// at the point of the frame that the wait names (see world.h for the frame order):
//   NextFrame            after the frame pass of the next frame
//   WaitSeconds(s)       after the frame pass of the first frame whose game clock reaches start + s
//   WaitRealSeconds(s)   same, on the unscaled clock
//   WaitUntil(p)         after the frame pass of the first later frame in which p() is true
//   WaitPhysicsStep      after the next physics step (never while the time scale is 0)
//   EndOfFrame           after the GUI pass and drawing of the current frame
// A routine is stopped (its frame destroyed, locals released) by StopRoutine, StopAllRoutines, the
// destruction of its owner, or the deactivation of the owner's object. Disabling the owner
// component alone does not stop it. An exception escaping a routine is logged and ends it.
// Routines belong to the main thread.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct RoutineThread;

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, PhysicsStep, Until };

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        Park(h.promise().thread, h);
    }
    void await_resume() const noexcept {}

  private:
    void Park(RoutineThread* thread, std::coroutine_handle<> h) noexcept;
};

inline Wait NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline Wait EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline Wait WaitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds, {}};
}
inline Wait WaitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
inline Wait WaitPhysicsStep() {
    return {WaitKind::PhysicsStep, 0, {}};
}
inline Wait WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}
inline Wait WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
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

    // Awaiting a routine runs it as a child of the awaiting one, on the same routine thread.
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
    ChildAwaiter operator co_await() && noexcept { return {h_}; }

  private:
    explicit Routine(Handle h) : h_(h) {}
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Identifies a started routine; 0 is "none". Ids are never reused within a run.
using RoutineId = std::uint64_t;

}  // namespace engine
