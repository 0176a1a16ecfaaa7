// Limb targets (blending between two, saved as text, a curve of no length) and sorting bands.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/characters/ik_limb_controller.h"
#include "fw/characters/sorting_area.h"
#include "fw/content/constant_id.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace {

// Checks how a limb controller blends between targets and saves them, and how new sorting bands
// get their values. Targets go into a list with the older one first; Update advances the blend by
// a time step and OnAnimatorIK writes the resulting position and weight into a goal, so the tests
// call them in that order before reading the goal. The sorting test stands apart and needs no
// world.
class IKTest : public fwtest::WorldTest {
  protected:
    // An ID of 0 means no ConstantID component is added, which gives the saving test a target that
    // cannot be identified.
    engine::Object* Target(const char* name, engine::Vector3 at, int constantID = 0) {
        engine::Object* o = world().CreateObject(name);
        o->transform().SetPosition(at);
        if (constantID != 0) o->AddComponent<fw::ConstantID>()->constantID = constantID;
        return o;
    }
    // On this curve the weight equals the seconds elapsed, so half a second means half weight.
    const fw::AnimationCurve oneSecond = fw::AnimationCurve::Linear(0, 0, 1, 1);
};

TEST_F(IKTest, BlendsFromTheOldTargetToTheNewOverTheCurve) {
    engine::Object* a = Target("A", {0, 0, 0});
    engine::Object* b = Target("B", {10, 0, 0});
    fw::IKLimbController limb;
    // The last argument asks for full weight at once, which is why the goal is right without any
    // Update.
    limb.AddTarget(a, &oneSecond, true);
    fw::IKGoal goal;
    limb.OnAnimatorIK(goal);
    EXPECT_FLOAT_EQ(goal.positionWeight, 1);
    EXPECT_EQ(goal.position, (engine::Vector3{0, 0, 0}));

    limb.AddTarget(b, &oneSecond, false);
    ASSERT_EQ(limb.ikCommands.size(), 2u);
    EXPECT_FALSE(limb.ikCommands[0].IsActive());
    // Halfway, both targets count equally: 0 * 0.5 + 10 * 0.5 = 5.
    limb.Update(0.5f);
    limb.OnAnimatorIK(goal);
    EXPECT_NEAR(goal.position.x, 5, 1e-4f);
    limb.Update(0.5f);
    limb.OnAnimatorIK(goal);  // the old target has faded out and is dropped
    EXPECT_EQ(limb.ikCommands.size(), 1u);
    EXPECT_NEAR(goal.position.x, 10, 1e-4f);
    EXPECT_FLOAT_EQ(goal.positionWeight, 1);

    // Re-adding the current, fully weighted target changes nothing; a third target drops the oldest.
    limb.AddTarget(b, &oneSecond, false);
    EXPECT_EQ(limb.ikCommands.size(), 1u);
    engine::Object* c = Target("C", {0, 10, 0});
    // The goal is not applied between here and adding c, so the list may still hold the faded b;
    // the limit of two entries has to hold regardless.
    limb.AddTarget(a, &oneSecond, false);
    limb.Update(1.0f);  // [b fading out, a fully weighted]
    limb.AddTarget(c, &oneSecond, false);
    ASSERT_EQ(limb.ikCommands.size(), 2u);  // b dropped, a fading out, c coming in
    EXPECT_TRUE(limb.ikCommands[0].HasTarget(a));
    EXPECT_FALSE(limb.ikCommands[0].IsActive());
    EXPECT_TRUE(limb.ikCommands[1].HasTarget(c));
    // A target added while the current one is still blending in replaces it.
    limb.AddTarget(b, &oneSecond, false);
    ASSERT_EQ(limb.ikCommands.size(), 1u);
    EXPECT_TRUE(limb.ikCommands[0].HasTarget(b));

    // An immediate clear takes effect without an Update. The goal is reused, so its weight must be
    // written back to 0, not just left alone.
    limb.Clear(true);
    limb.OnAnimatorIK(goal);
    EXPECT_FLOAT_EQ(goal.positionWeight, 0);
    EXPECT_FALSE(limb.isControlling);
}

