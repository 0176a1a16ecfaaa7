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

// A non-player character's transform and everything the character saves (position, facing,
// speeds, animations, speech label, path, sprite directions).
class RememberNPC : public Remember {
  public:
    bool loadedData = false;

    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

}  // namespace fw
