// ActionScene ("Switch"): moves the game to another scene, or only preloads it.
//
// The scene is chosen by build index or by name (either may come from a parameter). A change stores
// the room's state and ends the list (unless the list comes from an asset, which may survive the
// change); with relativePosition, the player keeps its offset from the marker in the new scene. A
// preload only starts the background load and carries on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/characters/marker.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/scenes/steps/scene_switch.h"

namespace fw {

class ActionScene : public Action {
  public:
    ActionScene();
    FW_ACTION_CLONE(ActionScene)

    ChooseSceneBy chooseSceneBy = ChooseSceneBy::Number;
    int sceneNumber = 0;
    int sceneNumberParameterID = -1;
    std::string sceneName;
    int sceneNameParameterID = -1;
    SwitchOptions options;
    bool forceReload = false;

    ActionCategory Category() const override { return ActionCategory::Scene; }
    std::string Title() const override { return "Switch"; }
    std::string Description() const override { return "Moves the Player to a new scene."; }
    int NumSockets() const override { return options.onlyPreload || isAssetFile ? 1 : 0; }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

    static std::unique_ptr<ActionScene> CreateNew_Switch(int newSceneIndex, bool forceReload = false,
                                                         bool overlayCurrentScreen = false);
    static std::unique_ptr<ActionScene> CreateNew_Switch(const std::string& newSceneName,
                                                         bool forceReload = false,
                                                         bool overlayCurrentScreen = false);
    static std::unique_ptr<ActionScene> CreateNew_PreloadOnly(int sceneIndex);
    static std::unique_ptr<ActionScene> CreateNew_PreloadOnly(const std::string& sceneName);

  private:
    int runtimeSceneNumber_ = 0;
    std::string runtimeSceneName_;
    Marker* runtimeMarker_ = nullptr;
};

}  // namespace fw
