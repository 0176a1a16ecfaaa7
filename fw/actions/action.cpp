/*
 * Holds the shared behaviour of Actions: listing their fields for a visitor, moving old
 * single-ending fields into the endings list, building an Action from a class name, and logging.
 * The static Assign functions settle a value at the moment of use: each looks up a parameter by ID
 * and takes its value if the type fits, otherwise it mostly hands back the field passed in.
 * ActionCheck replaces the one old ending with a pass and fail pair, and ActionCheckMultiple adds
 * a socket count. Upgrade leaves existing endings alone, so outputs set beforehand win over the
 * old fields.
 */
#include "fw/actions/action.h"

#include <cmath>
#include <limits>

#include "engine/object.h"
#include "engine/transform.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/runner_services.h"
#include "fw/content/class_registry.h"
#include "fw/content/type_name.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

namespace fw {

bool IsZeroWait(float wait) {
    float a = std::fabs(wait);
    return a < std::max(0.000001f * a, std::numeric_limits<float>::denorm_min() * 8);
}

// skipActionActual is not visited here, though Upgrade copies it, so a visitor never sees it.
void ActionEnd::VisitFields(FieldVisitor& v) {
    v.Field("resultAction", resultAction);
    v.Field("skipAction", skipAction);
    v.Field("linkedCutscene", linkedCutscene);
    v.Field("linkedAsset", linkedAsset);
}

// Both the old ending fields and the endings list are visited, so data in either form can be read.
// Upgrade then turns the first into the second.
void Action::VisitFields(FieldVisitor& v) {
    v.Field("id", id);
    v.Field("category", category);
    v.Field("title", title);
    v.Field("description", description);
    v.Field("isDisplayed", isDisplayed);
    v.Field("showComment", showComment);
    v.Field("comment", comment);
    v.Field("willWait", willWait);
    v.Field("endAction", endAction);
    v.Field("skipAction", skipAction);
    v.Field("linkedCutscene", linkedCutscene);
    v.Field("linkedAsset", linkedAsset);
    v.Field("endings", endings);
    v.Field("isEnabled", isEnabled);
    v.Field("isAssetFile", isAssetFile);
    v.Field("isMarked", isMarked);
    v.Field("isBreakPoint", isBreakPoint);
}

// Moves the old single ending into the endings list once. A skipAction of -99 marks it as done,
// and a list that already has entries is never added to. With skipAction 3 and no endings, one
// ending with skipAction 3 is added and the field becomes -99, so a second call returns at once.
void Action::Upgrade() {
    if (skipAction == -99 || !endings.empty()) return;
    ActionEnd end;
    end.resultAction = endAction;
    end.skipAction = skipAction;
    end.skipActionActual = skipActionActual;
    end.linkedCutscene = linkedCutscene;
    end.linkedAsset = linkedAsset;
    endings.push_back(end);
    skipAction = -99;
}

// Replaces all endings. Surplus ones are still stored, and the mismatch only causes a warning;
// having fewer than NumSockets() gives none.
void Action::SetOutputs(const std::vector<ActionEnd>& actionEnds) {
    endings = actionEnds;
    if (static_cast<int>(actionEnds.size()) > NumSockets()) {
        LogWarning("Ending mismatch - setting " + std::to_string(actionEnds.size()) +
                   " outputs for Action, but only " + std::to_string(NumSockets()) + " are supported");
    }
}

void Action::SetOutput(const ActionEnd& actionEnd) {
    SetOutputs({actionEnd});
}

// Empty when the registry doesn't know this object's class.
std::string Action::ClassName() const {
    const ClassInfo* info = ClassRegistry::Global().ClassOf<Action>(*this);
    return info ? info->name : std::string();
}

// The registered full title comes first; an Action without one falls back to the form "Category:
// Title".
std::string Action::TypeLabel() const {
    std::string registered = runner::RegisteredFullTitle(ClassName());
    if (!registered.empty()) return registered;
    return std::string(EnumToName(Category())) + ": " + Title();
}

// Needs the list even when an asset is given, because tokens are converted with the list's
// parameters and the index is looked up in it. The asset only changes which name is shown. The
// third step of a list named Intro, if indexes start at 0, ends with "(From Action '(2) Category:
// Title' in ActionList 'Intro')".
void Action::PrintComment(ActionList* actionList, const ActionListAsset* actionListAsset) {
    if (!actionList || comment.empty()) return;
    std::string text = TextTokens::Convert(comment, actionList->ParameterList());
    text += "\n(From Action '(" + std::to_string(actionList->IndexOf(this)) + ") " + TypeLabel();
    if (actionListAsset) {
        text += "' in ActionList asset '" + actionListAsset->name + "')";
    } else {
        text += "' in ActionList '" + actionList->name() + "')";
    }
    FWDebug::Log(text, actionList->object());
}

void Action::Log(const std::string& message, const engine::Object* context) const {
    FWDebug::Log(message, context);
}
void Action::LogWarning(const std::string& message, const engine::Object* context) const {
    FWDebug::LogWarning(message, context);
}
void Action::LogError(const std::string& message, const engine::Object* context) const {
    FWDebug::LogError(message, context);
}

// The caller owns the result, which is null, after a warning, when no class has that name.
std::unique_ptr<Action> Action::CreateNew(std::string_view className) {
    // Classes are registered without a namespace, so a qualified name is read as the plain one.
    std::string name(className);
    // Searching backwards from position 0 can only match at the start, so "fw::ActionX" becomes
    // "ActionX" while "Afw::B" stays whole.
    if (name.rfind("fw::", 0) == 0) name = name.substr(4);
    auto step = ClassRegistry::Global().CreateByName<Action>(name);
    if (!step)
        FWDebug::LogWarning("Cannot create Action of class '" + name + "' - no such class is registered.");
    return step;
}

// ---- resolvers ----

namespace {
// Callers must test the result for null and check parameterType before reading a value, since
// several types share intValue.
ActionParameter* Find(std::vector<ActionParameter>* parameters, int id) {
    return GetParameterWithID(parameters, id);
}
}  // namespace

// A PopUp parameter counts as an integer here, giving its intValue; AssignString reads the same
// type as text.
int Action::AssignInteger(std::vector<ActionParameter>* parameters, int parameterID, int field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && (p->parameterType == ParameterType::Integer || p->parameterType == ParameterType::PopUp))
        return p->intValue;
    return field;
}

