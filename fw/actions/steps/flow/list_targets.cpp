/*
 * Finds the scene list or asset a step names, tells whether that target is the one running the
 * step, and asks the registers whether it is running. The checks treat a null target or a missing
 * register as "no", so callers need no null tests before them.
 */
#include "fw/actions/steps/flow/list_targets.h"

#include "fw/actions/action.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"

namespace fw {

ActionList* ResolveSceneList(std::vector<ActionParameter>* parameters, int parameterID, int constantID,
                             SceneRef<ActionList>& field) {
    return Action::AssignFile<ActionList>(parameters, parameterID, constantID, field.Resolve());
}

std::shared_ptr<const ActionListAsset> ResolveListAsset(std::vector<ActionParameter>* parameters,
                                                        int assetParameterID,
                                                        const AssetRef<ActionListAsset>& field) {
    // The parameter may pick a different asset from the field's. The field's path is used for
    // naming only when the field's own asset was chosen, or another asset would get the wrong
    // name.
    std::shared_ptr<const ActionListAsset> asset =
        Action::AssignObject<ActionListAsset>(parameters, assetParameterID, field.shared());
    // Assets loaded from content are named after their file when first used.
    if (asset && asset == field.shared()) ActionListAsset::NameFromReference(asset.get(), field.path());
    return asset;
}

bool ListRunsStep(const ActionList* list, const Action* step, const ActionList* parentList) {
    if (!list) return false;
    return list == parentList || list->Contains(step);
}

bool AssetRunsStep(const ActionListAsset* asset, const Action* step, const ActionList* parentList) {
    if (!asset) return false;
    if (asset->Contains(step)) return true;
    // A run may execute copies of the steps, which the asset does not contain. The run's source
    // asset is compared instead; a null or scene parent list fails the cast and gives false.
    auto* run = dynamic_cast<const RuntimeActionList*>(parentList);
    return run && run->assetSource.get() == asset;
}

bool SceneListIsRunning(const ActionList* list) {
    ActionListManager* manager = runner::SceneRegister();
    return list && manager && manager->IsListRunning(list);
}

bool AssetIsRunning(const ActionListAsset* asset) {
    ActionListAssetManager* assets = runner::AssetRegister();
    return asset && assets && assets->IsListRunning(asset);
}

}  // namespace fw
