#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/object.h"
#include "log_capture.h"
#include "world_fixture.h"

using namespace engine;

namespace {

using P = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// A small character: Idle <-> Walk on Speed, Jump from any state on a trigger, back to Idle when
// the jump has played once; a second layer for the face.
std::shared_ptr<AnimatorController> Character() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{.name = "Speed", .type = P::Float},
                     {.name = "Grounded", .type = P::Bool, .defaultBool = true},
                     {.name = "Mood", .type = P::Int, .defaultInt = 2},
                     {.name = "Jump", .type = P::Trigger},
                     {.name = "Wave", .type = P::Trigger}};
    AnimatorControllerLayer base{.name = "Base"};
    AnimatorState idle{.name = "Idle", .clip = "idle_clip", .length = 1};
    idle.transitions.push_back({.destinationState = "Walk", .conditions = {{Mode::Greater, "Speed", 0.1f}}});
    AnimatorState walk{.name = "Walk", .length = 0.5f};
    walk.transitions.push_back({.destinationState = "Idle", .conditions = {{Mode::Less, "Speed", 0.1f}}});
    // One normalized unit per second; back to Idle once played through.
    AnimatorState jump{.name = "Jump", .length = 2, .speed = 2, .loop = false};
    jump.transitions.push_back({.destinationState = "Idle", .hasExitTime = true, .exitTime = 1});
    base.states = {idle, walk, jump};
    base.anyStateTransitions.push_back(
        {.destinationState = "Jump", .conditions = {{Mode::If, "Jump", 0}}, .canTransitionToSelf = false});

    AnimatorControllerLayer face{.name = "Face", .defaultState = "Calm", .defaultWeight = 0.5f};
    AnimatorState smile{.name = "Smile", .length = 1};
    smile.transitions.push_back({.destinationState = "Calm",
                                 .conditions = {{Mode::Less, "Mood", 1}},
                                 .hasExitTime = true,
                                 .exitTime = 0.5f});
    AnimatorState calm{.name = "Calm", .length = 2};
    calm.transitions.push_back(
        {.destinationState = "Smile", .conditions = {{Mode::Equals, "Mood", 3}, {Mode::If, "Wave", 0}}});
    face.states = {smile, calm};
    c->layers = {base, face};
    return c;
}

class AnimatorTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        animator = world().CreateObject("hero")->AddComponent<Animator>();
        animator->SetController(Character());
    }
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndReadBackWhatWasSet) {
    const auto& params = animator->parameters();
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[3].name, "Jump");
    EXPECT_EQ(params[3].type, P::Trigger);
    EXPECT_TRUE(animator->HasParameter("Mood"));
    EXPECT_TRUE(animator->HasParameter("Mood", P::Int));
    EXPECT_FALSE(animator->HasParameter("Mood", P::Float));

    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_EQ(animator->GetInteger("Mood"), 2);
    animator->SetFloat("Speed", 2.5f);
    animator->SetBool("Grounded", false);
    animator->SetInteger("Mood", -7);
    animator->SetTrigger("Jump");
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(animator->GetBool("Grounded"));
    EXPECT_EQ(animator->GetInteger("Mood"), -7);
    EXPECT_TRUE(animator->GetBool("Jump"));  // a trigger reads as a bool
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->GetBool("Jump"));

    // A second animator on the same controller has values of its own; Rebind restores defaults.
    Animator* other = world().CreateObject("twin")->AddComponent<Animator>();
    other->SetController(animator->runtimeAnimatorController());
    EXPECT_EQ(other->GetInteger("Mood"), 2);
    animator->Rebind();
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_TRUE(animator->GetBool("Grounded"));
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesWarnOncePerNameAndReadAsDefault) {
    fwtest::LogCapture capture;
    EXPECT_EQ(animator->GetFloat("Sped"), 0);
    animator->SetFloat("Sped", 3);
    EXPECT_EQ(animator->GetFloat("Sped"), 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("'Sped'", LogLevel::Warning));

    animator->SetTrigger("Nope");
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);

    // Wrong type: refused, the value unchanged.
    animator->SetInteger("Speed", 4);
    animator->SetBool("Speed", true);
    EXPECT_EQ(animator->GetFloat("Speed"), 0);
    EXPECT_EQ(animator->GetInteger("Grounded"), 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4);

    animator->Play("Fly");
    animator->Play("Fly");
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(animator->GetCurrentStateName(9), "");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 6);
}

