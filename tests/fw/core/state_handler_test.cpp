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

using coretest::As;
using coretest::Ref;
using coretest::Stub;
using coretest::StubOf;
using fw::GameState;

namespace {

class StateHandlerTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        settings = coretest::QuietSettings();
        settings->movementMethod = fw::MovementMethod::PointAndClick;
    }
    fw::StateHandler* Start() {
        handler = StartScene(settings);
        return handler;
    }
    void Record(std::function<void()>& link, const std::string& name) {
        link = [this, name] { calls.push_back(name); };
    }
    template <class T>
    void RecordEach(std::function<void(T*)>& link, const std::string& name) {
        link = [this, name](T* t) { calls.push_back(name + ":" + std::to_string(StubOf(t)->id)); };
    }

    std::shared_ptr<fw::SettingsManager> settings;
    fw::StateHandler* handler = nullptr;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(StateHandlerTest, GameStateFollowsItsPriorityOrder) {
    Start();
    struct Row {
        bool scriptedPause, pauseMenus, blockedUnfrozen, scriptedCutscene, overlay, preInteraction, blocked,
            conversation;
        GameState expected;
    };
    const Row rows[] = {
        {false, false, false, false, false, false, false, false, GameState::Normal},
        {true, false, false, false, false, false, true, false,
         GameState::Paused},  // pause beats a blocking list
        {false, true, false, true, false, false, false, false, GameState::Paused},
        {false, true, true, false, false, false, false, false, GameState::Cutscene},  // unfrozen pause menus
        {false, false, true, false, false, false, false, true,
         GameState::DialogOptions},  // needs a pause menu
        {false, false, false, true, false, false, false, true, GameState::Cutscene},
        {false, false, false, false, true, false, false, true, GameState::Cutscene},
        {false, false, false, false, false, true, false, true, GameState::Cutscene},
        {false, false, false, false, false, false, true, true, GameState::Cutscene},
        {false, false, false, false, false, false, false, true, GameState::DialogOptions},
    };
    Stub* camera = MakeStub("MainCamera");
    Row current{};
    auto& links = fw::Links();
    links.findMainCamera = [&] { return Ref<fw::MainCamera>(camera); };
    links.arePauseMenusOn = [&] { return current.pauseMenus; };
    auto* lists = fw::KickStarter::gameEngine()->AddComponent<coretest::NiceActionLists>();
    ON_CALL(*lists, IsGameplayBlockedAndUnfrozen()).WillByDefault([&] { return current.blockedUnfrozen; });
    ON_CALL(*lists, IsGameplayBlocked()).WillByDefault([&] { return current.blocked; });
    links.mainCameraIsShowingOverlay = [&](fw::MainCamera* c) {
        return c == As<fw::MainCamera>(camera) && current.overlay;
    };
    links.inPreInteractionCutscene = [&] { return current.preInteraction; };
    bool askedForPending = false;
    links.isInConversation = [&](bool alsoPending) {
        askedForPending = alsoPending;
        return current.conversation;
    };
    int row = 0;
    for (const Row& r : rows) {
        current = r;
        handler->SetEnforcePauseMode(r.scriptedPause);
        handler->SetEnforceCutsceneMode(r.scriptedCutscene);
        EXPECT_EQ(handler->gameState(), r.expected) << "row " << row++;
    }
    EXPECT_TRUE(askedForPending);
}

TEST_F(StateHandlerTest, GameplayAndTheSwitchedOffFramework) {
    Start();
    bool conversation = true;
    fw::Links().isInConversation = [&](bool) { return conversation; };
    EXPECT_FALSE(handler->IsInGameplay());
    settings->allowGameplayDuringConversations = true;
    EXPECT_TRUE(handler->IsInGameplay());
    conversation = false;
    handler->SetEnforcePauseMode(true);
    EXPECT_TRUE(handler->IsPaused());
    handler->SetFWState(false);
    EXPECT_FALSE(handler->IsPaused());
    EXPECT_FALSE(handler->IsInGameplay());
    EXPECT_EQ(handler->gameState(), GameState::Paused);
}

