/*
 * Stores a registry entry's fields under fixed names and builds the title it is listed or sorted
 * by.
 */
#include "fw/actions/action_type.h"

namespace fw {

void ActionType::VisitFields(FieldVisitor& v) {
    v.Field("fileName", fileName);
    v.Field("category", category);
    v.Field("title", title);
    v.Field("description", description);
    v.Field("isEnabled", isEnabled);
    v.Field("color", color);
}

std::string ActionType::GetFullTitle(bool forSorting) const {
    // A custom step titled "Wave" sorts as "ZZWave", without its category.
    if (forSorting && category == ActionCategory::Custom) return "ZZ" + title;
    return std::string(EnumToName(category)) + ": " + title;
}

}  // namespace fw