TEST_F(AnimatorTest, ConditionsMoveBetweenStatesAndTriggersAreUsedUp) {
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(animator->GetCurrentClipName(), "idle_clip");
    EXPECT_EQ(animator->GetCurrentStateName(1), "Calm");  // the layer's default state

    animator->SetFloat("Speed", 1);
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);  // a fresh state
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Walk"));

    animator->SetTrigger("Jump");
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));  // used up by the transition

    // Set again while jumping: the any-state transition may not re-enter Jump, so the trigger waits.
    animator->SetTrigger("Jump");
    animator->Advance(0.5f);
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_TRUE(animator->GetBool("Jump"));
    // The jump has no loop: at normalized time 1 it returns to Idle; the waiting trigger then fires.
    animator->Advance(0.45f);
    EXPECT_TRUE(animator->IsInState("Jump"));
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->Advance(0.01f);
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));

    // All conditions must hold; only the triggers of the firing transition are used up.
    animator->SetTrigger("Wave");
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Calm", 1));
    EXPECT_TRUE(animator->GetBool("Wave"));
    animator->SetInteger("Mood", 3);
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Smile", 1));
    EXPECT_FALSE(animator->GetBool("Wave"));
}

TEST_F(AnimatorTest, ALoopingStatesExitTimeComesOncePerLoop) {
    animator->Play("Smile", 1);  // leaves at normalized 0.5 of a loop once Mood < 1
    animator->Advance(0.6f);
    animator->SetInteger("Mood", 0);
    animator->Advance(0.1f);  // 0.5 has passed in this loop: wait for the next one
    EXPECT_TRUE(animator->IsInState("Smile", 1));
    animator->Advance(0.7f);
    EXPECT_TRUE(animator->IsInState("Smile", 1));
    animator->Advance(0.15f);  // 1.55: past 1.5
    EXPECT_TRUE(animator->IsInState("Calm", 1));
}

TEST_F(AnimatorTest, NormalizedTimeFollowsLengthAndBothSpeeds) {
    animator->SetFloat("Speed", 1);  // keeps Walk from returning to Idle
    animator->Play("Walk");          // length 0.5
    animator->Advance(0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.2f, 1e-5f);
    animator->speed = 2;
    animator->Advance(0.2f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f, 1e-5f);
    animator->Advance(0.15f);  // loops are counted, not wrapped
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.6f, 1e-5f);
    // Face layer: Calm is 2 s long and advances at the same time.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, (0.1f + 0.4f + 0.3f) / 2, 1e-5f);
}

TEST_F(AnimatorTest, PlayAndCrossFadeActAtOnce) {
    animator->Play("Walk", 0, 0.25f);
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
    animator->SetFloat("Speed", 1);  // keep Walk from returning to Idle
    animator->Advance(0.1f);
    animator->Play("Walk");  // already playing: carries on
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.45f, 1e-5f);
    animator->Play("Walk", -1, 0);  // an explicit time restarts it
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);

    animator->CrossFade("Jump", 0.3f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Jump");
    animator->Advance(0.2f);
    animator->CrossFade("Jump", 0.3f);  // repeating does not restart the fade
    animator->Advance(0.15f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.35f, 1e-5f);
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "");

    // Layer -1 finds the layer that has the state.
    animator->Play("Smile");
    EXPECT_TRUE(animator->IsInState("Smile", 1));
    EXPECT_TRUE(animator->IsInState("Jump", 0));
    EXPECT_EQ(animator->GetLayerIndex("Face"), 1);
    EXPECT_EQ(animator->GetLayerName(1), "Face");
    EXPECT_EQ(animator->GetLayerWeight(1), 0.5f);
    EXPECT_EQ(animator->GetLayerWeight(0), 1);
}

