// How the engine core reaches the subsystems that are built on top of it.
//
// The state handler drives every subsystem's per-frame work and derives the game state from their
// answers, and the kick-starter starts them, but the core is compiled below them and cannot name
// their operations. Each entry here stands for one operation of another subsystem, named after it;
// the subsystem that owns the operation fills the entry from its registration function, and does
// its own lookup through KickStarter inside it. An entry left empty is skipped (a query reads as
// false or its stated default), exactly as the call would be skipped if its component were missing.
//
// Entries run on the main thread, inside the pass or start-up step that calls them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fw/core/component_ref.h"
#include "fw/core/fw_types.h"

namespace fw {

// What the core needs to know of an inventory instance to raise inventory events.
struct InvInstanceFacts {
    InvItem* invItem = nullptr;
    int itemID = -1;
    int count = 0;
    InvCollection* source = nullptr;       // GetSource(): the collection holding it, if any
    Container* sourceContainer = nullptr;  // GetSourceContainer(): the container holding it, if any
    // An instance is valid when it has a count of at least 1, an item ID of 0 or more and an item.
    bool IsValid() const { return count >= 1 && itemID >= 0 && invItem != nullptr; }
};

struct SpeechFacts {
    Char* speaker = nullptr;
    int lineID = -1;
};

struct ObjectiveInstanceFacts {
    Objective* objective = nullptr;
    ObjectiveState* state = nullptr;
};

struct CoreLinks {
    // ---- Scene start-up (KickStarter, MultiSceneChecker) ----
    std::function<ComponentRef<MainCamera>()> findMainCamera;  // first MainCamera in the loaded scenes
    std::function<void(MainCamera*)> mainCameraOnInitGameEngine;
    std::function<void()> playerInputOnInitGameEngine;
    std::function<void()> localVariablesOnInitGameEngine;
    std::function<void()> sceneSettingsOnInitGameEngine;
    std::function<void(MultiSceneChecker&)> createSubScene;  // a SubScene made from this checker
    std::function<bool()> hasSaveSystem;
    std::function<void()> saveSystemInitAfterLoad;

    // ---- Players ----
    std::function<std::vector<ComponentRef<Player>>()> findPlayers;  // every Player in the loaded scenes
    std::function<int(Player*)> getPlayerID;
    std::function<void(Player*, int)> setPlayerID;
    std::function<void()> spawnAllPlayers;             // SaveSystem: players that must be kept alive
    std::function<void()> spawnCurrentPlayerTemplate;  // template of the save system's current player ID
    std::function<std::string()> defaultPlayerName;    // empty when the settings name no default player
    std::function<ComponentRef<Player>()> spawnDefaultPlayer;  // the settings' default player, with ID 0
    std::function<void(Player*)> playerEndPathAndHalt;
    std::function<void()> spawnFollowingPlayers;  // SaveSystem: players following the active one
    // Switching to a non-local player while switching is allowed: its saved data, inventory,
    // documents and objectives (unless the inventory is shared), and the main camera's state.
    std::function<void(Player*)> loadPlayerOnSwitch;
    std::function<void(Player*)> removePlayerFromScene;
    std::function<void(int)> saveSystemSetCurrentPlayerID;
    std::function<void(_Camera*)> cameraResetTarget;

    // ---- Restarting the game ----
    std::function<void()> inventorySetNull;
    std::function<void()> inventoryRemoveRecipes;
    std::function<void(MainCamera*, int)> mainCameraSetOverlayFrames;
    std::function<void()> saveSystemClearAllData;
    std::function<void()> levelStorageClearAllLevelData;
    // Changes scene without saving the current scene's data, reloading even the current scene,
    // without an overlay.
    std::function<void(int)> changeSceneByIndex;
    std::function<void(const std::string&)> changeSceneByName;

    // ---- Persistent engine start-up (StateHandler.Initialise), in calling order ----
    std::function<void()> sceneChangerOnInitPersistentEngine;
    std::function<void()> runtimeInventoryOnInitPersistentEngine;
    std::function<void()> saveSystemSetInitialPlayerID;
    std::function<void()> runtimeLanguagesOnInitPersistentEngine;
    std::function<void()> runtimeVariablesTransferFromManager;
    std::function<void()> optionsOnInitPersistentEngine;
    std::function<void()> levelStorageOnInitPersistentEngine;
    std::function<void()> runtimeVariablesOnInitPersistentEngine;
    std::function<void()> runtimeDocumentsOnInitPersistentEngine;
    std::function<void()> runtimeObjectivesOnInitPersistentEngine;
    std::function<void()> playerMenusOnInitPersistentEngine;
    std::function<void()> playerMenusRecalculateAll;

    // ---- Constant IDs ----
    std::function<void()> registerInitialConstantIDs;  // every ConstantID in the loaded scenes
    std::function<void(ConstantID*)> registerConstantID;
    std::function<void(ConstantID*)> unregisterConstantID;

    // ---- Global on-start list ----
    std::function<void()> showEnabledOnStartMenus;
    std::function<void()> upgradeActiveInputs;  // ActiveInput.Upgrade, then isEnabled = enabledOnStart

    // ---- Game state ----
    std::function<bool()> arePauseMenusOn;
    std::function<bool(MainCamera*)> mainCameraIsShowingOverlay;
    std::function<bool()> inPreInteractionCutscene;
    std::function<bool(bool alsoPendingOption)> isInConversation;
    std::function<float()> inputTimeScale;  // PlayerInput.timeScale (1 when empty)

