/*
 * Checks the arithmetic behind movement over time: float comparison with tolerance, lerps that
 * keep their progress between calls, the easing functions, and keyed curves. The lerps are the
 * part with state: Update must be fed its own last result, and a change of target or speed begins
 * a new run. The easing functions and curves depend only on their arguments, except for the forms
 * that read the engine's clock. Tests of those reset the shared World before and after, so that no
 * time leaks into other tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/world.h"
#include "fw/core/adv_game.h"
#include "fw/core/animation_curve.h"
#include "fw/core/lerp_utils.h"
#include "world_fixture.h"

using fw::MoveMethod;
using fw::AdvGame::Interpolate;

TEST(ApproximatelyTest, Tolerances) {
    EXPECT_TRUE(fw::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(fw::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(fw::Approximately(1e6f, 1e6f + 0.5f));  // relative to the magnitude
    // Around zero a purely relative tolerance would shrink to nothing, so a few of the smallest
    // floats still count as equal, while 1e-30 does not.
    EXPECT_TRUE(fw::Approximately(0.0f, std::numeric_limits<float>::denorm_min() * 7));
    EXPECT_FALSE(fw::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(fw::Approximately(engine::Vector3(1, 2, 3), engine::Vector3(1, 2, 3.000005f)));
    EXPECT_FALSE(fw::Approximately(engine::Vector3(1, 2, 3), engine::Vector3(1, 2, 3.0001f)));
    EXPECT_TRUE(fw::Approximately(engine::Quaternion::Identity(), engine::Quaternion::Euler(0, 0.05f, 0)));
    EXPECT_FALSE(fw::Approximately(engine::Quaternion::Identity(), engine::Quaternion::Euler(0, 1, 0)));
    EXPECT_FLOAT_EQ(fw::FrameFactor(0.04f), 2.0f);
}

TEST(LerpUtilsTest, EasesOutFromWhereItStartedAndStopsAtTheTarget) {
    fw::FloatLerp lerp;
    // Speed 2 with frames of 0.25 s: progress 0.25, 0.5, 0.75, then done.
    float v = lerp.Update(0.0f, 10.0f, 2.0f, 0.25f);
    EXPECT_TRUE(lerp.isRunning);
    // A call adds speed * step / 2 = 0.25 to the progress p, and the easing is 1 - (1 - p)^2. That
    // gives 1 - 0.5625 = 0.4375, so 4.375.
    EXPECT_FLOAT_EQ(v, 10.0f * (1 - 0.75f * 0.75f));
    v = lerp.Update(v, 10.0f, 2.0f, 0.25f);
    // Progress 0.5 gives 1 - 0.25 = 0.75 of the way from the original 0, not from the 4.375 passed
    // in.
    EXPECT_FLOAT_EQ(v, 10.0f * 0.75f);
    v = lerp.Update(v, 10.0f, 2.0f, 0.25f);
    EXPECT_FLOAT_EQ(v, 10.0f * (1 - 0.25f * 0.25f));
    v = lerp.Update(v, 10.0f, 2.0f, 0.25f);
    // Compared exactly, since the last step returns the target itself and not a value close to it.
    EXPECT_EQ(v, 10.0f);
    EXPECT_FALSE(lerp.isRunning);
    EXPECT_EQ(lerp.Update(10.0f, 10.0f, 2.0f, 0.25f), 10.0f);
}

TEST(LerpUtilsTest, RestartsFromTheCurrentValueWhenTargetOrSpeedChanges) {
    fw::FloatLerp lerp;
    lerp.linearMotion = true;
    float v = lerp.Update(0.0f, 10.0f, 1.0f, 0.5f);  // progress 0.25
    EXPECT_FLOAT_EQ(v, 2.5f);
    v = lerp.Update(v, 20.0f, 1.0f, 0.5f);  // new target: starts again from 2.5
    EXPECT_FLOAT_EQ(lerp.startValue, 2.5f);
    // A quarter of the remaining 17.5 on top of 2.5 gives 6.875.
    EXPECT_FLOAT_EQ(v, 2.5f + 17.5f * 0.25f);
    v = lerp.Update(v, 20.0f, 2.0f, 0.5f);  // new speed: starts again as well
    // The new run has made one step of 2 * 0.5 / 2 = 0.5. Had the old run gone on, its 0.25 would
    // have been added.
    EXPECT_FLOAT_EQ(lerp.percentageComplete, 0.5f);

    // Reaching the target while running stops and returns the target itself.
    EXPECT_EQ(lerp.Update(20.0f, 20.0f, 2.0f, 0.5f), 20.0f);
    EXPECT_FALSE(lerp.isRunning);

    // Starts a run, because End gives the target only while one is going; after Reset it gives
    // back the current value.
    lerp.Update(0.0f, 1.0f, 1.0f, 0.1f);
    EXPECT_EQ(lerp.End(0.3f, 1.0f), 1.0f);
    lerp.Reset();
    EXPECT_EQ(lerp.End(0.3f, 1.0f), 0.3f);
}

TEST(LerpUtilsTest, VectorsAndRotationsReachTheirTargets) {
    fw::Vector3Lerp position;
    engine::Vector3 p;
    // isRunning is false before the first Update, hence the i == 0 case. The limit of 10 turns a
    // lerp that never ends into a failed check instead of a hang.
    for (int i = 0; i < 10 && (i == 0 || position.isRunning); ++i)
        p = position.Update(p, {3, 0, -3}, 1.0f, 0.5f);
    EXPECT_EQ(p, engine::Vector3(3, 0, -3));

    fw::QuaternionLerp rotation;
    engine::Quaternion target = engine::Quaternion::Euler(0, 90, 0);
    engine::Quaternion half = rotation.Update(engine::Quaternion::Identity(), target, 2.0f, 0.25f);
    float expectedAngle = 90.0f * (1 - 0.75f * 0.75f);
    EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::Identity(), half), expectedAngle, 0.05f);
}

TEST(LerpUtilsTest, DefaultStepUsesTheScaledFrameTime) {
    auto& world = engine::World::Instance();
    world.Reset();
    world.RunFrame(0.25);
    world.time().SetTimeScale(1);
    fw::FloatLerp lerp;
    lerp.linearMotion = true;
    // At speed 2 the progress of one call is 2 * deltaTime / 2, so a linear lerp from 0 to 1
    // returns the frame time itself.
    EXPECT_FLOAT_EQ(lerp.Update(0.0f, 1.0f, 2.0f), world.time().deltaTime);
    world.Reset();
}

TEST(AdvGameTest, EasingCurvesByMethod) {
    struct Case {
        MoveMethod method;
        float t;
        float expected;
    };
    // Smooth is t * t * (3 - 2 * t): 0.0625 * 2.5 = 0.15625. EaseIn squares t and EaseOut mirrors
    // it. Inputs outside 0 to 1 are clamped, and NaN gives 0.
    const Case cases[] = {
        {MoveMethod::Linear, 0.25f, 0.25f},
        {MoveMethod::Smooth, 0.25f, 0.15625f},
        {MoveMethod::Smooth, 0.5f, 0.5f},
        {MoveMethod::Curved, 0.25f, (1 - std::cos(0.25f * 3.14159265f)) / 2},
        {MoveMethod::EaseIn, 0.5f, 0.25f},
        {MoveMethod::EaseOut, 0.5f, 0.75f},
        {MoveMethod::EaseIn, -1.0f, 0.0f},
        {MoveMethod::EaseOut, 2.0f, 1.0f},
        {MoveMethod::CustomCurve, 0.3f, 0.3f},  // no curve: linear
        {MoveMethod::Linear, std::nanf(""), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Interpolate(c.t, c.method), c.expected, 1e-6f)
            << fw::EnumToName(c.method) << " at " << c.t;
    // CustomCurve is left out because its end values come from the curve, as the backwards one
    // below shows.
    for (MoveMethod m : {MoveMethod::Linear, MoveMethod::Smooth, MoveMethod::Curved, MoveMethod::EaseIn,
                         MoveMethod::EaseOut}) {
        EXPECT_NEAR(Interpolate(0.0f, m), 0.0f, 1e-6f);
        EXPECT_NEAR(Interpolate(1.0f, m), 1.0f, 1e-6f);
    }
    fw::AnimationCurve backwards = fw::AnimationCurve::Linear(0, 1, 1, 0);
    EXPECT_FLOAT_EQ(Interpolate(0.25f, MoveMethod::CustomCurve, &backwards), 0.75f);
}

TEST(AdvGameTest, TimedFormMeasuresFromTheStartTime) {
    // (12 - 10) / 4 = 0.5. Times before the start or past the end are held at 0 and 1.
    EXPECT_FLOAT_EQ(fw::AdvGame::InterpolateAt(12.0, 10.0f, 4.0f, MoveMethod::Linear), 0.5f);
    EXPECT_FLOAT_EQ(fw::AdvGame::InterpolateAt(9.0, 10.0f, 4.0f, MoveMethod::Linear), 0.0f);
    EXPECT_FLOAT_EQ(fw::AdvGame::InterpolateAt(20.0, 10.0f, 4.0f, MoveMethod::EaseIn), 1.0f);
    EXPECT_FLOAT_EQ(fw::AdvGame::InterpolateAt(10.0, 10.0f, 0.0f, MoveMethod::Smooth), 1.0f);  // no duration

    auto& world = engine::World::Instance();
    world.Reset();
    world.RunFrame(0.2);
    world.RunFrame(0.2);
    // Two frames of 0.2 s put the clock at 0.4, half of the 0.8 s duration.
    EXPECT_NEAR(Interpolate(0.0f, 0.8f, MoveMethod::Linear), 0.5f, 1e-5f);
    world.Reset();
}

TEST(AnimationCurveTest, EvaluatesBetweenKeysAndHoldsOutside) {
    fw::AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.firstKeyTime(), 0.0f);

    fw::AnimationCurve line = fw::AnimationCurve::Linear(1, 2, 3, 6);
    EXPECT_FLOAT_EQ(line.Evaluate(2), 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0), 2);
    EXPECT_FLOAT_EQ(line.Evaluate(9), 6);
    EXPECT_FLOAT_EQ(line.firstKeyTime(), 1);
    EXPECT_FLOAT_EQ(line.lastKeyTime(), 3);

    fw::AnimationCurve ease = fw::AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Flat tangents at both keys reduce the curve to the same polynomial as MoveMethod::Smooth.
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) EXPECT_NEAR(ease.Evaluate(t), t * t * (3 - 2 * t), 1e-6f);

    // An infinite tangent makes a step.
    fw::AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);

    fw::AnimationCurve added;
    added.AddKey({2, 20, 0, 0});
    added.AddKey({0, 0, 0, 0});
    // AddKey returns the key's place in time order, not in order of adding: time 1 lands between 0
    // and 2.
    EXPECT_EQ(added.AddKey({1, 10, 0, 0}), 1);
    EXPECT_FLOAT_EQ(added.lastKeyTime(), 2);
    EXPECT_FLOAT_EQ(added.Evaluate(1), 10);
    EXPECT_EQ(added.Evaluate(std::nanf("")), 0.0f);
}
