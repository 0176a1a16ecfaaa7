// The state handler: the derived game state, the four passes with their order and locks, entering
// and leaving states, start-up order and the saved locks.
#include "fw/core/state_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/audio_mixer.h"
#include "fw/actions/action_list_asset.h"
#include "fw/core/character_port.h"

using coretest::As;
using coretest::Ref;
using coretest::Stub;
using fw::GameState;
using testing::InSequence;
using testing::Return;

namespace {

// Each test calls Start first, then AddPorts where it needs the mocks, since those go on the game
// engine object of the started scene. The passes are then called directly for a single step, or
// run through Frames where whole frames matter.
class StateHandlerTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        settings = coretest::QuietSettings();
        // The frame pass moves the player only with a movement method other than None, so the
        // movement tests need one set.
        settings->movementMethod = fw::MovementMethod::PointAndClick;
    }
    fw::StateHandler* Start() {
        // The fixture keeps its own pointer to the settings, so a test can change them after the
        // scene has started.
        handler = StartScene(settings);
        return handler;
    }
    // The mocks of the ports the passes use, on the game engine object.
    void AddPorts() {
        input = fw::KickStarter::gameEngine()->AddComponent<coretest::NiceInput>();
        lists = fw::KickStarter::gameEngine()->AddComponent<coretest::NiceActionLists>();
        // An unprepared mock returns 0 for a float, and the handler takes this value as the time
        // scale when a pause ends.
        ON_CALL(*input, TimeScale()).WillByDefault(testing::Return(1.0f));
        ON_CALL(*input, IsMouseStateNormal()).WillByDefault(testing::Return(true));
    }

    std::shared_ptr<fw::SettingsManager> settings;
    fw::StateHandler* handler = nullptr;
    std::vector<std::string> calls;
    coretest::NiceInput* input = nullptr;
    coretest::NiceActionLists* lists = nullptr;
};

}  // namespace

TEST_F(StateHandlerTest, GameStateFollowsItsPriorityOrder) {
    Start();
    AddPorts();
    // The flags go in by two routes: the scripted ones through the handler's setters, the other
    // two through the mocks' answers.
    struct Row {
        bool scriptedPause, scriptedCutscene, blocked, conversation;
        GameState expected;
    };
    const Row rows[] = {
        {false, false, false, false, GameState::Normal},
        {true, false, true, true, GameState::Paused},  // pause beats a blocking list
        {false, true, false, true, GameState::Cutscene},
        {false, false, true, true, GameState::Cutscene},  // a blocking list beats a conversation
        {false, false, false, true, GameState::DialogOptions},
    };
    // The mocks capture this by reference, so one set-up answers for whichever row is current.
    Row current{};
    ON_CALL(*lists, IsGameplayBlocked()).WillByDefault([&] { return current.blocked; });
    // The conversation counts an option that is about to be chosen.
    ON_CALL(*input, IsInConversation(true)).WillByDefault([&] { return current.conversation; });
    int row = 0;
    for (const Row& r : rows) {
        current = r;
        // Both flags are written for each row, so nothing carries over from the row before.
        handler->SetEnforcePauseMode(r.scriptedPause);
        handler->SetEnforceCutsceneMode(r.scriptedCutscene);
        EXPECT_EQ(handler->gameState(), r.expected) << "row " << row++;
    }

    // Without the input and the list register (their null ports) nothing blocks or converses.
    world().DestroyImmediate(input);
    world().DestroyImmediate(lists);
    handler->SetEnforcePauseMode(false);
    handler->SetEnforceCutsceneMode(false);
    // The last row left current.conversation true, so a mock that was still asked would give
    // DialogOptions rather than Normal.
    EXPECT_EQ(handler->gameState(), GameState::Normal);
}

TEST_F(StateHandlerTest, GameplayAndTheSwitchedOffFramework) {
    Start();
    AddPorts();
    ON_CALL(*input, IsInConversation(true)).WillByDefault(Return(true));
    EXPECT_FALSE(handler->IsInGameplay());
    settings->allowGameplayDuringConversations = true;
    EXPECT_TRUE(handler->IsInGameplay());
    ON_CALL(*input, IsInConversation(true)).WillByDefault(Return(false));
    handler->SetEnforcePauseMode(true);
    EXPECT_TRUE(handler->IsPaused());
    handler->SetFWState(false);
    EXPECT_FALSE(handler->IsPaused());
    EXPECT_FALSE(handler->IsInGameplay());
    // Switching off makes the two questions above answer false but leaves the derived state alone,
    // which still follows the pause flag.
    EXPECT_EQ(handler->gameState(), GameState::Paused);
}

