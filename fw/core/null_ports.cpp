// The null objects of the core's ports: the answers of a missing component.
#include "engine/world.h"
#include "fw/core/action_list_port.h"
#include "fw/core/camera_port.h"
#include "fw/core/cursor_port.h"
#include "fw/core/dialog_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/input_port.h"
#include "fw/core/interaction_port.h"
#include "fw/core/inventory_port.h"
#include "fw/core/kick_starter.h"
#include "fw/core/level_storage_init_port.h"
#include "fw/core/level_storage_port.h"
#include "fw/core/menus_port.h"
#include "fw/core/options_port.h"
#include "fw/core/player_port.h"
#include "fw/core/save_system_port.h"
#include "fw/core/scene_changer_port.h"
#include "fw/core/scenes_port.h"
#include "fw/core/speech_port.h"
#include "fw/core/variables_port.h"

namespace fw {

namespace {

// With no action lists there is nothing that could block gameplay, so both queries let the frame
// pass run on. Like the other classes here it has no fields, which is why one instance can serve
// every caller.
class NullActionListPort final : public ActionListPort {
  public:
    bool IsGameplayBlocked() const override { return false; }
    bool IsGameplayBlockedAndUnfrozen() const override { return false; }
    // The asset is ignored and false returned, so a caller must not wait for an end that no list
    // will report.
    bool RunActionListAsset(const std::shared_ptr<const ActionListAsset>&) override { return false; }
};

class NullCameraPort final : public CameraPort {
  public:
    void OnInitGameEngine() override {}
    void UpdateGameCameras() override {}
    void _LateUpdate() override {}
    void UpdateParallaxLayers() override {}
    void DrawCameraFade() override {}
    void ForceOverlayForFrames(int) override {}
    void FadeOutAtOnce() override {}
    // Stays false even right after ForceOverlayForFrames, because that call is dropped here and no
    // frame count is kept.
    bool IsShowingForcedOverlay() const override { return false; }
    // The whole screen is playable. As fractions that is 0, 0, 1, 1 whatever the window size;
    // otherwise it is in pixels, so a 1920 by 1080 screen gives 0, 0, 1920, 1080. The size is read
    // from the world on each call, so the answer follows a resized window.
    engine::Rect GetPlayableScreenArea(bool relativeToScreen) const override {
        const engine::Screen& screen = engine::World::Instance().screen();
        if (relativeToScreen) return {0.0f, 0.0f, 1.0f, 1.0f};
        return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    // Agrees with GetPlayableScreenArea: since the full screen counts as playable, no point is
    // rejected.
    bool IsPointInCamera(engine::Vector2) const override { return true; }
    bool IsAttachedCameraDragControlled() const override { return false; }
    void FadeInOnStart(float) override {}
    // The object passed in is not kept, and false tells the caller that no camera was set from it.
    bool SetCameraOnStart(engine::Object*) override { return false; }
    void SetFirstPerson() override {}
    void LoadPlayerCameraData(const PlayerData&) override {}
    void ResetGameCameraTargets() override {}
};

class NullScenesPort final : public ScenesPort {
  public:
    void OnStart() override {}
};

class NullInputPort final : public InputPort {
  public:
    void OnInitGameEngine() override {}
    bool IsInConversation(bool) const override { return false; }
    // One is the neutral factor: a caller that multiplies its time step by this keeps normal
    // speed, while 0 would freeze it.
    float TimeScale() const override { return 1.0f; }
    // True, unlike the other queries of this class: without input no button or drag is in
    // progress, so the mouse is at rest.
    bool IsMouseStateNormal() const override { return true; }
    void LetGo() override {}
    void DetectConversationInputs() override {}
    void UpdateInput() override {}
    void UpdateDirectInput(bool) override {}
    void _FixedUpdate() override {}
    void DrawDragLine() override {}
};

class NullCursorPort final : public CursorPort {
  public:
    void UpdateCursor() override {}
    void DrawCursor() override {}
};

class NullInteractionPort final : public InteractionPort {
  public:
    void UpdateInteractionLabel() override {}
    void UpdateInteraction() override {}
    bool InPreInteractionCutscene() const override { return false; }
    void DeselectHotspot(bool) override {}
    void UpdateHotspotIcons() override {}
    void DrawHotspotIcons() override {}
};

class NullInventoryPort final : public InventoryPort {
  public:
    void OnInitPersistentEngine() override {}
    void UpdateInventory() override {}
    void DrawSelectedInventoryCount() override {}
    void SetNull() override {}
    void RemoveRecipes() override {}
    void RaiseChangeInventory(InvCollection*, InvInstance*, InventoryEventType, int) override {}
    void RaiseContainerFail(Container*, InvInstance*) override {}
    // The output is written even though nothing is found, so a caller that reads it anyway gets a
    // defined value. The 0 is only a filler; the return value alone says whether there is an item.
    bool FetchItem(int, int& fetchedID) const override {
        fetchedID = 0;
        return false;
    }
    // Unlike FetchItem, this leaves the output string as the caller passed it, so the text may
    // only be used after a true result.
    bool ItemLabel(int, int, std::string&) const override { return false; }
    void SwapPlayerInventory(int, const std::string*) override {}
};

class NullMenusPort final : public MenusPort {
  public:
    void OnInitPersistentEngine() override {}
    void RecalculateAll() override {}
    bool ArePauseMenusOn() const override { return false; }
    void CheckForInput() override {}
    void UpdateAllMenus() override {}
    void DrawMenus() override {}
    void ShowEnabledOnStartMenus() override {}
    void SetLockSave(bool) override {}
    bool IsSaveLocked() const override { return false; }
    bool IsMouseOverMenuDrag() const override { return false; }
    // False leaves the output text untouched; a caller that wants a fallback must put it there
    // itself or act on the result.
    bool GetElementText(const std::string&, const std::string&, int, bool, std::string&) override {
        return false;
    }
    void ForceOffSubtitles() override {}
    void ShowConversation(const std::string&, const std::string&, ConversationPort*) override {}
    void CloseInteractionMenus() override {}
    void ResetInventoryBoxes() override {}
    void CreateRecipe() override {}
    bool OverrideContainer(const std::string&, const std::string&, Container*) override { return false; }
};

class NullOptionsPort final : public OptionsPort {
  public:
    void OnInitPersistentEngine() override {}
    void SaveLinkedVariables() override {}
};

class NullPlayerPort final : public PlayerPort {
  public:
    void UpdatePlayerMovement() override {}
    // The empty braces take the defaults of ScenePlayer: no player, and placedInScene false, so
    // the caller does not treat the start-up as ending with a player authored in the scene.
    ScenePlayer PrepareScenePlayer() override { return {}; }
    void HaltPlayer() override {}
    // Returns an empty reference for every ID, without the warning that the port describes for an
    // ID no template has.
    ComponentRef<Player> PlayerInstance(int) override { return {}; }
    // As with FetchItem, the 0 only keeps the output defined. Callers must test the result before
    // using the ID, or they would act on a player 0 that was never found.
    bool CurrentPlayerID(int& playerID) const override {
        playerID = 0;
        return false;
    }
    void SwitchToPlayer(int) override {}
    void IgnoreNavMeshCollisions() override {}
    void ApplyLocalPlayer() override {}
};

class NullSpeechPort final : public SpeechPort {
  public:
    bool IsSpeechAudioPlaying() const override { return false; }
};

class NullDialogPort final : public DialogPort {
  public:
    void _Update() override {}
    void _LateUpdate() override {}
};

class NullVariablesPort final : public VariablesPort {
  public:
    void TransferFromManager() override {}
    void OnInitPersistentEngine() override {}
};

class NullLocalVariablesPort final : public LocalVariablesPort {
  public:
    void OnInitGameEngine() override {}
};

class NullLevelStoragePort final : public LevelStoragePort {
  public:
    void StoreAllOpenLevelData() override {}
    void StoreSubSceneData(engine::Scene&) override {}
    // Nothing was stored by the calls above, so there is nothing to put back and the scene keeps
    // the state it was loaded with.
    void ReturnCurrentLevelData() override {}
    void ReturnSubSceneData(engine::Scene&) override {}
    void ClearCurrentLevelData() override {}
    void ClearAllLevelData() override {}
};

// A game without a save system: every scene start is an ordinary one, and no game can be waiting
// to be restored.
class NullSaveSystemPort final : public SaveSystemPort {
  public:
    // The order matters: the stored level record goes back before OnStart, so the scene starts
    // from its restored state, and the end of the change is announced last. Only the first
    // announcement needs an event manager instance; OnAfterChangeScene is static and is raised
    // without one. LoadingGame::No tells listeners that this is no restored save.
    void InitAfterLoad() override {
        if (EventManager* events = KickStarter::eventManager()) events->Call_OnInitialiseScene();
        KickStarter::levelStoragePort().ReturnCurrentLevelData();
        KickStarter::scenesPort().OnStart();
        EventManager::OnAfterChangeScene.Invoke(LoadingGame::No);
    }
    void SaveAutoSave() override {}
    void DeleteProfileSaves(int) override {}
    void ClearAllData() override {}
    int GetNumSlots() const override { return 0; }
    // With zero slots every index lies outside the list, and -1 is the port's answer for that.
    int GetSaveSlotID(int) const override { return -1; }
    std::string GetSaveSlotLabel(int, int, bool) const override { return {}; }
    std::shared_ptr<engine::Texture> GetSaveSlotScreenshot(int, int, bool) const override { return nullptr; }
    bool HasAutosave() const override { return false; }
    bool CanSaveNewGame() const override { return false; }
    // False here, and in the other save, load and import calls, means that nothing was started, so
    // a menu must not wait for a completion.
    bool SaveGame(int, int, bool, bool, const std::string&) override { return false; }
    bool SaveNewGame(bool, const std::string&) override { return false; }
    bool LoadGame(int, int, bool) override { return false; }
    void GatherImportFiles(const std::string&, const std::string&, int) override {}
    int GetNumImportSlots() const override { return 0; }
    std::string GetImportSlotLabel(int, int, bool) const override { return {}; }
    std::shared_ptr<engine::Texture> GetImportSlotScreenshot(int, int, bool) const override {
        return nullptr;
    }
    bool ImportGame(int, int, bool) override { return false; }
    // The record pointer is null and isNew is false, so callers have to check the record before
    // reading it; isNew does not reveal that it is missing.
    SavedPlayer FetchPlayerData(int) override { return {}; }
    void SetCurrentPlayerID(int) override {}
    // An empty optional cannot be mistaken for a real ID, as a plain 0 could be.
    std::optional<int> FindCurrentPlayerID() const override { return std::nullopt; }
    void SetInitialPlayerID() override {}
    void SpawnAllPlayers() override {}
    void SpawnFollowingPlayers() override {}
    void SaveNonPlayerData() override {}
    void SaveCurrentPlayerData() override {}
    std::optional<PlayerScene> GetPlayerScene(int) override { return std::nullopt; }
    bool SwitchToPlayerInDifferentScene(int, const PlayerScene&, bool) override { return false; }
    bool MoveInactivePlayerToCurrentScene(int, TeleportPlayerStartMethod, PlayerStart*) override {
        return false;
    }
    bool MoveInactivePlayer(int, const PlayerScene&, TeleportPlayerStartMethod, int) override {
        return false;
    }
};

class NullLevelStorageInitPort final : public LevelStorageInitPort {
  public:
    void OnInitPersistentEngine() override {}
};

// Without a scene changer no action list can be running on the object through it: the object is
// only destroyed, at the end of the frame.
class NullSceneChangerPort final : public SceneChangerPort {
  public:
    void ScheduleForDeletion(engine::Object& object) override { engine::World::Instance().Destroy(&object); }
    // The given position comes back unchanged, so the player stands exactly at its start, with no
    // offset from a previous scene.
    engine::Vector3 GetStartPosition(engine::Vector3 playerStartPosition) override {
        return playerStartPosition;
    }
    // Both overloads, by number and by name, refuse: the current scene stays open and the caller
    // learns that no change began.
    bool ChangeScene(int, bool, bool, bool) override { return false; }
    bool ChangeScene(const std::string&, bool, bool, bool) override { return false; }
};

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so the
// reference stays valid and callers never own or delete it. The class is private to this source
// file, so it is reachable only through the port's interface. The functions below work the same
// way.
CameraPort& CameraPort::Null() {
    static NullCameraPort port;
    return port;
}

ActionListPort& ActionListPort::Null() {
    static NullActionListPort port;
    return port;
}

ScenesPort& ScenesPort::Null() {
    static NullScenesPort port;
    return port;
}

InputPort& InputPort::Null() {
    static NullInputPort port;
    return port;
}

CursorPort& CursorPort::Null() {
    static NullCursorPort port;
    return port;
}

InteractionPort& InteractionPort::Null() {
    static NullInteractionPort port;
    return port;
}

InventoryPort& InventoryPort::Null() {
    static NullInventoryPort port;
    return port;
}

MenusPort& MenusPort::Null() {
    static NullMenusPort port;
    return port;
}

OptionsPort& OptionsPort::Null() {
    static NullOptionsPort port;
    return port;
}

PlayerPort& PlayerPort::Null() {
    static NullPlayerPort port;
    return port;
}

SpeechPort& SpeechPort::Null() {
    static NullSpeechPort port;
    return port;
}

DialogPort& DialogPort::Null() {
    static NullDialogPort port;
    return port;
}

VariablesPort& VariablesPort::Null() {
    static NullVariablesPort port;
    return port;
}

LocalVariablesPort& LocalVariablesPort::Null() {
    static NullLocalVariablesPort port;
    return port;
}

LevelStoragePort& LevelStoragePort::Null() {
    static NullLevelStoragePort port;
    return port;
}

// The shared object remembers nothing between scenes, so each InitAfterLoad call runs its whole
// start sequence again.
SaveSystemPort& SaveSystemPort::Null() {
    static NullSaveSystemPort port;
    return port;
}

LevelStorageInitPort& LevelStorageInitPort::Null() {
    static NullLevelStorageInitPort port;
    return port;
}

SceneChangerPort& SceneChangerPort::Null() {
    static NullSceneChangerPort port;
    return port;
}

}  // namespace fw
