// Menus in a scene with a hotspot: the hotspot label, the interaction menu opened for the hotspot or
// an item, the inventory bar's clicks and drags, and a pause menu letting go of the hotspot. The
// fixture game starts as any game starts, and input comes from scripts played by the headless back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "fw/content/game.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/resource.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/player_interaction.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/ui/menus/hotspot_label.h"
#include "fw/ui/menus/menu_elements.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/variables/runtime_variables.h"
#include "started_game.h"

namespace {

// Runs the menus against a chest hotspot in a fixture game, mostly through scripted pointer moves,
// clicks and keys. SetUp starts the game and looks up the objects the tests question. Play turns
// lines into a script and runs the frames for it, with Move, ClickAt and SlotPoint supplying the
// points. Change swaps in edited settings, and Value reads the global variables that the fixture's
// interactions set, which shows which interaction ran. Menus are judged by their labels, their
// rectangles and whether they are on.
class MenusSceneTest : public fwtest::StartedGameTest {
  protected:
    // Screen points (y from the bottom): on the chest; on the chest but below its interaction menu;
    // on nothing.
    static constexpr engine::Vector2 kChest{160, 60};
    // Sixteen pixels below kChest. Being on the hotspot yet off the menu, it tells the two rules
    // about the cursor leaving apart.
    static constexpr engine::Vector2 kChestEdge{160, 44};
    static constexpr engine::Vector2 kNowhere{50, 100};

    void SetUp() override {
        fwtest::StartedGameTest::SetUp();
        // Stops SetUp if the game does not start, before the lookups below rely on its scene.
        ASSERT_NO_FATAL_FAILURE(StartGame(FW_FIXTURES_DIR "/menus_scene"));
        menus = fw::KickStarter::playerMenus();
        interaction = fw::KickStarter::playerInteraction();
        inventory = fw::KickStarter::runtimeInventory();
        chest = world().Find("Chest")->GetComponent<fw::Hotspot>();
        ASSERT_TRUE(menus && interaction && inventory && chest);
        Frames(1);
    }

