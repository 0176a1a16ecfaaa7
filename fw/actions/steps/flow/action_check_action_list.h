// ActionCheckActionList ("Check running"): follows output 0 when a scene list or a list asset is
// running, else output 1. Looping output 1 back onto this step waits until the list has ended.
//
// When the calling list is skipped, a target that may be skipped counts as not running, and no
// result is recorded for such a target, so that a skip checks again instead of replaying an answer
// that skipping has made stale. With checkSelfSkipping the step asks instead whether it is itself
// being skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"

namespace fw {

class ActionCheckActionList : public ActionCheck {
  public:
    ActionCheckActionList();
    FW_ACTION_CLONE(ActionCheckActionList)

    ActionListSource listSource = ActionListSource::InScene;
    bool checkSelfSkipping = false;
    SceneRef<ActionList> actionList;
    int constantID = 0;
    // A SceneObject parameter that names the scene list.
    int parameterID = -1;
    AssetRef<ActionListAsset> actionListAsset;
    // An AssetObject parameter that names the list asset.
    int assetParameterID = -1;
    // Set while the step is being skipped.
    bool isSkipping = false;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Check running"; }
    std::string Description() const override {
        return "Queries whether or not a supplied ActionList is currently running. By looping the If "
               "condition is "
               "not met field back onto itself, this will effectively \u201cwait\u201d until the supplied "
               "ActionList "
               "has completed before continuing.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;
    bool CheckCondition() override;
    void SetLastResult(int output) override;

  private:
    bool TargetIsSkippable() const;

    ActionList* parentList_ = nullptr;
    ActionList* runtimeList_ = nullptr;
    // Weak, so that a step of an asset never keeps its own asset alive.
    std::weak_ptr<const ActionListAsset> runtimeAsset_;
};

}  // namespace fw
