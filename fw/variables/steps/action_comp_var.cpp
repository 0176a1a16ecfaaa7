/*
 * Follows a chain from a global variable to the scene object it holds, on to that object's
 * Variables component and to one variable inside it, then tests or sets that variable's integer.
 * Both steps share FindComponentVariable, which stops at the first broken link, so a failed lookup
 * makes the check false and the set a no-op. The chain is walked again on each check or run, so a
 * change of the global's object takes effect the next time.
 */
#include "fw/variables/steps/action_comp_var.h"

#include "engine/object.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables.h"

namespace fw {

GVar* FindComponentVariable(const Action& step, int varID, int varID2, const std::string& varName,
                            CheckVarBy checkVar, Variables** owner) {
    GVar* global = GlobalVariables::GetVariable(varID, true);
    if (!global || global->type != VariableType::SceneObject) {
        step.LogWarning("Global variable " + std::to_string(varID) +
                        " cannot be found or is not a SceneObject!");
        return nullptr;
    }
    engine::Object* object = global->SceneObjectValue();
    // A global that holds no object ends in the same null, and the same warning, as an object
    // without the component.
    auto* variables = object ? object->GetComponent<Variables>() : nullptr;
    if (!variables) {
        step.LogWarning("The object of global variable '" + global->label + "' has no Variables component!");
        return nullptr;
    }
    // checkVar decides which key counts and the other is ignored: with byId, a filled varName has
    // no effect.
    GVar* found =
        checkVar == CheckVarBy::byName ? variables->GetVariable(varName) : variables->GetVariable(varID2);
    if (!found) {
        std::string which = checkVar == CheckVarBy::byName ? "'" + varName + "'" : std::to_string(varID2);
        step.LogWarning("Component variable " + which + " cannot be found on '" + object->name() + "'!",
                        object);
    }
    // Written only when the whole chain succeeds. On failure the caller's pointer keeps its old
    // value, so start it at null.
    if (owner) *owner = variables;
    return found;
}

ActionCheckCompVar::ActionCheckCompVar() {
    category = ActionCategory::Custom;
    title = "Check component var";
    description = "Checks the value of a component variable on the object a global variable refers to.";
}

void ActionCheckCompVar::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("varID", varID);
    v.Field("varID2", varID2);
    v.Field("checkValue", checkValue);
    v.Field("varName", varName);
    v.Field("checkVar", checkVar);
}

bool ActionCheckCompVar::CheckCondition() {
    GVar* var = FindComponentVariable(*this, varID, varID2, varName, checkVar);
    return var && var->val == checkValue;
}

ActionSetCompVar::ActionSetCompVar() {
    category = ActionCategory::Custom;
    title = "Set component var";
    description = "Sets the value of a component variable on the object a global variable refers to.";
}

void ActionSetCompVar::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("varID", varID);
    v.Field("varID2", varID2);
    v.Field("checkValue", checkValue);
    v.Field("varName", varName);
    v.Field("checkVar", checkVar);
    v.Field("newValue", newValue);
}

float ActionSetCompVar::Run() {
    Variables* owner = nullptr;
    if (GVar* var = FindComponentVariable(*this, varID, varID2, varName, checkVar, &owner)) {
        var->SetIntegerValue(newValue);
        // The upload needs the component that holds the variable, which is why the lookup hands
        // back owner as well.
        var->Upload(VariableLocation::Component, owner);
    }
    return 0;
}

}  // namespace fw
