/*
 * Saves and restores whether a hotspot is on, its name, and which of its interaction buttons are
 * enabled. Button states travel as one text of three fields, written by ButtonStates and read by
 * LoadButtonStates. SetHotspotOn does the switching for both the start state and loaded records.
 * An object without a Hotspot is handled through its layer instead.
 */
#include "fw/persistence/remember/remember_hotspot.h"

#include <vector>

#include "engine/object.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/saved_text.h"
#include "fw/interaction/hotspot.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

namespace {

// The look interaction is saved only where it is a separate choice of the player's.
bool SavesLookButton() {
    // Missing settings count as context-sensitive, so the look button is then saved too.
    const SettingsManager* settings = KickStarter::settingsManager();
    return !settings || settings->interactionMethod == FW_InteractionMethod::ContextSensitive;
}

std::string ButtonList(bool provided, const std::vector<Button>& buttons) {
    // The field is never left empty: an interaction that is not provided, or has no buttons, is
    // written as "0".
    if (!provided || buttons.empty()) return "0";
    std::string out;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (i > 0) out += ',';
        out += SavedText::BoolToDigit(!buttons[i].isDisabled);
    }
    return out;
}

void LoadButtonList(std::vector<Button>& buttons, const std::string& text) {
    const std::vector<std::string> entries = SavedText::Split(text, ",");
    // Buttons beyond the saved entries keep their state, and extra entries are ignored.
    for (std::size_t i = 0; i < entries.size() && i < buttons.size(); ++i)
        buttons[i].isDisabled = entries[i] != "1";
}

}  // namespace

void SetHotspotOn(Hotspot& hotspot, bool on) {
    hotspot.isOn = on;
    if (on)
        hotspot.TurnOn(false);
    else
        hotspot.TurnOff(false);
}

void RememberHotspot::VisitFields(FieldVisitor& v) {
    Remember::VisitFields(v);
    v.Field("startState", startState);
}

void RememberHotspot::Start() {
    Remember::Start();
    if (!AppliesStartState(loadedData)) return;
    if (auto* hotspot = object()->GetComponent<Hotspot>()) SetHotspotOn(*hotspot, startState == FW_OnOff::On);
}

std::string RememberHotspot::ButtonStates(const Hotspot& hotspot) {
    // An enabled look button, two use buttons of which the second is disabled, and no inventory
    // interaction give "1|1,0|0".
    const bool look = SavesLookButton() && hotspot.provideLookInteraction && !hotspot.lookButton.isDisabled;
    return std::string(SavedText::BoolToDigit(look)) + "|" +
           ButtonList(hotspot.provideUseInteraction, hotspot.useButtons) + "|" +
           ButtonList(hotspot.provideInvInteraction, hotspot.invButtons);
}

void RememberHotspot::LoadButtonStates(Hotspot& hotspot, const std::string& states) {
    if (states.empty()) return;
    const std::vector<std::string> fields = SavedText::Split(states, "|");
    // The same test as when saving. In other interaction methods the look digit is written as 0
    // whatever the button's state, and applying it would disable the button.
    if (SavesLookButton()) hotspot.lookButton.isDisabled = fields[0] != "1";
    if (fields.size() > 1) LoadButtonList(hotspot.useButtons, fields[1]);
    if (fields.size() > 2) LoadButtonList(hotspot.invButtons, fields[2]);
}

std::string RememberHotspot::SaveData() {
    auto record = NewRecord<HotspotData>();
    if (auto* hotspot = object()->GetComponent<Hotspot>()) {
        record.isOn = hotspot->IsOn();
        record.buttonStates = ButtonStates(*hotspot);
        record.displayLineID = hotspot->displayLineID;
        // Escaped here and unescaped in LoadData; the two calls must stay paired or the name
        // changes on its way through a save.
        record.hotspotName = SavedText::EscapeText(hotspot->hotspotName);
    } else {
        const SettingsManager* settings = KickStarter::settingsManager();
        // With no Hotspot, being on means lying on the hotspot layer; without settings the record
        // says off.
        record.isOn = settings && object()->layer == settings->hotspotLayer;
    }
    return Serialise(record);
}

void RememberHotspot::LoadData(const std::string& stringData) {
    auto record = RecordToApply<HotspotData>(stringData);
    if (!record) return;
    if (auto* hotspot = object()->GetComponent<Hotspot>()) {
        SetHotspotOn(*hotspot, record->isOn);
        LoadButtonStates(*hotspot, record->buttonStates);
        hotspot->displayLineID = record->displayLineID;
        hotspot->hotspotName = SavedText::UnescapeText(record->hotspotName);
    } else if (const SettingsManager* settings = KickStarter::settingsManager()) {
        // The reverse of the layer test in SaveData: on moves the object to the hotspot layer, off
        // to the deactivated one.
        object()->layer = record->isOn ? settings->hotspotLayer : settings->deactivatedLayer;
    }
    // Stops a later Start from applying startState over the loaded state.
    loadedData = true;
}

}  // namespace fw
