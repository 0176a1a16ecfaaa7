/*
 * Pauses or resumes one scene list, or the runs of a list asset. AssignValues picks the scene
 * list, then the first Run acts on the target and, for a pause with willWait, keeps handles to the
 * lists it reached. Later Run calls only poll those handles until none has running steps, with
 * isRunning telling the two phases apart. Resuming goes through the register that matches the
 * source and never waits.
 */
#include "fw/actions/steps/flow/action_pause_action_list.h"

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/actions/steps/flow/list_targets.h"

namespace fw {

ActionPauseActionList::ActionPauseActionList() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionPauseActionList::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("pauseResume", pauseResume);
    v.Field("listSource", listSource);
    v.Field("actionListAsset", actionListAsset);
    v.Field("rerunPausedActions", rerunPausedActions);
    v.Field("actionList", actionList);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
}

void ActionPauseActionList::AssignValues(std::vector<ActionParameter>* parameters) {
    // Cleared for an asset source, so no scene list from an earlier assignment lingers.
    runtimeList_ = listSource == ActionListSource::InScene
                       ? ResolveSceneList(parameters, parameterID, constantID, actionList)
                       : nullptr;
}

// A handle that gives null counts as stopped, so a list that is gone cannot hold this step up
// forever.
bool ActionPauseActionList::AnyPausedListStillRunning() const {
    for (const auto& handle : pausedLists_)
        if (ActionList* list = handle.get(); list && list->AreActionsRunning()) return true;
    return false;
}

float ActionPauseActionList::Run() {
    // Reached when an earlier call chose to wait. The pause is not sent again; the step just looks
    // once more after defaultPauseTime.
    if (isRunning) {
        if (AnyPausedListStillRunning()) return defaultPauseTime;
        isRunning = false;
        return 0;
    }

    const engine::Object* context = parentList_ ? parentList_->object() : nullptr;
    const std::shared_ptr<const ActionListAsset>& asset = actionListAsset.shared();
    if (asset) ActionListAsset::NameFromReference(asset.get(), actionListAsset.path());

    if (pauseResume == PauseResume::Pause) {
        // Lists from an earlier pause are dropped, so the wait covers just the ones reached now.
        pausedLists_.clear();
        if (listSource == ActionListSource::AssetFile) {
            if (!asset) return 0;
            // With willWait, a list pausing itself would wait for its own running step, which is
            // this one, and never get past it.
            if (AssetRunsStep(asset.get(), this, parentList_)) {
                LogWarning("An ActionList Asset cannot Pause itself - it must be performed indirectly.",
                           context);
                return 0;
            }
            if (ActionListAssetManager* assets = runner::AssetRegister())
                for (RuntimeActionList* run : assets->Pause(asset.get())) pausedLists_.emplace_back(run);
        } else {
            if (!runtimeList_) return 0;
            if (ListRunsStep(runtimeList_, this, parentList_)) {
                LogWarning("An ActionList cannot Pause itself - it must be performed indirectly.", context);
                return 0;
            }
            runtimeList_->Pause();
            pausedLists_.emplace_back(runtimeList_);
        }
        // If no run of the asset was reached there is nothing to wait for, and the step ends in
        // this same call.
        if (willWait && !pausedLists_.empty()) {
            isRunning = true;
            return defaultPauseTime;
        }
        return 0;
    }

    // A missing target or the step's own list ends the resume quietly, without the warning that a
    // pause gives for its own list.
    if (listSource == ActionListSource::AssetFile) {
        if (!asset || AssetRunsStep(asset.get(), this, parentList_)) return 0;
        if (ActionListAssetManager* assets = runner::AssetRegister())
            assets->Resume(asset, rerunPausedActions);
    } else {
        if (!runtimeList_ || ListRunsStep(runtimeList_, this, parentList_)) return 0;
        if (ActionListManager* manager = runner::SceneRegister())
            manager->Resume(runtimeList_, rerunPausedActions);
    }
    return 0;
}

}  // namespace fw