// The ID is settled first, so a parameter can replace playerID. A negative ID, or a game without
// player switching, gives the current player reference instead of a lookup by ID.
ComponentRef<Player> Action::AssignPlayer(int playerID, std::vector<ActionParameter>* parameters,
                                          int playerParameterID) {
    const int id = AssignInteger(parameters, playerParameterID, playerID);
    if (!runner::PlayerSwitchingAllowed() || id < 0) return KickStarter::playerRef();
    return KickStarter::playerPort().PlayerInstance(id);
}

// Booleans are kept in intValue, and only exactly 1 is true: 2 or -1 reads as false.
bool Action::AssignBoolean(std::vector<ActionParameter>* parameters, int parameterID, bool field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::Boolean) return p->intValue == 1;
    return field;
}

float Action::AssignFloat(std::vector<ActionParameter>* parameters, int parameterID, float field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::Float) return p->floatValue;
    return field;
}

std::string Action::AssignString(std::vector<ActionParameter>* parameters, int parameterID,
                                 const std::string& field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::String) return p->stringValue;
    if (p && p->parameterType == ParameterType::PopUp) return p->GetValueAsString();
    return field;
}

engine::Vector3 Action::AssignVector3(std::vector<ActionParameter>* parameters, int parameterID,
                                      engine::Vector3 field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::Vector3) return p->vector3Value;
    return field;
}

// Accepts global and local variable parameters alike and returns just the ID, so the caller must
// know which set of variables it belongs to.
int Action::AssignVariableID(std::vector<ActionParameter>* parameters, int parameterID, int field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && (p->parameterType == ParameterType::GlobalVariable ||
              p->parameterType == ParameterType::LocalVariable))
        return p->intValue;
    return field;
}

// Unlike its neighbours, this checks no type: once a parameter is found its GetVariable() result
// is returned, even if null, and field is used only when there is no parameter.
GVar* Action::AssignVariable(std::vector<ActionParameter>* parameters, int parameterID, GVar* field) {
    ActionParameter* p = Find(parameters, parameterID);
    return p ? p->GetVariable() : field;
}

engine::Component* Action::AssignVariablesComponent(std::vector<ActionParameter>* parameters, int parameterID,
                                                    engine::Component* field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::ComponentVariable) return p->VariablesComponent();
    return field;
}

int Action::AssignInvItemID(std::vector<ActionParameter>* parameters, int parameterID, int field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::InventoryItem) return p->intValue;
    return field;
}

int Action::AssignDocumentID(std::vector<ActionParameter>* parameters, int parameterID, int field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::Document) return p->intValue;
    return field;
}

