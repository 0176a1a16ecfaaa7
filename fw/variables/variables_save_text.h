// The saved text of a list of variables, and reading it back.
//
// One record per variable, "id:value", joined with "|". Values: Boolean, Integer and PopUp the
// decimal `val`; Float its shortest round-trip text; String the escaped text, ":" and its line ID;
// Vector3 the escaped "x,y,z"; SceneObject the escaped object name (globals, and template
// references) or the object's constant ID; AssetObject the escaped asset name. Free text is always
// escaped ("|" → "*PIPE*", then ":" → "*COLON*"), so no value can break the record structure.
//
// Reading is lenient: a record whose ID does not parse is skipped, a bad number reads as 0, records
// for IDs that no longer exist are ignored and variables without a record keep their value.
// Values go through the variables' setters, so change events fire.
#pragma once

#include <string>
#include <vector>

#include "fw/variables/gvar.h"

namespace fw::VariablesSaveText {

// The text of `vars`. In a Global list, only the OptionsData-linked variables are written when
// `isOptionsData`, and only the others when not; Local and Component lists write every variable.
std::string CreateVariablesData(const std::vector<GVar>& vars, bool isOptionsData, VariableLocation location);

// Applies `data` to `vars` itself. Only variables whose OptionsData link matches `fromOptions` take
// values.
void ApplyVariablesData(const std::string& data, std::vector<GVar>& vars, bool fromOptions);

// With `updateExistingVars`, applies `data` to `existingVars` and returns a copy of the result;
// otherwise applies it to fresh copies of `existingVars` (translations built) and returns them,
// leaving the originals untouched (reading a save file's values). Empty without `existingVars`.
std::vector<GVar> UnloadVariablesData(const std::string& data, bool updateExistingVars,
                                      std::vector<GVar>* existingVars, bool fromOptions);

// Loading into the live globals: clears the speech log, applies `data`, then uploads every global.
void AssignVariables(const std::string& data, bool fromOptions);

}  // namespace fw::VariablesSaveText
