// RuntimeVariables: the live global variables, custom text tokens and the speech log. One lives on
// the persistent engine object for the whole run.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/actions/action_variables_port.h"
#include "fw/content/fields.h"
#include "fw/core/variables_port.h"
#include "fw/variables/gvar.h"
#include "fw/variables/var_preset.h"

namespace fw {

// A replacement for "[token:" + ID + "]" in shown texts, set by game code.
struct CustomToken {
    int ID = 0;
    std::string replacementText;

    void VisitFields(FieldVisitor& v) {
        v.Field("ID", ID);
        v.Field("replacementText", replacementText);
    }
};

// One spoken line, as the speech log keeps it.
struct SpeechLog {
    std::string fullText;
    std::string speakerName;
    int lineID = -1;
    std::string textWithRichTextTags;
};

class RuntimeVariables : public engine::Component,
                         public Authored,
                         public VariablesPort,
                         public ActionVariablesPort {
  public:
    // The live globals: copies of the manager's, made at start-up. Pointers into this list stay
    // valid until TransferFromManager rebuilds it.
    std::vector<GVar> globalVars;
    std::vector<CustomToken> customTokens;
    std::vector<SpeechLog> speechLines;
    // Keys K of text-event tokens "[K:value]", replaced through OnRequestTextTokenReplacement.
    std::vector<std::string> textEventTokenKeys;

    void VisitFields(FieldVisitor& v) override { v.Field("textEventTokenKeys", textEventTokenKeys); }

    const std::vector<std::string>& TextEventTokenKeys() const { return textEventTokenKeys; }
    void SetTextEventTokenKeys(std::vector<std::string> keys) { textEventTokenKeys = std::move(keys); }

    // ---- start-up ----
    // Replaces the globals with copies of the manager's (translations built).
    void TransferFromManager() override;
    // Applies the options' linked values, then downloads or uploads every script-linked global.
    void OnInitPersistentEngine() override;

    // ---- the step model's port ----
    bool PopUpLabel(int popUpID, int index, std::string& out) const override;
    GVar* ParameterVariable(const ActionParameter& parameter) const override;
    engine::Component* VariablesComponentOn(engine::Object& object) const override;
    bool VariableLabel(ParameterType type, int id, const engine::Component* variables,
                       std::string& out) const override;
    std::string ConvertTokens(const std::string& text,
                              const std::vector<ActionParameter>* parameters) const override;
    void BackUpVariables() override;

    // ---- presets ----
    // Every global with a value in the preset takes it (and is uploaded); options-linked globals
    // are left alone when `ignoreOptionLinked`.
    void AssignFromPreset(const VarPreset& preset, bool ignoreOptionLinked = false);
    // The same for the manager's preset of that ID; nothing when there is none.
    void AssignFromPreset(int presetID, bool ignoreOptionLinked = false);
    const VarPreset* GetPreset(int presetID) const;

    // ---- custom tokens ----
    void SetCustomToken(int id, const std::string& replacementText);
    void ClearCustomTokens() { customTokens.clear(); }
    // Replaces "[token:ID]" by each token's text, in list order.
    std::string ConvertCustomTokens(const std::string& text) const;
    // ID ":" escaped text records, joined with "|" (MainData.customTokenData).
    std::string GetCustomTokensAsString() const;
    void AssignCustomTokensFromString(const std::string& data);

    // ---- saving ----
    // Downloads every global, then writes the globals' save text and the custom tokens into a
    // main save record (anything with `runtimeVariablesData` and `customTokenData` strings).
    template <class MainDataRecord>
    void SaveMainData(MainDataRecord& mainData) {
        mainData.runtimeVariablesData = CreateMainSaveText();
        mainData.customTokenData = GetCustomTokensAsString();
    }
    // The globals' save text after downloading them all.
    std::string CreateMainSaveText();

    // ---- speech log ----
    // Replaces an entry of the same line ID, then appends.
    void AddToSpeechLog(const SpeechLog& log);
    std::vector<SpeechLog> GetSpeechLog() const { return speechLines; }
    void ClearSpeechLog() { speechLines.clear(); }
};

// The globals, reached through RuntimeVariables (static helpers).
class GlobalVariables {
  public:
    // The live globals; null without RuntimeVariables.
    static std::vector<GVar>* GetAllVars();
    static void BackupAll();
    static void UploadAll();
    static void DownloadAll();

    // The first global with that ID (or exactly that label), downloaded first with `synchronise`.
    static GVar* GetVariable(int id, bool synchronise = false);
    static GVar* GetVariable(const std::string& label, bool synchronise = false);

    // Unknown IDs warn "Variable with ID=<id> not found!" and give 0, false, "" or the zero vector.
    static int GetIntegerValue(int id, bool synchronise = true);
    static bool GetBooleanValue(int id, bool synchronise = true);
    static float GetFloatValue(int id, bool synchronise = true);
    static engine::Vector3 GetVector3Value(int id, bool synchronise = true);
    static std::string GetStringValue(int id, bool synchronise = true, int languageNumber = 0);
    // The label of the current index.
    static std::string GetPopupValue(int id, bool synchronise = true, int languageNumber = 0);

    // Set, then upload with `synchronise`; nothing for an unknown ID.
    static void SetIntegerValue(int id, int value, bool synchronise = true);
    static void SetBooleanValue(int id, bool value, bool synchronise = true);
    static void SetFloatValue(int id, float value, bool synchronise = true);
    static void SetVector3Value(int id, const engine::Vector3& value, bool synchronise = true);
    static void SetStringValue(int id, const std::string& value, bool synchronise = true);
    static void SetPopupValue(int id, int value, bool synchronise = true) {
        SetIntegerValue(id, value, synchronise);
    }
};

}  // namespace fw
