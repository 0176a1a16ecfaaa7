// What the variable steps share: the reference to the variable a step works on (global by ID, a
// local of the list's scene, or a variable of a Variables component), resolved when the list starts,
// and the number helpers their settings need.
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "fw/actions/action.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/variables/variable_enums.h"
#include "fw/variables/variables.h"

namespace fw {

class ActionList;
class GVar;
class LocalVariables;

// A variable as a step refers to it.
struct VariableReference {
    VariableLocation location = VariableLocation::Global;
    int variableID = 0;
    // A GlobalVariable, LocalVariable or ComponentVariable parameter (matching `location`) replaces
    // the reference; for Component, a SceneObject parameter names the object.
    int parameterID = -1;
    SceneRef<Variables> variables;
    int variablesConstantID = 0;

    // The authored names of the five fields, in that order (steps that refer to two variables give
    // each its own names).
    struct Names {
        const char* location;
        const char* variableID;
        const char* parameterID;
        const char* variables;
        const char* variablesConstantID;
    };
    static constexpr Names kPlainNames{"location", "variableID", "parameterID", "variables",
                                       "variablesConstantID"};
    void VisitFields(FieldVisitor& v, const Names& names = kPlainNames);

    // Looks the variable up (globals and component variables are refreshed from their links).
    // Locals are those of the scene `list` runs in, else the current scene's.
    void Resolve(std::vector<ActionParameter>* parameters, const ActionList* list);
    // The variable found by Resolve; null when there was none, or its owner has gone since.
    GVar* variable() const { return owner_ ? variable_ : nullptr; }
    // The Variables component of a component variable.
    Variables* component() const { return component_.get(); }
    // Writes the variable's value to its link.
    void Upload() const;

  private:
    GVar* variable_ = nullptr;
    // The component whose list holds the variable, so that a stale variable is never touched.
    engine::Handle<engine::Component> owner_;
    engine::Handle<Variables> component_;
};

// The LocalVariables of the scene `list` runs in, else the current scene's.
LocalVariables* LocalVariablesFor(const ActionList* list);

// Tells the scene's list register that a variable changed.
void NotifyVariableChanged();

// A formula's value as a whole or a float number for a step: text that is not a formula, or a value
// that is not finite, warns through the step and gives 0; values beyond the range saturate.
int FormulaAsInteger(const std::string& formula, const Action& step);
float FormulaAsFloat(const std::string& formula, const Action& step);

// Uniform choices from the steps' generator: a whole number in [0, value) (in (value, 0] for a
// negative value; 0 for 0 and 1), an index below `count`, a float in [0, value] (either sign).
int RandomBelow(int value);
int RandomIndex(int count);
float RandomUpTo(float value);

// a + b, saturating instead of overflowing.
int SaturatingAdd(int a, int b);

}  // namespace fw
