// PlayerInput beyond the click rules: the time scale and its curve, hooks standing in for the
// devices, undefined input names, the global buttons (cursor toggle, ending a cutscene, skipping a
// movie), conversations, held objects, and the state saved in the main record.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list.h"
#include "fw/content/constant_id.h"
#include "input_test_support.h"
#include "log_capture.h"

using fw::GameState;
using fw::InputMethod;
using fw::InputSettings;
using fw::MouseState;
using inputtest::InputTest;
using inputtest::Letter;
using inputtest::Ref;
using inputtest::Stub;

namespace {

template <class T>
T* As(Stub* stub) {
    return reinterpret_cast<T*>(stub);
}

// The fields of the main save record that the input reads and writes, and one it must leave alone.
struct Record {
    float timeScale = 1.0f;
    int activeArrows = 0;
    int activeConversation = 0;
    bool canKeyboardControlMenusDuringGameplay = false;
    int toggleCursorState = 0;
    int otherField = 7;
};

// Keeps its list running until it is skipped.
class WaitStep : public fw::Action {
  public:
    FW_ACTION_CLONE(WaitStep)
    void VisitFields(fw::FieldVisitor& v) override { Action::VisitFields(v); }
    float Run() override {
        isRunning = true;
        return 10.0f;
    }
    void Skip() override {}
};

TEST_F(InputTest, TheTimeScaleIgnoresValuesNotAboveZeroAndWaitsForTheEndOfAPause) {
    Begin();
    Timeline(2);
    input->SetTimeScale(0.0f);
    input->SetTimeScale(-1.0f);
    EXPECT_EQ(input->timeScale, 1.0f);
    EXPECT_EQ(world().time().timeScale(), 1.0f);
    input->SetTimeScale(2.0f);
    EXPECT_EQ(world().time().timeScale(), 2.0f);

    stateHandler()->SetEnforcePauseMode(true);
    Timeline(1);
    ASSERT_EQ(world().time().timeScale(), 0.0f);
    input->SetTimeScale(0.5f);
    EXPECT_EQ(input->timeScale, 0.5f);
    Timeline(1);
    EXPECT_EQ(world().time().timeScale(), 0.0f);  // stored, not applied, while paused

    stateHandler()->SetEnforcePauseMode(false);
    Timeline(1);
    EXPECT_EQ(world().time().timeScale(), 0.5f);
}

TEST_F(InputTest, TheTimeCurveRunsInRealTimeAndEndsOnItsLastKey) {
    Begin();
    Timeline(1);
    input->SetTimeCurve(fw::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.25f));
    EXPECT_TRUE(input->HasTimeCurve());
    Timeline(10);  // half a second of real time, however slow the game has become
    EXPECT_NEAR(world().time().timeScale(), 0.625f, 1e-4f);
    Timeline(11);
    EXPECT_FALSE(input->HasTimeCurve());
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(input->timeScale, 0.25f);

    input->SetTimeCurve(fw::AnimationCurve{});  // a curve without keys is no curve
    EXPECT_FALSE(input->HasTimeCurve());
}

TEST_F(InputTest, HooksReplaceTheMouseAndButtonQueries) {
    Begin();
    int frame = 0;
    input->hooks.InputGetMouseButtonDown = [&](int b) { return b == 0 && frame == 3; };
    input->hooks.InputGetMouseButton = [&](int b) { return b == 0 && frame == 3; };
    input->hooks.InputMousePosition = [](bool) { return engine::Vector2{300, 200}; };
    input->hooks.InputGetButtonDown = [&](const std::string& name) {
        return name == "InteractionB" && frame == 5;
    };
    Script("f2 click 0\nf2 move 10 10");  // the devices are not asked
    std::string states;
    for (frame = 1; frame <= 6; ++frame) {
        world().RunFrame();
        states += Letter(input->GetMouseState(false));
    }
    EXPECT_EQ(states, "NNSNRN");
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{300, 200}));
    EXPECT_EQ(input->GetInvertedMouse(), (engine::Vector2{300, 520}));

    // A hooked name needs no entry in the input map.
    fwtest::LogCapture capture;
    input->hooks.InputGetButton = [](const std::string& name) { return name == "Jump"; };
    input->hooks.InputGetAxis = [](const std::string&) { return 0.5f; };
    EXPECT_TRUE(input->InputGetButton("Jump"));
    EXPECT_EQ(input->InputGetAxis("Spin"), 0.5f);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);

    // Free aim, told whether the cursor is locked.
    input->hooks.InputGetFreeAim = [](bool locked) {
        return locked ? engine::Vector2{3, 4} : engine::Vector2{};
    };
    input->SetInGameCursorState(true);
    world().RunFrame();
    EXPECT_EQ(input->GetFreeAim(), (engine::Vector2{3, 4}));
}

