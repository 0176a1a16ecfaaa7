// Remembered components of the inventory and the characters: a container's items and a
// non-player character's state.
#pragma once

#include <string>

#include "fw/persistence/remember.h"

namespace fw {

// The items of the Container on the object (its collection text, as the inventory saves it).
class RememberContainer : public Remember {
  public:
    std::string SaveData() override;
    // An older record that lists item IDs and counts (_linkedIDs, _counts) rebuilds the items from
    // them; otherwise the collection text is read.
    void LoadData(const std::string& stringData) override;
};

// A non-player character's transform, whether its hotspot is on, and everything the character
// saves (position, facing, speeds, animations, speech label, path, sprite directions). The start
// state switches the hotspot on or off when the component starts, unless a record was applied.
class RememberNPC : public Remember {
  public:
    FW_OnOff startState = FW_OnOff::On;
    bool loadedData = false;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

}  // namespace fw
