/*
 * Starts list assets, each run on a scene object of its own. The short overloads fill in defaults
 * and end in the five-argument RunActionListAsset, which checks that a run is possible, creates
 * the host and has it download the asset. The parameter forms write their value to the asset's
 * parameter first, since the download starts the run. The skip forms take the same path with
 * doSkip set.
 */
#include "fw/actions/adv_game_lists.h"

#include "engine/world.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/core/fw_debug.h"

namespace fw::AdvGameLists {

RuntimeActionList* CreateRunHost(const ActionListAsset& asset) {
    ActionListAssetManager* assets = runner::AssetRegister();
    // Counted before the new host exists: the first run of "Door" is named "Door", and one started
    // while two are running is "Door 2".
    int running = assets ? assets->GetNumInstances(&asset) : 0;
    std::string name = asset.name;
    if (running > 0) name += " " + std::to_string(running);
    engine::Object* host = engine::World::Instance().CreateObject(std::move(name));
    return host->AddComponent<RuntimeActionList>();
}

RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset,
                                      engine::Object* endConversation, int startIndex, bool doSkip,
                                      bool addToSkipQueue) {
    if (!runner::AssetRegister()) {
        FWDebug::LogWarning(
            "Cannot run an ActionList asset file without the presence of the Action List Asset Manager "
            "component - "
            "is this an FW scene?");
        return nullptr;
    }
    // Checked before the host is created, so an asset with nothing to run leaves no stray object
    // in the scene.
    if (!asset || asset->actions.empty()) return nullptr;
    RuntimeActionList* runtime = CreateRunHost(*asset);
    runtime->DownloadActions(asset, endConversation, startIndex, doSkip, addToSkipQueue, false);
    return runtime;
}

RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset) {
    return RunActionListAsset(asset, nullptr, 0, false, true);
}

RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset, int startIndex,
                                      bool addToSkipQueue) {
    return RunActionListAsset(asset, nullptr, startIndex, false, addToSkipQueue);
}

RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset,
                                      engine::Object* endConversation) {
    return RunActionListAsset(asset, endConversation, 0, false, true);
}

// The third argument's type picks the overload: (asset, 3, 1) sets parameter 3 to 1, while (asset,
// 3, true) starts at index 3.
RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset, int parameterID,
                                      int value) {
    if (asset && parameterID >= 0) {
        if (ActionParameter* p = asset->GetParameter(parameterID)) {
            // A value of the wrong kind is refused with a warning, and an unknown ID is passed
            // over silently; the list runs in both cases.
            if (p->IsIntegerBased()) {
                p->SetValue(value);
            } else {
                FWDebug::LogWarning("Cannot update " + asset->name + "'s parameter '" + p->label +
                                    "' because it's value is not integer-based.");
            }
        }
    }
    return RunActionListAsset(asset);
}

RuntimeActionList* RunActionListAssetWithObject(const std::shared_ptr<const ActionListAsset>& asset,
                                                engine::Object* objectValue) {
    if (asset) {
        // Parameters count only when the asset has them switched on; otherwise the pointer is null
        // and the warning branch is taken.
        std::vector<ActionParameter>* parameters = asset->useParameters ? asset->GetParameters() : nullptr;
        if (parameters && !parameters->empty() &&
            (*parameters)[0].parameterType == ParameterType::SceneObject) {
            (*parameters)[0].SetValue(objectValue, ConstantIDOf(objectValue));
        } else {
            FWDebug::LogWarning("Cannot update " + asset->name +
                                "'s first parameter with an object because it is not an object parameter.");
        }
    }
    return RunActionListAsset(asset);
}

// A run that is itself a skip stays out of the skip queue, so a later skip does not replay it.
RuntimeActionList* SkipActionListAsset(const std::shared_ptr<const ActionListAsset>& asset) {
    return RunActionListAsset(asset, nullptr, 0, true, false);
}

RuntimeActionList* SkipActionListAsset(const std::shared_ptr<const ActionListAsset>& asset, int startIndex,
                                       engine::Object* endConversation) {
    return RunActionListAsset(asset, endConversation, startIndex, true, false);
}

}  // namespace fw::AdvGameLists