TEST_F(InputTest, HooksReplaceTheTouchQueries) {
    InputSettings s;
    s.inputMethod = InputMethod::TouchScreen;
    Begin(s);
    int frame = 0;
    input->hooks.InputTouchCount = [&] { return frame == 2 || frame == 3 ? 1 : 0; };
    input->hooks.InputGetTouchPhase = [&](int) {
        return frame == 2 ? engine::TouchPhase::Began : engine::TouchPhase::Ended;
    };
    input->hooks.InputTouchPosition = [](int) { return engine::Vector2{300, 200}; };
    Script("f2 touch down 0 10 10\nf6 touch up 0 10 10");  // a finger the hooks hide
    std::string states;
    for (frame = 1; frame <= 5; ++frame) {
        world().RunFrame();
        states += Letter(input->GetMouseState(false));
        if (frame == 2) {
            EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{300, 200}));
        }
    }
    EXPECT_EQ(states, "NSNNN");
}

TEST_F(InputTest, AnUndefinedNameReadsAsNotPressedAndIsReportedOnce) {
    Begin();
    world().input().SetInputMap(engine::InputMap{});
    fwtest::LogCapture capture;
    Script("f2 click 0");
    EXPECT_EQ(Timeline(3), "NSN");  // the framework's own buttons are optional: no report
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);

    EXPECT_FALSE(input->InputGetButtonDown("Jump"));
    EXPECT_FALSE(input->InputGetButton("Jump"));
    EXPECT_FALSE(input->InputGetButtonUp("Jump"));
    EXPECT_EQ(input->InputGetAxis("Spin"), 0.0f);
    EXPECT_EQ(input->InputGetAxisRaw("Spin"), 0.0f);
    EXPECT_FALSE(input->InputGetButtonDown("Quiet", false));
    EXPECT_TRUE(capture.Contains("No 'Jump' button exists - please define one in the Input Manager.",
                                 engine::LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("No 'Spin' axis exists - please define one in the Input Manager.",
                                 engine::LogLevel::Warning));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);

    // An authored drag override naming no button is reported on first use and never holds.
    input->dragOverrideInput = "Grab";
    Script("f8 press 0\nf12 release 0");
    EXPECT_EQ(Timeline(6), "NNNNSN");
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 3);
}

TEST_F(InputTest, TheCursorLockFollowsTheToggleUnlessForcedOrPaused) {
    InputSettings firstPerson;
    firstPerson.movementMethod = fw::MovementMethod::FirstPerson;
    Begin(firstPerson);
    EXPECT_TRUE(input->toggleCursorOn);  // a first-person game starts locked

    Begin();
    Script("f2 tap tab");
    Timeline(2);
    EXPECT_TRUE(input->IsCursorLocked());
    EXPECT_EQ(world().input().cursorLockState, engine::CursorLockMode::Locked);
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{640, 360}));  // the pinned pointer

    input->forceGameplayCursor = fw::ForceGameplayCursor::KeepUnlocked;
    Timeline(1);
    EXPECT_FALSE(input->IsCursorLocked());
    EXPECT_EQ(world().input().cursorLockState, engine::CursorLockMode::None);
    input->forceGameplayCursor = fw::ForceGameplayCursor::None;
    Timeline(1);
    EXPECT_TRUE(input->IsCursorLocked());

    // Paused: the cursor is free for the menus, and the toggle is not gameplay.
    stateHandler()->SetEnforcePauseMode(true);
    Script("f7 tap tab");
    Timeline(3);
    EXPECT_FALSE(input->IsCursorLocked());
    EXPECT_TRUE(input->toggleCursorOn);
    stateHandler()->SetEnforcePauseMode(false);
    Timeline(2);
    EXPECT_TRUE(input->IsCursorLocked());
}

TEST_F(InputTest, EndCutsceneSkipsTheCutsceneButNotInTheFrameAMovieIsSkipped) {
    Begin();
    auto* list = world().CreateObject("Cut")->AddComponent<fw::Cutscene>();
    list->actions.push_back(std::make_unique<WaitStep>());
    list->Interact();
    int skips = 0;
    fw::Subscription subscription = fw::EventManager::OnSkipCutscene.Subscribe([&] { ++skips; });

    input->skipMovieKey = "EndCutscene";
    Script("f3 tap escape\nf6 tap escape");
    Timeline(2);
    ASSERT_EQ(stateHandler()->gameState(), GameState::Cutscene);
    Timeline(1);
    EXPECT_TRUE(input->skipMovieKey.empty());  // the movie step sees its key cleared
    EXPECT_EQ(skips, 0);
    EXPECT_TRUE(fw::KickStarter::actionListManager()->IsListRunning(list));
    Timeline(3);
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(fw::KickStarter::actionListManager()->IsListRunning(list));
}

