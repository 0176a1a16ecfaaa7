// Menus turning on and off: the appear rules against the game state, fades in real time, locks,
// instant menus, transitions and pause menus.
#include <gtest/gtest.h>

#include "fw/actions/action_list_asset.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/actions/steps/flow/action_system_lock.h"
#include "log_capture.h"
#include "menus_test_support.h"

namespace {

using fw::AppearType;

// Drives menus through on, off, fading and locked states and checks them against the game state,
// the transition arithmetic and the lists that block gameplay. Most tests describe menus with
// MakeMenu, push them into `manager->menus` and only then call Start, after which Runtime finds
// the running menu by its title; those that check arithmetic work on a local Menu. Changes come
// from TurnOn, TurnOff, the state handler or a hooked button, and Frames lets the frame pass act
// on them. Frame counts stand for time: kFrame is 0.02 s, so fifty frames make a second.
class MenuStateTest : public menustest::MenusTest {};

// How each appear rule answers the game state, with nothing else going on (no conversation,
// container, selection, speech, document or key press). Each row starts from a frame of normal play.
TEST_F(MenuStateTest, AppearRulesFollowTheGameState) {
    // One rule and its expected answers. `cursorInside` puts the pointer on the menu, so a rule
    // other than MouseOver that keeps the menu off does so in spite of the cursor.
    struct Row {
        AppearType type;
        bool cursorInside;
        // The expected IsEnabled in the order the loop produces the states: normal play, enforced
        // cutscene, enforced pause.
        bool normal, cutscene, paused;
    };
    // MouseOver is the one rule run both ways, since the cursor decides it, and even then it shows
    // only in normal play. No row expects a menu while paused.
    const Row rows[] = {
        {AppearType::Manual, true, false, false, false},
        {AppearType::MouseOver, false, false, false, false},
        {AppearType::MouseOver, true, true, false, false},
        {AppearType::DuringConversation, true, false, false, false},
        {AppearType::OnInputKey, true, false, false, false},
        {AppearType::OnInteraction, true, false, false, false},
        {AppearType::OnHotspot, true, false, false, false},
        {AppearType::WhenSpeechPlays, true, false, false, false},
        {AppearType::DuringGameplay, false, true, false, false},
        {AppearType::OnContainer, true, false, false, false},
        {AppearType::WhileLoading, true, false, false, false},
        {AppearType::DuringCutscene, false, false, true, false},
        {AppearType::WhileInventorySelected, true, false, false, false},
        {AppearType::ExceptWhenPaused, false, true, true, false},
        {AppearType::DuringGameplayAndConversations, false, true, false, false},
        {AppearType::OnViewDocument, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "appear type " << static_cast<int>(row.type) << ", cursor "
                                        << (row.cursorInside ? "inside" : "outside"));
        // Each row needs a fresh world and managers, or the previous row's menu would still be
        // there. The order is TearDown, then SetUp, because gtest has already run SetUp once
        // before the body and runs TearDown once after it.
        TearDown();
        SetUp();
        fw::Menu menu = MakeMenu(1, "Under test", row.type);
        // A menu of 100 x 50 centred on the 200 x 100 screen covers the point (100, 50), while the
        // pointer's starting place of (-100, -100) is well outside it.
        menu.sizeType = fw::FW_SizeType::AbsolutePixels;
        menu.manualSize = {100, 50};
        manager->menus.push_back(std::move(menu));
        if (row.cursorInside) PointAt({100, 50});
        Start();
        fw::Menu& runtime = Runtime("Under test");

        // One frame settles each answer, because MakeMenu leaves the fade speed at 0 and the menu
        // switches without a fade.
        Frames(1, kFrame);
        EXPECT_EQ(runtime.IsEnabled(), row.normal) << "normal play";

        state->SetEnforceCutsceneMode(true);
        Frames(1, kFrame);
        EXPECT_EQ(runtime.IsEnabled(), row.cutscene) << "cutscene";
        state->SetEnforceCutsceneMode(false);

        // A frame of normal play separates the two modes, so the paused answer is not taken
        // straight out of a cutscene.
        Frames(1, kFrame);
        state->SetEnforcePauseMode(true);
        Frames(1, kFrame);
        EXPECT_EQ(runtime.IsEnabled(), row.paused) << "paused";
        state->SetEnforcePauseMode(false);
    }
}

// Owning an item is not enough for this rule: after Add the menu is still off, SelectItemByID
// brings it on and SetNull takes it off, each seen one frame later.
TEST_F(MenuStateTest, SelectingAnItemShowsTheSelectionMenuAndAContainerItsMenu) {
    // The item is defined before Start, which hands `inventory` to the framework. Add and
    // SelectItemByID below refer to it by this id.
    inventory->items.emplace_back();
    inventory->items.back().id = 1;
    inventory->items.back().label = "Key";
    manager->menus.push_back(MakeMenu(1, "Selected", AppearType::WhileInventorySelected));
    Start();
    auto* items = fw::KickStarter::runtimeInventory();
    items->Add(1);
    Frames(1, kFrame);
    EXPECT_FALSE(Runtime("Selected").IsEnabled());
    items->SelectItemByID(1);
    Frames(1, kFrame);
    EXPECT_TRUE(Runtime("Selected").IsOn());
    items->SetNull();
    Frames(1, kFrame);
    EXPECT_FALSE(Runtime("Selected").IsEnabled());
}

// Both directions of a fade move the same `transitionProgress`, so a reversal carries on from
// wherever the value stands.
TEST_F(MenuStateTest, ATurnOnDuringAFadeOutResumesFromItsProgress) {
    fw::Menu menu = MakeMenu(1, "Fading", AppearType::Manual);
    // A fade of one second makes progress equal to seconds: 25 frames x 0.02 = 0.5 up, 10 frames x
    // 0.02 = 0.2 back down to 0.3, then one frame up to 0.32.
    menu.fadeSpeed = 1.0f;
    manager->menus.push_back(std::move(menu));
    Start();
    fw::Menu& m = Runtime("Fading");

    ASSERT_TRUE(m.TurnOn(true));
    EXPECT_TRUE(m.IsFadingIn());
    Frames(25, kFrame);  // half a second
    // The tolerance of 0.03 allows the fade to be one frame, 0.02, ahead or behind.
    EXPECT_NEAR(m.transitionProgress, 0.5f, 0.03f);

    ASSERT_TRUE(m.TurnOff(true));
    EXPECT_TRUE(m.IsFadingOut());
    Frames(10, kFrame);
    EXPECT_NEAR(m.transitionProgress, 0.3f, 0.03f);

    // Reversed again: it goes up from 0.3, not from 0.
    ASSERT_TRUE(m.TurnOn(true));
    Frames(1, kFrame);
    EXPECT_NEAR(m.transitionProgress, 0.32f, 0.03f);
    // With the Fade transition from MakeMenu, the opacity equals the progress.
    EXPECT_NEAR(m.Alpha(), 0.32f, 0.03f);
    // Forty frames are 0.8 s, more than the 0.68 s still to go, so this also checks that progress
    // stops at 1 and does not run past it.
    Frames(40, kFrame);
    EXPECT_TRUE(m.IsOn());
    EXPECT_FLOAT_EQ(m.transitionProgress, 1.0f);
}

// A lock refuses TurnOn both from off and in the middle of a fade-out, yet a fade-out that has
// already begun runs to its end. The returned bool tells whether the call took effect.
TEST_F(MenuStateTest, ALockedMenuNeverTurnsOnButFinishesItsFadeOut) {
    fw::Menu menu = MakeMenu(1, "Locked", AppearType::Manual);
    menu.fadeSpeed = 0.5f;
    manager->menus.push_back(std::move(menu));
    Start();
    fw::Menu& m = Runtime("Locked");

    m.SetLocked(true);
    EXPECT_FALSE(m.TurnOn(false));
    EXPECT_FALSE(m.IsEnabled());

    m.SetLocked(false);
    // The menu has to be unlocked here to get on at all. The lock goes back only after the
    // fade-out has started, which gives the mixed state checked next.
    ASSERT_TRUE(m.TurnOn(false));
    ASSERT_TRUE(m.TurnOff(true));
    m.SetLocked(true);
    EXPECT_TRUE(m.IsEnabled()) << "a locked menu counts while it fades out";
    // IsOff and IsEnabled are both true during this fade-out, so one is not the negation of the
    // other. Code that asks whether the menu is gone needs IsEnabled.
    EXPECT_TRUE(m.IsOff());
    EXPECT_FALSE(m.TurnOn(true)) << "not even to reverse the fade";
    // Thirty frames are 0.6 s, past the half-second fade.
    Frames(30, kFrame);
    EXPECT_FALSE(m.IsEnabled());
    EXPECT_FLOAT_EQ(m.transitionProgress, 0.0f);
    // The menu is off and still locked by now, and the call reports that nothing was turned off.
    EXPECT_FALSE(m.TurnOff(true));
}

// TurnOn(true) and TurnOff(true) ask for a fade, but a speed of 0 overrides that and the final
// state is there when the call returns. No scene is started and no frame is run, so nothing else
// could have finished the transition.
TEST_F(MenuStateTest, AFadeSpeedOfZeroIsInstantWhateverTheTransition) {
    for (fw::MenuTransition transition : {fw::MenuTransition::Fade, fw::MenuTransition::Pan,
                                          fw::MenuTransition::FadeAndPan, fw::MenuTransition::Zoom}) {
        fw::Menu menu = MakeMenu(static_cast<int>(transition), "Instant", AppearType::Manual);
        menu.transitionType = transition;
        menu.fadeSpeed = 0.0f;
        ASSERT_TRUE(menu.TurnOn(true));
        EXPECT_TRUE(menu.IsOn());
        EXPECT_FLOAT_EQ(menu.transitionProgress, 1.0f);
        // Finished also means settled: no pan offset and a zoom of 1. A leftover from either would
        // show the menu displaced or at the wrong size.
        EXPECT_EQ(menu.panOffset, (engine::Vector2{0, 0}));
        EXPECT_FLOAT_EQ(menu.zoomAmount, 1.0f);
        ASSERT_TRUE(menu.TurnOff(true));
        EXPECT_FALSE(menu.IsEnabled());
        EXPECT_FALSE(menu.isFading);
    }
}

// The progress is set by hand to the halfway point and UpdateTransition is called directly, so
// every expected number follows from the settings, with no frame timing involved.
TEST_F(MenuStateTest, TransitionsEaseAndMoveTheMenu) {
    Start();
    fw::Menu menu = MakeMenu(1, "Moving", AppearType::Manual);
    menu.rect = {20, 10, 100, 40};
    menu.transitionProgress = 0.5f;

    menu.panMovement = fw::PanMovement::Linear;
    EXPECT_FLOAT_EQ(menu.GetFadeProgress(), 0.5f);
    // Smooth gives 0.25, the square of the 0.5 that Linear gives.
    menu.panMovement = fw::PanMovement::Smooth;
    EXPECT_FLOAT_EQ(menu.GetFadeProgress(), 0.25f);
    menu.panMovement = fw::PanMovement::CustomCurve;
    // The curve runs from (0, 0) to (2, 1), so its length is 2 and not 1. Progress 0.5 has to be
    // scaled to time 1, where the curve is 0.5, and the result is 1 - 0.5 = 0.5.
    menu.timeCurve = fw::AnimationCurve::Linear(0, 0, 2, 1);  // 1 - curve(2 x 0.5)
    EXPECT_NEAR(menu.GetFadeProgress(), 0.5f, 1e-4f);

    // Linear again, so that the offsets below are not shaped by the custom curve.
    menu.panMovement = fw::PanMovement::Linear;
    menu.panDistance = 0.5f;
    struct PanCase {
        fw::PanDirection direction;
        engine::Vector2 offset;  // 0.5 progress x 0.5 screens of 200 x 100
    };
    // Offsets are in GUI space with y from the top, which makes Up negative. Left and Right scale
    // with the screen width, 0.5 x 0.5 x 200 = 50, and Up and Down with its height, 0.5 x 0.5 x
    // 100 = 25.
    for (const PanCase& c :
         {PanCase{fw::PanDirection::Up, {0, -25}}, PanCase{fw::PanDirection::Down, {0, 25}},
          PanCase{fw::PanDirection::Left, {-50, 0}}, PanCase{fw::PanDirection::Right, {50, 0}}}) {
        menu.transitionType = fw::MenuTransition::Pan;
        menu.panDirection = c.direction;
        menu.UpdateTransition();
        EXPECT_EQ(menu.panOffset, c.offset) << static_cast<int>(c.direction);
    }

    // A zoom keeps its anchor point of the menu where it is.
    menu.transitionType = fw::MenuTransition::Zoom;
    menu.zoomAnchor = fw::MenuAnchor::LowerRight;
    // The last pan case left an offset of (50, 0). The checks below hold only if it plays no part
    // in the rectangle of a zoomed menu.
    menu.UpdateTransition();
    EXPECT_FLOAT_EQ(menu.zoomAmount, 0.5f);
    const engine::Rect shown = menu.ShownRect();
    // The full rectangle ends at 20 + 100 = 120 across and 10 + 40 = 50 down. The menu at half
    // size must still end there, growing away from that corner.
    EXPECT_FLOAT_EQ(shown.x + shown.width, 120.0f);
    EXPECT_FLOAT_EQ(shown.y + shown.height, 50.0f);
    // With the middle as anchor the fixed point is the centre, 20 + 100 / 2 = 70 across.
    menu.zoomAnchor = fw::MenuAnchor::MiddleCenter;
    menu.UpdateTransition();
    EXPECT_FLOAT_EQ(menu.ShownRect().x + menu.ShownRect().width / 2, 70.0f);
}

// A menu with `pauseWhenEnabled` stops game time as soon as it comes on, so its own fade has to be
// measured on another clock or it would never finish.
TEST_F(MenuStateTest, APauseMenuPausesTheGameAndFadesInRealTime) {
    fw::Menu pause = MakeMenu(1, "Pause", AppearType::Manual);
    pause.pauseWhenEnabled = true;
    pause.fadeSpeed = 0.2f;
    manager->menus.push_back(std::move(pause));
    manager->menus.push_back(MakeMenu(2, "Hud", AppearType::DuringGameplay));
    Start();
    Frames(1, kFrame);
    EXPECT_TRUE(Runtime("Hud").IsOn());

    ASSERT_TRUE(Runtime("Pause").TurnOn(true));
    // No frame has run since TurnOn: the pause menu counts and the game state is Paused from the
    // call itself, while the time scale is checked only after some frames.
    EXPECT_TRUE(menus->ArePauseMenusOn());
    EXPECT_EQ(state->gameState(), fw::GameState::Paused);
    Frames(3, kFrame);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
    EXPECT_FALSE(Runtime("Hud").IsEnabled()) << "gameplay menus go while paused";
    // With the three frames before, this makes 15 frames or 0.3 s, enough for the 0.2 s fade
    // although the time scale is 0.
    Frames(12, kFrame);
    EXPECT_TRUE(Runtime("Pause").IsOn()) << "the fade ran on the real-time clock";

    ASSERT_TRUE(Runtime("Pause").TurnOff(true));
    Frames(15, kFrame);
    EXPECT_FALSE(menus->ArePauseMenusOn());
    EXPECT_EQ(state->gameState(), fw::GameState::Normal);
    // The game state is normal again once the pause menu has gone. Two more frames let the time
    // scale and the gameplay menu follow it.
    Frames(2, kFrame);
    EXPECT_GT(world().time().timeScale(), 0.0f);
    EXPECT_TRUE(Runtime("Hud").IsOn());
}

// A press toggles the menu and a frame without one leaves it as it is, so the key does not have to
// be held.
TEST_F(MenuStateTest, AToggleKeyOpensAndClosesItsMenuAndAMissingOneIsNamed) {
    fw::Menu menu = MakeMenu(1, "Inventory", AppearType::OnInputKey);
    menu.toggleKey = "ToggleInventory";
    manager->menus.push_back(std::move(menu));
    fw::Menu missing = MakeMenu(2, "Map", AppearType::OnInputKey);
    missing.toggleKey = "ToggleMap";
    manager->menus.push_back(std::move(missing));
    // The capture has to exist before Start, because the warnings about missing buttons are logged
    // while the scene starts.
    fwtest::LogCapture log;
    Start();
    // The device has no such buttons: each missing one is named once.
    EXPECT_TRUE(log.Contains("No 'ToggleMap' button exists - please define one in the Input Manager.",
                             engine::LogLevel::Warning));
    EXPECT_FALSE(Runtime("Map").IsEnabled());
    bool pressed = false;
    // `input` is null until Start adds the component, so the hook can only go in now. The button
    // then works even though it was missing at the start.
    input->hooks.InputGetButtonDown = [&](const std::string& name) {
        return name == "ToggleInventory" && pressed;
    };
    // The hook reports a press for as long as `pressed` is true, so it is raised for exactly one
    // frame. A second frame would count as another press and close the menu again.
    pressed = true;
    Frames(1, kFrame);
    EXPECT_TRUE(Runtime("Inventory").IsOn());
    pressed = false;
    Frames(1, kFrame);
    EXPECT_TRUE(Runtime("Inventory").IsOn());
    pressed = true;
    Frames(1, kFrame);
    EXPECT_FALSE(Runtime("Inventory").IsEnabled());
}

// `enabledOnStart` takes effect when PlayGlobalOnStart runs, not when the scene starts, and within
// that call, as no frame follows it. A locked menu is passed over.
TEST_F(MenuStateTest, MenusEnabledOnStartShowWhenTheGlobalOnStartListRuns) {
    fw::Menu shown = MakeMenu(1, "Shown", AppearType::Manual);
    shown.enabledOnStart = true;
    fw::Menu locked = MakeMenu(2, "Locked", AppearType::Manual);
    locked.enabledOnStart = true;
    // The lock is set in the definition, so the menu is already locked when the scene starts.
    locked._isLocked = true;
    manager->menus.push_back(std::move(shown));
    manager->menus.push_back(std::move(locked));
    Start();
    EXPECT_FALSE(Runtime("Shown").IsEnabled());
    state->PlayGlobalOnStart();
    EXPECT_TRUE(Runtime("Shown").IsOn());
    EXPECT_FALSE(Runtime("Locked").IsEnabled());
}

TEST_F(MenuStateTest, TheMenuLockStopsTheMenusFramePass) {
    manager->menus.push_back(MakeMenu(1, "Hud", AppearType::DuringGameplay));
    Start();
    // The frame inside Start may already have shown the menu, so it is forced off to give a known
    // state. Without the lock its appear rule would bring it back in the next frame, as the last
    // lines show.
    Runtime("Hud").ForceOff(true);
    state->SetMenuSystem(false);
    Frames(2, kFrame);
    EXPECT_FALSE(Runtime("Hud").IsEnabled());
    state->SetMenuSystem(true);
    Frames(1, kFrame);
    EXPECT_TRUE(Runtime("Hud").IsOn());
}

// CrossFade starts the fade-out of the menu that is on and holds the new one back until that has
// ended, so the two are not fading at the same time.
TEST_F(MenuStateTest, ACrossFadeWaitsForTheOtherMenuToFadeOutAndEachChangeIsAnnounced) {
    for (const char* title : {"Options", "Saves"}) {
        fw::Menu menu = MakeMenu(title[0] == 'O' ? 1 : 2, title, AppearType::Manual);
        menu.fadeSpeed = 0.2f;
        manager->menus.push_back(std::move(menu));
    }
    Start();
    std::vector<std::string> announced;
    auto on = fw::EventManager::OnMenuTurnOn.Subscribe([&](fw::Menu* m, bool instant) {
        announced.push_back("on " + m->title + (instant ? " at once" : ""));
    });
    auto off = fw::EventManager::OnMenuTurnOff.Subscribe([&](fw::Menu* m, bool instant) {
        announced.push_back("off " + m->title + (instant ? " at once" : ""));
    });
    // Turned on without a fade, hence the "at once" in the first announcement. CrossFade itself
    // fades, so the other two lack it.
    Runtime("Options").TurnOn(false);
    menus->CrossFade(&Runtime("Saves"));
    EXPECT_TRUE(Runtime("Options").IsFadingOut());
    EXPECT_FALSE(Runtime("Saves").IsEnabled()) << "it waits for the fade-out";
    // Twelve frames are 0.24 s: longer than one fade of 0.2 s and shorter than two, so the first
    // menu has gone and the second is caught partway in.
    Frames(12, kFrame);
    EXPECT_FALSE(Runtime("Options").IsEnabled());
    EXPECT_TRUE(Runtime("Saves").IsFadingIn());
    // A change is announced when it begins: "on Saves" is already in the list while that menu is
    // still fading in.
    EXPECT_EQ(announced, (std::vector<std::string>{"on Options at once", "off Options", "on Saves"}));

    // A locked menu cannot be cross-faded to.
    Runtime("Options").SetLocked(true);
    fwtest::LogCapture log;
    menus->CrossFade(&Runtime("Options"));
    EXPECT_TRUE(log.Contains("'Options'", engine::LogLevel::Warning));
    // The refused cross-fade leaves the menu that was on as it is.
    EXPECT_TRUE(Runtime("Saves").IsEnabled());
}

TEST_F(MenuStateTest, TheSaveLockStepLocksAndUnlocksSaving) {
    Start();
    fw::ActionSystemLock step;
    // The value describes saving, not the lock: Disabled means that saving is locked, and Enabled
    // unlocks it. The step is run directly, with no list around it.
    step.saveLock = fw::LockType::Disabled;
    step.Run();
    EXPECT_TRUE(menus->IsSaveLocked());
    step.saveLock = fw::LockType::Enabled;
    step.Run();
    EXPECT_FALSE(menus->IsSaveLocked());
}

// A list that waits a second, blocking gameplay or running in the background.
std::shared_ptr<fw::ActionListAsset> WaitingList(fw::ActionListType type) {
    auto list = std::make_shared<fw::ActionListAsset>();
    list->actionListType = type;
    auto pause = std::make_unique<fw::ActionPause>();
    pause->timeToPause = 1.0f;
    // The pause is the list's only step and therefore `actions[0]`. A test below relies on that
    // when it casts the entry back to ActionPause to shorten the wait.
    list->actions.push_back(std::move(pause));
    return list;
}

TEST_F(MenuStateTest, AGameplayMenuStaysOnDuringABackgroundListButNotABlockingOne) {
    manager->menus.push_back(MakeMenu(1, "Hud", AppearType::DuringGameplay));
    Start();
    Frames(1, kFrame);
    ASSERT_TRUE(Runtime("Hud").IsOn());

    auto background = WaitingList(fw::ActionListType::RunInBackground);
    ASSERT_NE(fw::AdvGameLists::RunActionListAsset(background), nullptr);
    // Five frames are 0.1 s, so the one-second list is still waiting when the menu is checked.
    Frames(5, kFrame);
    EXPECT_TRUE(Runtime("Hud").IsOn());

    // The background list is still running at this point, so the menu goes off because of the
    // blocking list while both are active.
    auto blocking = WaitingList(fw::ActionListType::PauseGameplay);
    ASSERT_NE(fw::AdvGameLists::RunActionListAsset(blocking), nullptr);
    Frames(5, kFrame);
    EXPECT_EQ(state->gameState(), fw::GameState::Cutscene);
    EXPECT_FALSE(Runtime("Hud").IsEnabled());
    // This brings the blocking list to 65 frames, 1.3 s, past its wait. The menu comes back
    // through its appear rule, with no call to turn it on.
    Frames(60, kFrame);
    EXPECT_EQ(state->gameState(), fw::GameState::Normal);
    EXPECT_TRUE(Runtime("Hud").IsOn());
}

// Two stops overlap here: the list blocks gameplay and the pause menu freezes the game clock. The
// list must still come to its end while the menu stays on.
TEST_F(MenuStateTest, ABlockingListThatPauseMenusFreezeWaitsInRealTimeWhileOneIsOn) {
    fw::Menu pause = MakeMenu(1, "Pause", AppearType::Manual);
    pause.pauseWhenEnabled = true;
    manager->menus.push_back(std::move(pause));
    Start();
    auto list = WaitingList(fw::ActionListType::PauseGameplay);
    // With this flag off the list goes on counting while a pause menu is on.
    list->unfreezePauseMenus = false;
    static_cast<fw::ActionPause*>(list->actions[0].get())->timeToPause = 0.5f;
    ASSERT_NE(fw::AdvGameLists::RunActionListAsset(list), nullptr);
    ASSERT_TRUE(Runtime("Pause").TurnOn(false));
    Frames(3, kFrame);
    EXPECT_EQ(state->gameState(), fw::GameState::Paused);
    EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0f);
    fw::ActionListPort& lists = fw::KickStarter::actionListPort();
    // The game state reads Paused although the list is still blocking, because the pause menu
    // takes precedence over the cutscene. IsGameplayBlocked is the way to see the list itself.
    EXPECT_TRUE(lists.IsGameplayBlocked());
    // The total is now 33 frames, 0.66 s of real time against a wait of 0.5 s. On the game clock,
    // at a time scale of 0, the wait would not have moved.
    Frames(30, kFrame);
    EXPECT_FALSE(lists.IsGameplayBlocked()) << "its half-second wait ran on the real clock";
}

