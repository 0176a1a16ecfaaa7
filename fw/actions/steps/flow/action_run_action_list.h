// ActionRunActionList ("Run"): starts another list, a scene list or a list asset, optionally
// handing it parameter values first, and waits until it has ended (or lets it run beside the
// calling list).
//
// A list never runs itself through this step: a target that holds (or runs) the step is treated
// as missing. Parameter values go by position: target parameter i takes localParameters[i], which
// may first copy a parameter of the running list (parameterIDs[i]).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"

namespace fw {

class RuntimeActionList;

enum class RunMode { RunOnly = 0, SetParametersAndRun = 1, SetParametersOnly = 2 };
FW_ENUM(RunMode, RunOnly, SetParametersAndRun, SetParametersOnly)

class ActionRunActionList : public Action {
  public:
    ActionRunActionList();
    FW_ACTION_CLONE(ActionRunActionList)

    ActionListSource listSource = ActionListSource::InScene;
    SceneRef<ActionList> actionList;
    int constantID = 0;
    // A SceneObject parameter that names the scene list.
    int parameterID = -1;
    AssetRef<ActionListAsset> invActionList;
    // An AssetObject parameter that names the list asset.
    int assetParameterID = -1;
    bool runFromStart = true;
    int jumpToAction = 0;
    // An Integer parameter that replaces jumpToAction.
    int jumpToActionParameterID = -1;
    // The step to start at, by reference (set by code); preferred over jumpToAction.
    Action* jumpToActionActual = nullptr;
    bool runInParallel = false;
    // Set by the runner before each run: whether the calling list may be skipped.
    bool isSkippable = false;
    std::vector<ActionParameter> localParameters;
    std::vector<int> parameterIDs;
    // Older data: send the parameters before running (carried into runMode by Upgrade).
    bool setParameters = false;
    RunMode runMode = RunMode::RunOnly;

    ActionCategory Category() const override { return ActionCategory::ActionList; }
    std::string Title() const override { return "Run"; }
    std::string Description() const override {
        return "Runs any ActionList (either scene-based like Cutscenes, Triggers and Interactions, or "
               "ActionList "
               "assets). If the new ActionList takes parameters, this Action can be used to set them.";
    }

    void VisitFields(FieldVisitor& v) override;
    void Upgrade() override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    void AssignSkippable(bool listIsSkippable) override { isSkippable = listIsSkippable; }
    float Run() override;
    void Skip() override;

    // The run of an asset this step started last (null once it has gone).
    RuntimeActionList* runtimeActionList() const { return runtimeActionList_.get(); }

  private:
    // Sends the values into `target`; false when nothing more is to happen (parameters only).
    bool SendParameters(std::vector<ActionParameter>* target, bool toAsset);
    // The parameters of the scene list that receive the values: its asset's run-time parameters
    // when it shares them, else its own (null when it has none).
    static std::vector<ActionParameter>* SceneListParameters(ActionList& list, bool& toAsset);
    int StartIndex(const std::vector<Action*>& steps) const;
    bool TargetIsRunning() const;

    ActionList* parentList_ = nullptr;
    // Resolved when the step starts.
    ActionList* runtimeList_ = nullptr;
    // Weak, so that a step of an asset never keeps its own asset alive.
    std::weak_ptr<const ActionListAsset> runtimeAsset_;
    int runtimeJumpTo_ = 0;
    std::vector<ActionParameter> runtimeLocalParameters_;
    engine::Handle<ActionList> startedList_;
    engine::Handle<RuntimeActionList> runtimeActionList_;
};

}  // namespace fw
