// SaveSystem: the persistent component that turns the running game into a saved game and back.
//
// It keeps the save slots of the active profile, chooses IDs for new saves, gathers the state of
// every runtime subsystem into the main record (SaveData) and the scenes' records (the level
// storage), hands the merged text to the storage handler, and on loading restores everything in a
// fixed order, changing scene first when the save was made in another one.
//
// Saving: every record is gathered on the main thread, in the frame the save is asked for (or, while
// a load is under way, in the first frame after it). With saveWithThreading, a worker thread then
// only serialises that finished copy and, with a storage handler that can be used from a thread,
// writes it; the worker hands its outcome back through an atomic flag that the operation reads once
// per frame, so completion (the options' labels and last-save history, the OnSave event) always runs
// on the main thread. Every save that raised OnSave(Before) ends with OnSave(After) or OnSave(Fail).
//
// Loading: the slot's text is read and checked whole (main record, level records, the scene it was
// saved in) before anything of the game is touched. A text that does not read raises OnLoad(Fail)
// with a message naming what is wrong, and the game stays exactly as it was. A readable save kills
// the running lists, takes the level records and is restored at once in the same scene, or after
// the scene changer has opened the scene it was made in; OnLoad(After) follows the restore.
//
// It is the core's SaveSystemPort (scene start and the runner's autosave) and the storage
// handlers' iSaveRequestListener.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/texture.h"
#include "fw/characters/player_start.h"
#include "fw/content/fields.h"
#include "fw/core/event.h"
#include "fw/core/event_types.h"
#include "fw/core/save_system_port.h"
#include "fw/inventory/inv_collection.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/level_records.h"
#include "fw/persistence/save_data.h"
#include "fw/persistence/save_file.h"
#include "fw/persistence/save_file_handler.h"
#include "fw/variables/gvar.h"

namespace engine {
class Scene;
}

namespace fw {

class Player;
class PlayerStart;
class SaveSystem;

// Which parts of a save the next load restores.
struct SelectiveLoad {
    bool loadVariables = true;
    bool loadInventory = true;
    bool loadPlayer = true;
    bool loadScene = true;
    bool loadSubScenes = true;
    bool loadSceneObjects = true;

    void VisitFields(FieldVisitor& v) {
        v.Field("loadVariables", loadVariables);
        v.Field("loadInventory", loadInventory);
        v.Field("loadPlayer", loadPlayer);
        v.Field("loadScene", loadScene);
        v.Field("loadSubScenes", loadSubScenes);
        v.Field("loadSceneObjects", loadSceneObjects);
    }
};

// One save in flight, on the save system's object. It holds a finished copy of the records; the
// worker thread (with saveWithThreading) reads nothing else.
class SaveOperation : public engine::Component {
  public:
    ~SaveOperation() override;

    // Serialises and writes at once, or starts the worker thread.
    void BeginOperation(SaveSystem& system, SaveData data, std::vector<SingleLevelData> levels,
                        const SaveFile& saveFile, std::shared_ptr<iSaveFileHandler> handler,
                        std::shared_ptr<iFileFormatHandler> format, bool withThreading);

    // Hands a finished worker's outcome to the save system (main thread).
    void Update() override;

    const SaveFile& requestedSave() const { return requestedSave_; }
    bool IsComplete() const { return saveThreadComplete_.load(std::memory_order_acquire); }
    // Waits for the worker thread, if one runs.
    void Join();

  private:
    // Records the handler's report on the worker thread.
    class WorkerListener final : public iSaveRequestListener {
      public:
        explicit WorkerListener(SaveOperation& op) : op_(op) {}
        void OnFinishSaveRequest(const SaveFile& saveFile, bool wasSuccessful) override;

      private:
        SaveOperation& op_;
    };

    void RunWorker();