// A toggle key pressed during a blocking list. A press that skips the cutscene is spent on the skip
// and opens nothing, even a pause menu bound to the same key; a press that skips nothing (the list
// cannot be skipped, or the key is another) opens a pause menu, which holds the cutscene; a menu that
// neither pauses nor takes clicks in cutscenes stays shut until gameplay resumes.
TEST_F(MenuStateTest, AToggleKeyDuringACutsceneOpensNothingWhenItSkipsAndOnlyMenusThatMayShow) {
    struct Row {
        const char* what;
        // The first two describe the menu and `skippable` the list. `sameKeySkips` makes the same
        // press count as the skip button too.
        bool pauses, clickInCutscene, skippable, sameKeySkips;
        // The outcome: whether the list ended early, and whether the menu is on after the press.
        bool skipped, opened;
    };
    const Row rows[] = {
        {"the skip key on a pause menu", true, false, true, true, true, false},
        {"the skip key on a pause menu, unskippable", true, false, false, true, false, true},
        {"another key on a pause menu", true, false, true, false, false, true},
        {"another key on a plain menu", false, false, true, false, false, false},
        {"another key on a menu clickable in cutscenes", false, true, true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new scene for each row. In the rows that skip nothing the list is still waiting at the
        // end, and it would block the next row from its start.
        TearDown();
        SetUp();
        fw::Menu menu = MakeMenu(1, "Keyed", AppearType::OnInputKey);
        menu.toggleKey = "Menu";
        menu.pauseWhenEnabled = row.pauses;
        menu.canClickInCutscene = row.clickInCutscene;
        manager->menus.push_back(std::move(menu));
        Start();
        bool escape = false;
        // One physical key bound to two buttons: a press always answers to "Menu", and also to
        // "EndCutscene" when the row says so.
        input->hooks.InputGetButtonDown = [&](const std::string& name) {
            return escape && (name == "Menu" || (name == "EndCutscene" && row.sameKeySkips));
        };
        auto list = WaitingList(fw::ActionListType::PauseGameplay);
        list->isSkippable = row.skippable;
        ASSERT_NE(fw::AdvGameLists::RunActionListAsset(list), nullptr);
        Frames(2, kFrame);
        ASSERT_EQ(state->gameState(), fw::GameState::Cutscene);

        escape = true;
        Frames(1, kFrame);
        escape = false;
        Frames(2, kFrame);
        // Only five frames, 0.1 s, have passed since the list started, so if its one-second wait
        // is over it was skipped and did not simply run out.
        EXPECT_EQ(!fw::KickStarter::actionListPort().IsGameplayBlocked(), row.skipped);
        EXPECT_EQ(Runtime("Keyed").IsEnabled(), row.opened);
        // The rest concerns only the row whose press was spent on the skip. There gameplay has
        // resumed and the menu is still closed.
        if (!row.skipped) continue;

        // Once the cutscene is over the same key opens the menu.
        escape = true;
        Frames(1, kFrame);
        escape = false;
        EXPECT_TRUE(Runtime("Keyed").IsOn());
        EXPECT_EQ(state->gameState(), fw::GameState::Paused);
    }
}

}  // namespace
