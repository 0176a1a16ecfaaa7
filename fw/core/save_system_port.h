// What the layers below the save system ask of it: the start of every scene (which finishes a load
// that is under way), the autosave that an action list asks for when it ends, deleting the save
// slots of a profile that is being deleted, forgetting the game being played when it restarts, and what a
// saves list in the menus shows and does (the slots with their labels and thumbnails, saving, loading and
// importing from them).
//
// Implemented by SaveSystem; KickStarter::saveSystemPort() finds it on the persistent engine object.
// Without one, the null port starts every scene the ordinary way (announce it, restore its stored
// record, start it, end the change) and has no slots to save into or delete.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fw/core/player_start_method.h"

namespace engine {
class Texture;
}

namespace fw {

struct PlayerData;
class PlayerStart;

class SaveSystemPort {
  public:
    virtual ~SaveSystemPort() = default;

    // Called once at the start of every scene.
    virtual void InitAfterLoad() = 0;
    // Saves into slot 0 with the default label.
    virtual void SaveAutoSave() = 0;
    // Deletes every save slot of the profile (only when the game uses profiles).
    virtual void DeleteProfileSaves(int profileID) = 0;
    // Forgets the main record of the game being played (the game restarts); the slots stay.
    virtual void ClearAllData() = 0;

    // ---- What a saves list reads (the slots found for the active profile, in list order) ----
    virtual int GetNumSlots() const = 0;
    // The save ID of the slot at `index`; -1 outside the list.
    virtual int GetSaveSlotID(int index) const = 0;
    // By ID (useSaveID) or by index in the list.
    virtual std::string GetSaveSlotLabel(int elementSlot, int saveID, bool useSaveID) const = 0;
    virtual std::shared_ptr<engine::Texture> GetSaveSlotScreenshot(int elementSlot, int saveID,
                                                                   bool useSaveID) const = 0;
    virtual bool HasAutosave() const = 0;
    // A new slot can be made (room under maxSaves and a free ID).
    virtual bool CanSaveNewGame() const = 0;

    // ---- What a saves list does; each is false when nothing was started ----
    virtual bool SaveGame(int elementSlot, int saveID, bool useSaveID, bool overwriteLabel,
                          const std::string& newLabel) = 0;
    virtual bool SaveNewGame(bool overwriteLabel, const std::string& newLabel) = 0;
    virtual bool LoadGame(int elementSlot, int saveID, bool useSaveID) = 0;

    // ---- Another game's saves, offered for importing ----
    virtual void GatherImportFiles(const std::string& projectName, const std::string& filePrefix,
                                   int boolID) = 0;
    virtual int GetNumImportSlots() const = 0;
    virtual std::string GetImportSlotLabel(int elementSlot, int saveID, bool useSaveID) const = 0;
    virtual std::shared_ptr<engine::Texture> GetImportSlotScreenshot(int elementSlot, int saveID,
                                                                     bool useSaveID) const = 0;
    virtual bool ImportGame(int elementSlot, int saveID, bool useSaveID) = 0;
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
    // The player the save system has as current (the one a scene starts with, also while a switch
    // to a player in another scene is under way); none without a save system.
    virtual std::optional<int> FindCurrentPlayerID() const = 0;
    // The current player becomes the settings' default player (the game state starts).
    virtual void SetInitialPlayerID() = 0;

    // ---- Players kept in their records (with player switching) ----
    // Each player is spawned into the scene its record names (the active one or an open sub-scene)
    // or removed from the loaded scenes; the current player is always in the active scene.
    virtual void SpawnAllPlayers() = 0;
    // Players following the active player across scenes are moved into the active scene.
    virtual void SpawnFollowingPlayers() = 0;
    // Leaving a scene (or opening a sub-scene): the inactive players in the loaded scenes write their
    // records.
    virtual void SaveNonPlayerData() = 0;
    // The active player's record takes its scene, sub-scenes, inventory, camera and own state.
    virtual void SaveCurrentPlayerData() = 0;
    // The scene a player's record names (build index, name); none without a record.
    struct PlayerScene {
        int index = -1;
        std::string name;
    };
    virtual std::optional<PlayerScene> GetPlayerScene(int playerID) = 0;
    // Makes the player in another scene the current one and changes to its scene; false when the
    // change did not start.
    virtual bool SwitchToPlayerInDifferentScene(int playerID, const PlayerScene& scene, bool doOverlay) = 0;
    // An inactive player is brought to the active scene, at the start the method chooses (`start`
    // for EnteredHere); false when nothing was moved.
    virtual bool MoveInactivePlayerToCurrentScene(int playerID, TeleportPlayerStartMethod method,
                                                  PlayerStart* start) = 0;
    // An inactive player's record is moved to another scene (`scene.name` when scenes are saved by
    // name, else `scene.index`); the start (by constant ID for EnteredHere) is applied when the
    // player next appears. False when nothing was moved.
    virtual bool MoveInactivePlayer(int playerID, const PlayerScene& scene, TeleportPlayerStartMethod method,
                                    int playerStartConstantID) = 0;

    static SaveSystemPort& Null();
};

}  // namespace fw
