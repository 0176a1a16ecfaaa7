// The interaction fixture game, started as any game starts and played from scripted input: a click
// on the door walks the player to the door's marker and runs the use interaction with the door and
// no item in its parameters; an item used on it runs its inventory interaction, or the unhandled
// list; a right click examines it; a double click while walking there arrives at once.
//
// ClickButton's choice of button is checked on the same door, its buttons rewritten per case.
#include <gtest/gtest.h>

#include "interaction_test_support.h"

namespace {

using inttest::InteractionGameTest;
using inttest::RecordStep;

// Plays whole interactions from scripted clicks, then checks separately which button or fall-back
// list a click picks. In the played tests a click starts an approach or a turn, and the action
// list runs once that is over; variable 0 becomes 1 for using the door and 2 for the key, variable
// 1 records examining and variable 2 the unhandled list. A frame lasts 0.02 s, so each test must
// run enough frames for the walk, the turn and the list. The button tests call ClickButton
// directly, with copied managers and responses that log their tags into one shared list.
TEST_F(InteractionGameTest, AClickOnTheDoorWalksToItsMarkerFacesItAndRunsTheUseInteraction) {
    fwtest::LogCapture log;
    ClickAt({{8, 6}});
    Frames(2);
    EXPECT_EQ(interaction->GetHotspotMovingTo(), door);
    EXPECT_EQ(interaction->MovingToHotspotLabel(), "Use Old door");
    EXPECT_TRUE(anna->IsMoving());
    EXPECT_EQ(GlobalValue(0), 0);             // not before arriving
    EXPECT_FALSE(handler()->IsInCutscene());  // the approach does not block

    // That is 3 s of game time, enough for the 1.6 s walk, the turn at the marker and the list.
    Frames(150);
    EXPECT_EQ(GlobalValue(0), 1);
    EXPECT_NEAR(anna->transform().position().x, 8, 1e-3f);
    EXPECT_NEAR(anna->transform().position().y, 4, 1e-3f);
    EXPECT_NEAR(anna->GetAngle(), fw::Char::AngleOfDirection({0, 1}), 1.0f);  // the marker faces up
    // The first event is raised by the click, the second on arrival. Nothing else may come between
    // them.
    EXPECT_EQ(events, (std::vector<std::string>{"Interact Old door", "Reach Old door"}));
    EXPECT_EQ(interaction->GetHotspotMovingTo(), nullptr);

    const std::vector<fw::ActionParameter>& parameters = List("UseDoor")->parameters;
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].sceneObject.get(), door->object());
    EXPECT_EQ(parameters[1].intValue, -1);  // no item was used
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(InteractionGameTest, AClickOnTheGroundWhileWalkingToTheDoorGivesUpTheInteraction) {
    subscriptions.push_back(fw::EventManager::OnHotspotStopMovingTo.Subscribe(
        [this](fw::Hotspot* h) { events.push_back("StopMovingTo " + h->GetName()); }));
    // The second click comes 20 frames after the first, at 0.4 s, when the player is still on the
    // way to the door.
    ClickAt({{8, 6}, {2, 8}}, 0, 20);
    Frames(150);
    EXPECT_EQ(GlobalValue(0), 0);
    EXPECT_NEAR(anna->transform().position().x, 2, 1e-3f);
    EXPECT_NEAR(anna->transform().position().y, 8, 1e-3f);
    EXPECT_EQ(interaction->GetHotspotMovingTo(), nullptr);
    // There is no "Reach" event: giving up the approach must leave nothing behind that could still
    // run the interaction.
    EXPECT_EQ(events, (std::vector<std::string>{"Interact Old door", "StopMovingTo Old door"}));
}

TEST_F(InteractionGameTest, TheDoorDestroyedOnTheWayEndsTheApproach) {
    ClickAt({{8, 6}});
    // Ten frames are 0.2 s, early enough in the 1.6 s walk that the player is far from the marker
    // when the door goes.
    Frames(10);
    ASSERT_EQ(interaction->GetHotspotMovingTo(), door);
    world().Destroy(door->object());
    Frames(3);
    EXPECT_EQ(interaction->GetHotspotMovingTo(), nullptr);
    EXPECT_FALSE(anna->IsMoving());  // stopped on the way
    // A squared distance above 1 means more than one unit from the marker, so the player did stop
    // short of it.
    EXPECT_GT((anna->transform().position() - marker->Position()).SqrMagnitude(), 1.0f);
    // Runs on for longer than the whole approach would have taken, so that a list started late
    // would show up.
    Frames(150);
    EXPECT_EQ(GlobalValue(0), 0);
    EXPECT_FALSE(handler()->IsInCutscene());
}

