/*
 * Fills a class registry with the list components, the two registers, the actions manager and the
 * step classes. Each class is entered under the base type it is created as, engine::Component or
 * Action, while ActionsManager goes in by its manager kind.
 */
#include "fw/actions/steps/action_classes.h"

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/action_templates.h"
#include "fw/actions/actions_manager.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/actions/steps/action_param_check.h"
#include "fw/actions/steps/action_param_set.h"
#include "fw/actions/steps/set_parameters_base.h"

namespace fw {

// The strings are the names by which content asks for a class, so renaming one breaks content that
// uses it. A new step class needs a line here, with Action as its base, before it can be created
// by name.
void RegisterActionClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, Cutscene>("Cutscene");
    registry.Register<engine::Component, DialogueOption>("DialogueOption");
    registry.Register<engine::Component, Interaction>("Interaction");
    registry.Register<engine::Component, FW_Trigger>("FW_Trigger");
    registry.Register<engine::Component, ActionListManager>("ActionListManager");
    registry.Register<engine::Component, ActionListAssetManager>("ActionListAssetManager");
    registry.Register<engine::Component, SetTriggerParameters>("SetTriggerParameters");

    registry.RegisterManager<ActionsManager>(ManagerKind::Actions);

    registry.Register<Action, ActionTemplate>("ActionTemplate");
    registry.Register<Action, ActionCheckTemplate>("ActionCheckTemplate");
    registry.Register<Action, ActionCheckMultipleTemplate>("ActionCheckMultipleTemplate");
    registry.Register<Action, ActionParamSet>("ActionParamSet");
    registry.Register<Action, ActionParamCheck>("ActionParamCheck");
}

}  // namespace fw
