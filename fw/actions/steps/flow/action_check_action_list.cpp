/*
 * Tests whether a scene list or list asset is running, with a different answer while the step is
 * being skipped. AssignValues picks the target, Run or Skip records how the step was entered, and
 * CheckCondition combines that flag with the target's state.
 */
#include "fw/actions/steps/flow/action_check_action_list.h"

#include "fw/actions/action_list.h"
#include "fw/actions/steps/flow/list_targets.h"

namespace fw {

ActionCheckActionList::ActionCheckActionList() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionCheckActionList::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("listSource", listSource);
    v.Field("checkSelfSkipping", checkSelfSkipping);
    v.Field("actionList", actionList);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("actionListAsset", actionListAsset);
    v.Field("assetParameterID", assetParameterID);
}

void ActionCheckActionList::AssignValues(std::vector<ActionParameter>* parameters) {
    // Both targets are cleared first, so one left from an earlier run cannot linger when
    // listSource differs.
    runtimeList_ = nullptr;
    runtimeAsset_.reset();
    if (listSource == ActionListSource::InScene) {
        runtimeList_ = ResolveSceneList(parameters, parameterID, constantID, actionList);
    } else {
        runtimeAsset_ = ResolveListAsset(parameters, assetParameterID, actionListAsset);
    }
}

float ActionCheckActionList::Run() {
    isSkipping = false;
    return 0;
}

void ActionCheckActionList::Skip() {
    isSkipping = true;
}

bool ActionCheckActionList::TargetIsSkippable() const {
    if (listSource == ActionListSource::InScene) return runtimeList_ && runtimeList_->IsSkippable();
    // The lock keeps the asset alive during this call; an expired or unset one counts as not
    // skippable.
    std::shared_ptr<const ActionListAsset> asset = runtimeAsset_.lock();
    return asset && asset->IsSkippable();
}

bool ActionCheckActionList::CheckCondition() {
    if (checkSelfSkipping) return isSkipping;
    // During a skip, a target that cannot be skipped still gets the real running test below.
    if (isSkipping && TargetIsSkippable()) return false;
    if (listSource == ActionListSource::InScene) return SceneListIsRunning(runtimeList_);
    return AssetIsRunning(runtimeAsset_.lock().get());
}

void ActionCheckActionList::SetLastResult(int output) {
    // Applies to normal runs as well, since isSkipping is not consulted here.
    if (checkSelfSkipping || TargetIsSkippable()) {
        ResetLastResult();
        return;
    }
    ActionCheck::SetLastResult(output);
}

}  // namespace fw
