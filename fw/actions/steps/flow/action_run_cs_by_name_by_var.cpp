/*
 * Turns the object held by a global variable into a name, finds the active scene object with that
 * name and starts the Cutscene on it. The variable and the scene are both read when the step runs,
 * so an earlier step can change which cutscene starts. Each path returns 0, whether or not a
 * cutscene was started.
 */
#include "fw/actions/steps/flow/action_run_cs_by_name_by_var.h"

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list.h"
#include "fw/variables/gvar.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

ActionRunCSbyNamebyVar::ActionRunCSbyNamebyVar() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionRunCSbyNamebyVar::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("varID", varID);
    v.Field("suffix", suffix);
}

float ActionRunCSbyNamebyVar::Run() {
    const engine::Object* context = parentList_ ? parentList_->object() : nullptr;
    GVar* var = GlobalVariables::GetVariable(varID, true);
    if (!var || var->type != VariableType::SceneObject) {
        LogWarning("Cannot run a Cutscene by name: variable " + std::to_string(varID) +
                       " cannot be found or is not a SceneObject.",
                   context);
        return 0;
    }
    engine::Object* named = var->SceneObjectValue();
    // A variable that holds no object ends the step quietly; only a missing or wrongly typed
    // variable is logged.
    if (!named) return 0;
    const std::string name = named->name() + suffix;
    engine::Object* holder = engine::World::Instance().Find(name);
    Cutscene* cutscene = holder ? holder->GetComponent<Cutscene>() : nullptr;
    if (!cutscene) {
        LogWarning("Cannot find a Cutscene on an active object named '" + name + "'.", context);
        return 0;
    }
    cutscene->Interact();
    return 0;
}

}  // namespace fw
