/*
 * Handles the saved and added values of item properties, and lists the fields of properties,
 * interactions and items for a field visitor. SaveValue and LoadData form a pair that switches on
 * the same variable type, so a change to the text written by one needs the matching change in the
 * other. The item queries only read: GetLabel picks the text to show, and GetProperty searches the
 * item's own values rather than the manager's property definitions.
 */
#include "fw/inventory/inv_item.h"

#include "fw/actions/action_list_asset.h"
#include "fw/core/saved_text.h"
#include "fw/variables/text_tokens.h"

namespace fw {

using namespace SavedText;

void InvVar::VisitFields(FieldVisitor& v) {
    GVar::VisitFields(v);
    v.Field("limitToCategories", limitToCategories);
    v.Field("categoryIDs", categoryIDs);
}

// When adding, a val of 2 and another of 3 give 5, but textVal is still replaced, so after several
// additions the text is that of the last one added.
void InvVar::TransferValues(const InvVar& other, bool add) {
    if (add) {
        val += other.val;
        floatVal += other.floatVal;
    } else {
        val = other.val;
        floatVal = other.floatVal;
    }
    textVal = other.textVal;
}

// Numbers are parsed into locals and assigned only on success, which is what keeps the old value
// when the text is malformed.
void InvVar::LoadData(const std::string& text) {
    switch (type) {
        case VariableType::String:
            return;
        case VariableType::Vector3: {
            std::vector<std::string> parts = Split(text, ",");
            float x = 0, y = 0, z = 0;
            // "1,2,3" gives (1, 2, 3). "1,2" has only two parts, so the vector keeps its old value
            // as a whole rather than changing in part.
            if (parts.size() == 3 && TryParseFloat(parts[0], x) && TryParseFloat(parts[1], y) &&
                TryParseFloat(parts[2], z))
                vector3Val = engine::Vector3(x, y, z);
            return;
        }
        case VariableType::Float: {
            float f = 0;
            if (TryParseFloat(text, f)) floatVal = f;
            return;
        }
        // The types without a case of their own keep their value in val, as in SaveValue.
        default: {
            int i = 0;
            if (TryParseInt(text, i)) val = i;
            return;
        }
    }
}

std::string InvVar::SaveValue() const {
    switch (type) {
        case VariableType::String:
            return "";
        case VariableType::Float:
            return ToText(floatVal);
        case VariableType::Vector3:
            return ToText(vector3Val.x) + "," + ToText(vector3Val.y) + "," + ToText(vector3Val.z);
        default:
            return ToText(val);
    }
}

void InvInteraction::VisitFields(FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("iconID", iconID);
    v.Field("actionList", actionList);
    v.Field("disabledOnStart", disabledOnStart);
}

void InvCombineInteraction::VisitFields(FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("combineID", combineID);
    v.Field("actionList", actionList);
    v.Field("disabledOnStart", disabledOnStart);
}

void InvItem::VisitFields(FieldVisitor& v) {
    v.Field("id", id);
    v.Field("label", label);
    v.Field("altLabel", altLabel);
    v.Field("lineID", lineID);
    v.Field("carryOnStart", carryOnStart);
    v.Field("carryOnStartNotDefault", carryOnStartNotDefault);
    v.Field("carryOnStartIDs", carryOnStartIDs);
    v.Field("canCarryMultiple", canCarryMultiple);
    v.Field("count", count);
    v.Field("maxCount", maxCount);
    v.Field("itemStackingMode", itemStackingMode);
    v.Field("binID", binID);
    v.Field("vars", vars);
    v.Field("tex", tex);
    v.Field("activeTex", activeTex);
    v.Field("selectedTex", selectedTex);
    v.Field("cursorIcon", cursorIcon);
    v.Field("linkedTemplate", linkedTemplate);
    v.Field("useIconID", useIconID);
    v.Field("overrideUseSyntax", overrideUseSyntax);
    v.Field("hotspotPrefix1", hotspotPrefix1);
    v.Field("hotspotPrefix2", hotspotPrefix2);
    v.Field("useActionList", useActionList);
    v.Field("lookActionList", lookActionList);
    v.Field("interactions", interactions);
    v.Field("combineInteractions", combineInteractions);
    v.Field("combineActionList", combineActionList);
    v.Field("combineID", combineID);
    v.Field("unhandledActionList", unhandledActionList);
    v.Field("unhandledCombineActionList", unhandledCombineActionList);
    v.Field("useSeparateSlots", useSeparateSlots);
    v.Field("selectSingle", selectSingle);
}

std::string InvItem::GetLabel(int languageNumber) const {
    return AdvGame::ConvertTokens(altLabel.empty() ? label : altLabel, languageNumber);
}

// The pointer leads into vars, so it holds only while that vector is not changed. With duplicate
// IDs the first entry wins.
const InvVar* InvItem::GetProperty(int propertyID) const {
    for (const InvVar& var : vars)
        if (var.id == propertyID) return &var;
    return nullptr;
}

}  // namespace fw
