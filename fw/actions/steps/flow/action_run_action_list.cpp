/*
 * Starts another list, from a scene or an asset, after optionally copying parameter values into
 * it. AssignValues settles the target, the start index and the values to send, so it must come
 * before Run or Skip. The first Run refuses the step's own list, sends the values, starts the
 * target and records what it started; further calls poll that record through TargetIsRunning until
 * the target ends. Skip follows the same path but has the target skipped and does not wait.
 * isRunning separates the starting call from the polling ones, so each early exit clears it.
 */
#include "fw/actions/steps/flow/action_run_action_list.h"

#include <algorithm>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/actions/steps/action_param_set.h"
#include "fw/actions/steps/flow/list_targets.h"
#include "fw/actions/steps/set_parameters_base.h"

namespace fw {

namespace {

// Gives StartIndex the same view of an asset's steps as of a scene list's. The pointers are
// borrowed, so the asset must stay alive while they are in use.
std::vector<Action*> AssetSteps(const ActionListAsset& asset) {
    std::vector<Action*> steps;
    steps.reserve(asset.actions.size());
    for (const auto& s : asset.actions) steps.push_back(s.get());
    return steps;
}

}  // namespace

ActionRunActionList::ActionRunActionList() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionRunActionList::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("listSource", listSource);
    v.Field("actionList", actionList);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("invActionList", invActionList);
    v.Field("assetParameterID", assetParameterID);
    v.Field("runFromStart", runFromStart);
    v.Field("jumpToAction", jumpToAction);
    v.Field("jumpToActionParameterID", jumpToActionParameterID);
    v.Field("runInParallel", runInParallel);
    v.Field("localParameters", localParameters);
    v.Field("parameterIDs", parameterIDs);
    v.Field("setParameters", setParameters);
    v.Field("runMode", runMode);
}

void ActionRunActionList::Upgrade() {
    Action::Upgrade();
    // Older data said "send the parameters first" with a flag; clearing it makes this happen once.
    // runInParallel (whether the caller waits) has no mode of its own and keeps its value.
    if (setParameters && runMode == RunMode::RunOnly) runMode = RunMode::SetParametersAndRun;
    setParameters = false;
}

void ActionRunActionList::AssignValues(std::vector<ActionParameter>* parameters) {
    // Both targets are cleared first, so changing listSource cannot leave the previous kind of
    // target behind.
    runtimeList_ = nullptr;
    runtimeAsset_.reset();
    if (listSource == ActionListSource::InScene) {
        runtimeList_ = ResolveSceneList(parameters, parameterID, constantID, actionList);
    } else {
        runtimeAsset_ = ResolveListAsset(parameters, assetParameterID, invActionList);
    }
    runtimeJumpTo_ = AssignInteger(parameters, jumpToActionParameterID, jumpToAction);

    // The caller's values go into a fresh copy, which keeps the authored localParameters intact
    // for the next run.
    runtimeLocalParameters_ = localParameters;
    // The two lists are matched by index and may differ in length; entries without a partner keep
    // their authored value.
    const std::size_t n = std::min(runtimeLocalParameters_.size(), parameterIDs.size());
    for (std::size_t i = 0; i < n; ++i) {
        // A negative ID means "use the authored value". With parameterIDs of -1 and 4, the first
        // entry stays as authored and the second takes the value of the caller's parameter 4, if
        // there is one.
        if (parameterIDs[i] < 0) continue;
        if (const ActionParameter* p = GetParameterWithID(parameters, parameterIDs[i]))
            runtimeLocalParameters_[i].CopyValues(*p);
    }
}

// Finds the parameters a scene list will really use. toAsset becomes true only if the list takes
// its steps from an asset, shares its values with it and that asset uses parameters;
// SendParameters needs this to convert scene objects properly.
std::vector<ActionParameter>* ActionRunActionList::SceneListParameters(ActionList& list, bool& toAsset) {
    const ActionListAsset* asset = list.assetFile.get();
    toAsset =
        list.source == ActionListSource::AssetFile && asset && list.syncParamValues && asset->useParameters;
    return TargetParameters(false, nullptr, ActionListSource::InScene, &list, nullptr);
}

// Returns whether the target should be started afterwards, which is false for SetParametersOnly
// alone. A null target means there is nothing to send and does not prevent the start. A difference
// in parameter count is reported, but the values are still sent.
bool ActionRunActionList::SendParameters(std::vector<ActionParameter>* target, bool toAsset) {
    if (runMode != RunMode::RunOnly && target) {
        if (runtimeLocalParameters_.size() != target->size())
            LogWarning(
                "Parameter mismatch detected - please check the 'ActionList: Run' Action for its parameter "
                "values.",
                parentList_ ? parentList_->object() : nullptr);
        // Steps of an asset hold scene objects by constant ID only.
        bool fromAsset = isAssetFile || dynamic_cast<RuntimeActionList*>(parentList_) != nullptr;
        SetParametersBase::BulkAssignParameterValues(*target, runtimeLocalParameters_, toAsset, fromAsset);
    }
    return runMode != RunMode::SetParametersOnly;
}

// The choices go in order: the beginning if runFromStart is set, then the step jumpToActionActual
// points to, then the numeric index. The pointer counts only if it is found among the target's own
// steps; otherwise an index of 3 gives 3 and -2 gives 0.
int ActionRunActionList::StartIndex(const std::vector<Action*>& steps) const {
    if (runFromStart) return 0;
    if (jumpToActionActual) {
        auto at = std::find(steps.begin(), steps.end(), jumpToActionActual);
        if (at != steps.end()) return static_cast<int>(at - steps.begin());
    }
    // A negative index would start nowhere; the first step is what is meant.
    return std::max(0, runtimeJumpTo_);
}

