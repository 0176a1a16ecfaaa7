/*
 * Gives the blank steps their menu category and labels, and the little behaviour they have: a
 * two-call run and a random choice of output.
 */
#include "fw/actions/action_templates.h"

#include <random>

#include "fw/actions/action_list_asset_manager.h"

namespace fw {

ActionTemplate::ActionTemplate() {
    category = ActionCategory::Custom;
    title = "Template";
    description = "This is a blank Action template.";
}

float ActionTemplate::Run() {
    // isRunning carries the state between calls: the first returns -1, the second clears the flag,
    // so a later run starts afresh.
    if (!isRunning) {
        isRunning = true;
        return -1;
    }
    isRunning = false;
    return 0;
}

ActionCheckTemplate::ActionCheckTemplate() {
    category = ActionCategory::Custom;
    title = "Check template";
    description = "This is a blank 'Check' Action template.";
}

ActionCheckMultipleTemplate::ActionCheckMultipleTemplate() {
    category = ActionCategory::Custom;
    title = "Check multiple template";
    description = "This is a blank 'Check multiple' Action template.";
    numSockets = 3;
}

int ActionCheckMultipleTemplate::GetNextOutputIndex() {
    // An empty range cannot be drawn from; 3 sockets give 0, 1 or 2.
    if (numSockets <= 0) return -1;
    std::uniform_int_distribution<int> pick(0, numSockets - 1);
    return pick(ActionListAssetManager::Random());
}

}  // namespace fw