    // Plays `lines` ("move X Y", "click 0", ...), one line per frame from the next, then `after` frames.
    void Play(const std::vector<std::string>& lines, int after = 3) {
        // Scripts use absolute frame numbers. With the frame count at 10, two lines become "f11
        // ..." and "f12 ...".
        std::string script;
        int frame = world().time().frameCount + 1;
        for (const std::string& line : lines) script += "f" + std::to_string(frame++) + " " + line + "\n";
        std::vector<std::string> bad;
        backend->SetScript(engine::InputScript::Parse(script, &bad));
        // A line that does not parse fails here with its text, as otherwise the test would go on
        // without that input.
        ASSERT_TRUE(bad.empty()) << bad.front();
        // Runs every scripted line and then `after` more frames for the menus to react, so no
        // input is left over when the next Play sets its own script.
        Frames(static_cast<int>(lines.size()) + after);
    }
    static std::string Move(engine::Vector2 p) {
        return "move " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    // The move comes a frame before the click, so whatever is under the pointer has been found by
    // the time the click arrives.
    void ClickAt(engine::Vector2 p) { Play({Move(p), "click 0"}); }

    fw::Menu& MenuNamed(const std::string& name) { return *menus->GetMenuWithName(name); }
    // The centre of a slot of a menu's first element, as a screen point.
    engine::Vector2 SlotPoint(const std::string& menuName, int slot) {
        fw::Menu& menu = MenuNamed(menuName);
        const engine::Rect r = menu.SlotRect(*menu.elements.front(), slot);
        // SlotRect measures y from the top and scripts measure it from the bottom, so y is flipped
        // on the 200-pixel height: a centre 30 from the top becomes 170.
        return {r.x + r.width / 2, 200 - (r.y + r.height / 2)};
    }
    std::string Label() { return MenuNamed("HotspotLabel").elements.front()->GetLabel(0, 0); }
    // Relies on the fixture giving the "Interaction" menu a MenuInteraction as its first element.
    fw::MenuInteraction& Icons() {
        return *dynamic_cast<fw::MenuInteraction*>(MenuNamed("Interaction").elements.front().get());
    }
    // Labels come in slot order, so comparing the list checks the order of the icons as well as
    // their names.
    std::vector<std::string> IconLabels() {
        std::vector<std::string> labels;
        for (int slot = 0; slot < Icons().numSlots; ++slot) labels.push_back(Icons().GetLabel(slot, 0));
        return labels;
    }
    // Edits a copy and installs it, leaving the loaded settings object unchanged. `edit` is a
    // plain function pointer, so the lambda passed in cannot capture; tests that loop over cases
    // hand their value over in a static local.
    void Change(void (*edit)(fw::SettingsManager&)) {
        auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
        edit(*settings);
        fw::KickStarter::SetSettingsManager(settings);
    }
    static int Value(int id) { return fw::GlobalVariables::GetIntegerValue(id); }

    fw::PlayerMenus* menus = nullptr;
    fw::PlayerInteraction* interaction = nullptr;
    fw::RuntimeInventory* inventory = nullptr;
    fw::Hotspot* chest = nullptr;
};

// The same label is followed through its sources: the hotspot alone, the selected item with a
// hotspot or another item as its target, and nothing at all.
TEST_F(MenusSceneTest, TheHotspotLabelNamesWhatTheCursorIsOnWithTheSelectedItem) {
    Play({Move(kChest)});
    fw::Menu& label = MenuNamed("HotspotLabel");
    EXPECT_TRUE(label.IsOn());
    EXPECT_EQ(Label(), "Chest");
    // Placed on the hotspot, 20 pixels (10 % of the screen) above its centre.
    EXPECT_FLOAT_EQ(label.rect.x + label.rect.width / 2, 160);
    // The chest is 60 from the bottom, which is 200 - 60 = 140 from the top, and 20 above that is
    // 120.
    EXPECT_FLOAT_EQ(label.rect.y + label.rect.height / 2, 120);

    // Selected by a call, because under these settings a click on the item would open the
    // interaction menu.
    inventory->SelectItem(inventory->GetInstance(1));
    Frames(2);
    EXPECT_EQ(Label(), "Use Key on Chest");
    Play({Move(SlotPoint("InventoryBar", 1))});
    EXPECT_EQ(Label(), "Use Key on Pebble");
    // Over the selected item itself the label is just its name; it is not offered as its own
    // target.
    Play({Move(SlotPoint("InventoryBar", 0))});
    EXPECT_EQ(Label(), "Key");

    // With nothing selected and nothing under the cursor, the label is empty and its menu turns
    // off.
    inventory->SetNull();
    Play({Move(kNowhere)});
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(label.IsEnabled());
}

TEST_F(MenusSceneTest, ClickingTheHotspotOpensItsMenuOfInteractionsAndAnIconRunsItsInteraction) {
    struct Case {
        // The icon to click and the global variable its interaction sets: slot 0, "Open", sets
        // variable 0 and slot 2, "Examine", sets variable 1.
        int slot;
        int ranVariable;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.slot);
        ClickAt(kChest);
        fw::Menu& menu = MenuNamed("Interaction");
        ASSERT_TRUE(menu.IsOn());
        EXPECT_EQ(menu.forHotspot.get(), chest);
        EXPECT_EQ(IconLabels(), (std::vector<std::string>{"Open", "Kick", "Examine"}));
        // On the hotspot, but kept on the screen.
        EXPECT_TRUE(menu.IsPointInside({160, 140}));
        EXPECT_LE(menu.rect.x + menu.rect.width, 200);
        // Still 0 with the menu open, so opening it has run nothing. The change after the next
        // click must come from the icon.
        EXPECT_EQ(Value(c.ranVariable), 0);

        ClickAt(SlotPoint("Interaction", c.slot));
        EXPECT_EQ(Value(c.ranVariable), 1);
        // The menu closes once an icon has been used, which also lets the next case open it again
        // by clicking the chest.
        EXPECT_FALSE(menu.IsEnabled());
    }
    // Variable 4 belongs to using the key on the chest, as the drag test shows, so no plain
    // interaction may touch it.
    EXPECT_EQ(Value(4), 0);
}

// When a hotspot is chosen first, every enabled interaction is offered. With the context-sensitive
// method only what a click would run is offered.
TEST_F(MenusSceneTest, TheHotspotUnderTheCursorOffersItsEnabledInteractionsOrWhatAClickRuns) {
    struct Case {
        fw::FW_InteractionMethod method;
        int disabledUse;  // index of a use button switched off, or -1
        std::vector<int> icons;
    };
    // Switching off use button 1 removes icon 2 from the full list. In the context-sensitive rows
    // the first enabled use button counts, so switching off button 0 moves the choice from icon 1
    // to icon 2. The closing 0 stays in each row.
    const std::vector<Case> cases = {
        {fw::FW_InteractionMethod::ChooseHotspotThenInteraction, -1, {1, 2, 0}},
        {fw::FW_InteractionMethod::ChooseHotspotThenInteraction, 1, {1, 0}},
        {fw::FW_InteractionMethod::ContextSensitive, -1, {1, 0}},
        {fw::FW_InteractionMethod::ContextSensitive, 0, {2, 0}},
    };
    // Static, so that the lambda passed to Change can read it without a capture.
    static fw::FW_InteractionMethod method;
    // Moved once for all the cases: the pointer stays on the chest, which remains the active
    // hotspot.
    Play({Move(kChest)});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        SCOPED_TRACE(c.disabledUse);
        method = c.method;
        Change([](fw::SettingsManager& s) { s.interactionMethod = method; });
        // All buttons go back on first, since the cases share one chest and an earlier one may
        // have switched a button off.
        for (fw::Button& b : chest->useButtons) chest->SetButtonState(&b, true);
        if (c.disabledUse >= 0) chest->SetButtonState(&chest->useButtons[c.disabledUse], false);
        Frames(1);
        ASSERT_EQ(interaction->GetActiveHotspot(), chest);
        EXPECT_EQ(fw::MenuSources::InteractionIcons(nullptr), c.icons);
    }
}

