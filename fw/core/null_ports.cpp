// The null objects of the core's ports: the answers of a missing component.
#include "engine/world.h"
#include "fw/core/action_list_port.h"
#include "fw/core/camera_port.h"
#include "fw/core/cursor_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/input_port.h"
#include "fw/core/interaction_port.h"
#include "fw/core/inventory_port.h"
#include "fw/core/kick_starter.h"
#include "fw/core/level_storage_init_port.h"
#include "fw/core/level_storage_port.h"
#include "fw/core/options_port.h"
#include "fw/core/player_port.h"
#include "fw/core/save_system_port.h"
#include "fw/core/scene_changer_port.h"
#include "fw/core/scenes_port.h"
#include "fw/core/variables_port.h"

namespace fw {

namespace {

class NullActionListPort final : public ActionListPort {
  public:
    bool IsGameplayBlocked() const override { return false; }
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
    bool IsShowingForcedOverlay() const override { return false; }
    bool IsAttachedCameraDragControlled() const override { return false; }
    void FadeInOnStart(float) override {}
    bool SetCameraOnStart(engine::Object*) override { return false; }
    void SetFirstPerson() override {}
};

class NullScenesPort final : public ScenesPort {
  public:
    void OnStart() override {}
};

class NullInputPort final : public InputPort {
  public:
    void OnInitGameEngine() override {}
    bool IsInConversation(bool) const override { return false; }
    float TimeScale() const override { return 1.0f; }
    bool IsMouseStateNormal() const override { return true; }
    void LetGo() override {}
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
};

class NullInventoryPort final : public InventoryPort {
  public:
    void OnInitPersistentEngine() override {}
    void UpdateInventory() override {}
    void SetNull() override {}
    void RemoveRecipes() override {}
    void RaiseChangeInventory(InvCollection*, InvInstance*, InventoryEventType, int) override {}
    void RaiseContainerFail(Container*, InvInstance*) override {}
    bool FetchItem(int, int& fetchedID) const override {
        fetchedID = 0;
        return false;
    }
    bool ItemLabel(int, int, std::string&) const override { return false; }
};

class NullOptionsPort final : public OptionsPort {
  public:
    void OnInitPersistentEngine() override {}
    void SaveLinkedVariables() override {}
};

class NullPlayerPort final : public PlayerPort {
  public:
    void UpdatePlayerMovement() override {}
    ScenePlayer PrepareScenePlayer() override { return {}; }
    void HaltPlayer() override {}
    ComponentRef<Player> PlayerInstance(int) override { return {}; }
    bool CurrentPlayerID(int& playerID) const override {
        playerID = 0;
        return false;
    }
    void SwitchToPlayer(int) override {}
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
    void ReturnCurrentLevelData() override {}
    void ReturnSubSceneData(engine::Scene&) override {}
    void ClearCurrentLevelData() override {}
};

// A game without a save system: every scene start is an ordinary one, and no game can be waiting
// to be restored.
class NullSaveSystemPort final : public SaveSystemPort {
  public:
    void InitAfterLoad() override {
        if (EventManager* events = KickStarter::eventManager()) events->Call_OnInitialiseScene();
        KickStarter::levelStoragePort().ReturnCurrentLevelData();
        KickStarter::scenesPort().OnStart();
        EventManager::OnAfterChangeScene.Invoke(LoadingGame::No);
    }
    void SaveAutoSave() override {}
    void DeleteProfileSaves(int) override {}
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
};

}  // namespace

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

OptionsPort& OptionsPort::Null() {
    static NullOptionsPort port;
    return port;
}

PlayerPort& PlayerPort::Null() {
    static NullPlayerPort port;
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
