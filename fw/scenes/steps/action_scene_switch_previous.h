// ActionSceneSwitchPrevious ("Switch previous"): returns to the scene that was active before the
// last change, or only preloads it, like ActionScene. Without a previous scene (the game's first
// scene) it warns and does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/characters/marker.h"
#include "fw/scenes/steps/scene_switch.h"

namespace fw {

class ActionSceneSwitchPrevious : public Action {
  public:
    ActionSceneSwitchPrevious();
    FW_ACTION_CLONE(ActionSceneSwitchPrevious)

    SwitchOptions options;

    ActionCategory Category() const override { return ActionCategory::Scene; }
    std::string Title() const override { return "Switch previous"; }
    std::string Description() const override { return "Moves the Player to the previously-loaded scene."; }
    int NumSockets() const override { return options.onlyPreload || isAssetFile ? 1 : 0; }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

    static std::unique_ptr<ActionSceneSwitchPrevious> CreateNew(bool overlayCurrentScreen = false);

  private:
    Marker* runtimeMarker_ = nullptr;
};

}  // namespace fw
