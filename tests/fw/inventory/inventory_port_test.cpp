// The inventory as the engine core and the runner reach it, through the inventory port: the
// persistent engine's start-up and restarting the game, the event hub's raising, and the item
// look-ups of list parameters. Without a RuntimeInventory the null port answers instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/actions/action_parameter.h"
#include "fw/actions/steps/action_param_check.h"
#include "inventory_fixture.h"

namespace {

using fw::InvInstancePtr;
using fw::ParameterType;
using invtest::EventLog;

// Adds the four standard items, so the item IDs 0 to 3 exist in every test here and 9 serves as an
// unknown one.
class InventoryPortTest : public invtest::InventoryTest {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        StandardItems();
    }
    // Looked up on every call instead of being stored, so it follows what KickStarter currently
    // knows.
    fw::EventManager* events() { return fw::KickStarter::eventManager(); }
};

TEST_F(InventoryPortTest, TheRealInventoryAnswersThePort) {
    // The cast yields the address of the port base within the component, which may differ from the
    // address of the component itself. Comparing with that shows that the port is this very
    // object.
    EXPECT_EQ(&fw::KickStarter::inventoryPort(), static_cast<fw::InventoryPort*>(runtime));
    // The cast picks the component base for DestroyImmediate(), so just this component goes and
    // the persistent object stays with its others.
    world().DestroyImmediate(static_cast<engine::Component*>(runtime));
    EXPECT_EQ(&fw::KickStarter::inventoryPort(), &fw::InventoryPort::Null()) << "looked up again when gone";
}

TEST_F(InventoryPortTest, StartUpFillsTheInventoryAndRestartDeselectsAndEmptiesTheGrid) {
    // Start items are configured on the manager's item, not on the inventory, so this has to come
    // before Initialise().
    manager->items[0].carryOnStart = true;
    manager->items[0].count = 4;
    fw::KickStarter::stateHandler()->Initialise(false);
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 4");

    InvInstancePtr key = runtime->Add(1, 1);
    runtime->SelectItem(key);
    // Fills the crafting grid directly, as no step of this test would put gems there, and then
    // lets Clean() tidy the slots.
    runtime->craftingInvCollection.invInstances = {Make(2, 3)};
    runtime->craftingInvCollection.Clean();
    // Created after the key was added and selected, so those events are not in it and the first
    // entry comes from the restart.
    EventLog log;
    fw::KickStarter::RestartGame(false, 0);
    EXPECT_EQ(runtime->SelectedInstance(), nullptr);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front(), "Deselect Key");
    // An empty text means no slots at all; a slot that had merely been emptied would show as "_".
    EXPECT_EQ(Layout(runtime->craftingInvCollection), "");
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 4") << "the start items again";
}

// Calls the hub directly and reads off which events follow. A container's change gives a container
// event plus the twin, and a player's change gives the plain event plus the twin.
TEST_F(InventoryPortTest, TheEventHubRaisesThroughTheInventoryForTheCollectionOfTheChange) {
    fw::Container* chest = MakeContainer("Chest", {{0, 5}});
    InvInstancePtr coins = chest->invCollection.GetFirstInstance(0);
    ASSERT_TRUE(coins);
    InvInstancePtr key = runtime->Add(1, 1);
    EventLog log;
    // Without an amount the count of the stack is reported, here 5.
    events()->Call_OnChangeInventory(&chest->invCollection, coins.get(), fw::InventoryEventType::Add);
    // With a null collection, the one holding the instance is used: the key is the player's, so
    // the twin names the player.
    events()->Call_OnChangeInventory(nullptr, key.get(), fw::InventoryEventType::Remove, 1);
    // The collection and amount passed in win over the instance's own. These coins lie in the
    // chest as a stack of 5, yet the entries say player and 2.
    events()->Call_OnChangeInventory(&runtime->playerInvCollection, coins.get(), fw::InventoryEventType::Add,
                                     2);
    events()->Call_OnUseContainerFail(chest, coins.get());
    // A null container here and a null instance in the next call add nothing to the log, which is
    // why "Fail Chest" is the last entry.
    events()->Call_OnUseContainerFail(nullptr, coins.get());
    events()->Call_OnChangeInventory(nullptr, nullptr, fw::InventoryEventType::Add);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"ContainerAdd Chest", "Add_Alt Chest 5", "Remove Key 1",
                                                     "Remove_Alt player 1", "Add Coin 2", "Add_Alt player 2",
                                                     "Fail Chest"}));

    world().DestroyImmediate(static_cast<engine::Component*>(runtime));
    // The log stays subscribed; it is cleared so that only events raised without the inventory
    // would show.
    log.entries.clear();
    events()->Call_OnChangeInventory(&chest->invCollection, coins.get(), fw::InventoryEventType::Add);
    events()->Call_OnUseContainerFail(chest, coins.get());
    EXPECT_TRUE(log.entries.empty()) << "no inventory, no inventory events";
}

TEST_F(InventoryPortTest, ItemParametersAreShownAndComparedThroughTheInventory) {
    // An alternative label takes precedence over the plain one. The coin has none, so its label is
    // used further down.
    manager->items[1].altLabel = "Rusty key";
    fw::ActionParameter item(0);
    item.parameterType = ParameterType::InventoryItem;
    item.intValue = 1;
    EXPECT_EQ(item.GetLabel(), "Rusty key");
    item.intValue = 0;
    EXPECT_EQ(item.GetLabel(), "Coin");
    item.intValue = 9;
    EXPECT_EQ(item.GetLabel(), "9") << "no such item: its ID";

    struct Case {
        const char* name;
        int parameterItem;
        int compareVariableID;
        int output;
    };
    // Output 0 means equal, 1 different and -1 that there was nothing to compare with. In the
    // third case both IDs are 9 and still do not match, since the comparison needs items that
    // exist and not just equal numbers.
    const Case cases[] = {
        {"the same item", 2, 2, 0},
        {"another item", 2, 3, 1},
        {"an item the manager does not have", 9, 9, 1},
        {"no comparison item", 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so `item` keeps its value. It is declared before the check,
        // which is given a pointer to it, and so outlives it.
        std::vector<fw::ActionParameter> ps = {item};
        ps[0].intValue = c.parameterItem;
        fw::ActionParamCheck check;
        check.parameterID = 0;
        check.compareVariableID = c.compareVariableID;
        check.AssignValues(&ps);
        EXPECT_EQ(check.GetNextOutputIndex(), c.output);
    }

    world().DestroyImmediate(static_cast<engine::Component*>(runtime));
    item.intValue = 1;
    EXPECT_EQ(item.GetLabel(), "1") << "without an inventory";
    std::vector<fw::ActionParameter> ps = {item};
    fw::ActionParamCheck check;
    check.parameterID = 0;
    // Both sides name the key, a pair that would match with an inventory present. The null port
    // has no item to give, so the result is "different".
    check.compareVariableID = 1;
    check.AssignValues(&ps);
    EXPECT_EQ(check.GetNextOutputIndex(), 1) << "no item can be fetched";
}

}  // namespace
