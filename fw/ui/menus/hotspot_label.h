// Where menus get the hotspot label and the interaction icons from.
//
// These are the only places the menus read what the cursor is on in the scene, so the interaction
// system connects here: the hotspot label text shown by Hotspot labels (and by OnHotspot menus), and
// the interaction icons shown by MenuInteraction elements.
//
// The label: over a menu slot that names something (an inventory item, a button with a label) that
// name, or "Use <selected item> on <item>" while an item is selected and another one is under the
// cursor; otherwise the interaction's label for the active hotspot (the selected item's or cursor
// icon's prefix and the hotspot's name, or the label of the interaction being walked to).
//
// The icons: for the target of the menu (the hotspot or item an interaction menu was opened for),
// else the item under the cursor, else the active hotspot, else the selected item. A hotspot offers
// the icons of its enabled use interactions and, when its examine interaction is enabled, the
// examine icon (with context-sensitive clicks and no item selected, only those a click runs: the
// first use and the examine); an item offers the icons of its enabled interactions. Running an icon clicks
// the hotspot with it, or uses the item with it.
#pragma once

#include <string>
#include <vector>

namespace fw {

class Menu;
class PlayerMenus;

namespace MenuSources {

// The hotspot label text in a language ("" when the cursor is on nothing with a label).
std::string HotspotLabel(const PlayerMenus& menus, int languageNumber);
// The icon IDs of the interactions offered for what `menu` shows (null: what the cursor is on).
std::vector<int> InteractionIcons(const Menu* menu);
// Runs the interaction of that icon for what `menu` shows; false when none runs.
bool RunInteraction(const Menu* menu, int iconID);

}  // namespace MenuSources
}  // namespace fw
