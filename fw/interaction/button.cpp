/*
 * Builds the text shown for a hotspot interaction, such as "Use Key on door", and tells whether a
 * button still holds its default settings. GetFullLabel asks the hotspot what kind of interaction
 * the button is, takes a verb from the cursor icons or from the held item, and joins it to the
 * hotspot's name. A missing verb is an empty string throughout, which the joining step drops.
 */
#include "fw/interaction/button.h"

#include <cctype>

#include "fw/core/kick_starter.h"
#include "fw/core/lerp_utils.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/interaction/hotspot.h"
#include "fw/ui/cursor_manager.h"

namespace fw {

namespace AdvGame {

// An empty part returns the other alone, so no stray space appears at either end.
std::string CombineLanguageString(const std::string& prefix, const std::string& name, bool rightToLeft) {
    if (prefix.empty()) return name;
    if (name.empty()) return prefix;
    return rightToLeft ? name + " " + prefix : prefix + " " + name;
}

}  // namespace AdvGame

namespace {

std::string Lowered(std::string text) {
    // The cast is needed because tolower is undefined for negative char values. Working byte by
    // byte, it does not lower multi-byte characters.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Empty when there is no cursor manager or no icon with this ID.
std::string CursorLabel(int iconID, int language) {
    const CursorManager* cursors = KickStarter::cursorManager();
    const CursorIcon* icon = cursors ? cursors->GetCursorIcon(iconID) : nullptr;
    return icon ? icon->GetLabel(language) : std::string();
}

}  // namespace

void Button::VisitFields(FieldVisitor& v) {
    v.Field("interaction", interaction);
    v.Field("assetFile", assetFile);
    v.Field("customScriptObject", customScriptObject);
    v.Field("customScriptFunction", customScriptFunction);
    v.Field("isDisabled", isDisabled);
    v.Field("invID", invID);
    v.Field("iconID", iconID);
    v.Field("selectItemMode", selectItemMode);
    v.Field("playerAction", playerAction);
    v.Field("setProximity", setProximity);
    v.Field("proximity", proximity);
    v.Field("faceAfter", faceAfter);
    v.Field("isBlocking", isBlocking);
    v.Field("parameterID", parameterID);
    v.Field("invParameterID", invParameterID);
}

// Compares every field visited in VisitFields with its unset value, so a field added there needs a
// test here too. Unset is 0 for invID but -1 for iconID and the parameter IDs.
bool Button::IsButtonModified() const {
    return interaction.constantID() != 0 || assetFile || customScriptObject.constantID() != 0 ||
           !customScriptFunction.empty() || isDisabled || invID != 0 || iconID != -1 ||
           selectItemMode != SelectItemMode::Use || playerAction != PlayerAction::DoNothing || setProximity ||
           !Approximately(proximity, 1.0f) || faceAfter || isBlocking || parameterID != -1 ||
           invParameterID != -1;
}

// The instance must have an item, as invItem is dereferenced unchecked; GetFullLabel tests IsValid
// first. An item labelled "Key" gives "Use Key on" or "Give Key to"; with overrideUseSyntax its
// own two words serve both modes.
std::string ItemHotspotPrefix(const InvInstance& instance, int language) {
    const InvItem& item = *instance.invItem;
    const bool give = instance.selectItemMode == SelectItemMode::Give;
    const std::string first = item.overrideUseSyntax ? item.hotspotPrefix1 : (give ? "Give" : "Use");
    const std::string second = item.overrideUseSyntax ? item.hotspotPrefix2 : (give ? "to" : "on");
    std::string prefix = AdvGame::CombineLanguageString(first, item.GetLabel(language), false);
    return AdvGame::CombineLanguageString(prefix, second, false);
}

std::string Button::GetFullLabel(const Hotspot& hotspot, const InvInstance* instance, int language) const {
    std::string prefix;
    switch (hotspot.GetButtonInteractionType(this)) {
        case HotspotInteractionType::Examine: {
            const CursorManager* cursors = KickStarter::cursorManager();
            // The fallback 0 is never looked up, since CursorLabel returns empty without a
            // manager.
            prefix = CursorLabel(cursors ? cursors->lookCursor_ID : 0, language);
            break;
        }
        case HotspotInteractionType::Use:
        case HotspotInteractionType::UnhandledUse:
            prefix = CursorLabel(iconID, language);
            break;
        case HotspotInteractionType::Inventory:
            if (InvInstance::IsValid(instance)) prefix = ItemHotspotPrefix(*instance, language);
            break;
        default:
            break;
    }
    std::string name = hotspot.GetName(language);
    // Only a name that follows a prefix is lowered: "Use Key on" and "Door" give "Use Key on
    // door", while "Door" alone keeps its capital.
    if (hotspot.canBeLowerCase && !prefix.empty()) name = Lowered(name);
    return AdvGame::CombineLanguageString(prefix, name, false);
}

}  // namespace fw
