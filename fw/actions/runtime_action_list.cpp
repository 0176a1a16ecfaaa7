/*
 * Carries a list asset through one run. DownloadActions takes over the asset's settings,
 * parameters and steps and then starts or skips the list, BeginActionList enters it in the asset
 * register before the first step is processed, and Kill closes that entry, reports the end and
 * destroys the host. The register is looked up anew on each use, and its entries, not a flag kept
 * here, tell whether the list is registered or running. Between OnEnable and OnDisable the list
 * also follows scene changes.
 */
#include "fw/actions/runtime_action_list.h"

#include "engine/world.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/core/fw_debug.h"

namespace fw {

// Both callbacks capture this, so their tokens must not outlive the component; OnDisable resets
// them. A list that may not survive the change kills itself before the scene goes.
void RuntimeActionList::OnEnable() {
    beforeSceneChange_ = runner::OnBeforeChangeScene([this](const std::string&) {
        if (survivesSceneChanges_) {
            isChangingScene = true;
        } else {
            Kill();
        }
    });
    afterSceneChange_ = runner::OnAfterChangeScene([this] { isChangingScene = false; });
}

void RuntimeActionList::OnDisable() {
    ActionList::OnDisable();
    beforeSceneChange_.Reset();
    afterSceneChange_.Reset();
}

void RuntimeActionList::DownloadActions(std::shared_ptr<const ActionListAsset> asset,
                                        engine::Object* endConversation, int startIndex, bool doSkip,
                                        bool addToSkipQueue, bool dontRun) {
    if (!asset) return;
    assetSource = asset;
    useParameters = asset->useParameters;
    parameters.clear();
    const std::vector<ActionParameter>* runtimeParameters = asset->GetParameters();
    parameters.reserve(runtimeParameters->size());
    for (const auto& p : *runtimeParameters) parameters.emplace_back(p, true);
    unfreezePauseMenus = asset->unfreezePauseMenus;
    actionListType = asset->actionListType;
    // Skipping is limited to lists that pause gameplay; for a background list the asset's own
    // isSkippable is ignored.
    isSkippable = asset->actionListType == ActionListType::PauseGameplay ? asset->isSkippable : false;
    conversation.Bind(endConversation);

    ownedSteps_.clear();
    std::vector<Action*> steps;
    steps.reserve(asset->actions.size());
    for (const auto& source : asset->actions) {
        // A missing step keeps its place as null, so that positions here match those in the asset.
        // Jumps by index and ReturnLastResultToSource depend on that.
        if (!source) {
            steps.push_back(nullptr);
            continue;
        }
        // Without multiple instances the run borrows the asset's own step objects; assetSource
        // keeps the asset, and so the steps, alive.
        Action* taken = source.get();
        if (asset->canRunMultipleInstances) {
            // Each instance needs its own run state.
            ownedSteps_.push_back(source->Clone());
            taken = ownedSteps_.back().get();
        }
        // A skip follows remembered outputs, so a clone needs the output its original last took.
        // For a shared step this assigns the value to itself.
        if (doSkip) taken->lastRunOutput = source->lastRunOutput;
        steps.push_back(taken);
    }
    BorrowSteps(std::move(steps));

    // This must come after the parameters were copied above: the run keeps the values it was
    // given, and the asset is back at its defaults for the next one.
    if (asset->revertToDefaultParametersAfterRunning) asset->ResetParameters();

    if (!dontRun) {
        if (doSkip) {
            Skip(startIndex);
        } else {
            Interact(startIndex, addToSkipQueue);
        }
    }

    if (asset->canSurviveSceneChanges &&
        (!asset->IsSkippable() || asset->actionListType == ActionListType::RunInBackground)) {
        survivesSceneChanges_ = true;
        if (object()) world().DontDestroyOnLoad(object());
    }
}

void RuntimeActionList::DestroySelf() {
    if (object()) world().Destroy(object());
}

void RuntimeActionList::BeginActionList(int index, bool addToSkipQueue) {
    pauseWhenActionFinishes = false;
    ActionListAssetManager* assets = runner::AssetRegister();
    if (!assets) {
        FWDebug::LogWarning("Cannot run " + name() + " because no ActionListManager was found.", object());
        DestroySelf();
        return;
    }
    assets->AddToList(this, assetSource, addToSkipQueue, index, isSkipping);
    runner::RaiseBeginActionList(this, assetSource.get(), index, isSkipping);
    // Registering and the begin event can run other code that ends this list, so the first step is
    // processed only if an entry still exists.
    if (IsRegistered()) ProcessAction(index);
}

// The skipping flag is read before ResetList so that the end event reports the state the run ended
// in.
void RuntimeActionList::Kill() {
    bool wasSkipping = isSkipping;
    ResetList();
    if (ActionListAssetManager* assets = runner::AssetRegister()) assets->EndAssetList(this);
    runner::RaiseEndActionList(this, assetSource.get(), wasSkipping);
    // The host exists for this run alone: it goes when the run ends, whether or not a register
    // entry named it.
    DestroySelf();
}

// `i` is the step's position and `index` the result to store: when the clone at position 2 ends
// with 1, the asset's step 2 gets 1 as its last result.
void RuntimeActionList::ReturnLastResultToSource(int index, int i) {
    if (!assetSource || i < 0 || i >= assetSource->NumActions()) return;
    Action* original = assetSource->actions[static_cast<std::size_t>(i)].get();
    // Shared steps already hold the result; clones hand it back for a later skip of the asset.
    if (original && original != ActionAt(i)) original->SetLastResult(index);
}

void RuntimeActionList::FinishPause() {
    if (ActionListAssetManager* assets = runner::AssetRegister())
        assets->AssignResumeIndices(assetSource.get(), resumeIndices, this);
    if (!AreActionsRunning()) CheckEndCutscene();
}

void RuntimeActionList::PrintActionComment(Action* action) {
    int mode = runner::CommentLogging();
    if (mode == 2 || (mode == 1 && action->showComment)) action->PrintComment(this, assetSource.get());
}

// Enters the list for a later resume from startIndex without starting it. Unlike BeginActionList,
// a missing register leaves the host in place.
void RuntimeActionList::AddResumeToManager(int startIndex) {
    ActionListAssetManager* assets = runner::AssetRegister();
    if (!assets) {
        FWDebug::LogWarning("Cannot run " + name() + " because no ActionListAssetManager was found.",
                            object());
        return;
    }
    assets->AddToList(this, assetSource, true, startIndex, false);
}

bool RuntimeActionList::IsRegisteredRunning() const {
    ActionListAssetManager* assets = runner::AssetRegister();
    if (!assets) return false;
    for (const auto& e : assets->ActiveLists())
        if (e->IsFor(this) && e->IsRunning()) return true;
    return false;
}

bool RuntimeActionList::IsRegistered() const {
    ActionListAssetManager* assets = runner::AssetRegister();
    if (!assets) return false;
    for (const auto& e : assets->ActiveLists())
        if (e->IsFor(this)) return true;
    return false;
}

}  // namespace fw
