// The player-facing inventory: selection and its events, crafting, containers and the main-record
// fields.
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/texture.h"
#include "fw/inventory/recipe.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/player_cursor.h"
#include "inventory_fixture.h"

namespace {

using fw::InvCollection;
using fw::InvInstancePtr;
using fw::SelectItemMode;
using invtest::EventLog;

// Starts every test with the four standard items and an empty player inventory.
class RuntimeTest : public invtest::InventoryTest {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        StandardItems();
    }
};

TEST_F(RuntimeTest, SelectionRaisesPlainEventsBeforeTheirTwins) {
    InvInstancePtr key = runtime->Add(1, 1);
    EventLog log;
    runtime->SelectItem(key, SelectItemMode::Give);
    EXPECT_EQ(runtime->SelectedInstance(), key);
    fw::InventoryMainData data;
    runtime->SaveMainData(data);
    EXPECT_EQ(data.selectedInventoryID, 1);
    EXPECT_TRUE(data.isGivingItem);
    // The second call with the same instance and mode works as a toggle. The instance is still
    // remembered as the last selected one, and the saved ID goes back to -1, meaning no selection.
    runtime->SelectItem(key, SelectItemMode::Give);  // again: deselects
    EXPECT_EQ(runtime->SelectedInstance(), nullptr);
    EXPECT_EQ(runtime->LastSelectedInstance(), key);
    runtime->SaveMainData(data);
    EXPECT_EQ(data.selectedInventoryID, -1);

    // A fresh instance outside every collection: no collection for the select twin, a null one for
    // the deselect twin.
    runtime->SelectItemByID(3, SelectItemMode::Use, true);
    runtime->SetNull();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Select Key", "Select_Alt player", "Deselect Key",
                                                     "Deselect_Alt player", "Select Map", "Deselect Map",
                                                     "Deselect_Alt none"}));

    fwtest::LogCapture logs;
    // Without the third argument used above for the map, the player has to be carrying the item;
    // otherwise a message is logged and nothing gets selected.
    runtime->SelectItemByID(0);
    EXPECT_TRUE(logs.Contains("Want to select inventory item Coin but player is not carrying it."));
    // Loading selects by item ID and finds the instance already carried. The false flag puts the
    // key in Use mode although it was last selected for giving.
    runtime->LoadMainData(fw::InventoryMainData{1, false});
    EXPECT_EQ(runtime->SelectedInstance(), key);
    EXPECT_EQ(key->selectItemMode, SelectItemMode::Use);
}

TEST_F(RuntimeTest, TheSelectedItemBecomesTheCursor) {
    auto cursorManager = std::make_shared<fw::CursorManager>();
    // Registered before the cursor component is added, so the cursor finds its settings from the
    // start.
    fw::KickStarter::SetCursorManager(cursorManager);
    fw::PlayerCursor* cursor = gameEngine->AddComponent<fw::PlayerCursor>();
    auto texture = engine::Texture::Create(engine::Image(4, 4), engine::FilterMode::Point);
    texture->SetName("pictures/key.png");
    manager->items[1].tex.Set("pictures/key.png", texture);  // no cursor picture: the item's own
    InvInstancePtr key = runtime->Add(1, 1);

    runtime->SelectItem(key);
    // The shown cursor is worked out in UpdateCursor(), so it is called by hand after each change
    // of the selection.
    cursor->UpdateCursor();
    EXPECT_EQ(cursor->GetShownCursor(), fw::ShownCursor::Item);
    runtime->SetNull();
    cursor->UpdateCursor();
    EXPECT_NE(cursor->GetShownCursor(), fw::ShownCursor::Item);

    // In this mode the key is selected just as before, but the selection no longer changes the
    // cursor to the item.
    cursorManager->inventoryHandling = fw::InventoryHandling::ChangeHotspotLabel;
    runtime->SelectItem(key);
    cursor->UpdateCursor();
    EXPECT_NE(cursor->GetShownCursor(), fw::ShownCursor::Item);
}

// In Stack mode a repeated selection does not toggle as it does for the key; it moves one more
// unit from the displayed stack to the transfer count. Of four coins, the first click gives 1 and
// 3, the second 2 and 2.
TEST_F(RuntimeTest, StackModeTakesOneMorePerClick) {
    manager->items[0].itemStackingMode = fw::ItemStackingMode::Stack;
    InvInstancePtr coins = runtime->Add(0, 4);
    runtime->SelectItem(coins);
    EXPECT_EQ(coins->TransferCount(), 1);
    EXPECT_EQ(coins->GetInventoryDisplayCount(), 3);
    runtime->SelectItem(coins);
    EXPECT_EQ(coins->TransferCount(), 2);
    EXPECT_EQ(coins->GetInventoryDisplayCount(), 2);
    // Puts one unit back per call, so the transfer count goes from 2 to 1 to 0, and at 0 the
    // selection ends.
    coins->RemoveStack();
    coins->RemoveStack();
    EXPECT_EQ(runtime->SelectedInstance(), nullptr);
}

