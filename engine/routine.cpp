// The routine scheduler: parks coroutines on their waits and resumes them at their frame phase.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// One started routine: a root coroutine and whichever child it is currently running.
struct RoutineThread {
    // Ids start at 1; StartRoutine returns 0 when nothing was started.
    RoutineId id = 0;
    World* world = nullptr;
    // Tells a routine started without an owner from one whose owner is gone, since the handle is
    // empty in both cases.
    bool hasOwner = false;
    Handle<Component> owner;
    Routine::Handle root;
    // The innermost coroutine, resumed directly; its parents continue through FinalAwaiter when it
    // ends.
    std::coroutine_handle<> current;
    Wait wait;
    std::uint64_t parkedAtPhase = 0;
    std::int64_t parkedAtFrame = 0;
    // Depends on the wait: a game time, an unscaled time or a physics step count. Other kinds do
    // not use it.
    double deadline = 0;
    bool done = false;
    // Set while the coroutine is on the call stack, when its frame must not be destroyed.
    bool running = false;
    bool stopRequested = false;
};

struct World::Scheduler {
    // Held by pointer because promises and Resume's snapshot keep raw RoutineThread addresses,
    // which must survive growth of the vector.
    std::vector<std::unique_ptr<RoutineThread>> threads;  // start order
    RoutineId nextId = 1;
    std::uint64_t phase = 0;
    std::uint64_t physicsSteps = 0;

    RoutineThread* Find(RoutineId id) const {
        for (auto& t : threads)
            if (t->id == id) return t.get();
        return nullptr;
    }
    // Call only while the coroutine is suspended. Clearing root makes a repeated call harmless.
    static void Finish(RoutineThread& t) {
        if (t.root) t.root.destroy();
        t.root = {};
        t.current = {};
        t.done = true;
    }
    // resume returns once the routine parks or ends. Ending only sets done from inside the
    // coroutine, so the frame is destroyed here, after control has left it.
    void Run(RoutineThread& t) {
        t.running = true;
        t.current.resume();
        t.running = false;
        if (t.done || t.stopRequested) Finish(t);
    }
    void Stop(RoutineThread& t) {
        if (t.done) return;
        if (t.running) {
            t.stopRequested = true;  // finishes once it suspends
        } else {
            Finish(t);
        }
    }
    void Resume(std::initializer_list<WaitKind> kinds, const std::function<bool(RoutineThread&)>& due);
    // Running threads are kept even when done, because Run still uses them after resume returns.
    void Sweep() {
        threads.erase(
            std::remove_if(threads.begin(), threads.end(), [](auto& t) { return t->done && !t->running; }),
            threads.end());
    }
};

void Wait::Park(RoutineThread* thread, std::coroutine_handle<> h) noexcept {
    if (!thread) return;
    World& w = *thread->world;
    thread->current = h;
    thread->wait = *this;
    thread->parkedAtPhase = w.scheduler_->phase;
    thread->parkedAtFrame = w.time_.frameCount;
    // A 0.5 second wait parked at time 10.0 is due at 10.5; with frames at 10.4 and 10.6 it
    // resumes at 10.6.
    if (kind_ == WaitKind::GameSeconds) thread->deadline = w.time_.time + seconds_;
    if (kind_ == WaitKind::RealSeconds) thread->deadline = w.time_.unscaledTime + seconds_;
    if (kind_ == WaitKind::PhysicsStep) thread->deadline = static_cast<double>(w.scheduler_->physicsSteps);
}

// The child joins its parent's thread, so a wait inside it parks the whole routine.
std::coroutine_handle<> Routine::ChildAwaiter::Enter(RoutineThread* thread,
                                                     std::coroutine_handle<> parent) noexcept {
    child.promise().thread = thread;
    child.promise().continuation = parent;
    if (thread) thread->current = child;
    return child;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A finished child hands control straight to its parent within the same resume. If the child
    // failed, done is already set, so the parent is not resumed and control returns to Run.
    if (p.continuation && !(p.thread && p.thread->done)) {
        if (p.thread) p.thread->current = p.continuation;
        return p.continuation;
    }
    if (p.thread && !p.continuation) p.thread->done = true;
    return std::noop_coroutine();
}

// Rethrows to learn the exception's type. Marking the shared thread done means an error in a child
// ends its parents as well.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("A routine ended with an error: ") + e.what());
    } catch (...) {
        LogError("A routine ended with an unknown error.");
    }
    if (thread) thread->done = true;
}

