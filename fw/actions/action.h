// Action: the base of every step of a list. A step has its settings (authored fields), Run, which
// performs it, Skip, which brings about its end result at once, and its outputs (`endings`), which
// say what the list does next.
//
// The run contract with the runner (ActionList):
//   - before each run the step gets its list (AssignParentList), its parameters (AssignValues) and
//     Upgrade();
//   - the runner clears isRunning and calls Run(). A return of 0 (within float tolerance) means
//     finished. Any other value means finished too, unless the step set isRunning: then the runner
//     waits (a positive value in seconds of game time, a negative one until the end of the frame)
//     and calls Run() again, for as long as isRunning stays set;
//   - when skipping, the runner calls Skip() once instead;
//   - when finished, the runner clears isRunning and follows GetNextOutputIndex() (or every output
//     when RunAllOutputs), recording it with SetLastResult.
// Steps of a list asset are shared by the runs that use the asset directly, so a class that keeps
// run-time state clears it in Reset and ResetAssetValues.
//
// Every step class is authored content: it describes its fields with VisitFields (base fields
// first), is registered by class name in the Action category, and implements Clone (FW_ACTION_CLONE)
// so that assets that run several instances at once can give each its own copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "fw/actions/action_end.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/core/component_ref.h"
#include "fw/core/fw_types.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace fw {

class ActionList;
class ActionListAsset;
class GVar;

// The wait value a step returns to be called again at the end of the frame.
inline constexpr float defaultPauseTime = -1.0f;

// True when a step's wait value counts as zero.
bool IsZeroWait(float wait);

class Action : public Authored {
  public:
    Action() = default;
    Action(const Action&) = default;
    Action& operator=(const Action&) = delete;
    ~Action() override = default;

    // ---- fields, in declaration order ----
    int id = 0;
    ActionCategory category = ActionCategory::Custom;
    std::string title = "Untitled";
    std::string description;
    bool isDisplayed = true;
    bool showComment = false;
    std::string comment;
    bool willWait = false;
    bool isRunning = false;
    int lastRunOutput = -10;
    // Old single-output data, converted by Upgrade.
    ResultAction endAction = ResultAction::Continue;
    int skipAction = -1;
    Action* skipActionActual = nullptr;
    SceneRef<Cutscene> linkedCutscene;
    AssetRef<ActionListAsset> linkedAsset;
    std::vector<ActionEnd> endings;
    bool isEnabled = true;
    bool isAssetFile = false;
    bool isMarked = false;
    bool isBreakPoint = false;

    void VisitFields(FieldVisitor& v) override;
    // A copy of this step (same class and settings) with idle run state.
    virtual std::unique_ptr<Action> Clone() const = 0;

    // ---- virtual operations, in their authored order ----
    virtual ActionCategory Category() const { return category; }
    virtual std::string Title() const { return title; }
    virtual std::string Description() const { return description; }
    virtual int NumSockets() const { return 1; }
    virtual void Upgrade();
    virtual float Run() { return 0; }
    virtual void Skip() { Run(); }
    virtual bool RunAllOutputs() const { return false; }
    virtual int GetNextOutputIndex() { return endings.empty() ? -1 : 0; }
    virtual void AssignParentList(ActionList* /*actionList*/) {}
    virtual void AssignValues(std::vector<ActionParameter>* /*parameters*/) { AssignValues(); }
    virtual void AssignValues() {}
    virtual void Reset(ActionList* /*actionList*/) { isRunning = false; }
    virtual void SetLastResult(int output) { lastRunOutput = output; }
    virtual void ResetAssetValues() {}
    // Told by the runner, before each normal run, whether the running list may be skipped (steps
    // that start other lists pass it on).
    virtual void AssignSkippable(bool /*listIsSkippable*/) {}