TEST_F(IKTest, ACurveOfNoLengthAppliesTheTargetAtOnce) {
    engine::Object* a = Target("A", {3, 0, 0});
    // The only key sits at time 0, so the duration is 0 and dividing elapsed time by it would give
    // infinity or NaN.
    const fw::AnimationCurve instant = fw::AnimationCurve::Constant(0, 0, 1);
    fw::IKLimbController limb;
    limb.AddTarget(a, &instant, false);
    EXPECT_FLOAT_EQ(limb.ikCommands[0].transitionDuration, 0);
    limb.Update(0.02f);
    fw::IKGoal goal;
    limb.OnAnimatorIK(goal);
    EXPECT_FLOAT_EQ(goal.positionWeight, 1);
    EXPECT_EQ(goal.position, (engine::Vector3{3, 0, 0}));
    EXPECT_FLOAT_EQ(limb.ikCommands[0].ProportionAlong(), 1);
    // Blending towards a second target with no length is at its end at once too.
    engine::Object* b = Target("B", {7, 0, 0});
    limb.AddTarget(b, &oneSecond, false);
    // Entry 0 is the outgoing a; this swaps its one-second fade for the curve of no length, so the
    // fade-out meets the zero duration as well.
    limb.ikCommands[0].Deactivate(&instant);
    limb.Update(0.02f);
    EXPECT_FALSE(std::isnan(limb.ikCommands[0].actualWeight));
    EXPECT_FALSE(std::isnan(limb.ikCommands[0].transitionTime));
}

TEST_F(IKTest, SavedAsTheTargetsConstantIDAndTheCurve) {
    engine::Object* a = Target("A", {1, 2, 3}, 42);
    fw::IKLimbController limb;
    EXPECT_EQ(limb.CreateSaveData(), "");
    limb.AddTarget(a, &oneSecond, false);
    // The text is the ID, a colon, then time,value keys joined by "#". Progress of the blend is
    // not in it, so a loaded target starts at full weight.
    EXPECT_EQ(limb.CreateSaveData(), "42:0,0#1,1");

    fw::IKLimbController loaded;
    // The middle key has no readable time and is skipped, leaving two of the three.
    loaded.LoadData("42:0,0#x,1#0.5,1");
    ASSERT_EQ(loaded.ikCommands.size(), 1u);
    EXPECT_TRUE(loaded.isControlling);
    EXPECT_TRUE(loaded.ikCommands[0].HasTarget(a));
    EXPECT_FLOAT_EQ(loaded.ikCommands[0].actualWeight, 1);
    EXPECT_EQ(loaded.ikCommands[0].transitionCurve.keys.size(), 2u);

    fwtest::LogCapture log;
    // In turn: ID 0, an ID nobody has, no curve part, a curve without a readable key, and no
    // numbers at all. The first also has to remove the target loaded above.
    for (const char* bad : {"0:0,0#1,1", "77:0,0#1,1", "42", "42:x#y", "a:b:c"}) {
        SCOPED_TRACE(bad);
        loaded.LoadData(bad);
        EXPECT_TRUE(loaded.ikCommands.empty());
    }
    EXPECT_TRUE(log.Contains("Could not find IK target with Constant ID = 77"));

    engine::Object* noID = Target("NoID", {0, 0, 0});
    fw::IKLimbController unsaved;
    unsaved.AddTarget(noID, &oneSecond, true);
    // Without an ID the target is written as 0, a text that loads as no target, as the first bad
    // row shows.
    EXPECT_EQ(unsaved.CreateSaveData(), "0:0,0#1,1");
    EXPECT_TRUE(log.Contains("Cannot save IK target NoID because it has no Constant ID component."));
}

TEST(SortingArea, NewBandsFollowOrAverageTheirNeighbours) {
    fw::SortingArea first(2.0f, 4);
    first.scale = 80;
    const fw::SortingArea after = fw::SortingArea::After(first);
    EXPECT_FLOAT_EQ(after.z, 3);
    EXPECT_EQ(after.order, 5);
    EXPECT_EQ(after.scale, 80);
    fw::SortingArea far(5.0f, 9);
    far.scale = 51;
    // The middle band averages both neighbours, dropping fractions of whole numbers: z (2 + 5) / 2
    // = 3.5, order 13 / 2 = 6, scale 131 / 2 = 65.
    const fw::SortingArea middle = fw::SortingArea::Between(first, far);
    EXPECT_FLOAT_EQ(middle.z, 3.5f);
    EXPECT_EQ(middle.order, 6);
    EXPECT_EQ(middle.scale, 65);
    EXPECT_EQ(fw::SortingArea(1.0f, 1).scale, 100);
    EXPECT_FLOAT_EQ(middle.color.a, 1);
    EXPECT_GE(middle.color.r, 0);
    EXPECT_LE(middle.color.r, 1);
}

}  // namespace