TEST_F(StateHandlerTest, ThePassesDriveTheInputUnlessItIsLocked) {
    Start();
    AddPorts();
    {
        // Orders the expectations made in this block; the calls themselves may come after the
        // block has closed.
        InSequence order;
        EXPECT_CALL(*input, UpdateInput());
        EXPECT_CALL(*input, UpdateDirectInput(true));
        EXPECT_CALL(*input, _FixedUpdate());
        EXPECT_CALL(*input, DrawDragLine());
    }
    handler->Update();
    handler->FixedUpdate();
    handler->OnGUI();
    // Checks and drops the expectations so that the next step counts from zero; the ON_CALL
    // defaults stay.
    testing::Mock::VerifyAndClearExpectations(input);

    // In a cutscene the direct input is told the game is not in gameplay.
    handler->SetEnforceCutsceneMode(true);
    EXPECT_CALL(*input, UpdateDirectInput(false));
    handler->Update();
    testing::Mock::VerifyAndClearExpectations(input);

    // The input lock switches off the frame and GUI work, not the physics step.
    handler->SetInputSystem(false);
    EXPECT_CALL(*input, UpdateInput()).Times(0);
    EXPECT_CALL(*input, DrawDragLine()).Times(0);
    EXPECT_CALL(*input, _FixedUpdate());
    handler->Update();
    handler->OnGUI();
    handler->FixedUpdate();
}

TEST_F(StateHandlerTest, TheFramePassMovesThePlayerOnlyInGameplayWithAMovementMethodUnlocked) {
    Start();
    AddPorts();
    // A strict mock fails on a call that was not expected, so a stray movement update cannot pass
    // unnoticed.
    auto* player = fw::KickStarter::gameEngine()->AddComponent<testing::StrictMock<coretest::MockPlayer>>();
    EXPECT_CALL(*player, UpdatePlayerMovement()).Times(1);
    handler->Update();
    testing::Mock::VerifyAndClearExpectations(player);

    // Covers the three updates below. Each meets one broken condition, with the earlier ones
    // mended, so each refusal has a single cause: the movement lock, the cutscene, then the
    // missing movement method.
    EXPECT_CALL(*player, UpdatePlayerMovement()).Times(0);
    handler->SetMovementSystem(false);
    handler->Update();
    handler->SetMovementSystem(true);
    handler->SetEnforceCutsceneMode(true);
    handler->Update();
    handler->SetEnforceCutsceneMode(false);
    settings->movementMethod = fw::MovementMethod::None;
    handler->Update();
}

// A stand-in for a character, as the passes reach it: it notes each call.
class FakeCharacter : public Stub, public fw::CharacterPort {
  public:
    bool player = false;
    // Must be set before a pass reaches the character, since each pass method writes through it
    // without a check.
    std::vector<std::string>* calls = nullptr;
    bool IsPlayer() const override { return player; }
    int PlayerID() const override { return 0; }
    void _Update(float) override { calls->push_back(object()->name() + " update"); }
    void _FixedUpdate() override { calls->push_back(object()->name() + " fixed"); }
    void _LateUpdate() override { calls->push_back(object()->name() + " late"); }
};

