// What the step model and the runner ask of the variables subsystem, which is built on them (the
// variables use parameters): the labels of pop-up presets and variables, and the backup of the
// variables that a cutscene skip restores, the text tokens of shown texts, and the variables that
// variable parameters name.
//
// Implemented by RuntimeVariables; KickStarter::actionVariablesPort() finds it on the persistent
// engine object like the component itself. Without one, the null port knows no label or variable
// and backs up nothing, and texts keep their tokens.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action_enums.h"

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace fw {

class ActionParameter;
class GVar;

class ActionVariablesPort {
  public:
    virtual ~ActionVariablesPort() = default;

    // The label at `index` of the shared pop-up list `popUpID`; false when there is no such list.
    virtual bool PopUpLabel(int popUpID, int index, std::string& out) const = 0;
    // The label of the variable of that type and ID (component variables on `variables`); false
    // when there is none or the type is not a variable type.
    virtual bool VariableLabel(ParameterType type, int id, const engine::Component* variables,
                               std::string& out) const = 0;
    // Replaces the text tokens of a shown text ("[param:1]", "[var:3]", ...).
    virtual std::string ConvertTokens(const std::string& text,
                                      const std::vector<ActionParameter>* parameters) const = 0;
    // Backs up the globals and the current scene's locals, so that a later skip starts from them.
    virtual void BackUpVariables() = 0;
    // The variable a GlobalVariable, LocalVariable or ComponentVariable parameter names, refreshed
    // from where it is stored; null for other types or when there is none.
    virtual GVar* ParameterVariable(const ActionParameter& parameter) const = 0;
    // The variables component on `object` (null when it has none).
    virtual engine::Component* VariablesComponentOn(engine::Object& object) const = 0;

    static ActionVariablesPort& Null();
};

}  // namespace fw
