// What the variables subsystem tells about parameters that refer to variables and pop-up presets.
#pragma once

#include <string>

#include "fw/actions/action_enums.h"

namespace engine {
class Component;
}

namespace fw {

class ActionParameter;
class GVar;
class LocalVariables;

// The variable a GlobalVariable, LocalVariable or ComponentVariable parameter refers to, refreshed
// from its link (globals and component variables); null for other types or when it does not exist.
// Locals come from `localVariables`, or the current scene's.
GVar* ParameterVariable(const ActionParameter& parameter, LocalVariables* localVariables = nullptr);

// The label of the variable of that type and ID (component variables on `variables`); false when
// there is none.
bool VariableLabel(ParameterType type, int id, const engine::Component* variables, std::string& out);

// The label at `index` of the shared pop-up list `popUpID`; false when there is no such list.
bool PopUpPresetLabel(int popUpID, int index, std::string& out);
// The number of labels of the shared pop-up list `popUpID` (0 when there is none).
int PopUpPresetValueCount(int popUpID);

// Whether the global or local variable of that ID exists (the current scene's locals); gives its ID.
bool VariableExists(ParameterType type, int id, int& fetchedID);

// Copies global variable `variableID` (refreshed from its link) into a parameter, by the
// parameter's type; nothing when the variable does not exist. An InventoryItem parameter takes an
// Integer variable's value (a String variable naming an item needs the inventory, which answers
// through `itemIDByName`; without it nothing happens).
void CopyGlobalVariableToParameter(int variableID, ActionParameter& parameter,
                                   int (*itemIDByName)(const std::string& name) = nullptr);

// Backs up the globals and the current scene's locals (before a skippable cutscene).
void BackUpVariables();

}  // namespace fw