TEST_F(InteractionGameTest, ASelectedItemRunsItsInteractionOrTheUnhandledList) {
    // The key has an interaction: the player walks until within 1.5 of the door.
    inventory->SelectItemByID(1);
    ClickAt({{8, 6}});
    Frames(150);
    EXPECT_EQ(GlobalValue(0), 2);
    // The 0.2 is slack for where the walk comes to a stop. The lower bound shows that the player
    // halted at the distance and did not walk right up to the door.
    EXPECT_LE(DistanceToDoor(), 1.5f + 0.2f);
    EXPECT_GT(DistanceToDoor(), 1.0f);
    const std::vector<fw::ActionParameter>& parameters = List("UseKey")->parameters;
    EXPECT_EQ(parameters[0].sceneObject.get(), door->object());
    // The list is told which item was used: 1 is the key's ID, where a plain use passes -1.
    EXPECT_EQ(parameters[1].intValue, 1);
    EXPECT_EQ(inventory->SelectedInstance(), nullptr);  // used where it had an interaction

    // The pebble has none: the manager's unhandled list runs at once, the door in its parameter.
    inventory->SelectItemByID(2);
    // Taken after the first half has moved the player, since the pebble must not cause any further
    // walking.
    const engine::Vector3 before = anna->transform().position();
    ClickAt({{8, 6}});
    // With no approach to wait for, five frames are enough for the unhandled list.
    Frames(5);
    EXPECT_EQ(GlobalValue(2), 1);
    EXPECT_EQ(anna->transform().position(), before);
    const fw::ActionListAsset* unhandled = fw::inventory_core::Manager()->unhandledHotspot.get();
    ASSERT_NE(unhandled, nullptr);
    // The list is an asset, so the door is passed as its constant ID and not as an object
    // reference.
    EXPECT_EQ(unhandled->GetParameters()->front().intValue, 10);  // the door's constant ID
    EXPECT_EQ(inventory->SelectedInstance(), nullptr);
}

TEST_F(InteractionGameTest, ARightClickTurnsThePlayerTowardTheDoorAndExaminesIt) {
    // Kept to show that examining turns the player on the spot and takes no step toward the door.
    const engine::Vector3 before = anna->transform().position();
    ClickAt({{8, 6}}, 1);
    Frames(2);
    EXPECT_TRUE(handler()->IsInCutscene());  // turning to face counts as a cutscene
    Frames(60);
    EXPECT_FALSE(handler()->IsInCutscene());
    EXPECT_EQ(GlobalValue(1), 1);
    // The right click must not set off the use interaction as well.
    EXPECT_EQ(GlobalValue(0), 0);
    EXPECT_EQ(anna->transform().position(), before);
    // The direction {6, 4} is the way from the player's start at about (2, 2) to the door at (8,
    // 6).
    EXPECT_NEAR(anna->GetAngle(), fw::Char::AngleOfDirection({6, 4}), 1.0f);
    EXPECT_EQ(List("LookDoor")->parameters[0].sceneObject.get(), door->object());

    // With the examine interaction switched off by a step, a right click does nothing.
    fw::ActionInteraction change;
    change.hotspot.Bind(door->object());
    change.interactionType = fw::InteractionType::Examine;
    change.changeType = 1;
    change.AssignValues(nullptr);
    change.Run();
    // The first examine left this at 1. It is set back to 0 so that a second run of the list would
    // be noticed.
    fw::GlobalVariables::SetIntegerValue(1, 0);
    ClickAt({{8, 6}}, 1);
    Frames(60);
    EXPECT_EQ(GlobalValue(1), 0);
}

TEST_F(InteractionGameTest, ADoubleClickWhileWalkingToTheDoorArrivesAtOnce) {
    // The second click comes 0.12 s after the first: a double click, while the walk takes 1.6 s.
    ClickAt({{8, 6}, {8, 6}}, 0, 6);
    // The second click has not come yet at this point, so the player is still walking.
    Frames(4);
    EXPECT_TRUE(anna->IsMoving());
    // These frames take the test past the second click. The whole walk would need about 80 frames,
    // so being at the marker after 8 means that the player was put there.
    Frames(4);
    EXPECT_NEAR(anna->transform().position().x, 8, 1e-3f);
    EXPECT_NEAR(anna->transform().position().y, 4, 1e-3f);
    Frames(30);  // the turn to face up, then the list
    EXPECT_EQ(GlobalValue(0), 1);
    // The second click raises its own "Interact" before it is reported as a double click, and the
    // arrival is still reported once.
    EXPECT_EQ(events, (std::vector<std::string>{"Interact Old door", "Interact Old door",
                                                "DoubleClick Old door", "Reach Old door"}));
}

