// ActionVarSet ("Variable: Set"): sets a global, local or component variable, by type: an entered
// value (or one from a parameter), an increase, a random value, a formula, an animator parameter,
// or, for text, a menu element's text (an input box's contents, else the element's label for a slot;
// a missing element gives "" and a warning). The variable is uploaded to its link afterwards.
//
// Skipping applies the same change. An increase that is skipped first restores the backup taken
// before the skippable cutscene, so a step that already ran normally adds only once; the skipped
// result is then backed up in turn.
#pragma once

#include <string>
#include <vector>

#include "engine/animator.h"
#include "fw/actions/action.h"
#include "fw/actions/steps/action_param_check.h"
#include "fw/variables/steps/variable_step_target.h"

namespace fw {

class ActionVarSet : public Action {
  public:
    ActionVarSet();
    FW_ACTION_CLONE(ActionVarSet)

    VariableReference target;
    // The parameter that may supply the value (of the type the variable needs).
    int setParameterID = -1;
    SetVarMethod setVarMethod = SetVarMethod::SetValue;
    SetVarMethodString setVarMethodString = SetVarMethodString::EnteredHere;
    SetVarMethodIntBool setVarMethodIntBool = SetVarMethodIntBool::EnteredHere;
    SetVarMethodVector setVarMethodVector = SetVarMethodVector::SetValue;
    int intValue = 0;
    float floatValue = 0;
    BoolValue boolValue = BoolValue::True;
    std::string stringValue;
    std::string formula;
    engine::Vector3 vector3Value;
    SceneRef<engine::Object> sceneObjectValue;
    int sceneObjectConstantID = 0;
    // An asset value, by its name among the loadable assets.
    std::string objectValueName;
    AssetObject objectValue;
    int lineID = -1;
    std::string menuName;
    std::string elementName;
    int slotNumber = 0;
    int slotNumberParameterID = -1;
    bool slotAccountsForOffset = false;
    SceneRef<engine::Animator> animator;
    std::string parameterName;

    void VisitFields(FieldVisitor& v) override;
    void AssignParentList(ActionList* list) override { parentList_ = list; }
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override;

    // The variable found when the list started (null when there is none).
    GVar* RuntimeVariable() const { return target.variable(); }

  private:
    void SetVariable(bool doSkip);

    ActionList* parentList_ = nullptr;
    int runtimeInt_ = 0;
    float runtimeFloat_ = 0;
    bool runtimeBool_ = false;
    std::string runtimeString_;
    std::string runtimeFormula_;
    engine::Vector3 runtimeVector_;
    engine::Handle<engine::Object> runtimeObject_;
    AssetObject runtimeAsset_;
    int runtimeSlot_ = 0;
    engine::Handle<engine::Animator> runtimeAnimator_;
};

}  // namespace fw
