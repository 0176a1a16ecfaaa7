// The null objects of the core's ports: the answers of a missing component.
#include "engine/world.h"
#include "fw/core/action_list_port.h"
#include "fw/core/camera_port.h"
#include "fw/core/cursor_port.h"
#include "fw/core/input_port.h"
#include "fw/core/inventory_port.h"
#include "fw/core/player_port.h"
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
    engine::Rect GetPlayableScreenArea(bool relativeToScreen) const override {
        const engine::Screen& screen = engine::World::Instance().screen();
        if (relativeToScreen) return {0.0f, 0.0f, 1.0f, 1.0f};
        return {0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    bool IsPointInCamera(engine::Vector2) const override { return true; }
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

class NullInventoryPort final : public InventoryPort {
  public:
    void OnInitPersistentEngine() override {}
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

class NullPlayerPort final : public PlayerPort {
  public:
    void UpdatePlayerMovement() override {}
    ComponentRef<Player> FindScenePlayer() override { return {}; }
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

InventoryPort& InventoryPort::Null() {
    static NullInventoryPort port;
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

}  // namespace fw