TEST_F(AnimatorTest, TheFrameAdvancesItByScaledOrUnscaledTime) {
    animator->Play("Jump");  // length 1, no loop, returns to Idle at 1
    Frames(3, 0.1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-4f);
    world().time().SetTimeScale(0);
    Frames(3, 0.1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-4f);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(3, 0.1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-4f);
    world().time().SetTimeScale(1);
    animator->updateMode = AnimatorUpdateMode::AnimatePhysics;
    Frames(1, 0.1);  // five physics steps of 0.02 s
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.7f, 1e-4f);
    animator->SetEnabled(false);
    Frames(5, 0.1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.7f, 1e-4f);
}

// ---- sprites ----

class SpriteAnimatorTest : public fwtest::WorldTest {
  protected:
    SpriteAnimator* Make() {
        auto* s = world().CreateObject("sprite")->AddComponent<SpriteAnimator>();
        s->animations.push_back(SpriteAnimation::FromIndices("walk", {10, 11, 12, 13}, 10));
        SpriteAnimation wave = SpriteAnimation::FromIndices("wave", {20, 21, 22}, 10, false);
        wave.frames[1].rect = {32, 0, 32, 32};
        s->animations.push_back(wave);
        return s;
    }
};

TEST_F(SpriteAnimatorTest, FramesAdvanceEachUpdateAndLoopOrHold) {
    SpriteAnimator* s = Make();
    EXPECT_EQ(s->currentSpriteFrame(), nullptr);
    ASSERT_TRUE(s->Play("walk"));
    struct Step {
        double seconds;
        int frame;
    };
    // 10 fps: frames change every 0.1 s; the fifth frame wraps to the first.
    for (const Step& step :
         {Step{0.05, 0}, Step{0.05, 1}, Step{0.1, 2}, Step{0.1, 3}, Step{0.1, 0}, Step{0.25, 2}}) {
        Frames(1, step.seconds);
        EXPECT_EQ(s->currentFrame(), step.frame) << "after " << s->time() << " s";
    }
    EXPECT_EQ(s->currentSpriteFrame()->index, 12);

    ASSERT_TRUE(s->Play("wave", 1));
    EXPECT_EQ(s->currentSpriteFrame()->rect, (Rect{32, 0, 32, 32}));
    Frames(1, 0.1);
    EXPECT_EQ(s->currentFrame(), 2);
    EXPECT_TRUE(s->isPlaying());
    Frames(3, 0.1);
    EXPECT_EQ(s->currentFrame(), 2);  // holds the last frame
    EXPECT_FALSE(s->isPlaying());

    s->Play("walk");
    s->speed = 0.5f;
    Frames(2, 0.1);
    EXPECT_EQ(s->currentFrame(), 1);
    s->Stop();
    Frames(5, 0.1);
    EXPECT_EQ(s->currentFrame(), 1);

    fwtest::LogCapture capture;
    EXPECT_FALSE(s->Play("run"));
    EXPECT_EQ(s->currentAnimation()->name, "walk");
    EXPECT_TRUE(capture.Contains("'run'", LogLevel::Warning));
}

TEST_F(SpriteAnimatorTest, DefaultAnimationAndFollowingAnAnimator) {
    SpriteAnimator* s = Make();
    s->defaultAnimation = "walk";
    Frames(1, 0.15);  // Start picks the default, then the frame advances
    EXPECT_EQ(s->currentAnimation()->name, "walk");
    EXPECT_EQ(s->currentFrame(), 1);

    // With an Animator on the object, the clip of its current state decides.
    auto controller = std::make_shared<AnimatorController>();
    AnimatorControllerLayer layer;
    layer.states = {{.name = "Walking", .clip = "walk", .length = 0.4f},
                    {.name = "Waving", .clip = "wave", .length = 0.3f, .loop = false}};
    controller->layers = {layer};
    Animator* animator = s->object()->AddComponent<Animator>();
    animator->SetController(controller);
    animator->Play("Walking", 0, 0.5f);
    EXPECT_EQ(s->currentFrame(), 2);
    animator->Play("Waving", 0, 2.0f);  // past the end of a held clip: its last frame
    EXPECT_EQ(s->currentAnimation()->name, "wave");
    EXPECT_EQ(s->currentSpriteFrame()->index, 22);
    s->followAnimator = false;
    EXPECT_EQ(s->currentAnimation()->name, "walk");
}

}  // namespace
