// Using items and combining them: which list runs, the events raised first, and when the selection
// is cleared; and the frame pass that deselects the item on a click nothing used.
#include <gtest/gtest.h>

#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"
#include "fw/input/player_input.h"
#include "inventory_fixture.h"

namespace {

// Counts its runs.
class CountStep : public fw::Action {
  public:
    FW_ACTION_CLONE(CountStep)
    int* runs = nullptr;
    // Only the base fields are visited here; the runs pointer is not among them.
    void VisitFields(fw::FieldVisitor& v) override { Action::VisitFields(v); }
    float Run() override {
        // Counts through the pointer into a variable of the test, so the total does not depend on
        // which CountStep object ran. Counting sets the pointer before the step goes into a list.
        ++*runs;
        return 0;
    }
};

class UseCombineTest : public invtest::InventoryTest {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        StandardItems();
        settings->inventoryInteractions = fw::InventoryInteractions::Single;
        subscriptions.push_back(
            fw::EventManager::OnInventoryInteract.Subscribe([this](fw::InvItem* i, int icon) {
                // The icon in the text is the one the event reports, so a use that named no icon
                // shows which one was filled in.
                events.push_back("Use " + i->label + " " + std::to_string(icon));
            }));
        subscriptions.push_back(
            fw::EventManager::OnInventoryCombine.Subscribe([this](fw::InvItem* a, fw::InvItem* b) {
                events.push_back("Combine " + a->label + " " + b->label);
            }));
    }

    // Wraps one CountStep in a new action list asset. The step keeps the address of the caller's
    // counter, so the counter must outlive every run of the list; the tests keep theirs as locals.
    fw::AssetRef<fw::ActionListAsset> Counting(int& runs) {
        auto asset = std::make_shared<fw::ActionListAsset>();
        auto step = std::make_unique<CountStep>();
        step->runs = &runs;
        asset->actions.push_back(std::move(step));
        fw::AssetRef<fw::ActionListAsset> ref;
        ref.Set("list", asset);
        return ref;
    }

    std::vector<std::string> events;
    // Declared after events and so destroyed before it: the handlers capture this and append to
    // that vector.
    std::vector<fw::Subscription> subscriptions;
};

TEST_F(UseCombineTest, CombiningRunsTheInteractionForThatItemOrTheUnhandledLists) {
    int keyOnMap = 0, keyUnhandled = 0, anyUnhandled = 0;
    fw::InvItem& key = manager->items[1];
    fw::InvCombineInteraction onMap;
    // 3 is the item ID of the map, which is added below with Add(3).
    onMap.combineID = 3;
    onMap.actionList = Counting(keyOnMap);
    key.combineInteractions = {onMap};
    manager->unhandledCombine = Counting(anyUnhandled);
    fw::InvInstancePtr keys = runtime->Add(1);
    fw::InvInstancePtr map = runtime->Add(3);
    fw::InvInstancePtr coins = runtime->Add(0, 5);

    runtime->SelectItem(keys);
    EXPECT_TRUE(runtime->Combine(keys, map));
    // The counters are read only after two frames, which give the list time to run.
    Frames(2);
    EXPECT_EQ(keyOnMap, 1);
    EXPECT_EQ(runtime->SelectedInstance(), nullptr);  // inventoryDisableDefined

    // No interaction for the coins: the manager's list, then the item's own once it has one.
    settings->inventoryDisableUnhandled = false;
    // The first combination cleared the selection, so the keys are selected again. With
    // inventoryDisableUnhandled off, they should now stay selected.
    runtime->SelectItem(keys);
    EXPECT_TRUE(runtime->Combine(keys, coins));
    Frames(2);
    EXPECT_EQ(anyUnhandled, 1);
    EXPECT_EQ(runtime->SelectedInstance(), keys);
    key.unhandledCombineActionList = Counting(keyUnhandled);
    EXPECT_TRUE(runtime->Combine(keys, coins));
    Frames(2);
    EXPECT_EQ(keyUnhandled, 1);
    // Still 1: the item's own unhandled list runs in place of the manager's, not as well as it.
    EXPECT_EQ(anyUnhandled, 1);

    // A missing second item gives false and raises no event: four calls to Combine leave three
    // entries.
    EXPECT_FALSE(runtime->Combine(keys, nullptr));
    EXPECT_EQ(events, (std::vector<std::string>{"Combine Key Map", "Combine Key Coin", "Combine Key Coin"}));
}

TEST_F(UseCombineTest, UsingRunsTheUseListOrTheInteractionForTheIcon) {
    int used = 0, looked = 0;
    fw::InvItem& map = manager->items[3];
    map.useActionList = Counting(used);
    map.useIconID = 4;
    fw::InvInstancePtr held = runtime->Add(3);
    // No icon is passed, so the event carries the item's useIconID and reads "Use Map 4".
    EXPECT_TRUE(runtime->Use(held));
    Frames(2);
    EXPECT_EQ(used, 1);

    // With several interactions per item, the one for the icon, unless it is switched off.
    settings->inventoryInteractions = fw::InventoryInteractions::Multiple;
    fw::InvInteraction look;
    look.ID = 0;
    look.iconID = 2;
    look.actionList = Counting(looked);
    map.interactions = {look};
    // Built after the interaction was added to the item, unlike the held instance, and handed to
    // Use without being added to the inventory.
    fw::InvInstancePtr fresh = std::make_shared<fw::InvInstance>(3, 1);
    EXPECT_TRUE(runtime->Use(fresh, 2));
    // The item has no interaction for icon 1, so nothing runs, yet "Use Map 1" is still raised.
    EXPECT_FALSE(runtime->Use(fresh, 1));
    fresh->SetInteractionState(0, false);
    // The event is raised for the switched-off interaction too, hence four events but only one run
    // of the list.
    EXPECT_FALSE(runtime->Use(fresh, 2));
    Frames(2);
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Use Map 4", "Use Map 2", "Use Map 1", "Use Map 2"}));
    EXPECT_FALSE(runtime->Use(nullptr));
}

TEST_F(UseCombineTest, AClickNothingUsedDeselectsTheItem) {
    auto* input = gameEngine->AddComponent<fw::PlayerInput>();
    fw::InvInstancePtr held = runtime->Add(1);
    const struct {
        fw::MouseState click;
        bool disableLeft;
        bool deselected;
    } cases[] = {
        {fw::MouseState::Normal, true, false},
        {fw::MouseState::SingleClick, true, true},
        {fw::MouseState::SingleClick, false, false},
        {fw::MouseState::RightClick, false, true},
    };
    for (const auto& c : cases) {
        runtime->SelectItem(held);
        settings->inventoryDisableLeft = c.disableLeft;
        input->mouseState = c.click;
        runtime->UpdateInventory();
        // The left click deselects only with inventoryDisableLeft on, while the right click does
        // so with it off. Without a click the item stays selected.
        EXPECT_EQ(runtime->SelectedInstance() == nullptr, c.deselected) << static_cast<int>(c.click);
        if (c.deselected) {
            EXPECT_EQ(input->mouseState, fw::MouseState::Normal);  // the click is used up
        }
        // Rows that keep the item end with it selected; this stops that from carrying over into
        // the next row.
        runtime->SetNull();
    }
}

}  // namespace
