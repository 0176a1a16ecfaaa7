/*
 * Compares one scene attribute with a value held by the step. CheckCondition finds the settings,
 * looks the attribute up by ID, and lets the attribute's own type decide which of the step's
 * values and conditions are read; the others are ignored. Numbers go through Compare and
 * case-insensitive strings through Lower.
 */
#include "fw/scenes/steps/action_scene_check_attribute.h"

#include <algorithm>
#include <cctype>

#include "fw/actions/runner_services.h"
#include "fw/core/kick_starter.h"
#include "fw/scenes/scene_settings.h"

namespace fw {

namespace {

// Equality of floats uses Approximately, while integers must match exactly. LessThan and MoreThan
// are strict and have no tolerance, so two floats that count as equal may also satisfy one of
// them. A condition outside the four cases gives false.
template <class T>
bool Compare(T a, T b, IntCondition condition) {
    switch (condition) {
        case IntCondition::EqualTo:
            if constexpr (std::is_floating_point_v<T>) return runner::Approximately(a, b);
            return a == b;
        case IntCondition::NotEqualTo:
            if constexpr (std::is_floating_point_v<T>) return !runner::Approximately(a, b);
            return a != b;
        case IntCondition::LessThan:
            return a < b;
        case IntCondition::MoreThan:
            return a > b;
    }
    return false;
}

// Works on its own copy, byte by byte. The unsigned char parameter matters: passing a negative
// char to tolower is undefined behaviour.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

ActionSceneCheckAttribute::ActionSceneCheckAttribute() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionSceneCheckAttribute::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("attributeID", attributeID);
    v.Field("intValue", intValue);
    v.Field("floatValue", floatValue);
    v.Field("intCondition", intCondition);
    v.Field("boolValue", boolValue);
    v.Field("boolCondition", boolCondition);
    v.Field("stringValue", stringValue);
    v.Field("checkCase", checkCase);
    v.Field("sceneSettings", sceneSettings);
}

bool ActionSceneCheckAttribute::CheckCondition() {
    SceneSettings* settings = sceneSettings.Resolve();
    // The fallback applies only when the reference resolves to nothing. If the given settings lack
    // the ID, the active scene is not searched.
    if (!settings) settings = KickStarter::sceneSettings();
    const GVar* attribute = settings ? settings->GetAttribute(attributeID) : nullptr;
    // Covers both having no settings and having no such attribute. NotEqualTo is unmet here too.
    if (!attribute) {
        LogWarning("Cannot find the scene attribute with ID " + std::to_string(attributeID) + ".");
        return false;
    }
    switch (attribute->type) {
        case VariableType::Boolean: {
            const bool same = attribute->BooleanValue() == boolValue;
            // With the attribute false and boolValue true, same is false, so EqualTo fails and
            // NotEqualTo is met.
            return boolCondition == BoolCondition::EqualTo ? same : !same;
        }
        case VariableType::Integer:
        case VariableType::PopUp:
            // The attribute is the left operand: attribute 3 with intValue 5 meets LessThan.
            // Pop-ups compare by their number, not by a label.
            return Compare(attribute->IntegerValue(), intValue, intCondition);
        case VariableType::Float:
            return Compare(attribute->FloatValue(), floatValue, intCondition);
        case VariableType::String:
            // intCondition plays no part for strings. "Door" matches "door" unless checkCase is
            // set.
            return checkCase ? attribute->TextValue() == stringValue
                             : Lower(attribute->TextValue()) == Lower(stringValue);
        // Other attribute types never meet the condition, and no warning is logged.
        default:
            return false;
    }
}

std::unique_ptr<ActionSceneCheckAttribute> ActionSceneCheckAttribute::CreateNew(int attributeID, int value,
                                                                                IntCondition condition) {
    auto step = std::make_unique<ActionSceneCheckAttribute>();
    step->attributeID = attributeID;
    step->intValue = value;
    // The attribute's type is not known here, so both number fields are filled: a value of 2
    // serves an Integer attribute as 2 and a Float one as 2.0.
    step->floatValue = static_cast<float>(value);
    step->intCondition = condition;
    return step;
}

std::unique_ptr<ActionSceneCheckAttribute> ActionSceneCheckAttribute::CreateNew(int attributeID, bool value,
                                                                                BoolCondition condition) {
    auto step = std::make_unique<ActionSceneCheckAttribute>();
    step->attributeID = attributeID;
    step->boolValue = value;
    step->boolCondition = condition;
    return step;
}

std::unique_ptr<ActionSceneCheckAttribute> ActionSceneCheckAttribute::CreateNew(int attributeID,
                                                                                const std::string& value,
                                                                                bool caseSensitive) {
    auto step = std::make_unique<ActionSceneCheckAttribute>();
    step->attributeID = attributeID;
    step->stringValue = value;
    step->checkCase = caseSensitive;
    return step;
}

}  // namespace fw