    // ---- Lock side effects ----
    std::function<void()> deselectInteractionHotspot;
    std::function<void()> letGoOfHeldDraggables;

    // ---- Frame pass, in pass order ----
    std::function<bool()> sceneChangerIsLoading;
    std::function<void()> updateLoadingMenus;
    std::function<void()> detectConversationInputs;
    std::function<void()> updateInput;
    std::function<void(bool isInGameplay)> updateDirectInput;
    std::function<void()> updateQTE;
    std::function<void()> dialogUpdate;
    std::function<void()> updateInteractionLabel;
    std::function<void()> updateCursor;
    std::function<bool(Hotspot*)> hotspotUpdateUnhandledVisibility;
    std::function<void(Hotspot*)> hotspotUpdateIcon;
    std::function<void(Hotspot*, bool inWorldSpace)> hotspotDrawIcon;
    std::function<void(Hotspot*, Player*)> hotspotUpdateProximity;
    std::function<void()> menusCheckForInput;
    std::function<bool()> isMouseStateNormal;  // true when empty
    std::function<void()> menusUpdateAllMenus;
    std::function<void()> updateInteraction;
    std::function<void(Highlight*)> highlightUpdate;
    std::function<void(Hotspot*, bool isInGameplay)> hotspotSetProximity;
    std::function<void(FW_Trigger*)> triggerUpdate;
    std::function<void(DragBase*)> dragBaseUpdateMovement;
    std::function<void()> updatePlayerMovement;
    std::function<void()> updateInventory;
    std::function<void(Sound*)> soundUpdate;
    std::function<bool(Char*)> charIsPlayer;
    std::function<void(Char*)> charUpdate;
    std::function<void(_Camera*)> cameraUpdate;

    // ---- Late-frame pass ----
    std::function<void(Char*)> charLateUpdate;
    std::function<void(MainCamera*)> mainCameraLateUpdate;
    std::function<void(Parallax2D*)> parallaxUpdateOffset;
    std::function<void(SortingMap*)> sortingMapUpdateSimilarFollowers;
    std::function<void()> dialogLateUpdate;

    // ---- Physics-step pass ----
    std::function<void(Char*)> charFixedUpdate;
    std::function<void(DragBase*)> dragBaseFixedUpdate;
    std::function<void()> inputFixedUpdate;

    // ---- GUI pass ----
    std::function<void(MainCamera*)> mainCameraDrawFade;
    std::function<void(MainCamera*)> mainCameraDrawBorders;
    std::function<void()> drawLoadingMenus;
    std::function<void()> drawAllMenus;
    std::function<bool()> isTakingSaveScreenshot;
    std::function<void(DragBase*)> dragBaseDrawGrabIcon;
    std::function<void()> detectConversationNumerics;
    std::function<void()> drawDragLine;
    std::function<void(ArrowPrompt*)> arrowPromptDrawArrows;
    std::function<void()> drawCursor;
    std::function<void()> drawSelectedItemCount;  // only when a valid item is selected
    std::function<void()> drawStatusBox;

    // ---- Registries ----
    std::function<void(BackgroundCamera*)> backgroundCameraOnRegister;  // takes the main camera's viewport
    std::function<void(FollowSortingMap*)> followSortingMapOnRegister;  // adopts its map, records its offset
    std::function<void(NavMeshBase*)> navMeshIgnoreCollisions;          // every collider ignores its own
    std::function<void(Sound*)> soundUpdateMaxVolume;

    // ---- Music and ambience ----
    // Adds, to a new "_Music" / "_Ambience" object, a 2D audio source that does not play on start,
    // and the Music / Ambience component that becomes the engine.
    std::function<ComponentRef<Music>(engine::Object&)> addMusicEngine;
    std::function<ComponentRef<Ambience>(engine::Object&)> addAmbienceEngine;
    std::function<void(Music*, MainData&)> musicSaveMainData;
    std::function<void(Ambience*, MainData&)> ambienceSaveMainData;
    std::function<void(MainData&)> objectivesSaveGlobalObjectives;
    std::function<void(Music*, const MainData&)> musicLoadMainData;
    std::function<void(Ambience*, const MainData&)> ambienceLoadMainData;
    std::function<void(const MainData&)> objectivesAssignGlobalObjectives;

    // ---- Facts for raising events ----
    std::function<InvInstanceFacts(InvInstance*)> describeInvInstance;
    std::function<bool(InvCollection*)> isPlayerInventory;
    std::function<SpeechFacts(Speech*)> describeSpeech;
    std::function<ObjectiveInstanceFacts(ObjectiveInstance*)> describeObjectiveInstance;
    std::function<bool(MenuElement*)> menuElementIsVisible;
};

// The process's links. Tests replace the whole set (Links() = {}).
CoreLinks& Links();

// Calls a link when it is set.
template <class F, class... A>
inline void RunLink(const std::function<F>& link, A&&... args) {
    if (link) link(std::forward<A>(args)...);
}

// Asks a link when it is set, else gives the fallback.
template <class R, class... P, class... A>
inline R AskLink(const std::function<R(P...)>& link, R fallback, A&&... args) {
    return link ? link(std::forward<A>(args)...) : fallback;
}

}  // namespace fw