TEST_F(RuntimeTest, ReplaceTakesTheOldItemsSlot) {
    runtime->Add(0, 5);
    runtime->Add(1, 1);
    runtime->Add(3, 1);
    // The arguments are the item to add, the item to take out and the amount: three gems go into
    // the second slot, where the key was.
    runtime->Replace(2, 1, 3);
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 5, Gem 3, Map 1");
    // The refusal is complete: the map is not removed and the gems stay at 3.
    runtime->Replace(2, 3, 1);  // already carrying gems: nothing changes
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 5, Gem 3, Map 1");
}

TEST_F(RuntimeTest, OtherPlayersKeepTheirOwnInventories) {
    // The last argument is a player ID. With switching off it makes no difference, and the key
    // lands in the one shared inventory.
    runtime->Add(1, 1, false, 4);  // without switching there is one inventory
    EXPECT_EQ(runtime->GetCount(1), 1);
    settings->playerSwitching = fw::PlayerSwitching::Allow;
    // Now the ID counts. The seven coins go to player 4, so the active player's count stays 0
    // while the total over all players is 7.
    runtime->Add(0, 7, false, 4);
    EXPECT_EQ(runtime->GetCount(0), 0);
    EXPECT_EQ(runtime->GetCount(0, 4), 7);
    EXPECT_EQ(runtime->GetCountFromAllPlayers(0), 7);
    runtime->RemoveFromOtherPlayer(0, 2, 4);
    // The saved text begins with the item ID and the count: 7 coins less 2 leaves "0:5".
    EXPECT_EQ(runtime->GetPlayerInventoryData(4), "0:5:#:#:#");
}

class CraftingTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        settings->canReorderItems = false;  // the grid keeps its empty slots regardless
    }
    // Returns a reference into `manager->recipes`, for which no room is reserved. Adding another
    // recipe may move the list, so a test holds on to one recipe at a time.
    fw::Recipe& AddRecipe(int resultID, std::vector<fw::Ingredient> ingredients, bool specificSlots = false) {
        fw::Recipe recipe;
        recipe.id = static_cast<int>(manager->recipes.size());
        recipe.resultID = resultID;
        recipe.ingredients = std::move(ingredients);
        recipe.useSpecificSlots = specificSlots;
        manager->recipes.push_back(recipe);
        return manager->recipes.back();
    }
    // Slot numbers count from 1 and matter only for a recipe that uses specific slots; others can
    // leave the default.
    static fw::Ingredient Needs(int itemID, int amount, int slot = 1) {
        fw::Ingredient i;
        i.itemID = itemID;
        i.amount = amount;
        i.slotNumber = slot;
        return i;
    }
    // Writes the slots directly instead of adding items, so a test can set up gaps and split
    // stacks that adding might merge.
    void Grid(std::vector<InvInstancePtr> slots) {
        runtime->craftingInvCollection.invInstances = std::move(slots);
        runtime->craftingInvCollection.Clean();
    }
};

TEST_F(CraftingTest, RecipesMatchTheGrid) {
    // The recipe asks for five keys, but the key does not stack, so its amount is not counted and
    // one is enough.
    const fw::Recipe& lantern = AddRecipe(2, {Needs(0, 3), Needs(1, 5)});
    Grid({Make(0, 2), Make(1, 1), Make(0, 2)});  // two stacks make three; one key is enough
    EXPECT_EQ(runtime->CalculateRecipe(), &lantern);
    // Two things are wrong in this grid, the 2 coins out of 3 and the map. The next grid has
    // plenty of coins, which leaves the map as the sole reason for the refusal.
    Grid({Make(0, 2), Make(1, 1), Make(3, 1)});  // too few coins, and a map no one asked for
    EXPECT_EQ(runtime->CalculateRecipe(), nullptr);
    Grid({Make(0, 9), Make(1, 1), Make(3, 1)});
    EXPECT_EQ(runtime->CalculateRecipe(), nullptr);

    // Leaves the `lantern` reference dangling, so it is not used from here on.
    manager->recipes.clear();
    const fw::Recipe& slotted = AddRecipe(2, {Needs(0, 2, 1), Needs(1, 1, 3)}, true);
    // Coins are in slot 1 and the key in slot 3, just as the recipe asks, with slot 2 empty.
    // Filling slot 2 with a spare coin in the next grid makes the recipe fail.
    Grid({Make(0, 2), nullptr, Make(1, 1)});
    EXPECT_TRUE(slotted.CanBeCrafted(runtime->craftingInvCollection));
    Grid({Make(0, 2), Make(0, 1), Make(1, 1)});
    EXPECT_FALSE(slotted.CanBeCrafted(runtime->craftingInvCollection));
    // One coin more than needed: crafting takes 2 of 3 and the key, and the grid shrinks to "Coin
    // 1" with no empty slots after it.
    Grid({Make(0, 3), nullptr, Make(1, 1)});
    // The second argument asks for the result to be selected, which the last check confirms.
    ASSERT_TRUE(runtime->PerformCrafting(slotted, true));
    EXPECT_EQ(Layout(runtime->craftingInvCollection), "Coin 1");
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Gem 1");
    EXPECT_EQ(runtime->SelectedInstance(), runtime->GetInstance(2));
}

