/*
 * Works out what a menu is about, then lists or runs the interactions of that target.
 * InteractionIcons and RunInteraction both find the target through FocusOf, so an icon runs
 * against the same thing it was listed for as long as the cursor, selection and menu target stay
 * the same between the two calls. HotspotLabel goes its own way: it uses the text the menus have
 * set, and asks the player interaction only when that text is empty.
 */
#include "fw/ui/menus/hotspot_label.h"

#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/interaction/button.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/player_interaction.h"
#include "fw/inventory/inv_item.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/player_menus.h"

namespace fw::MenuSources {

namespace {

// What a menu's interaction icons are for: a hotspot or an item (at most one of them).
struct Focus {
    Hotspot* hotspot = nullptr;
    InvInstancePtr item;
};

// The first match returns at once, which keeps at most one member of Focus set. Item instances
// must pass IsValid, so a menu whose item is no longer valid falls through to its hotspot and then
// to the cursor. A null menu starts at the cursor.
Focus FocusOf(const Menu* menu) {
    Focus focus;
    if (menu && InvInstance::IsValid(menu->forInvInstance)) {
        focus.item = menu->forInvInstance;
        return focus;
    }
    if (menu && menu->forHotspot.get()) {
        focus.hotspot = menu->forHotspot.get();
        return focus;
    }
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (inventory)
        if (InvInstancePtr hover = inventory->HoverInstance(); InvInstance::IsValid(hover)) {
            focus.item = hover;
            return focus;
        }
    if (PlayerInteraction* interaction = KickStarter::playerInteraction())
        if (Hotspot* active = interaction->GetActiveHotspot()) {
            focus.hotspot = active;
            return focus;
        }
    if (inventory && InvInstance::IsValid(inventory->SelectedInstance()))
        focus.item = inventory->SelectedInstance();
    return focus;
}

int LookIconID() {
    const CursorManager* cursors = KickStarter::cursorManager();
    return cursors ? cursors->lookCursor_ID : 0;
}

}  // namespace

std::string HotspotLabel(const PlayerMenus& menus, int languageNumber) {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (!menus.hotspotLabelOverride.empty()) {
        // Another item under the cursor while one is selected: what combining them would say.
        if (inventory && menus.isMouseOverInventory) {
            const InvInstancePtr& selected = inventory->SelectedInstance();
            InvInstancePtr hover = inventory->HoverInstance();
            // An item held over itself is not a combination, so it keeps the plain override text.
            if (InvInstance::IsValid(selected) && InvInstance::IsValid(hover) && hover != selected)
                return AdvGame::CombineLanguageString(ItemHotspotPrefix(*selected, languageNumber),
                                                      hover->invItem->GetLabel(languageNumber), false);
        }
        return menus.hotspotLabelOverride;
    }
    PlayerInteraction* interaction = KickStarter::playerInteraction();
    if (!interaction) return {};
    // The label of the hotspot being walked to wins over whatever is under the cursor now; an
    // empty one falls through to the normal label.
    if (interaction->GetHotspotMovingTo() && !interaction->MovingToHotspotLabel().empty())
        return interaction->MovingToHotspotLabel();
    return interaction->GetInteractionLabel(languageNumber);
}

std::vector<int> InteractionIcons(const Menu* menu) {
    std::vector<int> icons;
    Focus focus = FocusOf(menu);
    if (focus.item) {
        // Icons follow the order of the interactions, and two interactions with the same icon list
        // it twice.
        for (const InvInteraction* interaction : focus.item->enabledInteractions)
            if (interaction) icons.push_back(interaction->iconID);
        return icons;
    }
    if (!focus.hotspot) return icons;
    // Context-sensitive clicks offer only what a click does: the first use and the examine.
    const SettingsManager* settings = KickStarter::settingsManager();
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    // A selected item turns this shortcut off, and the full list below is used instead.
    if (settings && settings->interactionMethod == FW_InteractionMethod::ContextSensitive &&
        !(inventory && InvInstance::IsValid(inventory->SelectedInstance()))) {
        // GetFirstUseButton is used without a null check, so HasContextUse must hold only when
        // there is such a button.
        if (focus.hotspot->HasContextUse()) icons.push_back(focus.hotspot->GetFirstUseButton()->iconID);
        if (focus.hotspot->HasContextLook()) icons.push_back(LookIconID());
        return icons;
    }
    for (Button* button : focus.hotspot->GetEnabledInteractions()) {
        switch (focus.hotspot->GetButtonInteractionType(button)) {
            case HotspotInteractionType::Use:
                icons.push_back(button->iconID);
                break;
            case HotspotInteractionType::Examine:
                icons.push_back(LookIconID());
                break;
            default:
                break;  // items are offered by inventory boxes, not as icons
        }
    }
    return icons;
}

bool RunInteraction(const Menu* menu, int iconID) {
    Focus focus = FocusOf(menu);
    if (focus.item) {
        RuntimeInventory* inventory = KickStarter::runtimeInventory();
        return inventory && inventory->Use(focus.item, iconID);
    }
    PlayerInteraction* interaction = KickStarter::playerInteraction();
    if (!focus.hotspot || !interaction) return false;
    Hotspot& hotspot = *focus.hotspot;
    // A use interaction wins when it shares the examine icon: with look icon 2 and an enabled use
    // interaction also on icon 2, running icon 2 uses the hotspot.
    const bool examine =
        iconID == LookIconID() && hotspot.HasContextLook() && !hotspot.HasEnabledUseInteraction(iconID);
    if (!examine && !hotspot.HasEnabledUseInteraction(iconID)) return false;
    // Examine passes -1 because it is chosen by its type, not by an icon.
    interaction->ClickButton(examine ? InteractionType::Examine : InteractionType::Use, examine ? -1 : iconID,
                             nullptr, &hotspot);
    return true;
}

}  // namespace fw::MenuSources
