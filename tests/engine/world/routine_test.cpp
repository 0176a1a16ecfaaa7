#include <string>
#include <vector>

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
    co_await Child(t);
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
    auto* host = world().CreateObject("h")->AddComponent<Host>();
    host->StartRoutine(Waiter(t, WaitPhysicsStep(), "phys"));
    host->StartRoutine(Waiter(t, WaitUntil([&] { return flag; }), "until"));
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

}  // namespace