// Each case opens the menu on the chest, plays a move with or without a click, and checks whether
// the menu survived under that rule. The same point can give opposite answers: the chest's edge
// keeps the menu open under the first rule and closes it under CursorLeavesMenu.
TEST_F(MenusSceneTest, AnInteractionMenuClosesAsTheCancellingSettingSays) {
    struct Case {
        fw::CancelInteractions rule;
        std::vector<std::string> script;
        bool staysOpen;
    };
    const std::vector<Case> cases = {
        {fw::CancelInteractions::CursorLeavesMenuOrHotspot, {Move(kChestEdge)}, true},
        {fw::CancelInteractions::CursorLeavesMenuOrHotspot, {Move(kNowhere)}, false},
        {fw::CancelInteractions::CursorLeavesMenu, {Move(kChestEdge)}, false},
        {fw::CancelInteractions::ClickOffMenu, {Move(kNowhere)}, true},
        {fw::CancelInteractions::ClickOffMenu, {Move(kNowhere), "click 0"}, false},
        {fw::CancelInteractions::ViaScriptOnly, {Move(kNowhere), "click 0"}, true},
    };
    static fw::CancelInteractions rule;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        SCOPED_TRACE(c.script.back());
        rule = c.rule;
        Change([](fw::SettingsManager& s) { s.cancelInteractions = rule; });
        // Some cases leave the menu open, so it is closed by a call and given two frames to go
        // before the next case clicks the chest.
        menus->CloseInteractionMenus();
        Frames(2);
        ClickAt(kChest);
        ASSERT_TRUE(MenuNamed("Interaction").IsOn());
        Play(c.script);
        EXPECT_EQ(MenuNamed("Interaction").IsOn(), c.staysOpen);
    }
}

// The same menu serves hotspots and items. Opened for an item, it lists that item's interactions
// and sets variable 2 through the icon.
TEST_F(MenusSceneTest, AnItemClickedOpensTheInteractionMenuForItAndAnIconUsesIt) {
    ClickAt(SlotPoint("InventoryBar", 0));
    fw::Menu& menu = MenuNamed("Interaction");
    ASSERT_TRUE(menu.IsOn());
    EXPECT_EQ(menu.forInvInstance, inventory->GetInstance(1));
    // The menu has one target at a time: with an item set, there is no hotspot.
    EXPECT_EQ(menu.forHotspot.get(), nullptr);
    EXPECT_EQ(IconLabels(), std::vector<std::string>{"Open"});
    EXPECT_EQ(inventory->SelectedInstance(), nullptr);  // the click offered interactions instead

    ClickAt(SlotPoint("Interaction", 0));
    EXPECT_EQ(Value(2), 1);
    EXPECT_FALSE(menu.IsEnabled());
}