class PassTest : public StateHandlerTest {
  protected:
    void SetUp() override {
        StateHandlerTest::SetUp();
        settings->interactionMethod = fw::FW_InteractionMethod::ChooseInteractionThenHotspot;
        settings->hideUnhandledHotspots = true;
        settings->hotspotIconDisplay = fw::HotspotIconDisplay::Always;
        settings->hotspotDrawing = fw::ScreenWorld::WorldSpace;
        settings->hotspotDetection = fw::HotspotDetection::PlayerVicinity;
        settings->placeDistantHotspotsOnSeparateLayer = true;
        settings->inputMethod = fw::InputMethod::TouchScreen;
        Start();

        auto& l = fw::Links();
        Record(l.detectConversationInputs, "detectConversationInputs");
        Record(l.updateInput, "updateInput");
        l.updateDirectInput = [this](bool g) {
            calls.push_back(g ? "updateDirectInput(gameplay)" : "updateDirectInput");
        };
        Record(l.updateQTE, "updateQTE");
        Record(l.dialogUpdate, "dialogUpdate");
        Record(l.updateInteractionLabel, "updateInteractionLabel");
        Record(l.updateCursor, "updateCursor");
        l.hotspotUpdateUnhandledVisibility = [this](fw::Hotspot* h) {
            calls.push_back("unhandledVisibility:" + std::to_string(StubOf(h)->id));
            return StubOf(h)->id != 2;  // hotspot 2 is hidden
        };
        RecordEach(l.hotspotUpdateIcon, "icon");
        l.hotspotDrawIcon = [this](fw::Hotspot* h, bool inWorld) {
            calls.push_back((inWorld ? "worldIcon:" : "screenIcon:") + std::to_string(StubOf(h)->id));
        };
        l.hotspotUpdateProximity = [this](fw::Hotspot* h, fw::Player* p) {
            calls.push_back("proximity:" + std::to_string(StubOf(h)->id) + "/" +
                            std::to_string(StubOf(p)->id));
        };
        Record(l.menusCheckForInput, "checkForInput");
        l.isMouseStateNormal = [] { return false; };
        Record(l.menusUpdateAllMenus, "updateAllMenus");
        Record(l.updateInteraction, "updateInteraction");
        RecordEach(l.highlightUpdate, "highlight");
        RecordEach(l.triggerUpdate, "trigger");
        RecordEach(l.dragBaseUpdateMovement, "dragMovement");
        Record(l.updatePlayerMovement, "playerMovement");
        Record(l.updateInventory, "updateInventory");
        RecordEach(l.soundUpdate, "sound");
        RecordEach(l.charUpdate, "char");
        RecordEach(l.cameraUpdate, "camera");
        RecordEach(l.charLateUpdate, "charLate");
        RecordEach(l.mainCameraLateUpdate, "mainCameraLate");
        RecordEach(l.parallaxUpdateOffset, "parallax");
        RecordEach(l.sortingMapUpdateSimilarFollowers, "sortingMap");
        Record(l.dialogLateUpdate, "dialogLate");
        RecordEach(l.charFixedUpdate, "charFixed");
        RecordEach(l.dragBaseFixedUpdate, "dragFixed");
        Record(l.inputFixedUpdate, "inputFixed");
        l.charIsPlayer = [](fw::Char* c) { return StubOf(c)->id == 99; };

        Stub* player = MakeStub("Player", 99);
        l.getPlayerID = [](fw::Player*) { return 0; };
        fw::KickStarter::SetPlayer(Ref<fw::Player>(player));
        mainCamera = MakeStub("MainCamera", 50);
        l.findMainCamera = [this] { return Ref<fw::MainCamera>(mainCamera); };

        handler->Register(Ref<fw::Hotspot>(MakeStub("Hotspot1", 1)));
        handler->Register(Ref<fw::Hotspot>(MakeStub("Hotspot2", 2)));
        handler->Register(Ref<fw::Highlight>(MakeStub("Highlight", 3)));
        handler->Register(Ref<fw::FW_Trigger>(MakeStub("Trigger", 4)));
        handler->Register(Ref<fw::DragBase>(MakeStub("Drag", 5)));
        handler->Register(Ref<fw::Sound>(MakeStub("Sound", 6)));
        handler->Register(Ref<fw::Char>(player));
        handler->Register(Ref<fw::Char>(MakeStub("Npc", 7)));
        handler->Register(Ref<fw::_Camera>(MakeStub("Camera", 8)));
        handler->Register(Ref<fw::Parallax2D>(MakeStub("Parallax", 9)));
        handler->Register(Ref<fw::SortingMap>(MakeStub("SortingMap", 10)));
        calls.clear();
    }
    std::vector<std::string> FramePass() {
        calls.clear();
        handler->Update();
        return calls;
    }
    static std::vector<std::string> Without(std::vector<std::string> all, const std::set<std::string>& gone) {
        all.erase(
            std::remove_if(all.begin(), all.end(),
                           [&](const std::string& c) { return gone.count(c.substr(0, c.find(':'))) > 0; }),
            all.end());
        return all;
    }
    Stub* mainCamera = nullptr;
};

