/*
 * Fills two registries: the class registry, which maps names to flow step types, and
 * MessageTargets, which maps the standard messages to operations of scene lists. It has to run
 * before content that names these steps is loaded and before messages are sent to lists. A message
 * sent too early finds no operation and is dropped without an error.
 */
#include "fw/actions/steps/flow/flow_step_classes.h"

#include "fw/actions/action_list.h"
#include "fw/actions/steps/flow/action_access_list.h"
#include "fw/actions/steps/flow/action_check_action_list.h"
#include "fw/actions/steps/flow/action_comment.h"
#include "fw/actions/steps/flow/action_end_game.h"
#include "fw/actions/steps/flow/action_event.h"
#include "fw/actions/steps/flow/action_list_check.h"
#include "fw/actions/steps/flow/action_parallel.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/actions/steps/flow/action_pause_action_list.h"
#include "fw/actions/steps/flow/action_pause_random.h"
#include "fw/actions/steps/flow/action_random_check.h"
#include "fw/actions/steps/flow/action_run_action_list.h"
#include "fw/actions/steps/flow/action_run_cs_by_name_by_var.h"
#include "fw/actions/steps/flow/action_send_message.h"
#include "fw/actions/steps/flow/action_stop_action_list.h"
#include "fw/actions/steps/flow/action_system_lock.h"
#include "fw/actions/steps/flow/action_wait_multiple.h"
#include "fw/actions/steps/flow/message_targets.h"

namespace fw {

void RegisterFlowStepClasses(ClassRegistry& registry) {
    // The strings are the keys by which steps are created, so renaming a C++ class must leave its
    // string alone unless the content changes too. A new flow step needs its header above and a
    // line here.
    registry.Register<Action, ActionPause>("ActionPause");
    registry.Register<Action, ActionPauseRandom>("ActionPauseRandom");
    registry.Register<Action, ActionParallel>("ActionParallel");
    registry.Register<Action, ActionWaitMultiple>("ActionWaitMultiple");
    registry.Register<Action, ActionRandomCheck>("ActionRandomCheck");
    registry.Register<Action, ActionRunActionList>("ActionRunActionList");
    registry.Register<Action, ActionCheckActionList>("ActionCheckActionList");
    registry.Register<Action, ActionStopActionList>("ActionStopActionList");
    registry.Register<Action, ActionPauseActionList>("ActionPauseActionList");
    registry.Register<Action, ActionSystemLock>("ActionSystemLock");
    registry.Register<Action, ActionEvent>("ActionEvent");
    registry.Register<Action, ActionSendMessage>("ActionSendMessage");
    registry.Register<Action, ActionComment>("ActionComment");
    registry.Register<Action, ActionRunCSbyNamebyVar>("ActionRunCSbyNamebyVar");
    registry.Register<Action, ActionAccessList>("ActionAccessList");
    registry.Register<Action, ActionListCheck>("ActionListCheck");
    registry.Register<Action, ActionEndGame>("ActionEndGame");

    // Every kind of scene list (cutscenes, triggers, interactions...) answers the standard messages.
    MessageTargets::Register<ActionList>("Interact", [](ActionList& list) { list.Interact(); });
    // The names must match the enum names of MessageToSend, because ActionSendMessage sends those.
    // A derived list such as a Cutscene has a different exact type, so it is reached by the second
    // class pass of MessageTargets::Find. An operation registered for the derived class itself
    // under the same name would therefore win.
    MessageTargets::Register<ActionList>("TurnOn", [](ActionList& list) { list.TurnOn(); });
    MessageTargets::Register<ActionList>("TurnOff", [](ActionList& list) { list.TurnOff(); });
    // Like the others, this operation takes only the list, so a number sent with the message is
    // ignored.
    MessageTargets::Register<ActionList>("Kill", [](ActionList& list) { list.Kill(); });
}

}  // namespace fw
