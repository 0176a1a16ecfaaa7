// What the steps that start, stop, pause and test other lists share: finding the list they name,
// and refusing a target that is the list running the step itself.
#pragma once

#include <memory>
#include <vector>

#include "fw/actions/action_parameter.h"
#include "fw/content/asset_ref.h"
#include "fw/content/scene_ref.h"

namespace fw {

class Action;
class ActionList;
class ActionListAsset;

// The scene list a step names: a SceneObject parameter, then the constant ID, then the field
// (looked up by its own constant ID when the step lives in an asset and could not be bound).
ActionList* ResolveSceneList(std::vector<ActionParameter>* parameters, int parameterID, int constantID,
                             SceneRef<ActionList>& field);

// The list asset a step names: an AssetObject parameter holding a list asset, else the field.
std::shared_ptr<const ActionListAsset> ResolveListAsset(std::vector<ActionParameter>* parameters,
                                                        int assetParameterID,
                                                        const AssetRef<ActionListAsset>& field);

// Whether `step`, run by `parentList`, is part of `list`: the list holds it, or runs it.
bool ListRunsStep(const ActionList* list, const Action* step, const ActionList* parentList);
// Whether `step`, run by `parentList`, is part of `asset`: the asset holds it, or `parentList` is a
// run of the asset (whose steps may be copies).
bool AssetRunsStep(const ActionListAsset* asset, const Action* step, const ActionList* parentList);

// The scene register says the list runs (for a run-time list: a run of its asset).
bool SceneListIsRunning(const ActionList* list);
// The asset register holds a running run of the asset.
bool AssetIsRunning(const ActionListAsset* asset);

}  // namespace fw
