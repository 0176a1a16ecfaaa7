/*
 * Chooses an output index at random, optionally barring the one chosen last time. AssignValues
 * resolves the variable that remembers the last result, and GetNextOutputIndex reads it, draws,
 * and writes the new result back. The step's own ownVarValue is updated as well, and serves alone
 * when no usable variable is found.
 */
#include "fw/actions/steps/flow/action_random_check.h"

#include <random>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/variables/gvar.h"

namespace fw {

ActionRandomCheck::ActionRandomCheck() {
    category = Category();
    title = Title();
    description = Description();
    numSockets = 2;
}

void ActionRandomCheck::VisitFields(FieldVisitor& v) {
    ActionCheckMultiple::VisitFields(v);
    v.Field("disallowSuccessive", disallowSuccessive);
    v.Field("saveToVariable", saveToVariable);
    v.Field("ownVarValue", ownVarValue);
    variable.VisitFields(v);
}

void ActionRandomCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    // A list asset belongs to no scene, so its steps have no local variables.
    bool inAsset = isAssetFile || dynamic_cast<RuntimeActionList*>(parentList_) != nullptr;
    // A local variable asked for by an asset's step is left unresolved. The draw then warns and
    // falls back on ownVarValue.
    resolved_ = saveToVariable && !(variable.location == VariableLocation::Local && inAsset);
    if (resolved_) variable.Resolve(parameters, parentList_);
}

int ActionRandomCheck::GetNextOutputIndex() {
    if (numSockets <= 0) {
        LogWarning("Could not compute Random check because no values were possible!");
        return -1;
    }
    std::mt19937& random = ActionListAssetManager::Random();
    // With a single output a repeat cannot be avoided, so the rule is dropped. This path neither
    // reads nor records the previous result.
    if (numSockets < 2 || !disallowSuccessive)
        return std::uniform_int_distribution<int>(0, numSockets - 1)(random);

    GVar* var = nullptr;
    if (saveToVariable) {
        var = resolved_ ? variable.variable() : nullptr;
        if (var && var->type == VariableType::Integer) {
            // The variable takes precedence over the step's own memory, so a value set elsewhere
            // decides which output is barred.
            ownVarValue = var->IntegerValue();
        } else {
            LogWarning("No Integer variable found!");
            var = nullptr;
        }
    }
    // A draw among the other outputs: the same as drawing again until the result differs, without
    // an unbounded loop.
    int result = 0;
    // The range test also covers -1 and a remembered index beyond the present number of outputs;
    // in those cases nothing is barred.
    if (ownVarValue >= 0 && ownVarValue < numSockets) {
        result = std::uniform_int_distribution<int>(0, numSockets - 2)(random);
        // Shifting closes the gap left by the barred output. With 4 outputs and 1 as the previous
        // result, the draw is 0 to 2 and becomes 0, 2 or 3, each equally likely.
        if (result >= ownVarValue) ++result;
    } else {
        result = std::uniform_int_distribution<int>(0, numSockets - 1)(random);
    }
    ownVarValue = result;
    if (var) {
        var->SetIntegerValue(result);
        variable.Upload();
    }
    return result;
}

}  // namespace fw
