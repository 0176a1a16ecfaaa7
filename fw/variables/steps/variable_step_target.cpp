/*
 * Finds the variable a step refers to, writes it back to its link, and supplies number helpers for
 * the steps' settings. Resolve has to run before variable(), component() or Upload() have anything
 * to work on. It stores a plain variable pointer beside a handle to the component that holds the
 * variable, and variable() tests that handle on each call. The formula helpers share one
 * evaluation that warns through the step, and the random helpers draw from one shared generator.
 */
#include "fw/variables/steps/variable_step_target.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/variables/formula.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variable_math.h"
#include "fw/variables/variables.h"

namespace fw {

void VariableReference::VisitFields(FieldVisitor& v, const Names& names) {
    v.Field(names.location, location);
    v.Field(names.variableID, variableID);
    v.Field(names.parameterID, parameterID);
    v.Field(names.variables, variables);
    v.Field(names.variablesConstantID, variablesConstantID);
}

void VariableReference::Resolve(std::vector<ActionParameter>* parameters, const ActionList* list) {
    // Cleared first, so that a Resolve that finds nothing does not leave the variable of an
    // earlier run behind.
    variable_ = nullptr;
    owner_.Reset();
    component_.Reset();
    ActionParameter* p = Action::GetParameterWithID(parameters, parameterID);
    int id = variableID;
    switch (location) {
        case VariableLocation::Global:
            // The parameter counts only when its type matches the location. With variableID 3 and
            // a parameter holding 7, a GlobalVariable parameter selects 7, while one of another
            // type is ignored and 3 stands.
            if (p && p->parameterType == ParameterType::GlobalVariable) id = p->intValue;
            variable_ = GlobalVariables::GetVariable(id, true);
            owner_ = KickStarter::runtimeVariables();
            break;
        case VariableLocation::Local: {
            if (p && p->parameterType == ParameterType::LocalVariable) id = p->intValue;
            LocalVariables* locals = LocalVariablesFor(list);
            variable_ = LocalVariables::GetVariable(id, locals);
            owner_ = locals;
            break;
        }
        case VariableLocation::Component: {
            Variables* found = nullptr;
            if (p && p->parameterType == ParameterType::ComponentVariable) {
                // A ComponentVariable parameter supplies both the component and the ID. In the
                // other branch the parameter can only help to find the component, and the ID stays
                // the authored one.
                found = dynamic_cast<Variables*>(p->VariablesComponent());
                id = p->intValue;
            } else {
                found = Action::AssignFile<Variables>(parameters, parameterID, variablesConstantID,
                                                      variables.Resolve());
            }
            if (found) variable_ = found->GetVariable(id);
            owner_ = found;
            component_ = found;
            break;
        }
    }
}

void VariableReference::Upload() const {
    if (GVar* v = variable()) v->Upload(location, component());
}

LocalVariables* LocalVariablesFor(const ActionList* list) {
    const engine::Scene* scene = list && list->object() ? list->object()->scene() : nullptr;
    // Matching by scene keeps a list from using the locals of another loaded scene; the first
    // match wins. A null list, or one without an object or scene, goes straight to the current
    // locals.
    if (scene) {
        for (LocalVariables* candidate : engine::World::Instance().FindObjectsOfType<LocalVariables>())
            if (candidate->object()->scene() == scene) return candidate;
    }
    return LocalVariables::Current();
}

void NotifyVariableChanged() {
    if (ActionListManager* manager = KickStarter::actionListManager()) manager->VariableChanged();
}

namespace {

// False, after a warning through the step, when the formula gives no finite number.
bool FiniteFormula(const std::string& formula, const Action& step, double& out) {
    FormulaResult r = EvaluateFormula(formula);
    if (!r.ok) {
        step.LogWarning("Cannot calculate the formula '" + formula + "': " + r.error + ". Using 0 instead.");
        return false;
    }
    // A formula can evaluate without an error and still give infinity or NaN, so this is tested
    // apart from r.ok. On either failure `out` is left alone and the callers return 0.
    if (!std::isfinite(r.value)) {
        step.LogWarning("The formula '" + formula + "' does not give a finite number. Using 0 instead.");
        return false;
    }
    out = r.value;
    return true;
}

}  // namespace

int FormulaAsInteger(const std::string& formula, const Action& step) {
    double value = 0;
    if (!FiniteFormula(formula, step, value)) return 0;
    int whole = TruncateToInt(value);
    // Compared with the truncated value, so that a dropped fraction causes no warning: 2.7 gives
    // 2, and trunc(2.7) is 2 as well. A value such as 3e9 equals no 32-bit int, so it warns.
    if (std::trunc(value) != static_cast<double>(whole))
        step.LogWarning("The formula '" + formula +
                        "' gives a number beyond the range of an Integer; using " + std::to_string(whole) +
                        ".");
    return whole;
}

float FormulaAsFloat(const std::string& formula, const Action& step) {
    double value = 0;
    if (!FiniteFormula(formula, step, value)) return 0;
    return ToFiniteFloat(value);
}

int RandomBelow(int value) {
    // Handled apart because the distribution needs a lower bound that is not above the upper one:
    // for 0 the last line would ask for 1 to 0.
    if (value == 0 || value == 1) return 0;
    std::mt19937& random = ActionListAssetManager::Random();
    if (value > 1) return std::uniform_int_distribution<int>(0, value - 1)(random);
    // The value itself is excluded, as it is for positive values: -3 picks from -2, -1 and 0.
    return std::uniform_int_distribution<int>(value + 1, 0)(random);
}

int RandomIndex(int count) {
    // An empty list also gives 0, so a caller must check for one before using the result as an
    // index.
    if (count <= 1) return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(ActionListAssetManager::Random());
}

float RandomUpTo(float value) {
    if (!std::isfinite(value) || value == 0) return 0;
    float lo = std::min(0.0f, value);
    float hi = std::max(0.0f, value);
    // Both ends are included.
    std::uniform_real_distribution<float> pick(lo,
                                               std::nextafter(hi, std::numeric_limits<float>::infinity()));
    // The distribution's upper bound lies one float step above `hi` so that `hi` itself can come
    // up. The clamp brings a draw rounded up to that bound back to `hi`.
    return std::min(pick(ActionListAssetManager::Random()), hi);
}

int SaturatingAdd(int a, int b) {
    // Added as long long because int overflow is undefined: 2147483647 + 1 is held as 2147483648
    // here and then cut back to 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace fw
