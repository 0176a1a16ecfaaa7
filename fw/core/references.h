// The References asset: which manager asset the game uses for each of the eight managers.
#pragma once

#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/core/managers/actions_manager.h"
#include "fw/core/managers/cursor_manager.h"
#include "fw/core/managers/inventory_manager.h"
#include "fw/core/managers/menu_manager.h"
#include "fw/core/managers/scene_manager.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/managers/speech_manager.h"
#include "fw/core/managers/variables_manager.h"

namespace fw {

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

    void VisitFields(FieldVisitor& v) {
        v.Field("sceneManager", sceneManager);
        v.Field("settingsManager", settingsManager);
        v.Field("actionsManager", actionsManager);
        v.Field("variablesManager", variablesManager);
        v.Field("inventoryManager", inventoryManager);
        v.Field("speechManager", speechManager);
        v.Field("cursorManager", cursorManager);
        v.Field("menuManager", menuManager);
        v.Field("viewingMenuManager", viewingMenuManager);
    }
};

}  // namespace fw
