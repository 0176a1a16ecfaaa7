/*
 * Converts between a comma-separated text and its items, checks positions given as text, and looks
 * up the variable that holds such a list.
 */
#include "fw/actions/steps/flow/text_list.h"

#include "fw/actions/action.h"
#include "fw/actions/runner_services.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw::TextList {

std::vector<std::string> Split(const std::string& text) {
    if (text.empty()) return {};
    return runner::Split(text, ",");
}

// The reverse of Split for items without commas: "a", "" and "b" give "a,,b". A list with one
// empty item gives an empty text, which Split reads back as no items.
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += items[i];
    }
    return out;
}

bool ReadPosition(const std::string& text, std::size_t count, const Action& step, int& pos) {
    int value = 0;
    if (!runner::ParseInt(text, value)) {
        step.LogWarning("Cannot use '" + text + "' as a position in the list: it is not a whole number.");
        return false;
    }
    // The sign is tested before the cast to an unsigned type. A list of 3 items takes 0 to 2; an
    // empty list takes no position.
    if (value < 0 || static_cast<std::size_t>(value) >= count) {
        step.LogWarning("Cannot use position " + std::to_string(value) + " in a list of " +
                        std::to_string(count) + " items.");
        return false;
    }
    pos = value;
    return true;
}

GVar* FindVariable(int id, bool global, const ActionList* list) {
    if (global) return GlobalVariables::GetVariable(id, true);
    return LocalVariables::GetVariable(id, LocalVariablesFor(list));
}

}  // namespace fw::TextList