TEST_F(StateHandlerTest, CharactersAreUpdatedInTheirPlaceInEachPassAndThePlayerLockSkipsPlayers) {
    Start();
    AddPorts();
    auto* movement = fw::KickStarter::gameEngine()->AddComponent<testing::NiceMock<coretest::MockPlayer>>();
    // The ports write to the same list as the characters, so that their order relative to each
    // other can be compared.
    ON_CALL(*movement, UpdatePlayerMovement()).WillByDefault([&] { calls.push_back("movement"); });
    ON_CALL(*input, _FixedUpdate()).WillByDefault([&] { calls.push_back("input fixed"); });
    auto changed = fw::EventManager::OnExitGameState.Subscribe([&](GameState) { calls.push_back("state"); });
    auto makeCharacter = [&](const std::string& name, bool isPlayer) {
        auto* c = world().CreateObject(name)->AddComponent<FakeCharacter>();
        c->player = isPlayer;
        c->calls = &calls;
        // Characters are updated in order of registration, which puts npc ahead of player in each
        // pass.
        handler->Register(Ref<fw::Char>(c));
        return c;
    };
    makeCharacter("npc", false);
    FakeCharacter* player = makeCharacter("player", true);
    // Runs the passes by hand and returns a fresh log. The cutscene flag flips before the late
    // pass, so each run has one state change to announce and leaves the next run in the other
    // state.
    auto runPasses = [&] {
        calls.clear();
        handler->Update();
        handler->FixedUpdate();
        handler->SetEnforceCutsceneMode(!handler->EnforceCutsceneMode());
        handler->LateUpdate();
        return calls;
    };
    // This run starts in Normal, so the movement port is called, ahead of the characters; in the
    // physics step the input comes after them.
    EXPECT_EQ(runPasses(),
              (std::vector<std::string>{"movement", "npc update", "player update", "npc fixed",
                                        "player fixed", "input fixed", "npc late", "player late", "state"}));

    // Characters move in cutscenes too; with the player lock on, players are left out of all three.
    handler->SetPlayerSystem(false);
    // This run starts in the cutscene that the first one left, hence no movement entry, and its
    // own flip ends that cutscene.
    EXPECT_EQ(runPasses(),
              (std::vector<std::string>{"npc update", "npc fixed", "input fixed", "npc late", "state"}));
    handler->SetPlayerSystem(true);

    // An unregistered character, and one destroyed without unregistering, are left out.
    handler->Unregister(As<fw::Char>(player));
    world().DestroyImmediate(world().Find("npc"));
    // The state is Normal again, so movement is logged although no character is left to update.
    EXPECT_EQ(runPasses(), (std::vector<std::string>{"movement", "input fixed", "state"}));
}

TEST_F(StateHandlerTest, NothingRunsWithoutAnActiveKickStarterInTheLoadingSceneOrWhileSwitchedOff) {
    Start();
    AddPorts();
    // These expectations hold until the end of the test and so cover all three reasons for doing
    // nothing.
    EXPECT_CALL(*input, UpdateInput()).Times(0);
    EXPECT_CALL(*input, _FixedUpdate()).Times(0);
    EXPECT_CALL(*input, DrawDragLine()).Times(0);
    auto runAll = [&] {
        handler->Update();
        handler->LateUpdate();
        handler->FixedUpdate();
        handler->OnGUI();
    };
    handler->SetFWState(false);
    runAll();
    // Switched on again so that the loading scene is the only reason left to stand still.
    handler->SetFWState(true);

    settings->useLoadingScreen = true;
    // Makes the scene that is already active count as the loading scene, without loading another.
    settings->loadingScene = world().activeScene()->buildIndex();
    runAll();
    settings->useLoadingScreen = false;

    // Leaves the handler with a null active kick starter, which each of the passes has to cope
    // with.
    handler->Unregister(fw::KickStarter::kickStarter());
    EXPECT_EQ(handler->ActiveKickStarter(), nullptr);
    runAll();
}

TEST_F(StateHandlerTest, PausingInTheFirstFrameWaitsOneFrame) {
    Start();
    AddPorts();
    auto& audio = world().audio();
    handler->SetEnforcePauseMode(true);
    Frames(1);  // the game's first frame: the change is seen in the late pass
    EXPECT_EQ(handler->previousUpdateState, GameState::Paused);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_FALSE(audio.listenerPaused());
    // The second frame catches up on the pause, although the state itself was already recorded in
    // the first.
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
    EXPECT_TRUE(audio.listenerPaused());

    // Leaving restores the input's time scale and the sound.
    ON_CALL(*input, TimeScale()).WillByDefault(Return(0.5f));
    // The input's 0.5 differs from the usual 1, which shows where the restored scale comes from.
    handler->SetEnforcePauseMode(false);
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.5f);
    EXPECT_FALSE(audio.listenerPaused());

    // Later pauses take at once.
    handler->SetEnforcePauseMode(true);
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
}