    SaveSystem* system_ = nullptr;
    SaveData saveData_;
    std::vector<SingleLevelData> levels_;
    SaveFile requestedSave_;
    std::shared_ptr<iSaveFileHandler> handler_;
    std::shared_ptr<iFileFormatHandler> format_;
    std::string allData_;
    bool handlerOnWorker_ = false;
    std::thread worker_;
    // Written by the worker (release), read and cleared by the main thread (acquire).
    std::atomic<bool> saveThreadComplete_ = false;
    std::atomic<bool> writeSucceeded_ = false;
    bool handedBack_ = false;
};

class SaveSystem : public engine::Component,
                   public Authored,
                   public SaveSystemPort,
                   public iSaveRequestListener,
                   public iImportCheck {
  public:
    // ---- Storage (game code may set these before the first save or load) ----
    static inline std::shared_ptr<iSaveFileHandler> saveFileHandlerOverride;
    static inline std::shared_ptr<iFileFormatHandler> fileFormatHandlerOverride;
    // The override, or a new system-file handler in the per-user data folder.
    static std::shared_ptr<iSaveFileHandler> SaveFileHandler();
    // The override, or the save format in use (binary by default).
    static std::shared_ptr<iFileFormatHandler> FileFormatHandler();
    // The storage settings built from the settings asset and the active profile.
    static SaveStorageSettings StorageSettings();

    std::vector<SaveFile> foundSaveFiles;
    std::vector<SaveFile> foundImportFiles;
    SaveData saveData;
    SelectiveLoad activeSelectiveLoad;
    std::optional<SaveFile> requestedLoad;
    std::optional<SaveFile> requestedImport;

    void VisitFields(FieldVisitor& /*v*/) override {}
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    LoadingGame loadingGame() const { return loadingGame_; }
    int CurrentPlayerID() const { return saveData.mainData.currentPlayerID; }
    void SetCurrentPlayerID(int id) override { saveData.mainData.currentPlayerID = id; }
    // A fresh main record (the game restarts).
    void ClearAllData() override {
        saveData = SaveData{};
        unsavedRecords_.clear();
    }

    // ---- Slots ----
    void GatherSaveFiles();
    int GetNumSlots() const override { return static_cast<int>(foundSaveFiles.size()); }
    int GetSaveSlotID(int index) const override;
    int GetNumSaves(bool includeAutoSaves) const;
    const SaveFile* GetSaveFile(int saveID) const;
    bool DoesSaveExist(int saveID) const { return GetSaveFile(saveID) != nullptr; }
    bool DoesSaveExist(int elementSlot, int saveID, bool useSaveID) const;
    // The ID a new save would take: 1 with no slots, else the first gap after the lowest found ID
    // (never below it), else one past the highest. MAX_SAVES or more means no new slot can be made.
    int NewSaveID() const;

    // ---- What a saves list shows ----
    // The label of the slot with that ID (useSaveID) or at that index; "Save game file" before any
    // slots were gathered, "" when there is no such slot.
    std::string GetSaveSlotLabel(int elementSlot, int saveID, bool useSaveID) const override;
    std::shared_ptr<engine::Texture> GetSaveSlotScreenshot(int elementSlot, int saveID,
                                                           bool useSaveID) const override;
    // The autosave slot, if one was found.
    const SaveFile* GetAutosaveSlot() const { return GetSaveFile(0); }
    bool HasAutosave() const override { return GetAutosaveSlot() != nullptr; }
    // Whether a saves list may offer a new-slot entry: fewer than maxSaves slots (the autosave not
    // counted) and a free ID below MAX_SAVES.
    bool CanSaveNewGame() const override;

    // ---- Saving ----
    bool SaveGame(int saveID, bool overwriteLabel = true, const std::string& newLabel = "") {
        return SaveGame(0, saveID, true, overwriteLabel, newLabel);
    }
    bool SaveGame(int elementSlot, int saveID, bool useSaveID, bool overwriteLabel,
                  const std::string& newLabel) override;
    bool SaveNewGame(bool overwriteLabel = true, const std::string& newLabel = "") override;
    void SaveAutoSave() override { SaveSaveGame(0, true, ""); }
    // Each returns false when the save was refused at once (OnSave(Fail) raised); true when it
    // started, and OnSave(After) or OnSave(Fail) follows.
    bool SaveSaveGame(int saveID, bool overwriteLabel, const std::string& newLabel);
    // A save is in flight (gathered but not yet completed), or waits for a load to finish.
    bool IsSaving() const;

    // iSaveRequestListener: a main-thread report of a write.
    void OnFinishSaveRequest(const SaveFile& saveFile, bool wasSuccessful) override;
    // Ends the save in flight: destroys the operation, then on success gathers the slots, keeps the
    // label and the last-save history in the options, and raises OnSave(After).
    void OnCompleteSaveOperation(const SaveFile& saveFile, bool wasSuccessful);

    // ---- Loading ----
    bool LoadGame(int saveID) { return LoadGame(0, saveID, true); }
    bool LoadGame(int elementSlot, int saveID, bool useSaveID) override;
    bool LoadAutoSave();
    // Loads the last save of the options' history; false when there is none.
    bool ContinueGame();
    void SetSelectiveLoadOptions(const SelectiveLoad& selectiveLoad) { activeSelectiveLoad = selectiveLoad; }
    // The storage's answer to a load request.
    void ReceiveDataToLoad(const SaveFile& saveFile, const std::string& contents);
    void InitAfterLoad() override;
    // The global variables as a slot stores them, without touching the live ones; none when the slot
    // does not exist or does not read.
    std::optional<std::vector<GVar>> ExtractSaveFileVariables(const SaveFile& saveFile);

    // ---- Importing another game's saves ----
    // Lists the saves of the game `projectName` (a folder beside this game's; names that are not
    // plain folder names are refused by the storage). With boolID >= 0, only saves whose Boolean
    // global of that ID is true qualify.
    void GatherImportFiles(const std::string& projectName, const std::string& filePrefix,
                           int boolID) override;
    int GetNumImportSlots() const override { return static_cast<int>(foundImportFiles.size()); }
    // The label and thumbnail of an import slot, by ID (useSaveID) or index; "" and none when there
    // is no such slot.
    std::string GetImportSlotLabel(int elementSlot, int saveID, bool useSaveID) const override;
    std::shared_ptr<engine::Texture> GetImportSlotScreenshot(int elementSlot, int saveID,
                                                             bool useSaveID) const override;
    // Reads the import slot's global variables into the live ones (OnImport events); false when the
    // slot is not found.
    bool ImportGame(int elementSlot, int saveID, bool useSaveID) override;
    void ReceiveDataToImport(const SaveFile& saveFile, const std::string& contents);
    // iImportCheck: the save's variables have the Boolean of ID boolID set.
    bool DoImportCheck(const std::string& fileData, int boolID) override;

    // ---- Screenshots ----
    // The frame just drawn, scaled by the settings' screenshotResolutionFactor (at most the frame's
    // size); none without a back end that can capture frames.
    std::shared_ptr<engine::Texture> GetScreenshotTexture() const;
    bool IsTakingSaveScreenshot() const { return isTakingSaveScreenshot_; }

    // ---- Deleting and renaming ----
    // False for a slot index outside the found list (without useSaveID) or a slot that is not found.
    bool DeleteSave(int saveID) { return DeleteSave(0, saveID, true); }
    bool DeleteSave(int elementSlot, int saveID, bool useSaveID);
    void RenameSave(const std::string& newLabel, int saveIndex);
    void RenameSaveByID(const std::string& newLabel, int saveID);

    // ---- Profiles ----
    void DeleteProfileSaves(int profileID) override;

    // ---- Players ----
    // The record of that player, made when missing: from the player's instance in the loaded scenes
    // (else the active player), and with player switching placed where its template starts.
    PlayerData& GetPlayerData(int playerID);
    // The scene the player's record names; -1 and "" without a record.
    int GetPlayerSceneIndex(int playerID) const;
    std::string GetPlayerSceneName(int playerID) const;
    void SaveCurrentPlayerData() override;
    void SaveNonPlayerData() override;
    // Every record of that player's ID is loaded into it.
    void AssignPlayerData(Player& player);
    SavedPlayer FetchPlayerData(int playerID) override;
    std::optional<int> FindCurrentPlayerID() const override { return CurrentPlayerID(); }
    void SetInitialPlayerID() override;
    void SpawnAllPlayers() override;
    void SpawnFollowingPlayers() override;
    // As SpawnAllPlayers, for every player but the current one (a sub-scene was opened).
    void SpawnAllInactivePlayers();
    std::optional<PlayerScene> GetPlayerScene(int playerID) override;
    bool SwitchToPlayerInDifferentScene(int playerID, const PlayerScene& scene, bool doOverlay) override;
    bool MoveInactivePlayerToCurrentScene(int playerID, TeleportPlayerStartMethod method,
                                          PlayerStart* start) override;
    bool MoveInactivePlayer(int playerID, const PlayerScene& scene, TeleportPlayerStartMethod method,
                            int playerStartConstantID) override;
    // The player's items: the live collection for the current player, else its record's (empty
    // without one).
    InvCollection GetItemsFromPlayer(int playerID);
    void AssignItemsToPlayer(const InvCollection& collection, int playerID);

  private:
    struct PendingSave {
        SaveFile saveFile;
        bool overwriteLabel = true;
        std::string newLabel;
        bool loggedDelay = false;
        bool screenshotTaken = false;
        bool awaitingScreenshot = false;
    };
    // The checked contents of a slot.
    struct ReadSave {
        SaveData data;
        std::vector<SingleLevelData> levels;
    };

    void GatherAndBegin(const PendingSave& pending);
    // Waits for the end of the frame, takes the thumbnail, then gathers the save.
    engine::Routine ScreenshotThenSave();
    bool WantsScreenshot(int saveID) const;
    void FailSave(int saveID, const std::string& reason);
    std::optional<ReadSave> ReadSaveText(const SaveFile& saveFile, const std::string& contents,
                                         std::string& error) const;
    void FailLoad(int saveID, const std::string& reason);
    void LoadSaveGame(const SaveFile& saveFile);
    // False (nothing restored) when a component it needs is missing.
    bool ReturnMainData();
    void ApplyStoredLabels();
    void RecordLastSave(int saveID);
    void ForgetLastSave(int saveID);

    // ---- Player records (save_system_players.cpp) ----
    bool SwitchingAllowed() const;
    bool SameSceneAsActive(int sceneIndex, const std::string& sceneName) const;
    // The record's player is spawned into the scene the record names, or removed from the loaded
    // scenes. A player that is spawned, or already there with `loadIntoExisting`, takes the record
    // (and the start it waits for).
    void UpdatePresenceInScene(PlayerData& record, bool loadIntoExisting);
    // The record is moved to a scene: in the active scene it takes the start at once, elsewhere
    // the start waits until the player appears there.
    void UpdatePosition(PlayerData& record, int sceneIndex, const std::string& sceneName,
                        TeleportPlayerStartMethod method, int playerStartID);
    PlayerStart* FindPlayerStart(const PlayerData& record, TeleportPlayerStartMethod method,
                                 int playerStartID) const;
    void UpdatePositionFromPlayerStart(PlayerData& record, PlayerStart* start) const;
    // A start waiting for the player (tempPlayerStart) is applied now that it is in `scene`.
    void UpdateFromTempPosition(PlayerData& record);
    // The players in the active scene whose starts waited for it (constant IDs are registered by
    // the time the scene starts) take them.
    void ApplyWaitingStarts();
    // Players whose records were made before they were played (no items or view written yet).
    std::set<int> unsavedRecords_;
    // The inactive players of the loaded scenes write their records.
    void SavePlayerInstance(Player& player, PlayerData& record);
    bool CheckInactive(int playerID, const char* what);

    // ---- A load into another scene, or a switch to a player there, until the scene has arrived ----
    struct SceneChange {
        LoadingGame kind = LoadingGame::InNewScene;
        int saveID = -1;
        int sceneIndex = -1;
        bool arrived = false;
        // What the load replaced, given back when the scene never arrives.
        std::optional<SaveData> previousData;
        std::optional<std::vector<SingleLevelData>> previousLevels;
        int previousPlayerID = 0;
        // The scene the load started in, and the one the player had come to it from.
        int sceneLeft = -1;
        PreviousScene previousScene;
    };
    void OnActiveSceneChanged(engine::Scene& next);
    // The scene change ended without the scene arriving: the game goes back to how it was.
    void AbandonSceneChange();
    std::optional<SceneChange> sceneChange_;
    std::uint64_t activeSceneListener_ = 0;
    Subscription onAddSubScene_;

    LoadingGame loadingGame_ = LoadingGame::No;
    Subscription onSwitchProfile_;
    bool isTakingSaveScreenshot_ = false;
    std::optional<PendingSave> pendingSave_;
    SaveOperation* saveOperation_ = nullptr;
    // The label of the save in flight ("" keeps the stored one).
    std::string operationLabel_;
};

}  // namespace fw
