/*
 * Gives a step list kept as shared data its field list, step lookup, run control, run-time
 * parameters and naming. Starting a run goes through AdvGameLists with the asset's own shared
 * pointer, while finding and ending runs goes through the asset register. The running and
 * parameter methods are const because the authored steps and defaults stay as they are; what
 * changes is the mutable runtimeParameters. Values meant for a new run are therefore written into
 * those copies before it starts.
 */
#include "fw/actions/action_list_asset.h"

#include "fw/actions/action.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/asset_object.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/core/fw_debug.h"

namespace fw {

ActionListAsset::ActionListAsset() = default;
ActionListAsset::~ActionListAsset() = default;

// runtimeParameters is not visited, so values written during play stay out of the authored fields.
void ActionListAsset::VisitFields(FieldVisitor& v) {
    v.Field("actions", actions);
    v.Field("isSkippable", isSkippable);
    v.Field("actionListType", actionListType);
    v.Field("unfreezePauseMenus", unfreezePauseMenus);
    v.Field("useParameters", useParameters);
    v.Field("canRunMultipleInstances", canRunMultipleInstances);
    v.Field("canSurviveSceneChanges", canSurviveSceneChanges);
    v.Field("revertToDefaultParametersAfterRunning", revertToDefaultParametersAfterRunning);
    v.Field("parameters", parameters);
    v.Field("tagID", tagID);
}

// Compares addresses, not contents, so a run's own copy of a step gives -1, as null does.
int ActionListAsset::IndexOf(const Action* action) const {
    if (!action) return -1;
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].get() == action) return static_cast<int>(i);
    return -1;
}

bool ActionListAsset::Contains(const Action* action) const {
    return IndexOf(action) >= 0;
}

RuntimeActionList* ActionListAsset::Interact() const {
    return AdvGameLists::RunActionListAsset(Shared());
}

RuntimeActionList* ActionListAsset::Interact(const std::vector<ActionParameter>& newParameters) const {
    // Must come before the start, so that the run finds the new values in the run-time copies.
    AssignParameterValues(newParameters);
    return Interact();
}

RuntimeActionList* ActionListAsset::RunFromIndex(int index) const {
    return AdvGameLists::RunActionListAsset(Shared(), index, true);
}

RuntimeActionList* ActionListAsset::Interact(int parameterID, int value) const {
    return AdvGameLists::RunActionListAsset(Shared(), parameterID, value);
}

std::vector<RuntimeActionList*> ActionListAsset::GetRuntimeInstances() const {
    std::vector<RuntimeActionList*> out;
    // Without an asset register the result is empty. Entries whose list is gone or of another kind
    // are left out, but entries that are not running are not filtered.
    if (ActionListAssetManager* assets = runner::AssetRegister())
        for (const auto& e : assets->ActiveLists())
            if (e->IsFor(this))
                if (auto* runtime = dynamic_cast<RuntimeActionList*>(e->actionList.get()))
                    out.push_back(runtime);
    return out;
}

void ActionListAsset::KillAllInstances() const {
    ActionListAssetManager* assets = runner::AssetRegister();
    // The null action spares no run, and true carries on past the first ended instance of an asset
    // that allows several.
    int count = assets ? assets->EndAssetList(this, nullptr, true) : 0;
    FWDebug::Log("Ended " + std::to_string(count) + " instances of the ActionList Asset '" + name + "'");
}

// A difference in size is the sign that copies are missing. A default edited without changing the
// count is therefore not picked up until ResetParameters empties the copies.
std::vector<ActionParameter>* ActionListAsset::GetParameters() const {
    // Copies of all defaults are made together, so the copies never move once made and keep the
    // order of the defaults.
    if (runtimeParameters.size() != parameters.size()) {
        runtimeParameters.clear();
        runtimeParameters.reserve(parameters.size());
        for (const auto& p : parameters) runtimeParameters.emplace_back(p, true);
    }
    return &runtimeParameters;
}

ActionParameter* ActionListAsset::GetParameter(int id) const {
    // Stops here before any copies are made when the asset does not use parameters, which also
    // turns AssignParameterValues into a no-op.
    if (!useParameters) return nullptr;
    for (auto& p : *GetParameters())
        if (p.ID == id) return &p;
    return nullptr;
}

// Matches by ID: unknown IDs are ignored, and parameters that are not given keep their current
// run-time values.
void ActionListAsset::AssignParameterValues(const std::vector<ActionParameter>& newParameters) const {
    for (const auto& given : newParameters)
        if (ActionParameter* copy = GetParameter(given.ID)) copy->CopyValues(given);
}

// Pointers got earlier from GetParameter are invalid after this; the next GetParameters call
// copies the defaults again.
void ActionListAsset::ResetParameters() const {
    runtimeParameters.clear();
}

void ActionListAsset::AfterDownloading() const {
    if (revertToDefaultParametersAfterRunning) ResetParameters();
}

std::string ActionListAsset::NameFromPath(std::string_view path) {
    auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    auto dot = path.find_last_of('.');
    // Only the last extension goes, so "a/b.c.json" gives "b.c". A dot in first place is kept, so
    // ".json" stays ".json" rather than becoming empty.
    if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
    return std::string(path);
}

void ActionListAsset::NameFromReference(const ActionListAsset* asset, std::string_view path) {
    // A name that is already set wins over the path.
    if (asset && asset->name.empty() && !path.empty()) asset->name = NameFromPath(path);
}

void ActionListAsset::RegisterLoadable(const std::shared_ptr<const ActionListAsset>& asset) {
    if (!asset) return;
    // Registers under the name held at this moment, so the asset must be named before this call.
    LoadableAssets::Register<ActionListAsset>(asset->name, asset);
}

std::shared_ptr<const ActionListAsset> ActionListAsset::RetrieveLoadable(std::string_view name) {
    return LoadableAssets::Retrieve<ActionListAsset>(name);
}

}  // namespace fw