const std::vector<std::string> kFullFrame = {"updateInput",
                                             "updateDirectInput(gameplay)",
                                             "updateQTE",
                                             "dialogUpdate",
                                             "updateInteractionLabel",
                                             "updateCursor",
                                             "unhandledVisibility:1",
                                             "icon:1",
                                             "worldIcon:1",
                                             "proximity:1/99",
                                             "unhandledVisibility:2",
                                             "checkForInput",
                                             "updateAllMenus",
                                             "updateInteraction",
                                             "highlight:3",
                                             "trigger:4",
                                             "updateAllMenus",
                                             "dragMovement:5",
                                             "playerMovement",
                                             "updateInventory",
                                             "sound:6",
                                             "char:99",
                                             "char:7",
                                             "camera:8"};

TEST_F(PassTest, FramePassRunsEveryStepInOrder) {
    EXPECT_EQ(FramePass(), kFullFrame);
}

TEST_F(PassTest, EachLockSwitchesOffItsSteps) {
    // Setters as lambdas: GCC 12's vptr sanitizer miscompiles calls through member-function pointers.
    struct Lock {
        const char* name;
        std::function<void(fw::StateHandler&, bool)> set;
        std::set<std::string> gone;
    };
    const Lock locks[] = {
        {"cursor",
         [](fw::StateHandler& h, bool on) { h.SetCursorSystem(on); },
         {"updateCursor", "unhandledVisibility", "icon", "worldIcon", "proximity"}},
        {"input",
         [](fw::StateHandler& h, bool on) { h.SetInputSystem(on); },
         {"updateInput", "updateDirectInput(gameplay)", "updateQTE"}},
        {"interaction",
         [](fw::StateHandler& h, bool on) { h.SetInteractionSystem(on); },
         {"updateInteraction", "highlight", "updateInventory"}},
        {"menu",
         [](fw::StateHandler& h, bool on) { h.SetMenuSystem(on); },
         {"checkForInput", "updateAllMenus"}},
        {"movement", [](fw::StateHandler& h, bool on) { h.SetMovementSystem(on); }, {"playerMovement"}},
        {"trigger", [](fw::StateHandler& h, bool on) { h.SetTriggerSystem(on); }, {"trigger"}},
        {"camera", [](fw::StateHandler& h, bool on) { h.SetCameraSystem(on); }, {"camera"}},
        {"draggable", [](fw::StateHandler& h, bool on) { h.SetDraggableSystem(on); }, {}},
    };
    for (const Lock& lock : locks) {
        lock.set(*handler, false);
        EXPECT_EQ(FramePass(), Without(kFullFrame, lock.gone)) << lock.name;
        lock.set(*handler, true);
    }
}

TEST_F(PassTest, PlayerLockSkipsOnlyPlayersInEveryPass) {
    handler->SetPlayerSystem(false);
    std::vector<std::string> frame = FramePass();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "char:99"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "char:7"), 1);
    calls.clear();
    handler->LateUpdate();
    handler->FixedUpdate();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"charLate:7", "mainCameraLate:50", "parallax:9", "sortingMap:10",
                                        "dialogLate", "charFixed:7", "dragFixed:5", "inputFixed"}));
}

TEST_F(PassTest, LateAndPhysicsPassesInOrder) {
    handler->LateUpdate();
    handler->FixedUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"charLate:99", "charLate:7", "mainCameraLate:50", "parallax:9",
                                               "sortingMap:10", "dialogLate", "charFixed:99", "charFixed:7",
                                               "dragFixed:5", "inputFixed"}));
    handler->SetCameraSystem(false);
    calls.clear();
    handler->LateUpdate();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "mainCameraLate:50"), 0);
}

