/*
 * Keeps the live global variables, text tokens and speech log, and gives static access to the
 * globals. TransferFromManager copies the manager's variables into globalVars;
 * OnInitPersistentEngine works on those copies and so has to run after it. From then on Download
 * brings a linked value into a variable and Upload sends it out, and GlobalVariables wraps its
 * reads and writes in these calls when asked to synchronise. The remaining port methods forward to
 * free functions shared with the rest of the variables code.
 */
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables.h"

#include "fw/core/fw_debug.h"
#include "fw/variables/parameter_variables.h"
#include "fw/variables/text_tokens.h"

#include "fw/core/saved_text.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"
#include "fw/variables/variables_save_text.h"

namespace fw {

// ---- RuntimeVariables ----

void RuntimeVariables::TransferFromManager() {
    // Clearing comes before the manager check, so without a manager the list ends up empty rather
    // than stale. It also invalidates every GVar pointer handed out earlier.
    globalVars.clear();
    const VariablesManagerFields* manager = variables_core::Manager();
    if (!manager) return;
    globalVars.reserve(manager->vars.size());
    for (const GVar& authored : manager->vars) {
        globalVars.push_back(authored);
    }
}

void RuntimeVariables::OnInitPersistentEngine() {
    for (GVar& v : globalVars) {
        // Only these two link kinds are synchronised here; globals with another link, or none, are
        // passed over.
        if (v.link != VarLink::StateMachineVariable && v.link != VarLink::CustomScript) continue;
        // The flag picks which side wins at start: when set, the linked side overwrites the
        // variable, otherwise the variable's own value is pushed out to the link.
        if (v.updateLinkOnStart)
            v.Download(VariableLocation::Global);
        else
            v.Upload(VariableLocation::Global);
    }
}

void RuntimeVariables::AssignFromPreset(const VarPreset& preset, bool ignoreOptionLinked) {
    for (GVar& v : globalVars) {
        // Skips the whole variable before its preset entries are looked at, so it is neither
        // assigned nor uploaded.
        if (ignoreOptionLinked && v.link == VarLink::OptionsData) continue;
        for (const PresetValue& value : preset.presetValues) {
            if (value.id != v.id) continue;
            v.AssignPreset(value);
            // Upload must follow the assignment. Otherwise the linked side would keep its old
            // value, and the next synchronised read could bring that back over the preset's.
            v.Upload(VariableLocation::Global);
        }
    }
}

void RuntimeVariables::AssignFromPreset(int presetID, bool ignoreOptionLinked) {
    if (const VarPreset* preset = GetPreset(presetID)) AssignFromPreset(*preset, ignoreOptionLinked);
}

// Presets are read from the manager and not from this component, so assigning to globalVars does
// not touch the preset being applied.
const VarPreset* RuntimeVariables::GetPreset(int presetID) const {
    const VariablesManagerFields* manager = variables_core::Manager();
    return manager ? manager->GetPreset(presetID) : nullptr;
}

void RuntimeVariables::SetCustomToken(int id, const std::string& replacementText) {
    for (auto it = customTokens.begin(); it != customTokens.end(); ++it) {
        if (it->ID == id) {
            // Erasing invalidates the iterator, so the loop has to stop here. One removal is
            // enough as long as tokens are added through this method, which keeps IDs unique.
            customTokens.erase(it);
            break;
        }
    }
    // A token that is set again moves to the end of the list, which changes its turn in
    // ConvertCustomTokens.
    customTokens.push_back({id, replacementText});
}

std::string RuntimeVariables::ConvertCustomTokens(const std::string& text) const {
    // Quick way out for texts without tokens, which avoids a pass over the text for each token.
    if (text.find("[token:") == std::string::npos) return text;
    std::string out = text;
    // Each token works on the result of the one before, so order matters. If token 2 is
    // "[token:5]" and token 5 is "Ann", "[token:2]" becomes "Ann" when 2 is listed before 5, but
    // stays "[token:5]" when 5 comes first.
    for (const CustomToken& token : customTokens)
        out = SavedText::ReplaceAll(out, "[token:" + std::to_string(token.ID) + "]", token.replacementText);
    return out;
}

// Tokens 3 = "Bob" and 7 = "key" give "3:Bob|7:key", provided the escaping leaves plain letters
// alone. AssignCustomTokensFromString splits on the same two characters, so the format must change
// in both places together.
std::string RuntimeVariables::GetCustomTokensAsString() const {
    std::string out;
    for (const CustomToken& token : customTokens) {
        if (!out.empty()) out += '|';
        out += std::to_string(token.ID);
        out += ':';
        // Any "|" or ":" within the text has to be escaped here, or reading it back would cut the
        // record in the wrong place.
        out += SavedText::EscapeText(token.replacementText);
    }
    return out;
}

void RuntimeVariables::AssignCustomTokensFromString(const std::string& data) {
    if (data.empty()) return;
    customTokens.clear();
    // Records are split before unescaping, so separators that belong to a text are restored only
    // after the cutting is done.
    for (const std::string& record : SavedText::Split(data, "|")) {
        auto fields = SavedText::Split(record, ":");
        CustomToken token;
        token.ID = SavedText::ParseInt(fields[0], 0);
        // A record with no second field keeps the empty replacement text, so its token removes the
        // placeholder from shown texts.
        if (fields.size() > 1) token.replacementText = SavedText::UnescapeText(fields[1]);
        customTokens.push_back(std::move(token));
    }
}

std::string RuntimeVariables::CreateMainSaveText() {
    // Linked values may have changed outside since the last read, so each global is refreshed
    // before the list is written out.
    for (GVar& v : globalVars) v.Download(VariableLocation::Global);
    return VariablesSaveText::CreateVariablesData(globalVars, /*isOptionsData=*/false,
                                                  VariableLocation::Global);
}

void RuntimeVariables::AddToSpeechLog(const SpeechLog& log) {
    for (auto it = speechLines.begin(); it != speechLines.end(); ++it) {
        if (it->lineID == log.lineID) {
            speechLines.erase(it);
            break;
        }
    }
    speechLines.push_back(log);
}

// ---- GlobalVariables ----

namespace {

void WarnNotFound(int id) {
    FWDebug::LogWarning("Variable with ID=" + std::to_string(id) + " not found!");
}

}  // namespace

std::vector<GVar>* GlobalVariables::GetAllVars() {
    RuntimeVariables* runtime = variables_core::Runtime();
    return runtime ? &runtime->globalVars : nullptr;
}

void GlobalVariables::BackupAll() {
    if (auto* vars = GetAllVars())
        for (GVar& v : *vars) v.BackupValue();
}

void GlobalVariables::UploadAll() {
    if (auto* vars = GetAllVars())
        for (GVar& v : *vars) v.Upload(VariableLocation::Global);
}

void GlobalVariables::DownloadAll() {
    if (auto* vars = GetAllVars())
        for (GVar& v : *vars) v.Download(VariableLocation::Global);
}

// The download happens only for the variable that matches, so looking up one global does not
// refresh the others. The first match in list order wins.
GVar* GlobalVariables::GetVariable(int id, bool synchronise) {
    auto* vars = GetAllVars();
    if (!vars) return nullptr;
    for (GVar& v : *vars) {
        if (v.id != id) continue;
        if (synchronise) v.Download(VariableLocation::Global);
        return &v;
    }
    return nullptr;
}

GVar* GlobalVariables::GetVariable(const std::string& label, bool synchronise) {
    auto* vars = GetAllVars();
    if (!vars) return nullptr;
    for (GVar& v : *vars) {
        if (v.label != label) continue;
        if (synchronise) v.Download(VariableLocation::Global);
        return &v;
    }
    return nullptr;
}

// The same warning appears when RuntimeVariables itself is absent, because GetVariable then
// returns null as well.
int GlobalVariables::GetIntegerValue(int id, bool synchronise) {
    if (GVar* v = GetVariable(id, synchronise)) return v->IntegerValue();
    WarnNotFound(id);
    return 0;
}

bool GlobalVariables::GetBooleanValue(int id, bool synchronise) {
    if (GVar* v = GetVariable(id, synchronise)) return v->BooleanValue();
    WarnNotFound(id);
    return false;
}

float GlobalVariables::GetFloatValue(int id, bool synchronise) {
    if (GVar* v = GetVariable(id, synchronise)) return v->FloatValue();
    WarnNotFound(id);
    return 0;
}

engine::Vector3 GlobalVariables::GetVector3Value(int id, bool synchronise) {
    if (GVar* v = GetVariable(id, synchronise)) return v->Vector3Value();
    WarnNotFound(id);
    return {};
}

std::string GlobalVariables::GetStringValue(int id, bool synchronise, int languageNumber) {
    if (GVar* v = GetVariable(id, synchronise)) return v->GetValue(languageNumber);
    WarnNotFound(id);
    return "";
}

std::string GlobalVariables::GetPopupValue(int id, bool synchronise, int languageNumber) {
    // Uses val as the index into the pop-up labels, whereas GetStringValue leaves the choice of
    // text to GetValue.
    if (GVar* v = GetVariable(id, synchronise)) return v->GetPopUpForIndex(v->val, languageNumber);
    WarnNotFound(id);
    return "";
}

void GlobalVariables::SetIntegerValue(int id, int value, bool synchronise) {
    // Looked up without a download, since the value is about to be replaced; the upload afterwards
    // sends the new one to the link. Unlike the getters, an unknown ID returns without a warning.
    GVar* v = GetVariable(id);
    if (!v) return;
    v->SetIntegerValue(value);
    if (synchronise) v->Upload(VariableLocation::Global);
}

void GlobalVariables::SetBooleanValue(int id, bool value, bool synchronise) {
    GVar* v = GetVariable(id);
    if (!v) return;
    v->SetBooleanValue(value);
    if (synchronise) v->Upload(VariableLocation::Global);
}

void GlobalVariables::SetFloatValue(int id, float value, bool synchronise) {
    GVar* v = GetVariable(id);
    if (!v) return;
    v->SetFloatValue(value);
    if (synchronise) v->Upload(VariableLocation::Global);
}

void GlobalVariables::SetVector3Value(int id, const engine::Vector3& value, bool synchronise) {
    GVar* v = GetVariable(id);
    if (!v) return;
    v->SetVector3Value(value);
    if (synchronise) v->Upload(VariableLocation::Global);
}

void GlobalVariables::SetStringValue(int id, const std::string& value, bool synchronise) {
    GVar* v = GetVariable(id);
    if (!v) return;
    v->SetTextValue(value);
    if (synchronise) v->Upload(VariableLocation::Global);
}

GVar* RuntimeVariables::ParameterVariable(const ActionParameter& parameter) const {
    // The fw:: prefix is needed: inside the class the bare name finds this member, which hides the
    // free function. No locals are passed, so local parameters use the current scene's.
    return fw::ParameterVariable(parameter);
}

engine::Component* RuntimeVariables::VariablesComponentOn(engine::Object& object) const {
    // Returned as a plain Component, so callers need not know the Variables class; the free
    // functions cast it back with dynamic_cast.
    return object.GetComponent<Variables>();
}

bool RuntimeVariables::PopUpLabel(int popUpID, int index, std::string& out) const {
    return PopUpPresetLabel(popUpID, index, out);
}

bool RuntimeVariables::VariableLabel(ParameterType type, int id, const engine::Component* variables,
                                     std::string& out) const {
    return fw::VariableLabel(type, id, variables, out);
}

std::string RuntimeVariables::ConvertTokens(const std::string& text,
                                            const std::vector<ActionParameter>* parameters) const {
    return AdvGame::ConvertTokens(text, variables_core::kOriginalLanguage, nullptr, parameters);
}

void RuntimeVariables::BackUpVariables() {
    fw::BackUpVariables();
}

}  // namespace fw