TEST_F(StateHandlerTest, SwitchingOffWhilePausedLetsTimeRunAndSwitchingOnPausesAgain) {
    Start();
    AddPorts();
    ON_CALL(*input, TimeScale()).WillByDefault(Return(0.5f));
    auto& audio = world().audio();
    // Gets past the first frame, in which a pause would be held back, so the single frame below is
    // enough.
    Frames(2);
    handler->SetEnforcePauseMode(true);
    Frames(1);
    ASSERT_TRUE(audio.listenerPaused());
    ASSERT_FLOAT_EQ(world().time().timeScale(), 0.0f);

    // Takes effect inside the call: time and sound are restored before another frame runs.
    fw::KickStarter::TurnOffFW();
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.5f);
    EXPECT_FALSE(audio.listenerPaused());
    // The pause flag is still set, but a frame must not bring the pause back while the framework
    // is off.
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.5f);

    // The flag outlasted the time off, so the pause returns at once, again without a frame.
    fw::KickStarter::TurnOnFW();
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
    EXPECT_TRUE(audio.listenerPaused());
}

TEST_F(StateHandlerTest, LeavingPauseWithTimeRunningTouchesNothing) {
    Start();
    Frames(2);
    handler->SetEnforcePauseMode(true);
    Frames(1);
    ASSERT_TRUE(world().audio().listenerPaused());
    // Time is set running while the state is still Paused. Leaving then finds the scale at 0.7
    // instead of 0, so it restores neither the scale nor the sound, and the listener stays paused.
    world().time().SetTimeScale(0.7f);
    handler->SetEnforcePauseMode(false);
    Frames(1);
    EXPECT_EQ(handler->previousUpdateState, GameState::Normal);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.7f);
    EXPECT_TRUE(world().audio().listenerPaused());
}

TEST_F(StateHandlerTest, ChangesAreAnnouncedOnceAndOnSceneInitialisation) {
    Start();
    std::vector<std::string> seen;
    auto exit = fw::EventManager::OnExitGameState.Subscribe(
        [&](GameState s) { seen.push_back("exit " + std::string(fw::EnumToName(s))); });
    auto enter = fw::EventManager::OnEnterGameState.Subscribe(
        [&](GameState s) { seen.push_back("enter " + std::string(fw::EnumToName(s))); });
    handler->SetEnforceCutsceneMode(true);
    handler->LateUpdate();
    // The second late pass finds the state unchanged since the first and stays silent.
    handler->LateUpdate();
    EXPECT_EQ(seen, (std::vector<std::string>{"exit Normal", "enter Cutscene"}));

    // A scene initialisation reports a pending change and ends a forced cutscene.
    handler->SetEnforcePauseMode(true);
    // Both flags are set at this point and pause wins over the cutscene, so Paused is the state to
    // report; the same call clears the forced cutscene.
    fw::KickStarter::eventManager()->Call_OnInitialiseScene();
    EXPECT_FALSE(handler->EnforceCutsceneMode());
    EXPECT_EQ(seen.back(), "enter Paused");
}

TEST_F(StateHandlerTest, InitialiseSetsUpTheLiveVariablesInOrder) {
    Start();
    // Takes away the existing variables ports so that the mock added next is the one the handler
    // reaches.
    RemovePorts<fw::VariablesPort>(fw::KickStarter::persistentEngine());
    auto* variables = fw::KickStarter::persistentEngine()->AddComponent<coretest::MockVariables>();
    {
        InSequence order;
        EXPECT_CALL(*variables, TransferFromManager());
        EXPECT_CALL(*variables, OnInitPersistentEngine());
    }
    // A scale other than 1 makes the reset by Initialise visible.
    world().time().SetTimeScale(0.25f);
    handler->Initialise(true);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_EQ(handler->object()->scene(), world().persistentScene());
}

TEST_F(StateHandlerTest, GlobalOnStartRunsOnceUntilAllowedAgain) {
    Start();
    auto* lists = fw::KickStarter::gameEngine()->AddComponent<coretest::NiceActionLists>();
    auto onStart = std::make_shared<fw::ActionListAsset>();
    settings->actionListOnStart.Set("lists/OnStart.json", onStart);
    // Five attempts follow, but only the first and the third may run the list.
    EXPECT_CALL(*lists, RunActionListAsset(testing::Eq(onStart)))
        .Times(2)
        .WillRepeatedly(testing::Return(true));
    world().audio().SetListenerPaused(true);
    EXPECT_TRUE(handler->PlayGlobalOnStart());
    EXPECT_FALSE(world().audio().listenerPaused());
    EXPECT_FALSE(handler->PlayGlobalOnStart());
    // Allows one more run; without it the next attempt would be refused like the one above.
    handler->CanGlobalOnStart();
    handler->SetEnforcePauseMode(true);
    world().audio().SetListenerPaused(true);
    EXPECT_TRUE(handler->PlayGlobalOnStart());
    EXPECT_TRUE(world().audio().listenerPaused());  // paused games stay silent

    // Without an on-start list, or without the register that runs it, nothing runs.
    handler->CanGlobalOnStart();
    settings->actionListOnStart.Reset();
    EXPECT_FALSE(handler->PlayGlobalOnStart());
    // Allowed again before each of the last two attempts, so a refusal is due to the missing list
    // or register and not to an earlier run.
    handler->CanGlobalOnStart();
    settings->actionListOnStart.Set("lists/OnStart.json", onStart);
    world().DestroyImmediate(lists);
    EXPECT_FALSE(handler->PlayGlobalOnStart());
}