TEST_F(MenusSceneTest, AClickOnAnotherItemCombinesItWithTheSelectedOne) {
    // With this method a click on an item selects it, where the fixture's own setting would open
    // the interaction menu. Without the change there would be no selected item to combine.
    Change([](fw::SettingsManager& s) { s.interactionMethod = fw::FW_InteractionMethod::ContextSensitive; });
    ClickAt(SlotPoint("InventoryBar", 0));
    ASSERT_EQ(inventory->SelectedInstance(), inventory->GetInstance(1));
    ClickAt(SlotPoint("InventoryBar", 1));
    EXPECT_EQ(Value(3), 1);
    EXPECT_EQ(inventory->SelectedInstance(), nullptr);  // cleared, as inventoryDisableDefined says
}

// The first click selects the stack with one unit in hand, and each further click on the same slot
// adds one, so three clicks give a transfer count of 3.
TEST_F(MenusSceneTest, ClicksOnASelectedStackTakeOneMoreUnitAndTheCursorShowsHowMany) {
    Change([](fw::SettingsManager& s) { s.interactionMethod = fw::FW_InteractionMethod::ContextSensitive; });
    const fw::InvInstancePtr coins = inventory->GetInstance(3);
    ClickAt(SlotPoint("InventoryBar", 2));
    ASSERT_EQ(inventory->SelectedInstance(), coins);
    EXPECT_EQ(coins->TransferCount(), 1);
    EXPECT_EQ(inventory->SelectedCountText(), "");  // one unit: no count beside the cursor
    ClickAt(SlotPoint("InventoryBar", 2));
    ClickAt(SlotPoint("InventoryBar", 2));
    EXPECT_EQ(inventory->SelectedInstance(), coins);
    EXPECT_EQ(coins->TransferCount(), 3);
    // What the bar still shows once the units in hand are taken off: 3 in hand and 2 left, from a
    // stack of 5.
    EXPECT_EQ(coins->GetInventoryDisplayCount(), 2);
    EXPECT_EQ(inventory->SelectedCountText(), "3");
    inventory->SetNull();
    EXPECT_EQ(inventory->SelectedCountText(), "");
}

TEST_F(MenusSceneTest, AnItemDraggedOntoTheHotspotIsUsedOnIt) {
    Change([](fw::SettingsManager& s) {
        s.interactionMethod = fw::FW_InteractionMethod::ContextSensitive;
        s.inventoryDragDrop = true;
    });
    const engine::Vector2 key = SlotPoint("InventoryBar", 0);
    // A drag is a press and a later release with moves between them, so "click" would not do. The
    // pointer rests on the chest for two frames before the release, so the hotspot has been found
    // by the time of the drop.
    Play({Move(key), "press 0", Move({key.x, key.y - 2}), Move({key.x + 30, key.y - 40}),
          Move({key.x + 50, key.y - 80}), Move(kChest), Move(kChest), "release 0"});
    EXPECT_EQ(Value(4), 1);
    EXPECT_EQ(inventory->SelectedInstance(), nullptr);
}

TEST_F(MenusSceneTest, APauseMenuLetsGoOfTheHotspotUnderTheCursor) {
    // The pointer stays on the chest for the whole test, so losing and regaining the hotspot is
    // due to the pause menu alone.
    Play({Move(kChest)});
    ASSERT_EQ(interaction->GetActiveHotspot(), chest);
    ASSERT_TRUE(chest->IsSelected());
    // At once, not only once the paused frame pass runs.
    ASSERT_TRUE(MenuNamed("Pause").TurnOn(false));
    EXPECT_EQ(interaction->GetActiveHotspot(), nullptr);
    EXPECT_FALSE(chest->IsSelected());
    Frames(2);
    EXPECT_FALSE(MenuNamed("HotspotLabel").IsOn());
    // Escape closes the pause menu, and the chest becomes active again without any movement of the
    // pointer.
    Play({"tap escape"});
    EXPECT_FALSE(MenuNamed("Pause").IsEnabled());
    EXPECT_EQ(interaction->GetActiveHotspot(), chest);
}

}  // namespace
