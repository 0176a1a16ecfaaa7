#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "world_fixture.h"

using namespace engine;

namespace {

class Host : public Component {};

struct Trace {
    std::vector<std::string> steps;
};

Routine Waiter(Trace& t, Wait wait, std::string label) {
    t.steps.push_back(label + ":begin");
    co_await wait;
    t.steps.push_back(label + ":end");
}

Routine Child(Trace& t) {
    t.steps.push_back("child:begin");
    co_await NextFrame();
    t.steps.push_back("child:end");
}

Routine Parent(Trace& t) {
    t.steps.push_back("parent:begin");
    Routine child = Child(t);
    co_await child;
    t.steps.push_back("parent:after-child");
    co_await NextFrame();
    t.steps.push_back("parent:end");
}

using RoutineTest = fwtest::WorldTest;

TEST_F(RoutineTest, StartsAtOnceAndResumesNextFrame) {
    Trace t;
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    RoutineId id = host->StartRoutine(Waiter(t, NextFrame(), "a"));
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a:begin"}));
    EXPECT_TRUE(host->IsRoutineRunning(id));
    Frames(1);
    EXPECT_EQ(t.steps.back(), "a:end");
    EXPECT_FALSE(host->IsRoutineRunning(id));
}

TEST_F(RoutineTest, NestedRoutinesRunOnOneThread) {
    Trace t;
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    host->StartRoutine(Parent(t));
    EXPECT_EQ(t.steps, (std::vector<std::string>{"parent:begin", "child:begin"}));
    Frames(1);
    EXPECT_EQ(t.steps,
              (std::vector<std::string>{"parent:begin", "child:begin", "child:end", "parent:after-child"}));
    Frames(1);
    EXPECT_EQ(t.steps.back(), "parent:end");
    EXPECT_EQ(world().runningRoutineCount(), 0);
}

TEST_F(RoutineTest, GameSecondsStopUnderTimeScaleZeroRealSecondsDoNot) {
    Trace t;
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    host->StartRoutine(Waiter(t, WaitSeconds(0.5), "game"));
    host->StartRoutine(Waiter(t, WaitRealSeconds(0.5), "real"));
    world().time().SetTimeScale(0);
    Frames(60, 0.02);  // 1.2 s of real time
    EXPECT_EQ(t.steps, (std::vector<std::string>{"game:begin", "real:begin", "real:end"}));
    world().time().SetTimeScale(1);
    Frames(24, 0.02);  // 0.48 s: not yet
    EXPECT_EQ(t.steps.size(), 3u);
    Frames(2, 0.02);
    EXPECT_EQ(t.steps.back(), "game:end");
}

TEST_F(RoutineTest, PhysicsStepAndConditionAndEndOfFrame) {
    Trace t;
    bool flag = false;
    auto flagSet = [&] { return flag; };
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    host->StartRoutine(Waiter(t, WaitPhysicsStep(), "phys"));
    host->StartRoutine(Waiter(t, WaitUntil(flagSet), "until"));
    host->StartRoutine(Waiter(t, EndOfFrame(), "eof"));
    world().time().SetTimeScale(0);
    Frames(3, 0.02);  // no physics steps while paused
    EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "phys:end"), 0);
    EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "eof:end"), 1);
    world().time().SetTimeScale(1);
    Frames(1, 0.02);
    EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "phys:end"), 1);
    EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "until:end"), 0);
    flag = true;
    Frames(1, 0.02);
    EXPECT_EQ(t.steps.back(), "until:end");
}

TEST_F(RoutineTest, StoppedOneByOneAllAtOnceAndWithTheirOwner) {
    Trace t;
    Object* o = world().CreateObject("h");
    auto* host = o->AddComponent<Host>();
    RoutineId a = host->StartRoutine(Waiter(t, NextFrame(), "a"));
    host->StartRoutine(Waiter(t, NextFrame(), "b"));
    host->StopRoutine(a);
    Frames(1);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a:begin", "b:begin", "b:end"}));

    host->StartRoutine(Waiter(t, NextFrame(), "c"));
    host->StartRoutine(Waiter(t, NextFrame(), "d"));
    host->StopAllRoutines();
    EXPECT_EQ(world().runningRoutineCount(), 0);

    // Deactivating the object stops routines; disabling the component does not.
    host->StartRoutine(Waiter(t, NextFrame(), "e"));
    host->SetEnabled(false);
    host->SetEnabled(true);
    o->SetActive(false);
    Frames(1);
    EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "e:end"), 0);
    EXPECT_EQ(host->StartRoutine(Waiter(t, NextFrame(), "refused")), 0u);

    o->SetActive(true);
    host->StartRoutine(Waiter(t, WaitSeconds(10), "f"));
    world().Destroy(o);
    Frames(1);
    EXPECT_EQ(world().runningRoutineCount(), 0);
    EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "f:end"), 0);
}

