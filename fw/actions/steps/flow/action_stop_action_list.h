// ActionStopActionList ("Kill"): stops a scene list or the runs of a list asset at once. Ending an
// asset spares the run that holds this step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"

namespace fw {

class ActionStopActionList : public Action {
  public:
    ActionStopActionList();
    FW_ACTION_CLONE(ActionStopActionList)

    ActionListSource listSource = ActionListSource::InScene;
    SceneRef<ActionList> actionList;
    int constantID = 0;
    // A SceneObject parameter that names the scene list.
    int parameterID = -1;
    AssetRef<ActionListAsset> invActionList;
    // End every run of an asset that allows several at once, not only the first found.
    bool killAllInstances = false;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Kill"; }
    std::string Description() const override {
        return "Instantly stops a scene or asset-based ActionList from running.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    ActionList* runtimeList_ = nullptr;
};

}  // namespace fw
