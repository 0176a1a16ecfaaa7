// ActionParamCheck ("Check parameter"): compares a parameter of this or another list with a value
// or with another parameter, and follows output 0 when the condition holds, else output 1.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"

namespace fw {

enum class IntCondition { EqualTo = 0, NotEqualTo = 1, LessThan = 2, MoreThan = 3 };
FW_ENUM(IntCondition, EqualTo, NotEqualTo, LessThan, MoreThan)
enum class BoolValue { False = 0, True = 1 };
FW_ENUM(BoolValue, False, True)
enum class BoolCondition { EqualTo = 0, NotEqualTo = 1 };
FW_ENUM(BoolCondition, EqualTo, NotEqualTo)
enum class VectorCondition { EqualTo = 0, MagnitudeGreaterThan = 1 };
FW_ENUM(VectorCondition, EqualTo, MagnitudeGreaterThan)
enum class SceneObjectCompareType { SceneObject = 0, ConstantID = 1 };
FW_ENUM(SceneObjectCompareType, SceneObject, ConstantID)

class ActionParamCheck : public ActionCheck {
  public:
    ActionParamCheck();
    FW_ACTION_CLONE(ActionParamCheck)

    ActionListSource actionListSource = ActionListSource::InScene;
    AssetRef<ActionListAsset> actionListAsset;
    SceneRef<ActionList> actionList;
    int actionListConstantID = 0;
    int parameterID = -1;
    // When this parameter exists and its type suits, its value replaces the typed one.
    int compareParameterID = -1;
    // When true, the list source, list and asset fields do not affect which parameters are
    // searched.
    bool checkOwn = true;
    // Used for Integer and PopUp parameters, and as the ID to match when scene objects are
    // compared by constant ID.
    int intValue = 0;
    // Used for Float parameters and as the limit for a vector's magnitude.
    float floatValue = 0;
    IntCondition intCondition = IntCondition::EqualTo;
    std::string stringValue;
    // Holds the item or variable ID to compare with, depending on the parameter's type; -1 means
    // none.
    int compareVariableID = 0;
    SceneRef<engine::Object> compareVariables;
    engine::Vector3 vector3Value;
    SceneRef<engine::Object> compareObject;
    int compareObjectConstantID = 0;
    AssetObject compareAssetObject;
    BoolValue boolValue = BoolValue::True;
    // Applies to String parameters as well as Boolean ones.
    BoolCondition boolCondition = BoolCondition::EqualTo;
    VectorCondition vectorCondition = VectorCondition::EqualTo;
    SceneObjectCompareType sceneObjectCompareType = SceneObjectCompareType::SceneObject;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    int GetNextOutputIndex() override;
    bool CheckCondition() override;

  private:
    // These four pointers are not owned. AssignValues sets them, and adding or removing parameters
    // in the target list afterwards can leave the first two dangling.
    ActionParameter* parameter_ = nullptr;
    ActionParameter* compareParameter_ = nullptr;
    engine::Object* runtimeCompareObject_ = nullptr;
    engine::Component* runtimeCompareVariables_ = nullptr;
};

}  // namespace fw