TEST_F(PassTest, GuiPassInOrder) {
    settings->hotspotDrawing = fw::ScreenWorld::ScreenSpace;
    auto& l = fw::Links();
    RecordEach(l.dragBaseDrawGrabIcon, "grabIcon");
    Record(l.drawDragLine, "dragLine");
    RecordEach(l.arrowPromptDrawArrows, "arrows");
    Record(l.drawAllMenus, "drawAllMenus");
    Record(l.drawCursor, "drawCursor");
    Record(l.drawSelectedItemCount, "itemCount");
    RecordEach(l.mainCameraDrawFade, "fade");
    RecordEach(l.mainCameraDrawBorders, "borders");
    Record(l.drawStatusBox, "statusBox");
    handler->Register(Ref<fw::ArrowPrompt>(MakeStub("Arrow", 11)));
    handler->OnGUI();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"screenIcon:1", "screenIcon:2", "grabIcon:5", "dragLine", "arrows:11",
                                        "drawAllMenus", "drawCursor", "fade:50", "borders:50", "statusBox"}));

    // Taking a save screenshot hides icons; a hardware cursor leaves only the item count; locks.
    l.isTakingSaveScreenshot = [] { return true; };
    auto cursors = std::make_shared<fw::CursorManager>();
    cursors->cursorRendering = fw::CursorRendering::Hardware;
    fw::KickStarter::SetCursorManager(cursors);
    handler->SetCameraSystem(false);
    handler->SetInputSystem(false);
    calls.clear();
    handler->OnGUI();
    EXPECT_EQ(calls, (std::vector<std::string>{"drawAllMenus", "itemCount", "statusBox"}));
}

TEST_F(PassTest, WhileLoadingOnlyLoadingWorkRuns) {
    auto& l = fw::Links();
    l.sceneChangerIsLoading = [] { return true; };
    Record(l.updateLoadingMenus, "updateLoadingMenus");
    Record(l.drawAllMenus, "drawAllMenus");
    Record(l.drawLoadingMenus, "drawLoadingMenus");
    RecordEach(l.mainCameraDrawFade, "fade");
    RecordEach(l.mainCameraDrawBorders, "borders");
    Record(l.drawStatusBox, "statusBox");
    EXPECT_EQ(FramePass(), (std::vector<std::string>{"updateLoadingMenus"}));
    calls.clear();
    handler->OnGUI();
    EXPECT_EQ(calls, (std::vector<std::string>{"fade:50", "drawAllMenus", "borders:50", "statusBox"}));
}

TEST_F(PassTest, NothingRunsWithoutAnActiveKickStarterOrWhileSwitchedOff) {
    handler->SetFWState(false);
    handler->Update();
    handler->LateUpdate();
    handler->FixedUpdate();
    handler->OnGUI();
    EXPECT_TRUE(calls.empty());
    handler->SetFWState(true);
    handler->Unregister(fw::KickStarter::kickStarter());
    EXPECT_EQ(handler->ActiveKickStarter(), nullptr);
    handler->Update();
    handler->LateUpdate();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PassTest, WalksSurviveComponentsDyingAndJoiningMidPass) {
    Stub* doomed = MakeStub("Doomed", 20);
    Stub* unregistered = MakeStub("Leaving", 21);
    handler->Register(Ref<fw::Char>(doomed));
    handler->Register(Ref<fw::Char>(unregistered));
    Stub* newcomer = nullptr;
    fw::Links().charUpdate = [&](fw::Char* c) {
        int id = StubOf(c)->id;
        calls.push_back("char:" + std::to_string(id));
        if (id == 7 && !newcomer) {
            world().DestroyImmediate(doomed->object());
            handler->Unregister(As<fw::Char>(unregistered));
            newcomer = MakeStub("Newcomer", 22);
            handler->Register(Ref<fw::Char>(newcomer));
        }
    };
    std::vector<std::string> frame = FramePass();
    std::vector<std::string> chars;
    std::copy_if(frame.begin(), frame.end(), std::back_inserter(chars),
                 [](auto& s) { return s.rfind("char:", 0) == 0; });
    EXPECT_EQ(chars, (std::vector<std::string>{"char:99", "char:7"}));
    frame = FramePass();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "char:22"), 1);
    EXPECT_EQ(handler->Characters().size(), 3u);
}

