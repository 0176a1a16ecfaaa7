// A world with a persistent engine object (StateHandler, RuntimeInventory, ActionListAssetManager)
// and a game engine object (EventManager, ActionListManager), an inventory manager and settings to
// fill, and a recorder of the inventory events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inv_collection.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace invtest {

// Records the inventory and container events, in order, as short texts.
class EventLog {
  public:
    // Each handler captures `this`, so the log has to stay at the address where it was built; a
    // copy or a move would leave the handlers writing into the first object.
    EventLog() {
        using E = fw::EventManager;
        // Captured by value in the handlers below, because they run after this constructor has
        // returned and the local is gone. A null item reads "none".
        auto name = [](fw::InvItem* item) { return item ? item->label : std::string("none"); };
        // Adding four coins to the player is recorded as "Add Coin 4".
        subs_.push_back(E::OnInventoryAdd.Subscribe([this, name](fw::InvItem* i, int n) {
            entries.push_back("Add " + name(i) + " " + std::to_string(n));
        }));
        subs_.push_back(E::OnInventoryRemove.Subscribe([this, name](fw::InvItem* i, int n) {
            entries.push_back("Remove " + name(i) + " " + std::to_string(n));
        }));
        // The _Alt events carry the collection and the instance. Only the collection and the count
        // are written, so an entry such as "Add_Alt player 2" tells where the change was, not
        // which item it concerned.
        subs_.push_back(
            E::OnInventoryAdd_Alt.Subscribe([this](fw::InvCollection* c, fw::InvInstance*, int n) {
                entries.push_back("Add_Alt " + Where(c) + " " + std::to_string(n));
            }));
        subs_.push_back(
            E::OnInventoryRemove_Alt.Subscribe([this](fw::InvCollection* c, fw::InvInstance*, int n) {
                entries.push_back("Remove_Alt " + Where(c) + " " + std::to_string(n));
            }));
        subs_.push_back(E::OnInventorySelect.Subscribe(
            [this, name](fw::InvItem* i) { entries.push_back("Select " + name(i)); }));
        subs_.push_back(E::OnInventoryDeselect.Subscribe(
            [this, name](fw::InvItem* i) { entries.push_back("Deselect " + name(i)); }));
        subs_.push_back(E::OnInventorySelect_Alt.Subscribe(
            [this](fw::InvCollection* c, fw::InvInstance*) { entries.push_back("Select_Alt " + Where(c)); }));
        subs_.push_back(E::OnInventoryDeselect_Alt.Subscribe([this](fw::InvCollection* c, fw::InvInstance*) {
            entries.push_back("Deselect_Alt " + Where(c));
        }));
        // Container entries hold just the name of the container's object, with no item and no
        // count, as in "ContainerAdd Chest".
        subs_.push_back(E::OnContainerAdd.Subscribe([this](fw::Container* c, fw::InvInstance*) {
            entries.push_back("ContainerAdd " + c->object()->name());
        }));
        subs_.push_back(E::OnContainerRemove.Subscribe([this](fw::Container* c, fw::InvInstance*) {
            entries.push_back("ContainerRemove " + c->object()->name());
        }));
        subs_.push_back(E::OnContainerRemoveFail.Subscribe([this](fw::Container* c, fw::InvInstance*) {
            entries.push_back("Fail " + c->object()->name());
        }));
    }

    // Turns a collection into a short place name. Null is tested first since the later checks call
    // through the pointer, and a collection that is neither the player's nor a container's ends up
    // as "other".
    static std::string Where(fw::InvCollection* c) {
        if (!c) return "none";
        if (c->IsPlayerInventory()) return "player";
        if (fw::Container* container = c->GetSourceContainer()) return container->object()->name();
        return "other";
    }

    std::vector<std::string> entries;

  private:
    // Declared after `entries`, so it is destroyed before it: members go in reverse order, and the
    // subscriptions must not outlive the vector their handlers write to.
    std::vector<fw::Subscription> subs_;
};

