// The actions manager asset: the step-type registry (which step classes authors may use, with
// their labels) and the step class a new, empty list starts with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fw/actions/action_type.h"
#include "fw/content/fields.h"

namespace fw {

struct ActionsManager {
    std::vector<ActionType> AllActions;
    std::string defaultClassName;

    void VisitFields(FieldVisitor& v) {
        v.Field("AllActions", AllActions);
        v.Field("defaultClassName", defaultClassName);
    }

    // The registry entry for a step class, or null when the class is not listed.
    const ActionType* GetActionType(std::string_view className) const {
        for (const ActionType& type : AllActions)
            if (type.fileName == className) return &type;
        return nullptr;
    }
};

}  // namespace fw
