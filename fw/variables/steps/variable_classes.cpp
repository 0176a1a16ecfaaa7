/*
 * Fills a class registry with the types of the variables subsystem, so that they can be found by
 * name. Components are registered under engine::Component and steps under Action, while the
 * manager is registered by kind. The overload without a parameter does the same on the global
 * registry.
 */
#include "fw/variables/steps/variable_classes.h"

#include "engine/component.h"
#include "fw/actions/action_parameter.h"
#include "fw/variables/link_variable_to_animator.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/action_check_var_is_int.h"
#include "fw/variables/steps/action_comp_var.h"
#include "fw/variables/steps/action_var_check.h"
#include "fw/variables/steps/action_var_copy.h"
#include "fw/variables/steps/action_var_list_set.h"
#include "fw/variables/steps/action_var_popup.h"
#include "fw/variables/steps/action_var_preset.h"
#include "fw/variables/steps/action_var_sequence.h"
#include "fw/variables/steps/action_var_set.h"
#include "fw/variables/text_tokens.h"
#include "fw/variables/variables.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager.h"

namespace fw {

void RegisterVariableClasses(ClassRegistry& registry) {
    // Each string repeats the C++ class name, but nothing ties the two together: renaming a class
    // leaves its registered name as it was, and changing a string changes the name a lookup must
    // use.
    registry.Register<engine::Component, RuntimeVariables>("RuntimeVariables");
    registry.Register<engine::Component, LocalVariables>("LocalVariables");
    registry.Register<engine::Component, Variables>("Variables");
    registry.Register<engine::Component, LinkVariableToAnimator>("LinkVariableToAnimator");

    // Keyed by ManagerKind instead of by a name, so no string is passed.
    registry.RegisterManager<VariablesManager>(ManagerKind::Variables);

    // A new variable step needs its own line in this block, with its header included above.
    registry.Register<Action, ActionVarSet>("ActionVarSet");
    registry.Register<Action, ActionVarCheck>("ActionVarCheck");
    registry.Register<Action, ActionVarSequence>("ActionVarSequence");
    registry.Register<Action, ActionVarPopup>("ActionVarPopup");
    registry.Register<Action, ActionVarCopy>("ActionVarCopy");
    registry.Register<Action, ActionVarPreset>("ActionVarPreset");
    registry.Register<Action, ActionVarListSet>("ActionVarListSet");
    registry.Register<Action, ActionCheckCompVar>("ActionCheckCompVar");
    registry.Register<Action, ActionSetCompVar>("ActionSetCompVar");
    registry.Register<Action, ActionCheckVarIsInt>("ActionCheckVarIsInt");
}

// Delegates, so that both overloads register the same set.
void RegisterVariableClasses() {
    RegisterVariableClasses(ClassRegistry::Global());
}

}  // namespace fw
