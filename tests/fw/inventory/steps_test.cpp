// The inventory and container steps, alone and as authored content run by the action-list runner.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/content/constant_id.h"
#include "fw/content/game_folder.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/inventory/steps/action_container_check.h"
#include "fw/inventory/steps/action_inv_property.h"
#include "fw/inventory/steps/action_inventory_check.h"
#include "fw/inventory/steps/action_inventory_check_selected.h"
#include "fw/inventory/steps/action_inventory_interaction.h"
#include "fw/inventory/steps/action_inventory_select.h"
#include "fw/inventory/steps/action_inventory_set.h"
#include "fw/variables/runtime_variables.h"
#include "inventory_fixture.h"

namespace {

using fw::InvInstancePtr;

// Runs single steps built in code, or whole lists and managers read from the fixture game's files.
class StepsTest : public invtest::InventoryTest {
  protected:
    // Reads a file of the inventory fixture game into `value` as authored content.
    template <class T>
    void Load(const std::string& path, T& value) {
        std::string why;
        auto folder = fw::GameFolder::Open(std::string(FW_FIXTURES_DIR) + "/inventory_game", why);
        ASSERT_TRUE(folder) << why;
        auto real = folder->Resolve(path, why);
        ASSERT_TRUE(real) << why;
        std::string text;
        ASSERT_TRUE(fw::GameFolder::ReadFile(*real, 1 << 20, text, why)) << why;
        // One collector serves both parsing and reading. ReadInto() gives no result to test, so
        // its problems are found by checking afterwards that the collector is still empty.
        fw::ContentErrors errors;
        nlohmann::json json;
        ASSERT_TRUE(fw::ParseContentJson(text, path, {}, errors, json)) << errors.ToString();
        fw::ReadContext context{fw::ClassRegistry::Global(), errors, path};
        fw::ReadInto(json, value, context);
        ASSERT_TRUE(errors.empty()) << errors.ToString();
    }

    // Reads the items before handing over the manager, so no instance can point into a list that
    // is still growing. Both the member and the global pointer are changed, which keeps edits
    // through `manager` effective. Call it before adding any items.
    void UseFixtureItems() {
        auto loaded = std::make_shared<fw::InventoryManagerFields>();
        Load("managers/inventory.json", *loaded);
        manager = loaded;
        fw::inventory_core::SetManager(manager);
    }