// The door's buttons, each answered by a list that logs its name, for the choice of button.
class ClickButtonTest : public InteractionGameTest {
  protected:
    // Installs copies of the settings, cursor and inventory managers, so each case can change them
    // without touching the originals. The base set-up has to run first, since the copies are taken
    // from the managers in place after it.
    void SetUp() override {
        InteractionGameTest::SetUp();
        settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
        fw::KickStarter::SetSettingsManager(settings);
        cursors = std::make_shared<fw::CursorManager>(*fw::KickStarter::cursorManager());
        // Icon 2 will have a use button on the door and icon 3 will not, which makes 3 the way
        // into the unhandled cases.
        for (int id : {2, 3}) {
            fw::CursorIcon icon;
            icon.id = id;
            icon.label = "Icon " + std::to_string(id);
            cursors->cursorIcons.push_back(icon);
        }
        fw::UnhandledCursorInteraction forIcon3;
        forIcon3.iconID = 3;
        forIcon3.actionList.Set("cursor-3", Asset("cursor-3"));
        cursors->unhandledCursorInteractions.push_back(forIcon3);
        fw::KickStarter::SetCursorManager(cursors);
        items = std::make_shared<fw::InventoryManagerFields>(*fw::inventory_core::Manager());
        // Item() builds instances on the addresses of these elements. Reserving room first means
        // that adding the shell, or a few more items, does not move them.
        items->items.reserve(8);
        fw::InvItem shell;
        shell.id = 3;
        shell.label = "Shell";
        // The shell carries its own list while the manager has one too, so the last case can show
        // which of them is preferred.
        shell.unhandledActionList.Set("shell-own", Asset("shell-own"));
        items->items.push_back(shell);
        items->unhandledHotspot.Set("mgr-hotspot", Asset("mgr-hotspot"));
        items->unhandledGive.Set("mgr-give", Asset("mgr-give"));
        items->passUnhandledHotspotAsParameter = false;
        fw::inventory_core::SetManager(items);
    }
    void TearDown() override {
        // Takes the test's inventory manager out again, so it does not stay in place for whatever
        // runs next.
        fw::inventory_core::SetManager(nullptr);
        InteractionGameTest::TearDown();
    }

    std::shared_ptr<const fw::ActionListAsset> Asset(const std::string& tag) {
        auto asset = std::make_shared<fw::ActionListAsset>();
        asset->actions.push_back(Recorder(tag));
        // The fixture keeps a reference of its own, so the asset lives as long as the test does.
        assets.push_back(asset);
        return asset;
    }
    std::unique_ptr<fw::Action> Recorder(const std::string& tag) {
        auto step = std::make_unique<RecordStep>();
        step->tag = tag;
        // The step holds a plain pointer to the fixture's list, and all recorders write to that
        // one list in the order in which they run.
        step->log = &ran;
        return step;
    }
    // Makes an object with a one-step list and a button bound to that object. The tag can be used
    // again in every case, because the binding goes by the object and not by its name.
    fw::Button Responding(const std::string& tag) {
        engine::Object* o = world().CreateObject(tag);
        auto* list = o->AddComponent<fw::Interaction>();
        list->actions.push_back(Recorder(tag));
        fw::Button b;
        b.interaction.Bind(o);
        return b;
    }
    fw::InvInstancePtr Item(int id, fw::SelectItemMode mode) {
        for (const fw::InvItem& item : items->items)
            if (item.id == id) {
                // The loop variable has to be a reference: the instance is given the element's
                // address, and that of a copy would be gone after the loop.
                auto instance = std::make_shared<fw::InvInstance>(&item, 1);
                instance->selectItemMode = mode;
                return instance;
            }
        // An unknown ID gives null, which ClickButton would receive as a click without an item.
        return nullptr;
    }

    std::shared_ptr<fw::SettingsManager> settings;
    std::shared_ptr<fw::CursorManager> cursors;
    std::shared_ptr<fw::InventoryManagerFields> items;
    std::vector<std::shared_ptr<fw::ActionListAsset>> assets;
    std::vector<std::string> ran;
};

