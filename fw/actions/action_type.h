// ActionType: one entry of the step-type registry in the actions settings (which step classes
// authors may use, with their labels).
#pragma once

#include <string>

#include "engine/math.h"
#include "fw/actions/action_enums.h"
#include "fw/content/fields.h"

namespace fw {

class ActionType {
  public:
    std::string fileName;  // the class name
    ActionCategory category = ActionCategory::Custom;
    std::string title;
    std::string description;
    bool isEnabled = true;
    engine::Color color = engine::Color::White();

    void VisitFields(FieldVisitor& v);

    // "Category: Title"; for sorting, custom steps are "ZZ" + title so that they come last.
    std::string GetFullTitle(bool forSorting = false) const;
    bool IsMatch(const ActionType& other) const {
        return description == other.description && title == other.title && category == other.category;
    }
};

}  // namespace fw