    // Runs `step` as the only step of a scene list.
    template <class S>
    void RunAlone(S& step) {
        // Null means there is no parameter list, so the step works with the values set in its own
        // fields.
        step.AssignValues(nullptr);
        // Chosen at compile time by the step's type, so a check needs no usable Run() and a plain
        // step no CheckCondition().
        if constexpr (std::is_base_of_v<fw::ActionCheck, S>)
            lastCheck = step.CheckCondition();
        else
            step.Run();
    }
    // Result of the latest check run by RunAlone(). Steps that are not checks leave it as it was,
    // so read it straight after the check.
    bool lastCheck = false;
};

TEST_F(StepsTest, AddRemoveAndReplace) {
    UseFixtureItems();
    fw::ActionInventorySet add;
    add.invID = 0;
    add.setAmount = true;
    // More than two full stacks: 999 + 999 + 502 = 2500.
    add.amount = 2500;
    RunAlone(add);
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 999, Coin 999, Coin 502");

    fw::ActionInventorySet addKey;
    addKey.invID = 1;
    // The key gets a new first slot and the coins move back by one, with their stacks unchanged.
    addKey.addToFront = true;
    RunAlone(addKey);
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Key 1, Coin 999, Coin 999, Coin 502");

    // Replacing the key with a lantern when the player already has one changes nothing.
    runtime->Add(2, 1);
    fw::ActionInventorySet replace;
    replace.invAction = fw::InvAction::Replace;
    replace.invID = 2;
    replace.invIDReplace = 1;
    RunAlone(replace);
    // The key is still there, so the step did not take out the old item before finding that the
    // lantern was already carried.
    EXPECT_EQ(runtime->GetCount(1), 1);

    // Selected beforehand to show that removing the last coin also ends the selection.
    runtime->SelectItem(runtime->GetInstance(0));
    fw::ActionInventorySet remove;
    remove.invAction = fw::InvAction::Remove;
    remove.invID = 0;
    RunAlone(remove);  // without an amount: every unit in every slot
    EXPECT_EQ(runtime->GetCount(0), 0);
    EXPECT_EQ(runtime->SelectedInstance(), nullptr);
}

TEST_F(StepsTest, ChecksCountThePlayersUnits) {
    UseFixtureItems();
    settings->playerSwitching = fw::PlayerSwitching::Allow;
    runtime->Add(1, 1, false, 3);  // carried by player 3 only
    runtime->Add(0, 40);
    fw::ActionInventoryCheck carrying;
    // By default the step looks at the active player, who does not have the key; with Any it also
    // finds the one held by player 3.
    carrying.invID = 1;
    RunAlone(carrying);
    EXPECT_FALSE(lastCheck);
    carrying.playerToCheck = fw::PlayerToCheck::Any;
    RunAlone(carrying);
    EXPECT_TRUE(lastCheck);

    fw::ActionInventoryCheck count;
    count.invID = 0;
    count.doCount = true;
    // Both comparisons are against 40 coins: 40 > 39 holds and 40 < 39 does not, so 39 is the
    // highest limit that MoreThan still passes.
    count.intValue = 39;
    count.intCondition = fw::IntCondition::MoreThan;
    RunAlone(count);
    EXPECT_TRUE(lastCheck);
    count.intCondition = fw::IntCondition::LessThan;
    RunAlone(count);
    EXPECT_FALSE(lastCheck);
}

TEST_F(StepsTest, SelectByCarryCondition) {
    UseFixtureItems();
    runtime->Add(0, 3);
    fw::ActionInventoryCheckSelected nothing;
    nothing.selectedCheckMethod = fw::SelectedCheckMethod::NoneSelected;
    RunAlone(nothing);
    EXPECT_TRUE(lastCheck);

    fw::ActionInventorySelect select;
    select.invID = 0;
    select.setAmount = true;
    // The player has one stack of 3 coins. An amount of 5 selects nothing, whereas 2 fits and
    // becomes the transfer count.
    select.amount = 5;  // no stack holds five: nothing is selected
    RunAlone(select);
    EXPECT_EQ(runtime->SelectedInstance(), nullptr);
    select.amount = 2;
    RunAlone(select);
    ASSERT_NE(runtime->SelectedInstance(), nullptr);
    EXPECT_EQ(runtime->SelectedInstance()->TransferCount(), 2);

    select.invID = 1;
    // Back to selecting without an amount. The coins are still selected at this point, so the
    // check below shows a real change.
    select.setAmount = false;
    {
        fwtest::LogCapture logs;
        RunAlone(select);  // not carried: the selection is cleared
        EXPECT_EQ(runtime->SelectedInstance(), nullptr);
    }
    // The missing key is first added to the inventory and then selected.
    select.carryCondition = fw::CarryCondition::AddIfNotCarrying;
    RunAlone(select);
    EXPECT_TRUE(runtime->IsCarryingItem(1));
    ASSERT_NE(runtime->SelectedInstance(), nullptr);
    EXPECT_EQ(runtime->SelectedInstance()->itemID, 1);
    select.invID = 2;
    // Selects a lantern without giving it to the player: it is the selected item, yet the
    // inventory still has none.
    select.carryCondition = fw::CarryCondition::IgnoreCurrentInventory;
    RunAlone(select);
    ASSERT_NE(runtime->SelectedInstance(), nullptr);
    EXPECT_EQ(runtime->SelectedInstance()->itemID, 2);
    EXPECT_FALSE(runtime->IsCarryingItem(2));

    fw::ActionInventoryCheckSelected category;
    category.selectedCheckMethod = fw::SelectedCheckMethod::InSpecificCategory;
    // The selected item is the lantern just chosen, so this passes because the fixture game puts
    // it in category 5.
    category.binID = 5;
    RunAlone(category);
    EXPECT_TRUE(lastCheck);

    // Ends the selection, so the next check fails on the current item and passes only once it may
    // also look at the last selected one, the lantern.
    select.selectType = fw::SelectInventoryType::DeselectActive;
    RunAlone(select);
    fw::ActionInventoryCheckSelected last;
    last.invID = 2;
    RunAlone(last);
    EXPECT_FALSE(lastCheck);
    last.includeLast = true;
    RunAlone(last);
    EXPECT_TRUE(lastCheck);
}

TEST_F(StepsTest, PropertiesAndInteractions) {
    UseFixtureItems();
    // The shared fixture has no variables component, and this step needs one to write its result
    // to.
    persistent->AddComponent<fw::RuntimeVariables>();
    fw::GVar total;
    total.id = 5;
    total.type = fw::VariableType::Integer;
    total.label = "Total";
    // The first variable in the list, so the test reads it at index 0 while the step finds it by
    // its ID, 5.
    fw::KickStarter::runtimeVariables()->globalVars.push_back(total);
    runtime->Add(0, 3);

    fw::ActionInvProperty property;
    property.invID = 0;
    property.propertyID = 0;
    property.useLiveValues = true;
    // The property's value is multiplied by the number of units carried rather than taken once.
    property.multiplyByItemCount = true;
    property.target.variableID = 5;
    RunAlone(property);
    EXPECT_EQ(fw::KickStarter::runtimeVariables()->globalVars[0].val, 6);  // weight 2 x 3 coins

    // Kept for the rest of the test. The checks look for different messages, so an earlier one
    // cannot satisfy a later check.
    fwtest::LogCapture logs;
    property.propertyID = 1;  // a float property into an integer variable
    RunAlone(property);
    EXPECT_TRUE(
        logs.Contains("Cannot assign Global Variable Total's value from 'Shine' property because their types "
                      "do not match."));

    // The same step is run three times and stopped by a different condition each time until it
    // works: first by the setting, then by the lack of a carried lantern.
    fw::ActionInventoryInteraction interaction;
    interaction.invID = 2;
    interaction.interactionID = 0;
    interaction.changeType = 1;
    RunAlone(interaction);
    EXPECT_TRUE(
        logs.Contains("Cannot change the state of Standard Inventory interactions unless 'Inventory "
                      "interactions' is set to 'Multiple'."));
    settings->inventoryInteractions = fw::InventoryInteractions::Multiple;
    RunAlone(interaction);
    EXPECT_TRUE(
        logs.Contains("Cannot change the Interaction state of the Inventory Item 2 because no instances "
                      "of the item are currently held by the Player!"));
    InvInstancePtr lantern = runtime->Add(2, 1);
    ASSERT_EQ(lantern->enabledInteractions.size(), 1u);  // the second starts disabled
    // Now both conditions are met, and the step switches off the one interaction that was still
    // enabled.
    RunAlone(interaction);
    EXPECT_TRUE(lantern->enabledInteractions.empty());
}

TEST_F(StepsTest, AnAuthoredListBuysAndEmptiesAChest) {
    UseFixtureItems();
    // Called directly on the inventory, without going through the state handler's start-up.
    runtime->OnInitPersistentEngine();  // 2500 coins from the manager's start items
    engine::Object* chestObject = world().CreateObject("Chest");
    // Authored content refers to objects by this number, and the check at the end finds the chest
    // by it too.
    chestObject->AddComponent<fw::ConstantID>()->constantID = 7;
    fw::Container* chest = chestObject->AddComponent<fw::Container>();
    // A single lantern, the item that has to end up with the player.
    chest->Add(2, 1);

    auto list = std::make_shared<fw::ActionListAsset>();
    Load("lists/Shopping.json", *list);
    invtest::EventLog log;
    list->Interact();
    // The list is run by the action-list runner, so the world is given two frames before the
    // results are read.
    Frames(2);
    // The purchase costs 100 coins: 2500 - 100 = 2400.
    EXPECT_EQ(runtime->GetCount(0), 2400);
    ASSERT_NE(runtime->SelectedInstance(), nullptr);
    EXPECT_EQ(runtime->SelectedInstance()->itemID, 1);
    EXPECT_EQ(runtime->GetCount(2), 1);
    // The lantern was moved and not copied: the player now has one and the chest is empty.
    EXPECT_EQ(chest->Count(), 0);

    fw::ActionContainerCheck check;
    check.target.constantID = 7;
    check.invID = 2;
    // Asks the same question through a step, which finds the chest by constant ID 7 and no lantern
    // inside.
    RunAlone(check);
    EXPECT_FALSE(lastCheck);
}

}  // namespace