RoutineId World::StartRoutine(Routine routine, Component* owner) {
    if (!routine.valid()) return 0;
    if (owner && (!owner->alive() || !owner->object()->activeInHierarchy())) {
        LogWarning("Routine couldn't be started because the object '" +
                   (owner->alive() ? owner->name() : std::string()) + "' is inactive.");
        return 0;
    }
    auto thread = std::make_unique<RoutineThread>();
    RoutineThread& t = *thread;
    t.id = scheduler_->nextId++;
    t.world = this;
    t.hasOwner = owner != nullptr;
    t.owner = owner;
    t.root = routine.Release();
    t.root.promise().thread = &t;
    t.current = t.root;
    // Listed before it runs, so that code in the first stretch can already find or stop it by id.
    scheduler_->threads.push_back(std::move(thread));
    RoutineId id = t.id;
    scheduler_->Run(t);  // runs to its first wait, now
    // The routine may have finished already; the id is still returned, and IsRoutineRunning is
    // then false.
    return id;
}

void World::StopRoutine(RoutineId id) {
    if (auto* t = scheduler_->Find(id)) scheduler_->Stop(*t);
}

void World::StopRoutinesOf(const Component* owner) {
    // The hasOwner test keeps a null owner from matching routines started without one.
    for (auto& t : scheduler_->threads)
        if (t->hasOwner && t->owner.get() == owner) scheduler_->Stop(*t);
}

bool World::IsRoutineRunning(RoutineId id) const {
    auto* t = scheduler_->Find(id);
    return t && !t->done && !t->stopRequested;
}

int World::runningRoutineCount() const {
    int n = 0;
    for (auto& t : scheduler_->threads) n += (!t->done && !t->stopRequested) ? 1 : 0;
    return n;
}

// Advances the phase and runs each parked routine of the given kinds that is due, in start order.
// It walks a snapshot because a resumed routine may start others and grow the vector; finished
// threads are removed only at the end, which keeps the pointers valid.
void World::Scheduler::Resume(std::initializer_list<WaitKind> kinds,
                              const std::function<bool(RoutineThread&)>& due) {
    std::uint64_t now = ++phase;
    std::vector<RoutineThread*> snapshot;
    snapshot.reserve(threads.size());
    for (auto& t : threads) snapshot.push_back(t.get());
    for (RoutineThread* t : snapshot) {
        // An earlier routine in this pass may have stopped this one, or a nested pass may have
        // parked it again.
        if (t->done || t->running || t->parkedAtPhase >= now) continue;
        if (std::find(kinds.begin(), kinds.end(), t->wait.kind()) == kinds.end()) continue;
        // Tested before due, so an Until condition is not evaluated once the owner is gone.
        if (t->hasOwner && !t->owner) {
            Finish(*t);
            continue;
        }
        if (!due(*t)) continue;
        Run(*t);
    }
    Sweep();
}

void World::ResumeFrameRoutines() {
    const Time& tm = time_;
    scheduler_->Resume({WaitKind::NextFrame, WaitKind::GameSeconds, WaitKind::RealSeconds, WaitKind::Until},
                       [&tm](RoutineThread& t) {
                           // Holds even for a zero-second wait: parked in frame 12, it resumes in
                           // frame 13 at the earliest.
                           if (t.parkedAtFrame >= tm.frameCount) return false;
                           switch (t.wait.kind()) {
                               case WaitKind::GameSeconds:
                                   return tm.time >= t.deadline;
                               case WaitKind::RealSeconds:
                                   return tm.unscaledTime >= t.deadline;
                               case WaitKind::Until:
                                   return t.wait.ConditionMet();
                               default:
                                   return true;
                           }
                       });
}

void World::ResumePhysicsRoutines() {
    // The count rises first: a routine parked at count 7 is due when it becomes 8, and if it waits
    // again during this pass it is stamped 8 and due at 9.
    double steps = static_cast<double>(++scheduler_->physicsSteps);
    scheduler_->Resume({WaitKind::PhysicsStep}, [steps](RoutineThread& t) { return t.deadline < steps; });
}

void World::ResumeEndOfFrameRoutines() {
    scheduler_->Resume({WaitKind::EndOfFrame}, [](RoutineThread&) { return true; });
}

// A routine that calls this itself is only marked; Run finishes it at its next suspension, and a
// later Sweep removes it. Ids keep counting up, so an old id does not match a new routine.
void World::ResetRoutines() {
    for (auto& t : scheduler_->threads) scheduler_->Stop(*t);
    scheduler_->Sweep();
}

// Scheduler is defined only in this unit, so both creating and deleting it must happen here, where
// the type is complete.
World::SchedulerPtr World::MakeScheduler() {
    return SchedulerPtr(new Scheduler());
}
void World::SchedulerDeleter::operator()(Scheduler* s) const {
    delete s;
}

}  // namespace engine
