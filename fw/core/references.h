// The References asset: which manager asset the game uses for each of the eight managers.
//
// The core only checks that each slot is assigned and reads the settings manager; the other manager
// classes belong to their subsystems (the actions manager to fw/actions, the variables manager to
// fw/variables, the cursor manager to fw/ui, the inventory manager to
// fw/inventory, the speech manager to fw/dialogue, the menu manager to fw/ui/menus, ...), so they are
// only declared here.
#pragma once

#include "fw/content/asset_ref.h"
#include "fw/core/managers/scene_manager.h"
#include "fw/core/managers/settings_manager.h"

namespace fw {

struct ActionsManager;
struct CursorManager;
struct InventoryManager;
struct SpeechManager;
struct MenuManager;
struct VariablesManager;

struct References {
    AssetRef<SceneManager> sceneManager;
    AssetRef<SettingsManager> settingsManager;
    AssetRef<ActionsManager> actionsManager;
    AssetRef<VariablesManager> variablesManager;
    AssetRef<InventoryManager> inventoryManager;
    AssetRef<SpeechManager> speechManager;
    AssetRef<CursorManager> cursorManager;
    AssetRef<MenuManager> menuManager;
    bool viewingMenuManager = false;  // editor use only
};

}  // namespace fw
