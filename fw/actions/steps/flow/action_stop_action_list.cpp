/*
 * Ends either one scene list, through the scene register, or the runs of a list asset, through the
 * asset register. A scene target is resolved in AssignValues and used by Run, so that order
 * matters; an asset target is read straight from its field. A missing target or register makes the
 * step do nothing, without a warning.
 */
#include "fw/actions/steps/flow/action_stop_action_list.h"

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/steps/flow/list_targets.h"

namespace fw {

ActionStopActionList::ActionStopActionList() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionStopActionList::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("listSource", listSource);
    v.Field("actionList", actionList);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("invActionList", invActionList);
    v.Field("killAllInstances", killAllInstances);
}

void ActionStopActionList::AssignValues(std::vector<ActionParameter>* parameters) {
    // Asset mode clears the pointer, so no scene list from an earlier resolve is kept.
    runtimeList_ = listSource == ActionListSource::InScene
                       ? ResolveSceneList(parameters, parameterID, constantID, actionList)
                       : nullptr;
}

float ActionStopActionList::Run() {
    if (listSource == ActionListSource::InScene) {
        ActionListManager* manager = runner::SceneRegister();
        if (runtimeList_ && manager) manager->EndList(runtimeList_);
    } else if (const ActionListAsset* asset = invActionList.get()) {
        // The asset is named from its reference path before the register is asked to end it.
        ActionListAsset::NameFromReference(asset, invActionList.path());
        if (ActionListAssetManager* assets = runner::AssetRegister())
            assets->EndAssetList(asset, this, killAllInstances);
    }
    return 0;
}

}  // namespace fw
