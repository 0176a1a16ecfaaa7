// Where menus get the hotspot label and the interaction icons from.
//
// These are the only two places the menus read what the cursor is on in the scene, so the
// interaction system connects here: the hotspot label text shown by Hotspot labels (and by OnHotspot
// menus), and the interaction icons shown by MenuInteraction elements.
//
// What they give now: the label is the menus' hotspotLabelOverride (the name of the inventory item or
// the button under the cursor); the icons are the enabled interactions of the inventory item under the
// cursor (else of the selected item), and running an icon runs that interaction's list.
#pragma once

#include <string>
#include <vector>

namespace fw {

class PlayerMenus;

namespace MenuSources {

// The hotspot label text in a language ("" when the cursor is on nothing with a label).
std::string HotspotLabel(const PlayerMenus& menus, int languageNumber);
// The icon IDs of the interactions offered for what the cursor is on, in order.
std::vector<int> InteractionIcons();
// Runs the interaction of that icon for what the cursor is on; false when none runs.
bool RunInteraction(int iconID);

}  // namespace MenuSources
}  // namespace fw