TEST_F(CraftingTest, NothingIsConsumedWhenTheResultWouldBeRefused) {
    const fw::Recipe& key = AddRecipe(1, {Needs(0, 3)});
    fwtest::LogCapture logs;
    runtime->Add(1, 1);  // a single item already carried
    Grid({Make(0, 3)});
    // The result is a second key, which cannot be carried, so crafting gives up before it touches
    // the three coins. The same grid is used for all the attempts in this test.
    EXPECT_FALSE(runtime->PerformCrafting(key, false));
    EXPECT_EQ(Layout(runtime->craftingInvCollection), "Coin 3");
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Key 1");

    runtime->RemoveAll();
    // With a single slot, the map fills the inventory. This time the key is no longer carried, so
    // lack of room is what stops the crafting.
    runtime->playerInvCollection.maxSlots = 1;
    runtime->Add(3, 1);  // a full inventory
    EXPECT_FALSE(runtime->PerformCrafting(key, false));
    EXPECT_EQ(Layout(runtime->craftingInvCollection), "Coin 3");

    // 0 lifts the limit, and the same recipe on the untouched grid now succeeds.
    runtime->playerInvCollection.maxSlots = 0;
    EXPECT_TRUE(runtime->PerformCrafting(key, false));
    EXPECT_TRUE(runtime->craftingInvCollection.InvInstances().empty());
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Map 1, Key 1");
}

TEST_F(CraftingTest, LoadingAGameEmptiesTheGridIntoTheInventory) {
    runtime->Add(0, 2);
    Grid({Make(0, 3), nullptr, Make(1, 1)});
    // The grid's 3 coins join the 2 already carried to make 5, and the key takes a slot of its
    // own. The empty slot between them leaves no trace.
    runtime->LoadMainData(fw::InventoryMainData{});
    EXPECT_TRUE(runtime->craftingInvCollection.InvInstances().empty());
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 5, Key 1");
}

TEST_F(RuntimeTest, ContainersKeepTheirLayoutLimitsAndRegistration) {
    settings->canReorderItems = true;
    // The -1 entries are authored gaps. They survive while reordering is allowed; after the
    // setting changes, Awake() builds the collection again from the same entries and closes them.
    fw::Container* chest = MakeContainer("Chest", {{0, 1}, {-1, 1}, {1, 1}, {-1, 1}, {3, 1}});
    EXPECT_EQ(Layout(chest->invCollection), "Coin 1, _, Key 1, _, Map 1");
    settings->canReorderItems = false;
    chest->Awake();
    EXPECT_EQ(Layout(chest->invCollection), "Coin 1, Key 1, Map 1");
    // A stack holds 999 coins at most, so 2000 are split into 999, 999 and 2.
    fw::Container* big = MakeContainer("Big", {{0, 2000}});
    EXPECT_EQ(Layout(big->invCollection), "Coin 999, Coin 999, Coin 2");

    // Two entries against a limit of two slots: the box is full from the moment it is built.
    fw::Container* box = MakeContainer("Box", {{0, 3}, {1, 1}}, 2);
    EXPECT_TRUE(box->IsFull());
    EventLog log;
    fwtest::LogCapture logs;
    // The return value is what could not be added, here the single map, and the refusal raises the
    // fail event.
    EXPECT_EQ(box->Add(3, 1), 1);
    EXPECT_EQ(log.entries, std::vector<std::string>{"Fail Box"});
    box->Remove(0, 2);
    EXPECT_EQ(box->GetCount(0), 1);

    box->limitToCategory = true;
    box->categoryIDs = {2};
    // Lifts the slot limit so that the refusal below can come from the category alone.
    box->maxSlots = 0;
    // Drops the key from the authored entries. Awake() then rebuilds from what is left, which also
    // undoes the removal above: the box holds 3 coins again, not 1.
    box->items.pop_back();
    box->Awake();
    EXPECT_EQ(box->Add(1, 1), 1);  // the key is outside the category
    EXPECT_EQ(Layout(box->invCollection), "Coin 3");

    // Every enabled container is registered, so instances find theirs.
    EXPECT_EQ(box->invCollection.invInstances[0]->GetSourceContainer(), box);
    EXPECT_EQ(runtime->GetCollectionContainer(&box->invCollection), box);
    // Disabling takes the container off the register. Its instances are still in the collection
    // but can no longer find the container.
    box->SetEnabled(false);
    EXPECT_EQ(box->invCollection.invInstances[0]->GetSourceContainer(), nullptr);
}

}  // namespace
