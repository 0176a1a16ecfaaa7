/*
 * Runs the live player's inventory, the crafting grid and the current selection, and keeps other
 * players' items as save text under their IDs. A call that names a player first asks
 * UseStoredInventory: it then either works on the live collection, or loads the stored text into a
 * temporary collection, changes that and writes it back. SelectItem and SetNull change the
 * selection together with its events, cursor and menu boxes. OnInitPersistentEngine resets this
 * state and deals out the starting items, and SwapPlayerInventory later exchanges the live
 * collection when the player changes.
 */
#include "fw/inventory/runtime_inventory.h"

#include <set>

#include "engine/draw_list.h"
#include "engine/font.h"
#include "engine/world.h"
#include "fw/actions/action_list_asset.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/menus_port.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/inventory/container.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/recipe.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/player_cursor.h"

namespace fw {

namespace {

// Logs the units a collection refused, so that they are never dropped unnoticed.
void ReportRefused(int refused, const InvInstance& instance, const char* where) {
    // An instance without an item has no label to report, so it is passed over.
    if (refused <= 0 || !instance.invItem) return;
    inventory_core::Warning(std::string(where) + " refused " + std::to_string(refused) + " unit(s) of '" +
                            instance.invItem->label + "'");
}

// Places every unit of `instance` at the front of `collection`; returns the units refused.
int InsertWholeAtFront(InvCollection& collection, const InvInstancePtr& instance, InvInstancePtr* first) {
    // Cleared up front, so the caller reads null when nothing could be placed.
    if (first) *first = nullptr;
    while (InvInstance::IsValid(instance)) {
        int before = instance->count;
        InvInstancePtr placed = collection.Insert(instance, 0, OccupiedSlotBehaviour::ShiftItems);
        if (!placed) break;
        if (first && !*first) *first = placed;
        // Another pass makes sense only if this one took units. If 5 units fall to 2 the loop goes
        // on, but if they stay at 2 it would never end. It also stops once the instance itself
        // belongs to a collection.
        if (instance->count >= before || instance->GetSource()) break;
    }
    return InvInstance::IsValid(instance) ? instance->count : 0;
}

}  // namespace

// ---- Start-up ----

void RuntimeInventory::OnInitPersistentEngine() {
    // With no live player recorded, the next SwapPlayerInventory counts as the first one and can
    // keep the starting items dealt out below.
    livePlayerID_.reset();
    selectedInstance_ = nullptr;
    lastSelectedInstance_ = nullptr;
    hoverInstance_ = nullptr;
    highlightInstance_ = nullptr;
    showHoverLabel = true;
    craftingInvCollection = InvCollection();
    otherPlayerInventories_.clear();

    const InventoryManagerFields* manager = inventory_core::Manager();
    if (!manager) {
        FWDebug::LogError("No Inventory Manager found - please use the Fablewick window to create one.");
        return;
    }
    // A stackable item needs an authored count of at least 1 to be a starting item. For other
    // items the count is ignored.
    auto startsWith = [](const InvItem& item) {
        return item.carryOnStart && (!item.canCarryMultiple || item.count >= 1);
    };
    std::vector<const InvItem*> items;
    // A set, so a player named by several items is handled once. If item A lists players 1 and 2
    // and item B lists player 2, player 1 receives A and player 2 receives A and B.
    std::set<int> playerIDs;
    for (const InvItem& item : manager->items) {
        if (!startsWith(item)) continue;
        if (!item.carryOnStartNotDefault)
            items.push_back(&item);
        else
            playerIDs.insert(item.carryOnStartIDs.begin(), item.carryOnStartIDs.end());
    }
    playerInvCollection = InvCollection(items);

    // When inventories are shared or switching is off, items reserved for certain players are not
    // handed out at all.
    if (!inventory_core::SeparatePlayerInventories()) return;
    for (int playerID : playerIDs) {
        std::vector<const InvItem*> own;
        for (const InvItem& item : manager->items)
            if (startsWith(item) && item.carryOnStartNotDefault &&
                std::find(item.carryOnStartIDs.begin(), item.carryOnStartIDs.end(), playerID) !=
                    item.carryOnStartIDs.end())
                own.push_back(&item);
        AssignItemsToPlayer(InvCollection(own), playerID);
    }
}

void RuntimeInventory::OnStartScene() {
    SetNull();
    // SetNull keeps the last selection for ReselectLastItem, so it has to be dropped separately to
    // stop it carrying over into the new scene.
    lastSelectedInstance_ = nullptr;
}

// ---- Adding and removing ----

bool RuntimeInventory::UseStoredInventory(int playerID) const {
    // A negative ID, such as -1, stands for the live player. Without separate inventories, every
    // ID leads to the live collection.
    return playerID >= 0 && inventory_core::SeparatePlayerInventories();
}

InvInstancePtr RuntimeInventory::Add(int itemID, int amount, bool selectAfter, int playerID,
                                     bool addToFront) {
    return Add(std::make_shared<InvInstance>(itemID, amount), selectAfter, playerID, addToFront);
}

InvInstancePtr RuntimeInventory::Add(InvInstancePtr instance, bool selectAfter, int playerID,
                                     bool addToFront) {
    if (!InvInstance::IsValid(instance)) return nullptr;
    // Null is returned here even when the units were stored, because the other player's items
    // exist only as text and there is no live instance to hand back. For the same reason
    // selectAfter has no effect.
    if (UseStoredInventory(playerID)) {
        AddToOtherPlayer(std::move(instance), playerID, addToFront);
        return nullptr;
    }
    InvInstancePtr placed;
    // The instance may be merged into stacks already in the inventory, so from here on `placed`,
    // not `instance`, is the one to select and return.
    int refused = addToFront ? InsertWholeAtFront(playerInvCollection, instance, &placed)
                             : playerInvCollection.AddWhole(instance, &placed);
    // An instance taken from another collection keeps what was not placed there.
    if (!instance->GetSource()) ReportRefused(refused, *instance, "The player's inventory");
    if (selectAfter && placed) SelectItem(placed, SelectItemMode::Use);
    return placed;
}

void RuntimeInventory::AddToOtherPlayer(InvInstancePtr instance, int playerID, bool addToFront) {
    if (!InvInstance::IsValid(instance)) return;
    if (!UseStoredInventory(playerID)) {
        // Passing -1 makes Add take its live branch. Passing playerID on would be needless, and
        // the two methods must never keep handing the call to each other.
        Add(std::move(instance), false, -1, addToFront);
        return;
    }
    // This is a temporary collection built from the stored text. The change is lost unless it is
    // assigned back at the end.
    InvCollection collection = GetItemsFromPlayer(playerID);
    int refused =
        addToFront ? InsertWholeAtFront(collection, instance, nullptr) : collection.AddWhole(instance);
    if (!instance->GetSource())
        ReportRefused(refused, *instance, ("The inventory of player " + std::to_string(playerID)).c_str());
    AssignItemsToPlayer(collection, playerID);
}

void RuntimeInventory::Remove(int itemID) {
    playerInvCollection.DeleteAllOfType(itemID);
    // A selected stack that still has units stays selected. It is let go only when the removal has
    // emptied it and it no longer counts as an item.
    if (selectedInstance_ && !InvInstance::IsValid(selectedInstance_)) selectedInstance_ = nullptr;
}

void RuntimeInventory::Remove(const InvInstancePtr& instance) {
    playerInvCollection.Delete(instance);
    if (selectedInstance_ && !InvInstance::IsValid(selectedInstance_)) selectedInstance_ = nullptr;
}

void RuntimeInventory::Remove(int itemID, int amount) {
    playerInvCollection.Delete(itemID, amount);
    if (selectedInstance_ && !InvInstance::IsValid(selectedInstance_)) selectedInstance_ = nullptr;
}

void RuntimeInventory::Remove(const std::string& itemLabel, int amount) {
    const InventoryManagerFields* manager = inventory_core::Manager();
    // An unknown label, or a missing manager, removes nothing.
    if (const InvItem* item = manager ? manager->GetItem(itemLabel) : nullptr) Remove(item->id, amount);
}

void RuntimeInventory::RemoveAll() {
    playerInvCollection.DeleteAll();
    if (selectedInstance_ && !playerInvCollection.Contains(selectedInstance_) &&
        !InvInstance::IsValid(selectedInstance_))
        selectedInstance_ = nullptr;
}

void RuntimeInventory::RemoveFromOtherPlayer(int itemID, int playerID) {
    if (!UseStoredInventory(playerID)) {
        Remove(itemID);
        return;
    }
    // The same load, change and write back as in AddToOtherPlayer. The selection needs no check,
    // since it cannot point into this temporary collection.
    InvCollection collection = GetItemsFromPlayer(playerID);
    collection.DeleteAllOfType(itemID);
    AssignItemsToPlayer(collection, playerID);
}

void RuntimeInventory::RemoveFromOtherPlayer(int itemID, int amount, int playerID) {
    if (!UseStoredInventory(playerID)) {
        Remove(itemID, amount);
        return;
    }
    InvCollection collection = GetItemsFromPlayer(playerID);
    collection.Delete(itemID, amount);
    AssignItemsToPlayer(collection, playerID);
}

void RuntimeInventory::Replace(int addID, int removeID, int addAmount) {
    // If the new item is already carried nothing happens, and the old item is not removed either.
    if (playerInvCollection.Contains(addID)) return;
    auto instance = std::make_shared<InvInstance>(addID, addAmount);
    if (!InvInstance::IsValid(instance)) return;
    if (InvInstancePtr old = playerInvCollection.GetFirstInstance(removeID)) {
        // The position is read while the old instance is still in its slot, so that the new item
        // can take the same place.
        int index = playerInvCollection.IndexOf(old.get());
        // Deselecting has to come before Clear: SetNull raises the Deselect event only for an
        // instance that is still valid.
        if (selectedInstance_ == old) SetNull();
        old->Clear();  // its slot is now empty and stays in place until the insert below
        playerInvCollection.Insert(instance, index, OccupiedSlotBehaviour::ShiftItems);
        playerInvCollection.Clean();
        return;
    }
    // Without an old item to replace, the new one is still added.
    playerInvCollection.AddToEnd(instance);
}

// ---- Counting ----

int RuntimeInventory::GetCount(int itemID, int playerID) {
    if (!UseStoredInventory(playerID)) return GetCount(itemID);
    return GetItemsFromPlayer(playerID).GetCount(itemID, true);
}

// With 2 units carried live and stored inventories of 3 and 1, the result is 6. Each stored text
// is loaded afresh on every call, so this is not cheap enough to repeat without need.
int RuntimeInventory::GetCountFromAllPlayers(int itemID) {
    int total = GetCount(itemID);
    // Without separate inventories the live collection is the only one that counts, and any stored
    // texts are ignored.
    if (!inventory_core::SeparatePlayerInventories()) return total;
    for (const auto& [playerID, data] : otherPlayerInventories_)
        total += InvCollection::LoadData(data).GetCount(itemID, true);
    return total;
}

int RuntimeInventory::GetNumberOfItemsCarried(int playerID, bool includeMultipleInSameSlot) {
    if (!UseStoredInventory(playerID)) return GetNumberOfItemsCarried(includeMultipleInSameSlot);
    return GetItemsFromPlayer(playerID).GetCount(includeMultipleInSameSlot);
}

int RuntimeInventory::GetNumberOfItemsCarriedInCategory(int categoryID, int playerID,
                                                        bool includeMultipleInSameSlot) {
    if (!UseStoredInventory(playerID))
        return GetNumberOfItemsCarriedInCategory(categoryID, includeMultipleInSameSlot);
    return GetItemsFromPlayer(playerID).GetCountInCategory(categoryID, includeMultipleInSameSlot);
}

int RuntimeInventory::GetNumberOfItemsCarriedFromAllPlayers(bool includeMultipleInSameSlot) {
    int total = GetNumberOfItemsCarried(includeMultipleInSameSlot);
    if (!inventory_core::SeparatePlayerInventories()) return total;
    for (const auto& [playerID, data] : otherPlayerInventories_)
        total += InvCollection::LoadData(data).GetCount(includeMultipleInSameSlot);
    return total;
}

int RuntimeInventory::GetNumberOfItemsCarriedInCategoryFromAllPlayers(int categoryID,
                                                                      bool includeMultipleInSameSlot) {
    int total = GetNumberOfItemsCarriedInCategory(categoryID, includeMultipleInSameSlot);
    if (!inventory_core::SeparatePlayerInventories()) return total;
    for (const auto& [playerID, data] : otherPlayerInventories_)
        total += InvCollection::LoadData(data).GetCountInCategory(categoryID, includeMultipleInSameSlot);
    return total;
}

const InvItem* RuntimeInventory::GetItem(int itemID) const {
    const InventoryManagerFields* manager = inventory_core::Manager();
    return manager ? manager->GetItem(itemID) : nullptr;
}

int RuntimeInventory::GetItemIDWithLabel(const std::string& label) const {
    const InventoryManagerFields* manager = inventory_core::Manager();
    const InvItem* item = manager ? manager->GetItem(label) : nullptr;
    return item ? item->id : -1;
}

void RuntimeInventory::RaiseChangeInventory(InvCollection* collection, InvInstance* instance,
                                            InventoryEventType type, int amountOverride) {
    inventory_core::RaiseChangeInventory(collection, instance, type, amountOverride);
}

void RuntimeInventory::RaiseContainerFail(Container* container, InvInstance* instance) {
    inventory_core::RaiseContainerFail(container, instance);
}

bool RuntimeInventory::FetchItem(int itemID, int& fetchedID) const {
    const InvItem* item = GetItem(itemID);
    // 0 can also be a real item ID, so callers must go by the returned bool and not by fetchedID.
    fetchedID = item ? item->id : 0;
    return item != nullptr;
}

bool RuntimeInventory::ItemLabel(int itemID, int languageNumber, std::string& label) const {
    const InvItem* item = GetItem(itemID);
    // The caller's label is left as it was when the item is unknown.
    if (!item) return false;
    label = item->GetLabel(languageNumber);
    return true;
}

// ---- Other players ----

InvCollection RuntimeInventory::GetItemsFromPlayer(int playerID) {
    // Going through save text yields separate instances even for the live player. Changes to the
    // result do not reach the live inventory until AssignItemsToPlayer is called with it.
    if (!UseStoredInventory(playerID)) return InvCollection::LoadData(playerInvCollection.GetSaveData());
    return InvCollection::LoadData(GetPlayerInventoryData(playerID));
}

void RuntimeInventory::AssignItemsToPlayer(const InvCollection& collection, int playerID) {
    if (!UseStoredInventory(playerID)) {
        // The live inventory receives a rebuilt copy, so it shares no instances with the
        // collection the caller keeps.
        AssignPlayerInventory(InvCollection::LoadData(collection.GetSaveData()));
        return;
    }
    // Replaces the whole stored inventory of that player; nothing is merged.
    SetPlayerInventoryData(playerID, collection.GetSaveData());
}

std::string RuntimeInventory::GetPlayerInventoryData(int playerID) const {
    auto it = otherPlayerInventories_.find(playerID);
    // A player with nothing stored yet gets an empty text, not an error.
    return it == otherPlayerInventories_.end() ? std::string() : it->second;
}

void RuntimeInventory::SetPlayerInventoryData(int playerID, const std::string& data) {
    otherPlayerInventories_[playerID] = data;
}

void RuntimeInventory::AssignPlayerInventory(InvCollection collection) {
    // This must precede the assignment, while the old collection still holds the selected instance
    // and its Deselect event can name that collection. A selection from elsewhere, such as a
    // container, is kept.
    if (selectedInstance_ && playerInvCollection.Contains(selectedInstance_)) SetNull();
    playerInvCollection = std::move(collection);
    playerInvCollection.Clean();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void RuntimeInventory::SwapPlayerInventory(int incomingPlayerID, const std::string* savedInventoryData) {
    // The selection and the crafting grid are dealt with before the check for an unchanged player,
    // so both steps happen even when nobody is swapped. They must also come before the outgoing
    // items are saved, while the live collection still belongs to that player.
    SetNull();
    RemoveRecipes();
    if (livePlayerID_ == incomingPlayerID) return;
    // Has to be read before livePlayerID_ is overwritten below.
    const bool firstPlayer = !livePlayerID_.has_value();
    // The outgoing player's items are kept under its ID, where the steps that name it find them.
    if (livePlayerID_ && *livePlayerID_ >= 0)
        otherPlayerInventories_[*livePlayerID_] = playerInvCollection.GetSaveData();
    livePlayerID_ = incomingPlayerID;
    // The sources are tried in order: the text stored under the incoming ID, then the text passed
    // in, then, for the first player only, the starting items already in the live collection. A
    // later player with neither text starts with an empty inventory.
    std::optional<std::string> data;
    if (auto it = otherPlayerInventories_.find(incomingPlayerID); it != otherPlayerInventories_.end()) {
        // The live collection is the player's now; a stored copy would go stale.
        data = std::move(it->second);
        // Erasing also keeps the FromAllPlayers totals right, as they add the live collection to
        // every stored one.
        otherPlayerInventories_.erase(it);
    } else if (savedInventoryData) {
        data = *savedInventoryData;
    } else if (firstPlayer) {
        return;
    }
    playerInvCollection = InvCollection::LoadData(data.value_or(std::string()));
    playerInvCollection.Clean();
}

// ---- Selection ----

void RuntimeInventory::SelectItem(InvInstancePtr instance, SelectItemMode mode) {
    // Selecting an empty or unknown item clears the selection instead of leaving the old one.
    if (!InvInstance::IsValid(instance)) {
        SetNull();
        return;
    }
    // Selecting the selected instance again marks one more unit while the stack allows it, and
    // otherwise drops the selection.
    if (instance == selectedInstance_) {
        if (instance->CanStack()) {
            instance->AddStack();
            return;
        }
        SetNull();
        if (PlayerCursor* cursor = KickStarter::playerCursor()) cursor->SetSelectedCursorID(-1);
        return;
    }
    // The previous selection's mark no longer means anything.
    if (selectedInstance_) selectedInstance_->transferCount = 0;
    instance->selectItemMode = mode;
    selectedInstance_ = instance;
    lastSelectedInstance_ = instance;
    ItemStackingMode stacking = instance->GetItemStackingMode();
    // For a stack of 5, the Single and Stack modes mark 1 unit. In mode All the mark is 0, which
    // TransferCount reads as all 5.
    instance->SetTransferCount(
        stacking == ItemStackingMode::Single || stacking == ItemStackingMode::Stack ? 1 : 0);
    // Raised once the selection, mode and mark are set, so listeners already see the new state.
    inventory_core::RaiseChangeInventory(nullptr, instance.get(), InventoryEventType::Select);
    ShowItemCursor();
    KickStarter::menusPort().ResetInventoryBoxes();
}

void RuntimeInventory::SelectItemByID(int itemID, SelectItemMode mode, bool ignoreInventory) {
    if (itemID == -1) {
        SetNull();
        return;
    }
    if (ignoreInventory) {
        // This instance belongs to no collection, so selecting it takes nothing from the
        // inventory. An unknown ID makes it invalid, and SelectItem then clears the selection.
        SelectItem(std::make_shared<InvInstance>(itemID, 1), mode);
        return;
    }
    // When the item fills several slots, the first one found is selected.
    if (InvInstancePtr carried = playerInvCollection.GetFirstInstance(itemID)) {
        SelectItem(carried, mode);
        return;
    }
    // A request for an item that is not carried also costs the player the current selection.
    SetNull();
    const InvItem* item = GetItem(itemID);
    inventory_core::Warning("Want to select inventory item " + (item ? item->label : std::to_string(itemID)) +
                            " but player is not carrying it.");
}

void RuntimeInventory::ReselectLastItem() {
    if (lastSelectedInstance_ && playerInvCollection.Contains(lastSelectedInstance_))
        SelectItem(lastSelectedInstance_, lastSelectedInstance_->selectItemMode);
}

void RuntimeInventory::SetNull() {
    if (!selectedInstance_) return;
    // The local pointer keeps the instance alive for the event. The member is cleared first, so a
    // listener finds nothing selected, and a listener that calls SetNull again returns at once.
    InvInstancePtr old = std::move(selectedInstance_);
    selectedInstance_ = nullptr;
    old->transferCount = 0;
    // An instance emptied in the meantime raises no Deselect event, but the cursor and the menu
    // boxes are still refreshed.
    if (InvInstance::IsValid(old))
        inventory_core::RaiseChangeInventory(nullptr, old.get(), InventoryEventType::Deselect);
    highlightInstance_ = nullptr;
    ShowItemCursor();
    KickStarter::menusPort().ResetInventoryBoxes();
}

// ---- Using and combining ----

bool RuntimeInventory::Use(const InvInstancePtr& instance, int iconID) {
    if (!InvInstance::IsValid(instance)) return false;
    const InvItem& item = *instance->invItem;
    const ActionListAsset* list = nullptr;
    if (inventory_core::SingleInteractions()) {
        // In Single mode the item's one use list runs whatever icon was asked for. The icon
        // matters only for the events, with useIconID filling in when none was given.
        list = item.useActionList.get();
        if (iconID < 0) iconID = item.useIconID;
    } else {
        for (const InvInteraction* interaction : instance->enabledInteractions) {
            // A negative icon ID accepts the first enabled interaction. Otherwise the first one
            // with that icon is taken, and disabled interactions are not in this list.
            if (iconID >= 0 && interaction->iconID != iconID) continue;
            list = interaction->actionList.get();
            iconID = interaction->iconID;
            break;
        }
    }
    // The events come before the check for a list, so listeners also hear of uses that no list
    // handles. A false result therefore does not mean that nothing was raised.
    Call_OnUseInventory(instance.get(), iconID);
    if (!list) return false;
    list->Interact();
    return true;
}

bool RuntimeInventory::Combine(const InvInstancePtr& selected, const InvInstancePtr& target) {
    if (!InvInstance::IsValid(selected) || !InvInstance::IsValid(target)) return false;
    Call_OnCombineInventory(selected.get(), target.get());
    const ActionListAsset* list = nullptr;
    // Only the selected item's own combinations are searched. Using A on B does not consider the
    // entries B may have for A.
    for (const InvCombineInteraction* combine : selected->enabledCombineInteractions)
        if (combine->combineID == target->itemID) {
            list = combine->actionList.get();
            break;
        }
    // Fixed before the fallbacks are tried, because they fill in `list` as well and the settings
    // treat handled and unhandled combinations differently.
    const bool handled = list != nullptr;
    // The selected item's own fallback goes first, and the manager's general one is used only
    // without it.
    if (!list) list = selected->invItem->unhandledCombineActionList.get();
    if (!list)
        if (const InventoryManagerFields* manager = inventory_core::Manager())
            list = manager->unhandledCombine.get();
    const SettingsManager* settings = KickStarter::settingsManager();
    const bool clear =
        settings && (handled ? settings->inventoryDisableDefined : settings->inventoryDisableUnhandled);
    // The selection is cleared before the list runs, so that an item the list itself selects is
    // not dropped again right afterwards.
    if (clear || (settings && settings->inventoryDragDrop)) SetNull();
    if (list) list->Interact();
    // True means that both instances were valid, not that a list was found.
    return true;
}

void RuntimeInventory::UpdateInventory() {
    if (!InvInstance::IsValid(selectedInstance_)) return;
    PlayerInput* input = KickStarter::playerInput();
    const SettingsManager* settings = KickStarter::settingsManager();
    StateHandler* state = KickStarter::stateHandler();
    if (!input || !settings || !state || !state->IsInGameplay()) return;
    const MouseState click = input->GetMouseState(true);
    // A left click drops the selection only when inventoryDisableLeft is on, while a right click
    // does so in any case.
    const bool unusedLeftClick = (click == MouseState::SingleClick || click == MouseState::DoubleClick) &&
                                 settings->inventoryDisableLeft;
    if (click == MouseState::RightClick || unusedLeftClick) {
        SetNull();
        input->ResetMouseClick();
    }
}

std::string RuntimeInventory::SelectedCountText() const {
    if (!InvInstance::IsValid(selectedInstance_)) return {};
    const int units = selectedInstance_->TransferCount();
    // Three marked units give "3". A single unit gives no text, and DrawSelectedInventoryCount
    // then draws nothing.
    return units > 1 ? std::to_string(units) : std::string();
}

void RuntimeInventory::DrawSelectedInventoryCount() {
    const std::string text = SelectedCountText();
    if (text.empty()) return;
    PlayerInput* input = KickStarter::playerInput();
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    if (!input || !font) return;
    engine::World& w = world();
    const engine::Vector2 cursor = w.screen().ScreenToGui(input->GetMousePosition());
    // The text scales with the screen. At a height of 1080 the size is 27, so the box starts 13.5
    // right of and below the cursor and measures 108 by 40.5.
    const float size = static_cast<float>(w.screen().height) * 0.025f;
    const engine::Rect box{cursor.x + size * 0.5f, cursor.y + size * 0.5f, size * 4.0f, size * 1.5f};
    w.gui().AddText(*font, size, text, box, engine::TextAnchor::UpperLeft, false, engine::Color::White(),
                    1.0f, engine::Color::Black());
}

void RuntimeInventory::Call_OnUseInventory(InvInstance* invInstance, int iconID) {
    // The checks are repeated here because the event arguments dereference the instance, and other
    // callers may not have tested it.
    if (!InvInstance::IsValid(invInstance)) return;
    EventManager::OnInventoryInteract.Invoke(const_cast<InvItem*>(invInstance->invItem), iconID);
    EventManager::OnInventoryInteract_Alt.Invoke(invInstance, iconID);
}

void RuntimeInventory::Call_OnCombineInventory(InvInstance* invInstanceA, InvInstance* invInstanceB) {
    if (!InvInstance::IsValid(invInstanceA) || !InvInstance::IsValid(invInstanceB)) return;
    EventManager::OnInventoryCombine.Invoke(const_cast<InvItem*>(invInstanceA->invItem),
                                            const_cast<InvItem*>(invInstanceB->invItem));
    EventManager::OnInventoryCombine_Alt.Invoke(invInstanceA, invInstanceB);
}

void RuntimeInventory::Call_OnEnableInteractionMenus(Hotspot* hotspot, InvInstance* invInstance) {
    // The event is raised even without a valid instance, with a null item, so menus opened for a
    // hotspot alone are announced too.
    InvItem* item = InvInstance::IsValid(invInstance) ? const_cast<InvItem*>(invInstance->invItem) : nullptr;
    EventManager::OnEnableInteractionMenus.Invoke(hotspot, item);
}

void RuntimeInventory::ShowItemCursor() {
    const CursorManager* cursorManager = KickStarter::cursorManager();
    if (!cursorManager) return;
    // In the other handling modes the cursor is left untouched, which includes not clearing an
    // icon set earlier.
    if (cursorManager->inventoryHandling != InventoryHandling::ChangeCursor &&
        cursorManager->inventoryHandling != InventoryHandling::ChangeCursorAndHotspotLabel)
        return;
    PlayerCursor* cursor = KickStarter::playerCursor();
    if (!cursor) return;
    // This branch is how SetNull takes the item picture off the cursor: it empties the selection
    // first and then calls this method.
    if (!InvInstance::IsValid(selectedInstance_)) {
        cursor->SetItemIcon(nullptr);
        return;
    }
    // Without a cursor picture of its own the item's inventory picture is shown.
    if (selectedInstance_->cursorIcon.texture) {
        cursor->SetItemIcon(&selectedInstance_->cursorIcon);
        return;
    }
    CursorIconBase picture;
    picture.Copy(selectedInstance_->cursorIcon);
    picture.texture = selectedInstance_->invItem->tex;
    cursor->SetItemIcon(&picture);
}

bool RuntimeInventory::CanTransferContainerItemsToInventory(Container& /*container*/,
                                                            const InvInstancePtr& instance) {
    return InvInstance::IsValid(instance);
}

// ---- Crafting ----

const Recipe* RuntimeInventory::CalculateRecipe() const {
    const InventoryManagerFields* manager = inventory_core::Manager();
    if (!manager) return nullptr;
    // The first match in list order wins. When two recipes accept the same grid, the one placed
    // earlier hides the other.
    for (const Recipe& recipe : manager->recipes)
        if (recipe.CanBeCrafted(craftingInvCollection)) return &recipe;
    return nullptr;
}

bool RuntimeInventory::PerformCrafting(const Recipe& recipe, bool selectAfter) {
    auto result = std::make_shared<InvInstance>(recipe.resultID, 1);
    // An unknown result ID has to be caught here, since the later steps read the result's item and
    // would already have used up the ingredients.
    if (!InvInstance::IsValid(result)) {
        inventory_core::Warning("Cannot craft recipe '" + recipe.label + "': its result item " +
                                std::to_string(recipe.resultID) + " does not exist");
        return false;
    }
    // Checked before anything is consumed, so a refused result costs the player nothing.
    if (!playerInvCollection.CanAccept(result, -1, OccupiedSlotBehaviour::ShiftItems)) {
        inventory_core::Warning("Cannot craft recipe '" + recipe.label + "': the inventory cannot take '" +
                                result->invItem->label + "'");
        return false;
    }
    // The ingredients go only after both checks have passed. Moving this up would lose them
    // whenever the result is refused.
    craftingInvCollection.DeleteRecipeIngredients(recipe);
    InvInstancePtr placed;
    playerInvCollection.AddWhole(result, &placed);
    // AddWhole may merge the result into a stack already carried, so the selection uses the
    // instance it reports back.
    if (selectAfter && placed) SelectItem(placed, SelectItemMode::Use);
    return true;
}

void RuntimeInventory::RemoveRecipes() {
    playerInvCollection.TransferAll(craftingInvCollection);
}

// ---- Saved data ----

void RuntimeInventory::SaveMainData(InventoryMainData& data) const {
    bool valid = InvInstance::IsValid(selectedInstance_);
    // Only the item ID and the mode are kept, not the slot or the number of marked units. -1
    // stands for no selection.
    data.selectedInventoryID = valid ? selectedInstance_->itemID : -1;
    data.isGivingItem = valid && selectedInstance_->selectItemMode == SelectItemMode::Give;
}

void RuntimeInventory::LoadMainData(const InventoryMainData& data) {
    if (data.selectedInventoryID < 0)
        SetNull();
    else
        SelectItemByID(data.selectedInventoryID,
                       data.isGivingItem ? SelectItemMode::Give : SelectItemMode::Use);
    RemoveRecipes();
}

Container* RuntimeInventory::GetCollectionContainer(const InvCollection* collection) const {
    // Compares addresses, not contents, so a copy of a container's collection finds no container.
    for (Container* container : inventory_core::Containers())
        if (&container->invCollection == collection) return container;
    return nullptr;
}

}  // namespace fw
