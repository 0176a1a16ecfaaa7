// What the layers below the save system ask of it: the start of every scene (which finishes a load
// that is under way), the autosave that an action list asks for when it ends, and deleting the save
// slots of a profile that is being deleted.
//
// Implemented by SaveSystem; KickStarter::saveSystemPort() finds it on the persistent engine object.
// Without one, the null port starts every scene the ordinary way (announce it, restore its stored
// record, start it, end the change) and has no slots to save into or delete.
#pragma once

#include <string>

namespace fw {

struct PlayerData;

class SaveSystemPort {
  public:
    virtual ~SaveSystemPort() = default;

    // Called once at the start of every scene.
    virtual void InitAfterLoad() = 0;
    // Saves into slot 0 with the default label.
    virtual void SaveAutoSave() = 0;
    // Deletes every save slot of the profile (only when the game uses profiles).
    virtual void DeleteProfileSaves(int profileID) = 0;

    // A player's saved record, for the player that is becoming the active one: the record itself
    // (made when missing, in which case `isNew` is set and it holds nothing saved yet) and its saved
    // inventory text. The null port has no record.
    struct SavedPlayer {
        const PlayerData* record = nullptr;
        bool isNew = false;
        std::string inventoryData;
    };
    virtual SavedPlayer FetchPlayerData(int playerID) = 0;
    // The main record's current player.
    virtual void SetCurrentPlayerID(int playerID) = 0;

    static SaveSystemPort& Null();
};

}  // namespace fw
