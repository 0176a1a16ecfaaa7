// ActionSceneCheckAttribute ("Check attribute"): compares one of a scene's attributes with a value.
//
// The attribute is taken from the given scene settings, else the active scene's. Integers, pop-ups
// and floats compare by intCondition, Booleans by boolCondition, strings for equality (case
// sensitive with checkCase). A missing attribute does not meet the condition.
#pragma once

#include <memory>
#include <string>

#include "fw/actions/action.h"
#include "fw/actions/steps/action_param_check.h"

namespace fw {

class SceneSettings;

class ActionSceneCheckAttribute : public ActionCheck {
  public:
    ActionSceneCheckAttribute();
    FW_ACTION_CLONE(ActionSceneCheckAttribute)

    int attributeID = 0;
    int intValue = 0;
    float floatValue = 0;
    IntCondition intCondition = IntCondition::EqualTo;
    bool boolValue = true;
    BoolCondition boolCondition = BoolCondition::EqualTo;
    std::string stringValue;
    bool checkCase = false;
    SceneRef<SceneSettings> sceneSettings;

    ActionCategory Category() const override { return ActionCategory::Scene; }
    std::string Title() const override { return "Check attribute"; }
    std::string Description() const override { return "Queries the value of a scene attribute."; }

    void VisitFields(FieldVisitor& v) override;
    bool CheckCondition() override;

    static std::unique_ptr<ActionSceneCheckAttribute> CreateNew(
        int attributeID, int value, IntCondition condition = IntCondition::EqualTo);
    static std::unique_ptr<ActionSceneCheckAttribute> CreateNew(
        int attributeID, bool value, BoolCondition condition = BoolCondition::EqualTo);
    static std::unique_ptr<ActionSceneCheckAttribute> CreateNew(int attributeID, const std::string& value,
                                                                bool caseSensitive = false);
};

}  // namespace fw