    // ---- outputs ----
    void SetOutputs(const std::vector<ActionEnd>& actionEnds);
    void SetOutput(const ActionEnd& actionEnd);
    static ActionEnd GenerateStopActionEnd() { return ActionEnd(true); }
    void ResetLastResult() { lastRunOutput = -10; }
    int LastRunOutput() const { return lastRunOutput; }

    // ---- helpers ----
    // Logs the comment (tokens replaced from the list's parameters) with where it came from.
    void PrintComment(ActionList* actionList, const ActionListAsset* actionListAsset = nullptr);
    // "Category: Title" from the step registry, or from this step when its class is not listed.
    std::string TypeLabel() const;
    // The registered class name ("" when not registered).
    std::string ClassName() const;
    void Log(const std::string& message, const engine::Object* context = nullptr) const;
    void LogWarning(const std::string& message, const engine::Object* context = nullptr) const;
    void LogError(const std::string& message, const engine::Object* context = nullptr) const;

    // A new step of the named class; "ActionEvent" is given the framework's namespace prefix first.
    static std::unique_ptr<Action> CreateNew(std::string_view className);

    // ---- parameter resolvers: the parameter's value when one with that ID has a fitting type,
    // otherwise the step's own value ----
    static int AssignInteger(std::vector<ActionParameter>* parameters, int parameterID, int field);
    static bool AssignBoolean(std::vector<ActionParameter>* parameters, int parameterID, bool field);
    static float AssignFloat(std::vector<ActionParameter>* parameters, int parameterID, float field);
    static std::string AssignString(std::vector<ActionParameter>* parameters, int parameterID,
                                    const std::string& field);
    static engine::Vector3 AssignVector3(std::vector<ActionParameter>* parameters, int parameterID,
                                         engine::Vector3 field);
    static int AssignVariableID(std::vector<ActionParameter>* parameters, int parameterID, int field);
    // The variable the parameter names (GetVariable; null for a type without one), or `field`
    // when the list has no such parameter.
    static GVar* AssignVariable(std::vector<ActionParameter>* parameters, int parameterID, GVar* field);
    static engine::Component* AssignVariablesComponent(std::vector<ActionParameter>* parameters,
                                                       int parameterID, engine::Component* field);
    static int AssignInvItemID(std::vector<ActionParameter>* parameters, int parameterID, int field);
    static int AssignDocumentID(std::vector<ActionParameter>* parameters, int parameterID, int field);
    // The player a step acts on: an Integer or PopUp parameter replaces the ID; without player
    // switching, or with a negative ID, the current player; otherwise the scene instance of the
    // settings' player template with that ID (none, with a warning naming the ID, when no template
    // has it). May be none: steps that need a player then do nothing.
    static ComponentRef<Player> AssignPlayer(int playerID, std::vector<ActionParameter>* parameters,
                                             int playerParameterID);
    // An asset of kind T from an AssetObject parameter.
    template <class T>
    static std::shared_ptr<const T> AssignObject(std::vector<ActionParameter>* parameters, int parameterID,
                                                 std::shared_ptr<const T> field);

    // Scene references: parameter, then constant ID, then the step's field.
    template <class T>
    static T* AssignFile(std::vector<ActionParameter>* parameters, int parameterID, int constantID, T* field,
                         bool doLog = true);
    static engine::Object* AssignFile(std::vector<ActionParameter>* parameters, int parameterID,
                                      int constantID, engine::Object* field);
    static engine::Transform* AssignPlacement(std::vector<ActionParameter>* parameters, int parameterID,
                                              int constantID, engine::Transform* field);
    static engine::Object* AssignFile(int constantID, engine::Object* field);
    template <class T>
    static T* AssignFile(int constantID, T* field);

    static ActionParameter* GetParameterWithID(std::vector<ActionParameter>* parameters, int id) {
        return fw::GetParameterWithID(parameters, id);
    }

    // Logged when an AssetObject parameter holds an asset of another kind.
    static void WarnAssetKind(const ActionParameter& parameter, const std::type_info& wantedKind);
    static void WarnMissingComponent(const std::type_info& wantedKind, const engine::Object* object);
};

