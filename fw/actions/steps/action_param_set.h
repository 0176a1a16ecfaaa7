// ActionParamSet ("Set parameter"): sets the value of a parameter of this list, of another scene
// list, or of a list asset's run-time parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/actions/action_list_asset.h"

namespace fw {

enum class SetParamMethod {
    EnteredHere = 0,
    CopiedFromGlobalVariable = 1,
    Random = 2,
    CopiedFromParameter = 3,
    CopiedFromAnimator = 4
};
FW_ENUM(SetParamMethod, EnteredHere, CopiedFromGlobalVariable, Random, CopiedFromParameter,
        CopiedFromAnimator)

class ActionParamSet : public Action {
  public:
    ActionParamSet();
    FW_ACTION_CLONE(ActionParamSet)

    ActionListSource actionListSource = ActionListSource::InScene;
    SceneRef<ActionList> actionList;
    int actionListConstantID = 0;
    AssetRef<ActionListAsset> actionListAsset;
    bool changeOwn = false;
    int parameterID = -1;
    int parameterToCopyID = -1;
    int intValue = 0;
    int intValueMax = 0;
    float floatValue = 0;
    float floatValueMax = 0;
    std::string stringValue;
    SceneRef<engine::Object> sceneObjectValue;
    int sceneObjectConstantID = 0;
    AssetObject assetObjectValue;
    engine::Vector3 vector3Value;
    SetParamMethod setParamMethod = SetParamMethod::EnteredHere;
    int globalVariableID = 0;
    int ownParamID = -1;
    SceneRef<engine::Object> variables;
    SceneRef<engine::Object> animator;
    int animatorConstantID = 0;
    int animatorParameterID = -1;
    std::string animatorParameterName;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

    // Steps that set parameter `parameterID` of a scene list (or of an asset) to a value.
    static std::unique_ptr<ActionParamSet> CreateNew(ActionList* list, int parameterID, int value);
    static std::unique_ptr<ActionParamSet> CreateNew(ActionList* list, int parameterID, float value);
    static std::unique_ptr<ActionParamSet> CreateNew(ActionList* list, int parameterID,
                                                     const std::string& value);
    static std::unique_ptr<ActionParamSet> CreateNew(std::shared_ptr<const ActionListAsset> asset,
                                                     int parameterID, int value);
    static std::unique_ptr<ActionParamSet> CreateNew(std::shared_ptr<const ActionListAsset> asset,
                                                     int parameterID, float value);
    static std::unique_ptr<ActionParamSet> CreateNew(std::shared_ptr<const ActionListAsset> asset,
                                                     int parameterID, const std::string& value);

  private:
    ActionList* parentList_ = nullptr;
    // Resolved when the step starts.
    ActionParameter* parameter_ = nullptr;
    ActionParameter* parameterToCopy_ = nullptr;
    engine::Object* runtimeAnimator_ = nullptr;
    engine::Object* runtimeObject_ = nullptr;
    int runtimeConstantID_ = 0;
    int runtimeInt_ = 0;
    float runtimeFloat_ = 0;
    std::string runtimeString_;
    AssetObject runtimeAsset_;
    engine::Vector3 runtimeVector_;
    engine::Component* runtimeVariables_ = nullptr;
    int runtimeVariableID_ = 0;
};

// The parameters a step addressing another list (or asset) works on: the running list's own with
// `own`, an asset's run-time parameters, or a scene list's (its asset's when it shares them).
std::vector<ActionParameter>* TargetParameters(bool own, std::vector<ActionParameter>* ownParameters,
                                               ActionListSource source, ActionList* list,
                                               const ActionListAsset* asset);

}  // namespace fw
