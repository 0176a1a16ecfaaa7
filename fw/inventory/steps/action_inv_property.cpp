/*
 * Copies one property of an inventory item into a variable. Run picks an item instance, finds the
 * property on it, finds the variable, and only then converts and writes the value. A failure at
 * one of these stages logs a warning and leaves the variable as it was. Each successful write is
 * followed by target.Upload. The item ID and the variable reference come from AssignValues, which
 * must run before Run.
 */
#include "fw/inventory/steps/action_inv_property.h"

#include "fw/content/enum_table.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/inventory/steps/inventory_steps_common.h"
#include "fw/variables/gvar.h"
#include "fw/variables/variables_core.h"

namespace fw {

namespace {

// Field names under which the target variable's reference is visited; changing one changes the
// name that the visitor sees.
constexpr VariableReference::Names kNames{"varLocation", "variableID", "varParameterID", "variables",
                                          "variablesConstantID"};

const char* LocationName(VariableLocation location) {
    switch (location) {
        case VariableLocation::Global:
            return "Global";
        case VariableLocation::Local:
            return "Local";
        case VariableLocation::Component:
            return "Component";
    }
    // Reached only for a value outside the listed locations. The switch has no default, so a new
    // location needs a case here to be named in the warning.
    return "";
}

}  // namespace

ActionInvProperty::ActionInvProperty() {
    category = ActionCategory::Inventory;
    title = "Property to Variable";
    description = "Sets the value of a variable to an inventory item's property.";
}

void ActionInvProperty::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("setVarAsPropertyMethod", setVarAsPropertyMethod);
    v.Field("invID", invID);
    v.Field("invParameterID", invParameterID);
    v.Field("propertyID", propertyID);
    v.Field("useLiveValues", useLiveValues);
    v.Field("multiplyByItemCount", multiplyByItemCount);
    target.VisitFields(v, kNames);
}

void ActionInvProperty::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeInvID_ = AssignInvItemID(parameters, invParameterID, invID);
    // Resolving uses parentList_, so AssignParentList has to be called before this.
    target.Resolve(parameters, parentList_);
}

float ActionInvProperty::Run() {
    RuntimeInventory* runtime = inventory_steps::Runtime();
    InvInstancePtr instance;
    int itemID = runtimeInvID_;
    // The selected item takes precedence, so neither the authored item ID nor useLiveValues
    // affects which instance is read.
    if (setVarAsPropertyMethod == SetVarAsPropertyMethod::SelectedItem) {
        if (runtime) instance = runtime->SelectedInstance();
        // From here on the ID follows the selected item, so that the warnings and the unit count
        // below refer to it and not to the authored item.
        if (InvInstance::IsValid(instance)) itemID = instance->itemID;
    } else if (useLiveValues) {
        if (runtime) instance = runtime->GetInstance(itemID);
    } else {
        // A temporary instance exposes the item's default values, so the player need not carry the
        // item.
        instance = std::make_shared<InvInstance>(itemID, 1);
    }
    if (!InvInstance::IsValid(instance)) {
        LogWarning("Cannot find Inventory item with ID " + std::to_string(itemID) +
                   (useLiveValues ? " in the Player's inventory" : ""));
        return 0;
    }
    InvVar* property = instance->GetProperty(propertyID);
    if (!property) {
        LogWarning("Cannot find property with ID " + std::to_string(propertyID) + " on Inventory item ID " +
                   std::to_string(itemID));
        return 0;
    }
    GVar* variable = target.variable();
    if (!variable) {
        LogWarning("Cannot find the variable to set from the property of Inventory item ID " +
                   std::to_string(itemID));
        return 0;
    }
    // Tested before the type comparison because a string variable accepts a property of another
    // type as text. This path skips the multiplication and does its own upload.
    if (variable->type == VariableType::String) {
        variable->SetStringValue(property->GetValue(variables_core::kOriginalLanguage));
        target.Upload();
        return 0;
    }
    if (variable->type != property->type) {
        LogWarning(std::string("Cannot assign ") + LocationName(target.location) + " Variable " +
                   variable->label + "'s value from '" + property->label +
                   "' property because their types do not match.");
        return 0;
    }
    // Counts the units of the item that the player holds, not just those in the chosen instance. A
    // property value of 5 with 3 units gives 15, and with 0 units gives 0. Without a runtime
    // inventory the factor stays 1.
    const int factor = multiplyByItemCount && runtime ? runtime->GetCount(itemID) : 1;
    switch (variable->type) {
        case VariableType::Integer:
        case VariableType::PopUp:
            variable->SetIntegerValue(property->val * factor);
            break;
        case VariableType::Boolean:
            // A boolean property keeps its value in the integer val, where only 1 is true. The
            // factor has no part in this.
            variable->SetBooleanValue(property->val == 1);
            break;
        case VariableType::Float:
            variable->SetFloatValue(property->floatVal * static_cast<float>(factor));
            break;
        case VariableType::Vector3:
            variable->SetVector3Value(property->vector3Val * static_cast<float>(factor));
            break;
        // String variables have already returned above, so this copy serves the two object types.
        case VariableType::String:
        case VariableType::SceneObject:
        case VariableType::AssetObject:
            variable->CopyFromVariable(*property, VariableLocation::Global);
            break;
    }
    target.Upload();
    return 0;
}

}  // namespace fw