// Implements Clone for a step class: FW_ACTION_CLONE(ActionParamSet)
#define FW_ACTION_CLONE(Class)                             \
    std::unique_ptr<::fw::Action> Clone() const override { \
        auto copy = std::make_unique<Class>(*this);        \
        copy->isRunning = false;                           \
        return copy;                                       \
    }

// A step with two outputs chosen by a condition: output 0 when it holds, else output 1.
class ActionCheck : public Action {
  public:
    // Old two-output data, converted by Upgrade.
    ResultAction resultActionTrue = ResultAction::Continue;
    int skipActionTrue = -1;
    Action* skipActionTrueActual = nullptr;
    SceneRef<Cutscene> linkedCutsceneTrue;
    AssetRef<ActionListAsset> linkedAssetTrue;
    ResultAction resultActionFail = ResultAction::Stop;
    int skipActionFail = -1;
    Action* skipActionFailActual = nullptr;
    SceneRef<Cutscene> linkedCutsceneFail;
    AssetRef<ActionListAsset> linkedAssetFail;

    void VisitFields(FieldVisitor& v) override;
    int NumSockets() const override { return 2; }
    int GetNextOutputIndex() override { return CheckCondition() ? 0 : 1; }
    void Upgrade() override;
    virtual bool CheckCondition() { return false; }
    using Action::SetOutputs;
    void SetOutputs(const ActionEnd& actionEndOnPass, const ActionEnd& actionEndOnFail);
};

// A step with a chosen number of outputs.
class ActionCheckMultiple : public Action {
  public:
    int numSockets = 2;

    void VisitFields(FieldVisitor& v) override;
    int NumSockets() const override { return numSockets; }
};

// ---- template definitions ----

template <class T>
std::shared_ptr<const T> Action::AssignObject(std::vector<ActionParameter>* parameters, int parameterID,
                                              std::shared_ptr<const T> field) {
    ActionParameter* p = GetParameterWithID(parameters, parameterID);
    if (!p || p->parameterType != ParameterType::AssetObject) return field;
    if (!p->objectValue) return nullptr;
    if (auto wanted = p->objectValue.template As<T>()) return wanted;
    WarnAssetKind(*p, typeid(T));
    return nullptr;
}

template <class T>
T* Action::AssignFile(std::vector<ActionParameter>* parameters, int parameterID, int constantID, T* field,
                      bool doLog) {
    ActionParameter* p = GetParameterWithID(parameters, parameterID);
    if (p && p->parameterType == ParameterType::ComponentVariable) {
        engine::Component* v = p->VariablesComponent();
        if (!v) return field;
        return v->object() ? v->object()->template GetComponent<T>() : nullptr;
    }
    if (p && p->parameterType == ParameterType::SceneObject) {
        if (p->intValue != 0) {
            if (engine::Object* o = FindObjectByConstantID(p->intValue))
                if (T* c = o->template GetComponent<T>()) return c;
        }
        if (engine::Object* o = p->sceneObject.get()) {
            if (T* c = o->template GetComponent<T>()) return c;
        }
        if (p->intValue != 0) {
            engine::Object* o = FindObjectByConstantID(p->intValue);
            return o ? o->template GetComponent<T>() : nullptr;
        }
        if (doLog && p->sceneObject.get()) WarnMissingComponent(typeid(T), p->sceneObject.get());
        return nullptr;
    }
    if (constantID != 0) {
        if (engine::Object* o = FindObjectByConstantID(constantID))
            if (T* c = o->template GetComponent<T>()) return c;
    }
    return field;
}

template <class T>
T* Action::AssignFile(int constantID, T* field) {
    if (constantID != 0) {
        if (engine::Object* o = FindObjectByConstantID(constantID))
            if (T* c = o->template GetComponent<T>()) return c;
    }
    return field;
}

}  // namespace fw