TEST_F(ClickButtonTest, TheButtonFollowsTheClickWithEveryFallBack) {
    using T = fw::InteractionType;
    using M = fw::SelectItemMode;
    // One row is one click together with the settings it meets. The flags are set for every row,
    // so no row depends on what an earlier one left behind.
    struct Case {
        const char* what;
        T type;
        int cursorID;
        int itemID;  // -1: none
        M mode;
        bool canGive, provideUnhandledUse, unhandledUseHasList, provideUnhandledInv, allowUnhandledIcons,
            lookDisabled;
        const char* expected;  // "" when nothing runs
    };
    // The rows go from a direct match down to the last fall-back. For icon 3, which no button has,
    // the unhandled-use button answers first, then the cursor's list for that icon, and with
    // unhandled icons not allowed nothing runs.
    const Case cases[] = {
        {"use with the first icon", T::Use, 1, -1, M::Use, false, false, true, false, true, false, "use1"},
        {"use with no icon takes the first use button", T::Use, -1, -1, M::Use, false, false, true, false,
         true, false, "use1"},
        {"use with the second icon", T::Use, 2, -1, M::Use, false, false, true, false, true, false, "use2"},
        {"an icon without a button: the unhandled-use button", T::Use, 3, -1, M::Use, false, true, true,
         false, true, false, "unhandled-use"},
        {"...whose list is missing: the cursor's list", T::Use, 3, -1, M::Use, false, true, false, false,
         true, false, "cursor-3"},
        {"...without one: the cursor's list for the icon", T::Use, 3, -1, M::Use, false, false, true, false,
         true, false, "cursor-3"},
        {"unhandled icons not allowed: nothing", T::Use, 3, -1, M::Use, false, true, true, false, false,
         false, ""},
        {"examine", T::Examine, -1, -1, M::Use, false, false, true, false, true, false, "look"},
        {"examine switched off: nothing", T::Examine, -1, -1, M::Use, false, false, true, false, true, true,
         ""},
        {"the key to use", T::Inventory, -1, 1, M::Use, false, false, true, false, true, false, "key-use"},
        {"the key to give, giving allowed: no button, the give fall-back", T::Inventory, -1, 1, M::Give, true,
         false, true, false, true, false, "mgr-give"},
        {"the key to give, giving not allowed: its use button", T::Inventory, -1, 1, M::Give, false, false,
         true, false, true, false, "key-use"},
        {"the pebble to give", T::Inventory, -1, 2, M::Give, true, false, true, false, true, false,
         "pebble-give"},
        {"the pebble to use: the unhandled-inventory button", T::Inventory, -1, 2, M::Use, true, false, true,
         true, true, false, "unhandled-inv"},
        {"the pebble to use without one: the manager's list", T::Inventory, -1, 2, M::Use, true, false, true,
         false, true, false, "mgr-hotspot"},
        {"the shell: its own unhandled list", T::Inventory, -1, 3, M::Use, false, false, true, false, true,
         false, "shell-own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets new buttons, including their disabled state, so a change made for one
        // row cannot reach the next.
        door->useButtons = {Responding("use1"), Responding("use2")};
        door->useButtons[0].iconID = 1;
        door->useButtons[1].iconID = 2;
        door->lookButton = Responding("look");
        door->lookButton.isDisabled = c.lookDisabled;
        door->invButtons = {Responding("key-use"), Responding("pebble-give")};
        door->invButtons[0].invID = 1;
        door->invButtons[1].invID = 2;
        // The pebble's button is for giving only. Selected in Use mode, the pebble does not match
        // it and goes on to the unhandled responses.
        door->invButtons[1].selectItemMode = M::Give;
        door->provideUnhandledUseInteraction = c.provideUnhandledUse;
        // An empty button leaves the unhandled-use interaction provided but without a list, which
        // is what sends that row on to the cursor's list.
        door->unhandledUseButton = c.unhandledUseHasList ? Responding("unhandled-use") : fw::Button();
        door->provideUnhandledInvInteraction = c.provideUnhandledInv;
        // This button is filled in for every row, so the flag above alone decides whether it may
        // answer.
        door->unhandledInvButton = Responding("unhandled-inv");
        settings->canGiveItems = c.canGive;
        cursors->allowUnhandledIcons = c.allowUnhandledIcons;
        ran.clear();

        // A row with itemID -1 passes null, so the inventory is not involved in it.
        interaction->ClickButton(c.type, c.cursorID, c.itemID >= 0 ? Item(c.itemID, c.mode) : nullptr, door);
        Frames(3);
        // An empty expected string stands for an empty list, not for a list with one empty tag.
        // Comparing the whole list also catches a second response running beside the right one.
        EXPECT_EQ(ran, c.expected[0] ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
    }
}

}  // namespace
