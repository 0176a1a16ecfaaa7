// The remembered component of a hotspot: whether it is on, which of its interactions are enabled,
// and the name it shows.
#pragma once

#include <string>

#include "fw/persistence/remember.h"

namespace fw {

class Hotspot;

class RememberHotspot : public Remember {
  public:
    FW_OnOff startState = FW_OnOff::On;
    // True once a record was applied: the start state is then not applied.
    bool loadedData = false;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;

    // The enabled state of the hotspot's interactions as saved: the look interaction ("1" or "0";
    // always "0" unless the game's interactions are context-sensitive or it has no settings), the
    // use interactions and the inventory interactions (each "1" or "0" per button, joined with ",";
    // "0" when not provided or empty), joined with "|".
    static std::string ButtonStates(const Hotspot& hotspot);
    // The reverse: a button is enabled exactly when its entry is "1". An empty text changes nothing,
    // entries beyond the buttons are ignored, and the inventory part is read only when present.
    static void LoadButtonStates(Hotspot& hotspot, const std::string& states);
};

// Switches a hotspot on or off (its flag and its object's layer) without announcing it, as a
// restored or authored state rather than a change made in play.
void SetHotspotOn(Hotspot& hotspot, bool on);

}  // namespace fw