bool ActionRunActionList::TargetIsRunning() const {
    if (listSource == ActionListSource::AssetFile) {
        std::shared_ptr<const ActionListAsset> asset = runtimeAsset_.lock();
        if (!asset) return false;
        // When several runs may exist side by side, only the one this step started matters, and
        // waiting on the asset as a whole could last as long as someone else's run. An asset
        // limited to one run can be asked about directly.
        if (asset->canRunMultipleInstances) {
            RuntimeActionList* run = runtimeActionList_.get();
            return run && run->IsRegisteredRunning();
        }
        return AssetIsRunning(asset.get());
    }
    // A list that starts after its triggerTime counts as running while its start is pending.
    const ActionList* list = startedList_.get();
    return (list && list->IsStartPending()) || SceneListIsRunning(list);
}

float ActionRunActionList::Run() {
    if (isRunning) {
        if (TargetIsRunning()) return defaultPauseTime;
        isRunning = false;
        return 0;
    }

    // Records of the previous run are dropped, so that polling cannot wait on a target started
    // earlier.
    runtimeActionList_.Reset();
    startedList_.Reset();
    isRunning = true;
    const engine::Object* context = parentList_ ? parentList_->object() : nullptr;

    if (listSource == ActionListSource::AssetFile) {
        // The weak reference is locked for the whole branch, which keeps the asset alive while its
        // steps and parameters are used through raw pointers.
        std::shared_ptr<const ActionListAsset> shared = runtimeAsset_.lock();
        const ActionListAsset* asset = shared.get();
        if (!asset || AssetRunsStep(asset, this, parentList_)) {
            LogWarning("Could not find ActionList asset to run", context);
            isRunning = false;
            return 0;
        }
        // An asset without parameters bypasses SendParameters, and with it the mismatch warning,
        // so the mode has to be tested here as well.
        bool run = asset->NumParameters() > 0 ? SendParameters(asset->GetParameters(), true)
                                              : runMode != RunMode::SetParametersOnly;
        if (!run) {
            isRunning = false;
            return 0;
        }
        // Comes after the mode test, so merely setting parameters leaves a current run of the
        // asset alone.
        if (!asset->canRunMultipleInstances)
            if (ActionListAssetManager* assets = runner::AssetRegister())
                assets->EndAssetList(asset, this, false);
        runtimeActionList_ =
            AdvGameLists::RunActionListAsset(shared, StartIndex(AssetSteps(*asset)), !isSkippable);
    } else {
        ActionList* list = runtimeList_;
        if (!list || ListRunsStep(list, this, parentList_)) {
            LogWarning("Could not find ActionList to run.", context);
            isRunning = false;
            return 0;
        }
        // Unlike the asset branch, this ends the list before the mode is looked at, so it happens
        // for SetParametersOnly too.
        if (ActionListManager* manager = runner::SceneRegister()) manager->EndList(list);
        bool toAsset = false;
        if (!SendParameters(SceneListParameters(*list, toAsset), toAsset)) {
            isRunning = false;
            return 0;
        }
        // TargetIsRunning reads this handle and not runtimeList_, so a later AssignValues cannot
        // redirect a wait already under way.
        startedList_ = list;
        list->Interact(StartIndex(list->GetActions()), !isSkippable);
    }

    // Only runInParallel without willWait lets the caller go on at once. In the other three
    // combinations the step is called again, even if the target has already finished by then.
    if (runInParallel && !willWait) {
        isRunning = false;
        return 0;
    }
    return defaultPauseTime;
}

// Does the work in one call and leaves isRunning alone. A missing target or the step's own list is
// passed over without the warning Run gives.
void ActionRunActionList::Skip() {
    if (listSource == ActionListSource::AssetFile) {
        std::shared_ptr<const ActionListAsset> shared = runtimeAsset_.lock();
        const ActionListAsset* asset = shared.get();
        if (!asset || AssetRunsStep(asset, this, parentList_)) return;
        bool run = asset->NumParameters() > 0 ? SendParameters(asset->GetParameters(), true)
                                              : runMode != RunMode::SetParametersOnly;
        if (!run) return;
        // An asset that cannot be skipped runs normally instead; an earlier run of this step must not
        // go on beside it.
        if (!asset->IsSkippable() && asset->canRunMultipleInstances)
            if (RuntimeActionList* earlier = runtimeActionList_.get())
                if (ActionListAssetManager* assets = runner::AssetRegister()) assets->EndAssetList(earlier);
        // The new run replaces the recorded one, so the record is the run a later Skip would end
        // as the earlier one.
        runtimeActionList_ =
            AdvGameLists::SkipActionListAsset(shared, StartIndex(AssetSteps(*asset)), nullptr);
        return;
    }
    ActionList* list = runtimeList_;
    if (!list || ListRunsStep(list, this, parentList_)) return;
    bool toAsset = false;
    // Parameters go in before the list is skipped, since its steps may depend on them;
    // SetParametersOnly stops here, as in Run.
    if (!SendParameters(SceneListParameters(*list, toAsset), toAsset)) return;
    startedList_ = list;
    list->Skip(StartIndex(list->GetActions()));
}

}  // namespace fw