namespace {
// The record that the handler fills when saving and reads when loading. It has no field for the
// draggable lock, which is why that one cannot come back. The test does not check the music and
// ambience fields.
struct LockRecord {
    bool cursorIsOff = false, inputIsOff = false, interactionIsOff = false, menuIsOff = false,
         movementIsOff = false, cameraIsOff = false, triggerIsOff = false, playerIsOff = false;
    std::string musicQueueData, lastMusicQueueData, oldMusicTimeSamples;
    int musicTimeSamples = 0, lastMusicTimeSamples = 0;
    std::string ambienceQueueData, lastAmbienceQueueData, oldAmbienceTimeSamples;
    int ambienceTimeSamples = 0, lastAmbienceTimeSamples = 0;
};
}  // namespace

TEST_F(StateHandlerTest, SavedLocksRoundTripExceptDraggables) {
    Start();
    fw::StateHandler& h = *handler;
    // True switches a system on, so the saved IsOff flags are the reverse of the argument.
    auto setAll = [&h](bool on) {
        h.SetCursorSystem(on);
        h.SetInputSystem(on);
        h.SetInteractionSystem(on);
        h.SetDraggableSystem(on);
        h.SetMenuSystem(on);
        h.SetMovementSystem(on);
        h.SetCameraSystem(on);
        h.SetTriggerSystem(on);
        h.SetPlayerSystem(on);
    };
    setAll(false);
    LockRecord record = h.SaveMainData(LockRecord{});
    EXPECT_TRUE(record.cursorIsOff && record.inputIsOff && record.interactionIsOff && record.menuIsOff &&
                record.movementIsOff && record.cameraIsOff && record.triggerIsOff && record.playerIsOff);

    // With everything on again (a new run), loading takes back all but the draggable lock.
    setAll(true);
    h.LoadMainData(record);
    EXPECT_TRUE(h.CursorIsOff() && h.InputIsOff() && !h.CanInteract() && h.MenuIsOff() && h.MovementIsOff() &&
                h.AreCamerasDisabled() && h.AreTriggersDisabled() && h.PlayerIsOff());
    // Still on from setAll(true), though it was off when the record was saved.
    EXPECT_TRUE(h.CanInteractWithDraggables());
}

TEST_F(StateHandlerTest, SwitchingDraggablesOffLetsGoOfHeldObjects) {
    Start();
    AddPorts();
    // Only the last of the three switches below may let go: turning draggables on or interaction
    // off must not.
    EXPECT_CALL(*input, LetGo()).Times(1);
    handler->SetDraggableSystem(true);
    handler->SetInteractionSystem(false);
    handler->SetDraggableSystem(false);
    EXPECT_FALSE(handler->CanInteract());
}

TEST_F(StateHandlerTest, HotspotRegistrationIsAnnouncedOncePerChange) {
    Start();
    auto on =
        fw::EventManager::OnRegisterHotspot.Subscribe([&](fw::Hotspot*) { calls.push_back("register"); });
    auto off =
        fw::EventManager::OnUnregisterHotspot.Subscribe([&](fw::Hotspot*) { calls.push_back("unregister"); });
    Stub* h = MakeStub("Hotspot");
    handler->Register(Ref<fw::Hotspot>(h));
    // Only an actual change is announced, so this repeat is silent, as is the second unregister
    // below.
    handler->Register(Ref<fw::Hotspot>(h));
    handler->Unregister(As<fw::Hotspot>(h));
    handler->Unregister(As<fw::Hotspot>(h));
    EXPECT_EQ(calls, (std::vector<std::string>{"register", "unregister"}));
}