// Base for the inventory tests. The item list starts empty, so a derived fixture fills it with
// StandardItems() or AddItem(), or swaps in another manager, before it creates any instances.
class InventoryTest : public fwtest::WorldTest {
  protected:
    // Order matters here. The base class goes first because world() is used below, and the
    // settings and manager are in place before the components are added, so whatever a component
    // reads at that moment is already there.
    void SetUp() override {
        WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        apps::RegisterAllClasses();
        settings = std::make_shared<fw::SettingsManager>();
        fw::KickStarter::SetSettingsManager(settings);
        manager = std::make_shared<fw::InventoryManagerFields>();
        // With room for 16 items, push_back does not move the list. A 17th item would reallocate
        // it, leaving dangling both the `invItem` pointers and the references returned by
        // AddItem().
        manager->items.reserve(16);  // instances point into the list
        // The test keeps its own shared pointer to the same object, so later edits through
        // `manager` are seen by the inventory.
        fw::inventory_core::SetManager(manager);

        persistent = world().CreateObject("PersistentEngine");
        persistent->AddComponent<fw::StateHandler>();
        persistent->AddComponent<fw::ActionListAssetManager>();
        runtime = persistent->AddComponent<fw::RuntimeInventory>();
        gameEngine = world().CreateObject("GameEngine");
        gameEngine->AddComponent<fw::EventManager>();
        gameEngine->AddComponent<fw::ActionListManager>();
        fw::KickStarter::SetGameEngine(gameEngine);
        // Takes no argument, so it has to find the object by itself; the persistent object
        // therefore has to exist, with its components, before this call.
        fw::KickStarter::SetPersistentEngine();
    }

    // Clears what SetUp() registered globally, so that no manager or settings carry over into the
    // next test, and does so before the base class takes the world down.
    void TearDown() override {
        fw::inventory_core::SetManager(nullptr);
        fw::KickStarter::ClearVariables();
        fw::KickStarter::SetSettingsManager(nullptr);
        WorldTest::TearDown();
    }

    // The returned reference points into `manager->items` and is good only while that list is
    // neither reallocated nor replaced.
    fw::InvItem& AddItem(int id, const std::string& label, bool stackable, int maxCount = 999,
                         int binID = -1) {
        fw::InvItem item;
        item.id = id;
        item.label = label;
        item.canCarryMultiple = stackable;
        item.maxCount = maxCount;
        item.binID = binID;
        manager->items.push_back(item);
        return manager->items.back();
    }

    // Coin (0): stacks to 999, category 2. Key (1): single, category 5. Gem (2): stacks to 10,
    // category 2. Map (3): single, category 2.
    void StandardItems() {
        // Added in ID order, so an item's ID is also its index. Tests rely on this when they write
        // `manager->items[1]` for the key.
        AddItem(0, "Coin", true, 999, 2);
        // The maxCount of 999 has no bearing on a single item: `canCarryMultiple` is false, and a
        // second key is refused.
        AddItem(1, "Key", false, 999, 5);
        AddItem(2, "Gem", true, 10, 2);
        AddItem(3, "Map", false, 999, 2);
    }

    // The instance belongs to no collection yet. Tests place it in a slot by hand, for instance
    // Make(2, 3) for three gems in the crafting grid.
    static fw::InvInstancePtr Make(int itemID, int count) {
        return std::make_shared<fw::InvInstance>(itemID, count);
    }

    // The slots as "Label count" joined with ", " ("_" for an empty slot).
    static std::string Layout(const fw::InvCollection& collection) {
        std::string out;
        for (const fw::InvInstancePtr& slot : collection.InvInstances()) {
            // Every slot writes some text, "_" at the least, so an empty `out` can only mean the
            // first slot. Coins, a gap and a key give "Coin 4, _, Key 1", while a collection
            // without slots gives "".
            if (!out.empty()) out += ", ";
            out += fw::InvInstance::IsValid(slot) ? slot->invItem->label + " " + std::to_string(slot->count)
                                                  : "_";
        }
        return out;
    }

    // A container named `name` with these authored entries (item ID, count).
    fw::Container* MakeContainer(const std::string& name, const std::vector<std::pair<int, int>>& entries,
                                 int maxSlots = 0) {
        engine::Object* object = world().CreateObject(name);
        fw::Container* container = object->AddComponent<fw::Container>();
        // An entry with the ID -1 stands for an empty slot, which the container keeps only while
        // items can be reordered.
        for (auto [id, count] : entries) {
            fw::ContainerItem entry;
            entry.linkedID = id;
            entry.count = count;
            container->items.push_back(entry);
        }
        // Set before Awake() so that the rebuilt collection has its limit from the start. The
        // default of 0 sets no limit.
        container->maxSlots = maxSlots;
        container->Awake();  // rebuilds the collection from the entries set above
        return container;
    }

    std::shared_ptr<fw::SettingsManager> settings;
    // Has to be the same object that was given to SetManager(). A test that replaces one must
    // replace the other, or its edits no longer reach the inventory.
    std::shared_ptr<fw::InventoryManagerFields> manager;
    // These three pointers do not own anything. Once a test has destroyed the runtime component,
    // `runtime` dangles and must not be used again.
    engine::Object* persistent = nullptr;
    engine::Object* gameEngine = nullptr;
    fw::RuntimeInventory* runtime = nullptr;
};

}  // namespace invtest
