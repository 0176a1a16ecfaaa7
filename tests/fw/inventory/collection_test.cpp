// Items in collections: the acceptance rules, placement behaviours, merging, transfers, deletion, the
// start items and the saved text.
#include <functional>

#include <gtest/gtest.h>

#include "counting_menus.h"
#include "fw/core/menus_port.h"
#include "inventory_fixture.h"

namespace {

using fw::InvCollection;
using fw::InvInstancePtr;
using fw::OccupiedSlotBehaviour;
using invtest::EventLog;

// The expected results below rest on the standard items: 0 is Coin, with stacks of up to 999; 1 is
// Key, a single item; 2 is Gem, with stacks of up to 10; 3 is Map. Coin and Map are in category 2
// and Key is not. Changing those items changes the sums in these tests.
class CollectionTest : public invtest::InventoryTest {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        StandardItems();
    }
    // Puts the instances straight into the list, without Insert's merging or acceptance rules, so
    // a test can start from any layout. A null instance is an empty slot, and maxSlots 0 means no
    // limit.
    static InvCollection Of(std::vector<InvInstancePtr> instances, int maxSlots = 0) {
        InvCollection c;
        c.maxSlots = maxSlots;
        c.invInstances = std::move(instances);
        return c;
    }
};

TEST_F(CollectionTest, CanAcceptFollowsItsRulesInOrder) {
    struct Case {
        const char* name;
        std::function<InvCollection()> collection;
        // Gets the collection by reference so that the "already here" row can hand back the very
        // instance the collection holds; an equal new one would be judged as an arrival.
        std::function<InvInstancePtr(InvCollection&)> instance;
        int slot;
        OccupiedSlotBehaviour behaviour;
        bool reorder;
        bool expected;
    };
    using B = OccupiedSlotBehaviour;
    auto fresh = [](int id, int n) { return [=](InvCollection&) { return Make(id, n); }; };
    // Three slots, all taken. The two stack rows turn on the Coin limit: 5 + 994 = 999 still fits,
    // while 5 + 995 = 1000 is refused, although both aim at the same slot.
    auto full3 = [] { return Of({Make(0, 5), Make(1, 1), Make(3, 1)}, 3); };
    const Case cases[] = {
        {"an invalid instance", [] { return Of({}); }, [](InvCollection&) { return Make(99, 1); }, -1,
         B::ShiftItems, false, false},
        {"no instance", [] { return Of({}); }, [](InvCollection&) { return InvInstancePtr(); }, -1,
         B::ShiftItems, false, false},
        {"already here, even when full", [] { return Of({Make(1, 1)}, 1); },
         [](InvCollection& c) { return c.invInstances[0]; }, -1, B::ShiftItems, false, true},
        {"a second single item", [] { return Of({Make(1, 1)}); }, fresh(1, 1), -1, B::ShiftItems, false,
         false},
        {"outside the category limit",
         [] {
             // Key lies outside category 2 and is refused here; the next row has the same limit
             // and passes with Coin.
             InvCollection c;
             c.limitToCategoryIDs = std::vector<int>{2};
             return c;
         },
         fresh(1, 1), -1, B::ShiftItems, false, false},
        {"inside the category limit",
         [] {
             InvCollection c;
             c.limitToCategoryIDs = std::vector<int>{2};
             return c;
         },
         fresh(0, 1), -1, B::ShiftItems, false, true},
        {"an empty limit blocks nothing",
         [] {
             // The limit is set but holds no ids, which counts as no limit rather than as one that
             // shuts everything out.
             InvCollection c;
             c.limitToCategoryIDs = std::vector<int>{};
             return c;
         },
         fresh(1, 1), -1, B::ShiftItems, false, true},
        {"an empty slot of a full list",
         [] {
             // The list already has as many entries as its limit, but entry 1 is empty, so Gem can
             // go there. The row turns reordering on, the mode in which empty slots are kept.
             return Of({Make(0, 5), nullptr, Make(3, 1)}, 3);
         },
         fresh(2, 1), 1, B::ShiftItems, true, true},
        {"a stack with room in a full list", full3, fresh(0, 994), 0, B::ShiftItems, false, true},
        {"a stack without enough room in a full list", full3, fresh(0, 995), 0, B::ShiftItems, false, false},
        {"no slot limit",
         [] {
             return Of({Make(0, 5), Make(1, 1), Make(3, 1)});
         },
         fresh(2, 1), -1, B::ShiftItems, false, true},
        {"shorter than the limit", [] { return Of({Make(0, 5)}, 3); }, fresh(2, 1), -1, B::ShiftItems, false,
         true},
        {"full, shifting", full3, fresh(2, 1), 1, B::ShiftItems, false, false},
        {"full, failing", full3, fresh(2, 1), 1, B::FailTransfer, false, false},
        {"full, swapping", full3, fresh(2, 1), 1, B::SwapItems, false, true},
        {"full, overwriting", full3, fresh(2, 1), 1, B::Overwrite, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting goes in before the row's collection and instance are built, which is why the
        // table holds functions instead of finished objects.
        settings->canReorderItems = c.reorder;
        InvCollection collection = c.collection();
        InvInstancePtr instance = c.instance(collection);
        EXPECT_EQ(collection.CanAccept(instance, c.slot, c.behaviour), c.expected);
    }
}

TEST_F(CollectionTest, InsertPlacesByBehaviour) {
    struct Case {
        const char* name;
        // Pairs of item id and count, one per slot in order; incoming uses the same form.
        std::vector<std::pair<int, int>> start;
        int maxSlots;
        bool reorder;
        std::pair<int, int> incoming;
        // An index of -1, or one past the end, appends. With reordering on the gap is kept: index
        // 3 in a list of one leaves slots 1 and 2 empty, shown as "_" in the layout.
        int index;
        OccupiedSlotBehaviour behaviour;
        // Tells whether Insert returns an instance, not whether every unit found room: Gem 8 plus
        // 5 stops at 10 and still counts as placed.
        bool placed;
        const char* layout;
    };
    using B = OccupiedSlotBehaviour;
    // An equal item with room merges before the behaviour matters, so even FailTransfer turns Coin
    // 5 and 3 into Coin 8. Overwrite gets into a full list just when the index names an occupant
    // to replace; at -1 there is none, and the insert is refused.
    const Case cases[] = {
        {"shift into the middle",
         {{0, 5}, {1, 1}},
         0,
         false,
         {2, 2},
         1,
         B::ShiftItems,
         true,
         "Coin 5, Gem 2, Key 1"},
        {"merge onto the same stack", {{0, 5}}, 0, false, {0, 3}, 0, B::FailTransfer, true, "Coin 8"},
        {"merge up to the stack's room", {{2, 8}}, 0, false, {2, 5}, 0, B::ShiftItems, true, "Gem 10"},
        {"fail onto an occupied slot",
         {{0, 5}, {1, 1}},
         0,
         false,
         {2, 2},
         0,
         B::FailTransfer,
         false,
         "Coin 5, Key 1"},
        {"overwrite the occupant", {{0, 5}, {1, 1}}, 0, false, {2, 2}, 0, B::Overwrite, true, "Gem 2, Key 1"},
        {"overwrite in a full list",
         {{0, 5}, {1, 1}, {3, 1}},
         3,
         false,
         {2, 2},
         1,
         B::Overwrite,
         true,
         "Coin 5, Gem 2, Map 1"},
        {"full list refuses a shift",
         {{0, 5}, {1, 1}, {3, 1}},
         3,
         false,
         {2, 2},
         1,
         B::ShiftItems,
         false,
         "Coin 5, Key 1, Map 1"},
        {"full list refuses an append",
         {{0, 5}, {1, 1}, {3, 1}},
         3,
         false,
         {2, 2},
         -1,
         B::Overwrite,
         false,
         "Coin 5, Key 1, Map 1"},
        {"a swap needs the incoming instance's collection",
         {{0, 5}},
         0,
         false,
         {1, 1},
         0,
         B::SwapItems,
         false,
         "Coin 5"},
        {"append after the end", {{0, 5}}, 0, false, {1, 1}, 7, B::ShiftItems, true, "Coin 5, Key 1"},
        {"append with reordering keeps the index",
         {{0, 5}},
         0,
         true,
         {1, 1},
         3,
         B::ShiftItems,
         true,
         "Coin 5, _, _, Key 1"},
        {"AddToEnd never merges", {{0, 5}}, 0, false, {0, 3}, -1, B::ShiftItems, true, "Coin 5, Coin 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->canReorderItems = c.reorder;
        InvCollection collection;
        collection.maxSlots = c.maxSlots;
        for (auto [id, n] : c.start) collection.invInstances.push_back(Make(id, n));
        // The incoming instance is new and sits in no collection, so the swap row has nowhere to
        // send the occupant and gets null back.
        InvInstancePtr placed =
            collection.Insert(Make(c.incoming.first, c.incoming.second), c.index, c.behaviour);
        EXPECT_EQ(placed != nullptr, c.placed);
        EXPECT_EQ(Layout(collection), c.layout);
    }
}

TEST_F(CollectionTest, SwapExchangesInstancesBetweenCollections) {
    fw::Container* chest = MakeContainer("Chest", {{3, 1}, {0, 5}});
    runtime->playerInvCollection.invInstances = {Make(1, 1)};
    // Kept so that the next check can compare identity: a swap returns the incoming instance
    // itself, and Key takes the chest slot that Map left.
    InvInstancePtr map = chest->invCollection.invInstances[0];
    EXPECT_EQ(runtime->playerInvCollection.Insert(map, 0, OccupiedSlotBehaviour::SwapItems), map);
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Map 1");
    EXPECT_EQ(Layout(chest->invCollection), "Key 1, Coin 5");

    // Only one of five coins marked: a swap needs the whole instance, so it fails and says so.
    EventLog log;
    InvInstancePtr coins = chest->invCollection.invInstances[1];
    // Marks one coin of five for transfer. Were the swap to go ahead, the other four would still
    // need the slot that Key should move into. The failure is reported for the chest, where the
    // coins come from, and both sides stay as they were.
    coins->SetTransferCount(1);
    EXPECT_EQ(runtime->playerInvCollection.Insert(coins, 0, OccupiedSlotBehaviour::SwapItems), nullptr);
    EXPECT_EQ(log.entries, std::vector<std::string>{"Fail Chest"});
    EXPECT_EQ(Layout(chest->invCollection), "Key 1, Coin 5");
}

TEST_F(CollectionTest, AddFillsOneSlotAndPlacingTheWholeAmountUsesMore) {
    InvCollection collection = Of({Make(0, 995)});
    InvInstancePtr incoming = Make(0, 10);
    // Add returns the stack it merged into. Of the 10 coins, 4 raise 995 to 999 and 6 stay on
    // incoming, so the caller has to look at its count; a second Add then opens a new slot for
    // them.
    EXPECT_EQ(collection.Add(incoming), collection.invInstances[0]);
    EXPECT_EQ(Layout(collection), "Coin 999");
    EXPECT_EQ(incoming->count, 6);  // the remainder stays with the caller
    collection.Add(incoming);
    EXPECT_EQ(Layout(collection), "Coin 999, Coin 6");

    InvCollection again = Of({Make(0, 995)});
    // The result is the number of units that found no place, so 0 means the whole amount went in.
    EXPECT_EQ(again.AddWhole(Make(0, 10)), 0);
    EXPECT_EQ(Layout(again), "Coin 999, Coin 6");

    // The player's inventory and containers place every unit of what they are given.
    runtime->playerInvCollection.invInstances = {Make(0, 995)};
    runtime->Add(0, 10);
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 999, Coin 6");
    // With a single slot the purse can take 4 of the 10 coins, and the 6 left over have nowhere to
    // go.
    fw::Container* purse = MakeContainer("Purse", {{0, 995}}, 1);
    fwtest::LogCapture logs;
    EventLog log;
    EXPECT_EQ(purse->Add(0, 10), 6);  // reported, not silently dropped
    EXPECT_EQ(Layout(purse->invCollection), "Coin 999");
    EXPECT_EQ(log.entries.back(), "Fail Purse");
}

TEST_F(CollectionTest, SplitStacksOwnTheirProperties) {
    fw::InvItem& coin = manager->items[0];
    fw::InvVar weight;
    weight.id = 0;
    weight.type = fw::VariableType::Integer;
    weight.val = 7;
    // The property goes on the item before Make, so that the new stack starts with its value of 7.
    coin.vars = {weight};
    InvCollection collection = Of({Make(0, 5)});
    InvInstancePtr stack = collection.invInstances[0];
    stack->SetInteractionState(4, false);
    stack->SetTransferCount(2);
    // Takes the 2 marked units out of the stack of 5, leaving 3, and clears the mark. The writes
    // to the split that follow must not show in the stack: its property stays 7 and interaction 4
    // stays disabled.
    InvInstancePtr split = stack->CreateTransferInstance();
    EXPECT_EQ(stack->count, 3);
    EXPECT_EQ(split->count, 2);
    EXPECT_EQ(stack->transferCount, 0);
    split->GetProperty(0)->val = 100;
    split->SetInteractionState(4, true);
    EXPECT_EQ(stack->GetProperty(0)->val, 7);
    EXPECT_EQ(stack->disabledInteractionIDs.count(4), 1u);
}

TEST_F(CollectionTest, TransfersAndDeletions) {
    InvCollection from = Of({Make(0, 3), Make(1, 1), Make(0, 4)});
    InvCollection to;
    // Takes units from several stacks in order: all 3 of the first and 2 of the last 4. The
    // emptied slot disappears, and the 5 coins arrive as one stack.
    to.Transfer(0, from, 5);
    EXPECT_EQ(Layout(to), "Coin 5");
    EXPECT_EQ(Layout(from), "Key 1, Coin 2");
    to.TransferAll(from);
    EXPECT_EQ(Layout(to), "Coin 7, Key 1");
    EXPECT_TRUE(from.InvInstances().empty());

    InvCollection stacks = Of({Make(0, 3), Make(0, 4), Make(1, 1)});
    // The first argument is an item id here, and the 5 units come from both stacks: 3, then 2 of
    // 4. DeleteAtIndex below takes a slot instead.
    stacks.Delete(0, 5);
    EXPECT_EQ(Layout(stacks), "Coin 2, Key 1");
    stacks.DeleteAtIndex(0, 1);
    EXPECT_EQ(Layout(stacks), "Coin 1, Key 1");
    stacks.DeleteAllOfType(0);
    EXPECT_EQ(Layout(stacks), "Key 1");
    InvCollection mixed = Of({Make(0, 3), Make(1, 1), Make(3, 1)});
    mixed.DeleteAllInCategory(2);
    EXPECT_EQ(Layout(mixed), "Key 1");
}

TEST_F(CollectionTest, DeletionsShowTheChangedItemsInTheInventoryBoxes) {
    auto* menus = persistent->AddComponent<fwtest::CountingMenus>();
    // If the game used another menus port, the counter would stay at 0 and the rows that expect a
    // refresh would fail for the wrong reason.
    ASSERT_EQ(&fw::KickStarter::menusPort(), menus);
    struct Case {
        const char* name;
        std::function<void(InvCollection&)> change;
        // False marks a deletion that leaves the refresh to its caller; the category row fixes
        // that duty, so code calling it must show the boxes again itself.
        bool refreshes;
    };
    const Case cases[] = {
        {"one instance", [](InvCollection& c) { c.Delete(c.invInstances[0], 1); }, true},
        {"units of an item", [](InvCollection& c) { c.Delete(0, 4); }, true},
        {"at an index", [](InvCollection& c) { c.DeleteAtIndex(1, 1); }, true},
        {"all of a type", [](InvCollection& c) { c.DeleteAllOfType(0); }, true},
        {"everything", [](InvCollection& c) { c.DeleteAll(); }, true},
        {"a category (left to its caller)", [](InvCollection& c) { c.DeleteAllInCategory(2); }, false},
    };
    for (const Case& c : cases) {
        InvCollection collection = Of({Make(0, 3), Make(1, 1), Make(0, 4)});
        // Cleared after the collection is built, so that just the change counts. The check asks
        // for more than zero, not an exact number, as one deletion may touch several stacks.
        menus->boxesReset = 0;
        c.change(collection);
        EXPECT_EQ(menus->boxesReset > 0, c.refreshes) << c.name;
    }

    // Crafting from given slots takes the units from the grid and shows it again.
    fw::Recipe recipe;
    fw::Ingredient coins;
    coins.itemID = 0;
    coins.amount = 2;
    // Slot numbers in a recipe start at 1: this one reaches the stack at index 0, and 3 - 2 leaves
    // Coin 1.
    coins.slotNumber = 1;
    recipe.ingredients = {coins};
    recipe.useSpecificSlots = true;
    InvCollection grid = Of({Make(0, 3)});
    menus->boxesReset = 0;
    grid.DeleteRecipeIngredients(recipe);
    EXPECT_EQ(Layout(grid), "Coin 1");
    EXPECT_GT(menus->boxesReset, 0);
}

TEST_F(CollectionTest, StartItemsAreSplitIntoStacks) {
    fw::InvItem& coin = manager->items[0];
    coin.carryOnStart = true;
    // Splits at the stack limit: 999 + 999 + 502 = 2500.
    coin.count = 2500;
    fw::InvItem& key = manager->items[1];
    key.carryOnStart = true;
    key.count = 0;  // a single item starts with one whatever its count
    fw::InvItem& gem = manager->items[2];
    gem.carryOnStart = true;
    gem.count = 0;  // a stackable item without units is not carried
    fw::InvItem& map = manager->items[3];
    map.carryOnStart = true;
    map.carryOnStartNotDefault = true;  // for other players only
    runtime->OnInitPersistentEngine();
    EXPECT_EQ(Layout(runtime->playerInvCollection), "Coin 999, Coin 999, Coin 502, Key 1");

    // With no manager set, the same start-up call must log the message below instead of reading
    // items; the capture has to exist before the call.
    fw::inventory_core::SetManager(nullptr);
    fwtest::LogCapture logs;
    runtime->OnInitPersistentEngine();
    EXPECT_TRUE(logs.Contains("No Inventory Manager found - please use the Fablewick window to create one."));
}

TEST_F(CollectionTest, SavedTextRoundTripsWithEmptySlotsAndProperties) {
    settings->canReorderItems = true;
    fw::InvItem& stone = AddItem(4, "Stone", true);
    fw::InvVar count;
    count.id = 0;
    count.type = fw::VariableType::Integer;
    count.val = 2;
    fw::InvVar shine;
    shine.id = 1;
    shine.type = fw::VariableType::Float;
    shine.floatVal = 0.5f;
    stone.vars = {count, shine};
    InvCollection collection = Of({Make(4, 3), nullptr, Make(1, 1)});
    // Records are split by "|", their fields by ":" and the entries of a field by "#". The first
    // is item 4, count 3, then properties as id_value; a lone "#" is an empty list. An empty slot
    // is written as item -1 with count 0, which keeps Key in its place.
    EXPECT_EQ(collection.GetSaveData(), "4:3:0_2#1_0.5:#:#|-1:0:_:_:_|1:1:#:#:#");

    // 0.1 has no exact binary form, so this checks that the written digits are enough to read the
    // value back.
    collection.invInstances[0]->GetProperty(1)->floatVal = 0.1f;
    collection.invInstances[2]->SetInteractionState(3, false);
    collection.invInstances[2]->SetCombineInteractionState(8, false);
    std::string text = collection.GetSaveData();
    InvCollection loaded = InvCollection::LoadData(text);
    EXPECT_EQ(loaded.GetSaveData(), text);
    EXPECT_EQ(Layout(loaded), "Stone 3, _, Key 1");
    EXPECT_FLOAT_EQ(loaded.invInstances[0]->GetProperty(1)->floatVal, 0.1f);
    EXPECT_EQ(loaded.invInstances[2]->disabledCombineIDs.count(8), 1u);

    // Without reordering the empty slots are neither written nor kept.
    settings->canReorderItems = false;
    EXPECT_EQ(InvCollection::LoadData("-1:0:_:_:_|1:1:#:#:#").GetSaveData(), "1:1:#:#:#");
    // Bad records are skipped; bad values take their defaults.
    EXPECT_EQ(Layout(InvCollection::LoadData("x:1|-7:2|0:abc|4:2:0_z#1_1.5#junk:1#q:")), "Stone 2");
    // The unreadable "z" gives way to Stone's own value of 2 for property 0, "junk" and "q" are
    // dropped, and the empty last field is written back as "#".
    EXPECT_EQ(InvCollection::LoadData("4:2:0_z#1_1.5#junk:1#q:").GetSaveData(), "4:2:0_2#1_1.5:1:#");
    EXPECT_TRUE(InvCollection::LoadData("").InvInstances().empty());
}

TEST_F(CollectionTest, EventsNameTheCollectionOfTheChange) {
    fw::Container* chest = MakeContainer("Chest", {{0, 4}});
    fw::Container* shelf = MakeContainer("Shelf", {});
    // Created after both containers are filled, so the exact list below starts with the first Add.
    EventLog log;
    runtime->Add(1, 1);
    runtime->Remove(1);
    // Moving coins into the shelf: removed from the chest, added to the shelf.
    shelf->invCollection.Add(chest->invCollection.invInstances[0]);
    // A change reported for the shelf's collection names the shelf, whatever holds the instance.
    runtime->Add(3, 1);
    // The player holds this Map, yet the events must name the shelf, because the collection passed
    // in decides the name.
    fw::inventory_core::RaiseChangeInventory(&shelf->invCollection, runtime->GetInstance(3).get(),
                                             fw::InventoryEventType::Add, 1);
    // The order matters as well: a plain or container event comes before its "_Alt" partner, which
    // adds the collection's owner and the count, and a move reports the removal before the
    // addition.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"Add Key 1", "Add_Alt player 1", "Remove Key 1",
                                        "Remove_Alt player 1", "ContainerRemove Chest", "Remove_Alt Chest 4",
                                        "ContainerAdd Shelf", "Add_Alt Shelf 4", "Add Map 1",
                                        "Add_Alt player 1", "ContainerAdd Shelf", "Add_Alt Shelf 1"}));
}

}  // namespace