TEST_F(PassTest, MouseOverProximityAndHiddenTouchMenus) {
    settings->hotspotDetection = fw::HotspotDetection::MouseOver;
    settings->scaleHighlightWithMouseProximity = true;
    settings->inputMethod = fw::InputMethod::MouseAndKeyboard;
    fw::Links().hotspotSetProximity = [this](fw::Hotspot* h, bool g) {
        calls.push_back("setProximity:" + std::to_string(StubOf(h)->id) + (g ? "+" : "-"));
    };
    std::vector<std::string> frame = FramePass();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "setProximity:1+"), 1);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "setProximity:2+"), 1);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "updateAllMenus"), 1);  // only step 9
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "proximity:1/99"), 0);
}

TEST_F(StateHandlerTest, PausingInTheFirstFrameWaitsOneFrame) {
    Start();
    auto& audio = world().audio();
    handler->SetEnforcePauseMode(true);
    Frames(1);  // the game's first frame: the change is seen in the late pass
    EXPECT_EQ(handler->previousUpdateState, GameState::Paused);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_FALSE(audio.listenerPaused());
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
    EXPECT_TRUE(audio.listenerPaused());

    // Leaving restores the input's time scale and the sound.
    fw::Links().inputTimeScale = [] { return 0.5f; };
    handler->SetEnforcePauseMode(false);
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.5f);
    EXPECT_FALSE(audio.listenerPaused());

    // Later pauses take at once.
    handler->SetEnforcePauseMode(true);
    Frames(1);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
}

TEST_F(StateHandlerTest, LeavingPauseWithTimeRunningTouchesNothing) {
    Start();
    Frames(2);
    handler->SetEnforcePauseMode(true);
    Frames(1);
    ASSERT_TRUE(world().audio().listenerPaused());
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
    handler->LateUpdate();
    EXPECT_EQ(seen, (std::vector<std::string>{"exit Normal", "enter Cutscene"}));

    // A scene initialisation reports a pending change and ends a forced cutscene.
    handler->SetEnforcePauseMode(true);
    fw::KickStarter::eventManager()->Call_OnInitialiseScene();
    EXPECT_FALSE(handler->EnforceCutsceneMode());
    EXPECT_EQ(seen.back(), "enter Paused");
}

TEST_F(StateHandlerTest, InitialiseRunsThePersistentStartUpInOrder) {
    Start();
    auto& l = fw::Links();
    Record(l.registerInitialConstantIDs, "constantIDs");
    Record(l.sceneChangerOnInitPersistentEngine, "sceneChanger");
    Record(l.runtimeInventoryOnInitPersistentEngine, "inventory");
    Record(l.saveSystemSetInitialPlayerID, "initialPlayerID");
    Record(l.runtimeLanguagesOnInitPersistentEngine, "languages");
    Record(l.runtimeVariablesTransferFromManager, "transferVariables");
    Record(l.optionsOnInitPersistentEngine, "options");
    Record(l.levelStorageOnInitPersistentEngine, "levelStorage");
    Record(l.runtimeVariablesOnInitPersistentEngine, "variables");
    Record(l.runtimeDocumentsOnInitPersistentEngine, "documents");
    Record(l.runtimeObjectivesOnInitPersistentEngine, "objectives");
    Record(l.playerMenusOnInitPersistentEngine, "rebuildMenus");
    Record(l.playerMenusRecalculateAll, "recalculateMenus");
    world().time().SetTimeScale(0.25f);
    handler->Initialise(false);
    const std::vector<std::string> order = {
        "constantIDs", "sceneChanger", "inventory", "initialPlayerID", "languages",  "transferVariables",
        "options",     "levelStorage", "variables", "documents",       "objectives", "recalculateMenus"};
    EXPECT_EQ(calls, order);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_EQ(handler->object()->scene(), world().persistentScene());
    calls.clear();
    handler->Initialise(true);
    EXPECT_EQ(calls.size(), order.size() + 1);
    EXPECT_EQ(calls[calls.size() - 2], "rebuildMenus");
}

