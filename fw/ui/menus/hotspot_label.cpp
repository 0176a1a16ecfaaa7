#include "fw/ui/menus/hotspot_label.h"

#include "fw/actions/adv_game_lists.h"
#include "fw/core/kick_starter.h"
#include "fw/inventory/inv_item.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/ui/menus/player_menus.h"

namespace fw::MenuSources {

namespace {

// The item under the cursor, else the selected one.
InvInstancePtr ItemInFocus() {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!inventory) return nullptr;
    if (InvInstancePtr hover = inventory->HoverInstance(); InvInstance::IsValid(hover)) return hover;
    if (InvInstance::IsValid(inventory->SelectedInstance())) return inventory->SelectedInstance();
    return nullptr;
}

}  // namespace

std::string HotspotLabel(const PlayerMenus& menus, int /*languageNumber*/) {
    return menus.hotspotLabelOverride;
}

std::vector<int> InteractionIcons() {
    std::vector<int> icons;
    if (InvInstancePtr item = ItemInFocus())
        for (const InvInteraction* interaction : item->enabledInteractions)
            if (interaction) icons.push_back(interaction->iconID);
    return icons;
}

bool RunInteraction(int iconID) {
    InvInstancePtr item = ItemInFocus();
    if (!item) return false;
    for (const InvInteraction* interaction : item->enabledInteractions) {
        if (!interaction || interaction->iconID != iconID || !interaction->actionList) continue;
        return AdvGameLists::RunActionListAsset(interaction->actionList.shared()) != nullptr;
    }
    return false;
}

}  // namespace fw::MenuSources