// A variables component stands for the object it sits on, or field if it has none. Parameters of
// unrelated types fall through to the Constant ID version.
engine::Object* Action::AssignFile(std::vector<ActionParameter>* parameters, int parameterID, int constantID,
                                   engine::Object* field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::ComponentVariable) {
        engine::Component* v = p->VariablesComponent();
        return v ? v->object() : field;
    }
    // A non-zero intValue is a Constant ID and is tried first, then the parameter's direct
    // reference. That may be null, and field is not used as a substitute in this case.
    if (p && p->parameterType == ParameterType::SceneObject) {
        if (p->intValue != 0)
            if (engine::Object* o = FindObjectByConstantID(p->intValue)) return o;
        return p->sceneObject.get();
    }
    return AssignFile(constantID, field);
}

// Follows AssignFile but returns transforms, with a different order for scene objects.
engine::Transform* Action::AssignPlacement(std::vector<ActionParameter>* parameters, int parameterID,
                                           int constantID, engine::Transform* field) {
    ActionParameter* p = Find(parameters, parameterID);
    if (p && p->parameterType == ParameterType::ComponentVariable) {
        engine::Component* v = p->VariablesComponent();
        return v && v->object() ? &v->object()->transform() : field;
    }
    if (p && p->parameterType == ParameterType::SceneObject) {
        if (p->intValue != 0)
            if (engine::Object* o = FindObjectByConstantID(p->intValue)) return &o->transform();
        // When the Constant ID finds nothing, a given field comes before the parameter's own
        // reference, whereas AssignFile would ignore field here.
        if (field) return field;
        engine::Object* o = p->sceneObject.get();
        return o ? &o->transform() : nullptr;
    }
    if (constantID != 0)
        if (engine::Object* o = FindObjectByConstantID(constantID)) return &o->transform();
    return field;
}

// Zero means no ID is set. An ID that matches no object also falls back to field.
engine::Object* Action::AssignFile(int constantID, engine::Object* field) {
    if (constantID != 0)
        if (engine::Object* o = FindObjectByConstantID(constantID)) return o;
    return field;
}

void Action::WarnAssetKind(const ActionParameter& parameter, const std::type_info& wantedKind) {
    FWDebug::LogWarning("Cannot convert the asset '" + parameter.objectValue.name + "' of parameter '" +
                        parameter.label + "' to type '" + ShortTypeName(wantedKind) + "'.");
}

// A null object gives no warning, as there is nothing to name.
void Action::WarnMissingComponent(const std::type_info& wantedKind, const engine::Object* object) {
    if (!object) return;
    FWDebug::LogWarning(
        "Cannot find a " + ShortTypeName(wantedKind) + " component on '" + object->name() + "'.", object);
}

// ---- ActionCheck ----

void ActionCheck::VisitFields(FieldVisitor& v) {
    // The base fields go first, so a check also carries the endings list that its Upgrade fills.
    Action::VisitFields(v);
    v.Field("resultActionTrue", resultActionTrue);
    v.Field("skipActionTrue", skipActionTrue);
    v.Field("linkedCutsceneTrue", linkedCutsceneTrue);
    v.Field("linkedAssetTrue", linkedAssetTrue);
    v.Field("resultActionFail", resultActionFail);
    v.Field("skipActionFail", skipActionFail);
    v.Field("linkedCutsceneFail", linkedCutsceneFail);
    v.Field("linkedAssetFail", linkedAssetFail);
}

// Like Action::Upgrade, but with two endings. Only skipActionTrue holds the -99 mark;
// skipActionFail keeps its old value.
void ActionCheck::Upgrade() {
    if (skipActionTrue == -99 || !endings.empty()) return;
    ActionEnd pass;
    pass.resultAction = resultActionTrue;
    pass.skipAction = skipActionTrue;
    pass.skipActionActual = skipActionTrueActual;
    pass.linkedCutscene = linkedCutsceneTrue;
    pass.linkedAsset = linkedAssetTrue;
    ActionEnd fail;
    fail.resultAction = resultActionFail;
    fail.skipAction = skipActionFail;
    fail.skipActionActual = skipActionFailActual;
    fail.linkedCutscene = linkedCutsceneFail;
    fail.linkedAsset = linkedAssetFail;
    // The order matters: pass is index 0 and fail index 1, the same order SetOutputs uses.
    endings.push_back(pass);
    endings.push_back(fail);
    skipActionTrue = -99;
}

void ActionCheck::SetOutputs(const ActionEnd& actionEndOnPass, const ActionEnd& actionEndOnFail) {
    Action::SetOutputs({actionEndOnPass, actionEndOnFail});
}

void ActionCheckMultiple::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("numSockets", numSockets);
}

}  // namespace fw