// A routine that stops itself (its owner destroys its object) while running.
Routine SelfStopping(Component* owner, Trace& t) {
    co_await NextFrame();
    owner->world().DestroyImmediate(owner->object());
    t.steps.push_back("after-destroy");  // runs until the next wait, then the routine ends
    co_await NextFrame();
    t.steps.push_back("never");
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnerEndsAtItsNextWait) {
    Trace t;
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    host->StartRoutine(SelfStopping(host, t));
    Frames(3);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"after-destroy"}));
    EXPECT_EQ(world().runningRoutineCount(), 0);
}

// ---- what the awaitable API accepts ----

// A temporary built inside a co_await expression is destroyed once too often by GCC 12, so the API
// takes conditions and child routines only by name. The checks below fail to compile if a way to
// pass a temporary comes back.
template <class F>
concept CanWaitUntil = requires(F&& f) {
    WaitUntil(std::forward<F>(f));
};
template <class F>
concept CanWaitWhile = requires(F&& f) {
    WaitWhile(std::forward<F>(f));
};
template <class R>
concept CanAwait = requires(R&& r) {
    std::forward<R>(r).operator co_await();
};

TEST_F(RoutineTest, ConditionsAndChildRoutinesAreTakenOnlyByName) {
    bool flag = true;
    auto condition = [&flag] { return flag; };
    using Closure = decltype(condition);
    static_assert(CanWaitUntil<Closure&> && CanWaitUntil<const Closure&> &&
                  CanWaitUntil<std::function<bool()>&>);
    static_assert(!CanWaitUntil<Closure> && !CanWaitUntil<std::function<bool()>> &&
                  !CanWaitUntil<bool (*)()>);
    static_assert(CanWaitWhile<Closure&> && !CanWaitWhile<Closure>);
    static_assert(!CanWaitUntil<int&>);  // not a condition
    static_assert(CanAwait<Routine&> && !CanAwait<Routine>);
    static_assert(std::is_trivially_destructible_v<Wait> &&
                  std::is_trivially_destructible_v<Routine::ChildAwaiter>);
    // The wait refers to the named condition, so it sees it change.
    Wait until = WaitUntil(condition), whileTrue = WaitWhile(condition);
    EXPECT_TRUE(until.ConditionMet());
    EXPECT_FALSE(whileTrue.ConditionMet());
    flag = false;
    EXPECT_FALSE(until.ConditionMet());
    EXPECT_TRUE(whileTrue.ConditionMet());
}

// Counts the copies of itself that are made and destroyed.
struct Counted {
    static inline int made = 0;
    static inline int destroyed = 0;
    Counted() { ++made; }
    Counted(const Counted&) { ++made; }
    Counted(Counted&&) noexcept { ++made; }
    ~Counted() { ++destroyed; }
    bool ok() const { return true; }
};
// An aggregate argument: the kind of temporary the compiler fault hits.
struct Args {
    Counted value;
    Handle<Object> target;
};

Routine ChildWithArgs(Args args, Trace& t) {
    co_await NextFrame();
    t.steps.push_back(args.value.ok() && args.target ? "child:target" : "child:none");
}

// Waits on conditions capturing a counted value and a handle, and on a child built from an
// aggregate, in every form the API allows.
Routine Captures(Handle<Object> target, Trace& t) {
    Counted counted;
    int calls = 0;
    auto counting = [counted, &calls] { return counted.ok() && ++calls < 3; };
    auto gone = [counted, target] { return counted.ok() && !target; };
    co_await WaitWhile(counting);
    t.steps.push_back("while:" + std::to_string(calls));
    Routine child = ChildWithArgs(Args{counted, target}, t);
    co_await child;
    co_await WaitUntil(gone);
    t.steps.push_back("until");
}

TEST_F(RoutineTest, CapturedValuesAreDestroyedOnceForEveryCopyMade) {
    Counted::made = Counted::destroyed = 0;
    Trace t;
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    Object* target = world().CreateObject("target");
    host->StartRoutine(Captures(target, t));
    RoutineId stopped = host->StartRoutine(Captures(target, t));  // stopped while it waits
    Frames(1);
    host->StopRoutine(stopped);
    Frames(3);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"while:3", "child:target"}));
    world().Destroy(target);
    Frames(1);
    EXPECT_EQ(t.steps.back(), "child:target");  // destroyed at the end of that frame
    Frames(1);
    EXPECT_EQ(t.steps.back(), "until");
    EXPECT_EQ(world().runningRoutineCount(), 0);
    EXPECT_GT(Counted::made, 0);
    EXPECT_EQ(Counted::destroyed, Counted::made);
}

}  // namespace