TEST_F(StateHandlerTest, GlobalOnStartRunsOnceUntilAllowedAgain) {
    Start();
    auto& l = fw::Links();
    Record(l.showEnabledOnStartMenus, "menus");
    Record(l.upgradeActiveInputs, "inputs");
    auto* lists = fw::KickStarter::gameEngine()->AddComponent<coretest::NiceActionLists>();
    auto onStart = std::make_shared<fw::ActionListAsset>();
    settings->actionListOnStart.Set("lists/OnStart.json", onStart);
    EXPECT_CALL(*lists, RunActionListAsset(testing::Eq(onStart)))
        .Times(2)
        .WillRepeatedly(testing::Return(true));
    world().audio().SetListenerPaused(true);
    EXPECT_TRUE(handler->PlayGlobalOnStart());
    EXPECT_FALSE(world().audio().listenerPaused());
    EXPECT_FALSE(handler->PlayGlobalOnStart());
    handler->CanGlobalOnStart();
    handler->SetEnforcePauseMode(true);
    world().audio().SetListenerPaused(true);
    EXPECT_TRUE(handler->PlayGlobalOnStart());
    EXPECT_TRUE(world().audio().listenerPaused());  // paused games stay silent
    EXPECT_EQ(calls, (std::vector<std::string>{"menus", "inputs", "menus", "inputs"}));

    // Without an on-start list, or without the register that runs it, nothing runs.
    handler->CanGlobalOnStart();
    settings->actionListOnStart.Reset();
    EXPECT_FALSE(handler->PlayGlobalOnStart());
    handler->CanGlobalOnStart();
    settings->actionListOnStart.Set("lists/OnStart.json", onStart);
    world().DestroyImmediate(lists);
    EXPECT_FALSE(handler->PlayGlobalOnStart());
}

namespace {
struct LockRecord {
    bool cursorIsOff = false, inputIsOff = false, interactionIsOff = false, menuIsOff = false,
         movementIsOff = false, cameraIsOff = false, triggerIsOff = false, playerIsOff = false;
};
}  // namespace

TEST_F(StateHandlerTest, SavedLocksRoundTripExceptDraggables) {
    Start();
    fw::StateHandler& h = *handler;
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
    EXPECT_TRUE(h.CanInteractWithDraggables());
}

TEST_F(StateHandlerTest, LockSideEffects) {
    Start();
    auto& l = fw::Links();
    Record(l.deselectInteractionHotspot, "deselect");
    Record(l.letGoOfHeldDraggables, "letGo");
    handler->SetInteractionSystem(true);
    handler->SetDraggableSystem(true);
    handler->SetInteractionSystem(false);
    handler->SetDraggableSystem(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect", "letGo"}));
}

TEST_F(StateHandlerTest, HotspotRegistrationIsAnnouncedOncePerChange) {
    Start();
    auto on =
        fw::EventManager::OnRegisterHotspot.Subscribe([&](fw::Hotspot*) { calls.push_back("register"); });
    auto off =
        fw::EventManager::OnUnregisterHotspot.Subscribe([&](fw::Hotspot*) { calls.push_back("unregister"); });
    Stub* h = MakeStub("Hotspot");
    handler->Register(Ref<fw::Hotspot>(h));
    handler->Register(Ref<fw::Hotspot>(h));
    handler->Unregister(As<fw::Hotspot>(h));
    handler->Unregister(As<fw::Hotspot>(h));
    EXPECT_EQ(calls, (std::vector<std::string>{"register", "unregister"}));
}

TEST_F(StateHandlerTest, MusicEngineIsMadeOnceOnDemand) {
    Start();
    EXPECT_EQ(handler->GetMusicEngine(), nullptr);
    EXPECT_EQ(world().Find("_Music"), nullptr);  // nothing half-made without the audio subsystem

    int made = 0;
    fw::Links().addMusicEngine = [&](engine::Object& o) {
        ++made;
        return Ref<fw::Music>(o.AddComponent<Stub>());
    };
    fw::Music* music = fw::KickStarter::music();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(handler->GetMusicEngine(), music);
    EXPECT_EQ(made, 1);
    engine::Object* holder = StubOf(music)->object();
    EXPECT_EQ(holder->name(), "_Music");
    EXPECT_EQ(holder->scene(), world().persistentScene());
}