TEST_F(InputTest, ConversationsGiveTheDialogueState) {
    Begin();
    Stub* talk = world().CreateObject("Talk")->AddComponent<Stub>();

    input->pendingOptionConversation = Ref<fw::Conversation>(talk);
    EXPECT_FALSE(input->IsInConversation(false));
    EXPECT_TRUE(input->IsInConversation(true));
    Timeline(1);
    EXPECT_EQ(stateHandler()->gameState(), GameState::DialogOptions);

    input->pendingOptionConversation.Reset();
    input->activeConversation = Ref<fw::Conversation>(talk);

    std::vector<fw::Conversation*> ended;
    fw::Subscription subscription =
        fw::EventManager::OnEndConversation.Subscribe([&](fw::Conversation* c) { ended.push_back(c); });
    input->EndConversation();
    EXPECT_EQ(ended, (std::vector<fw::Conversation*>{As<fw::Conversation>(talk)}));
    EXPECT_FALSE(input->IsInConversation(true));
    Timeline(1);
    EXPECT_EQ(stateHandler()->gameState(), GameState::Normal);
}

TEST_F(InputTest, HeldObjectsAreSteppedWithPhysicsAndLetGoWhenDraggablesAreLocked) {
    Begin();
    Stub* box = world().CreateObject("Box")->AddComponent<Stub>();
    Stub* ball = world().CreateObject("Ball")->AddComponent<Stub>();
    Stub* gone = world().CreateObject("Gone")->AddComponent<Stub>();
    for (Stub* s : {box, ball, gone}) {
        fw::HeldObjectData held;
        held.dragBase = Ref<fw::DragBase>(s);
        held.isPickUp = s == ball;
        input->heldObjectDatas.push_back(held);
    }
    world().DestroyImmediate(gone->object());

    // The physics step drops the record of an object that is gone.
    Timeline(1);
    ASSERT_EQ(input->heldObjectDatas.size(), 2u);
    EXPECT_TRUE(input->draggableIsHeld);
    EXPECT_TRUE(input->pickUpIsHeld);

    // The draggable lock reaches the input through the core's port.
    stateHandler()->SetDraggableSystem(false);
    EXPECT_TRUE(input->heldObjectDatas.empty());
    EXPECT_FALSE(input->draggableIsHeld);
}

TEST_F(InputTest, TheSavedStateRoundTrips) {
    Begin();
    Timeline(1);
    auto withID = [&](const std::string& name, int id) {
        engine::Object* o = world().CreateObject(name);
        o->AddComponent<fw::ConstantID>()->constantID = id;
        return o->AddComponent<Stub>();
    };
    Stub* oldArrows = withID("OldArrows", 11);
    Stub* arrows = withID("Arrows", 12);
    Stub* talk = withID("Talk", 21);
    Stub* box = world().CreateObject("Box")->AddComponent<Stub>();

    input->activeArrows = Ref<fw::ArrowPrompt>(arrows);
    input->activeConversation = Ref<fw::Conversation>(talk);
    input->SetTimeScale(0.75f);
    input->canKeyboardControlMenusDuringGameplay = true;
    Record saved = input->SaveMainData(Record{});
    EXPECT_EQ(saved.timeScale, 0.75f);
    EXPECT_EQ(saved.activeArrows, 12);
    EXPECT_EQ(saved.activeConversation, 21);
    EXPECT_TRUE(saved.canKeyboardControlMenusDuringGameplay);
    EXPECT_EQ(saved.otherField, 7);

    // The game moves on before the saved game is loaded again.
    input->activeArrows = Ref<fw::ArrowPrompt>(oldArrows);
    input->activeConversation.Reset();
    input->pendingOptionConversation = Ref<fw::Conversation>(talk);
    input->SetTimeScale(1.0f);
    input->canKeyboardControlMenusDuringGameplay = false;
    input->toggleCursorOn = true;
    fw::HeldObjectData held;
    held.dragBase = Ref<fw::DragBase>(box);
    input->heldObjectDatas.push_back(held);

    saved.toggleCursorState = 2;
    input->LoadMainData(saved);
    // Arrow prompts and conversations are not restored by ID until those subsystems exist.
    EXPECT_FALSE(input->activeArrows);
    EXPECT_FALSE(input->activeConversation);
    EXPECT_FALSE(input->pendingOptionConversation);
    EXPECT_TRUE(input->heldObjectDatas.empty());
    EXPECT_EQ(input->timeScale, 0.75f);
    EXPECT_EQ(world().time().timeScale(), 0.75f);
    EXPECT_TRUE(input->canKeyboardControlMenusDuringGameplay);
    EXPECT_FALSE(input->toggleCursorOn);  // toggleCursorState 2: off

    saved.toggleCursorState = 1;
    input->LoadMainData(saved);
    EXPECT_TRUE(input->toggleCursorOn);
    saved.toggleCursorState = 0;  // no recorded toggle: left as it is
    input->LoadMainData(saved);
    EXPECT_TRUE(input->toggleCursorOn);

    // A record with a time scale of 0 keeps the time scale.
    input->LoadMainData(Record{0.0f});
    EXPECT_FALSE(input->activeArrows);
    EXPECT_FALSE(input->activeConversation);
    EXPECT_EQ(input->timeScale, 0.75f);
}

}  // namespace
