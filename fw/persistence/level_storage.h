// LevelStorage: the remembered state of every scene visited in this run, one SingleLevelData per
// scene, kept on the persistent engine object.
//
// Storing a scene collects the records of its remembered transforms and components (registered, so
// enabled, and with an ID), its running action lists, its scene settings' object references and its
// local variables into a new record that replaces the scene's old one. Restoring applies a record
// back by constant ID: objects whose presence is remembered and that no longer exist are deleted,
// objects made at run time are made again from their templates, then every remembered transform and
// component loads its record. Records are matched to scenes by name or build index, as the settings'
// referenceScenesInSave says.
//
// It is the core's LevelStoragePort (the scene changer stores and restores through it).
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/core/level_storage_init_port.h"
#include "fw/core/level_storage_port.h"
#include "fw/persistence/level_records.h"
#include "fw/persistence/save_data.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace fw {

class Player;
class Remember;
class RememberTransform;

class LevelStorage : public engine::Component,
                     public Authored,
                     public LevelStoragePort,
                     public LevelStorageInitPort {
  public:
    std::vector<SingleLevelData> allLevelData;

    void VisitFields(FieldVisitor& /*v*/) override {}

    // ---- Storing ----
    void StoreCurrentLevelData();
    void StoreSubSceneData(engine::Scene& subScene) override;
    void StoreAllOpenLevelData() override;

    // ---- Restoring ----
    void ReturnCurrentLevelData() override;
    void ReturnSubSceneData(engine::Scene& subScene) override;

    // ---- Records ----
    // Takes a whole list of records (a loaded save's). Objects made while playing that the records
    // will bring back keep their IDs: later copies take IDs clear of them.
    void ReplaceAllLevelData(std::vector<SingleLevelData> levels);
    SingleLevelData* GetLevelData();
    SingleLevelData* GetLevelData(const std::string& sceneName);
    SingleLevelData* GetLevelData(int sceneNumber);

    // ---- Clearing ----
    void ClearAllLevelData() override { allLevelData.clear(); }
    void ClearLevelData(int sceneIndex);
    // The first record of that scene.
    void ClearLevelData(const std::string& sceneName);
    void ClearCurrentLevelData() override;
    void RemoveDataFromCurrentLevelData(int constantID);
    void OnInitPersistentEngine() override { ClearAllLevelData(); }

    // ---- Scene-independent objects and the player's own components ----
    MainData SavePersistentData(MainData mainData);
    void LoadPersistentData(const MainData& mainData);
    PlayerData SavePlayerData(Player& player, PlayerData playerData);
    void LoadPlayerData(Player& player, const PlayerData& playerData);

    // The record of `scene` as it is now.
    SingleLevelData SaveSceneData(engine::Scene& scene);
    // Applies a record to `scene` (see the header comment).
    void LoadSceneData(const SingleLevelData& data, engine::Scene& scene);

    // Whether a record belongs to `scene` (by name or build index, as the settings say).
    static bool DataMatchesScene(const SingleLevelData& data, const engine::Scene& scene);

  private:
    void StoreSceneData(engine::Scene& scene);
    void UnloadTransformData(const std::vector<TransformData>& records, engine::Scene& scene);
    void UnloadScriptData(const std::vector<ScriptData>& records, engine::Scene& scene);
    SingleLevelData* FindRecord(const engine::Scene& scene);
};

}  // namespace fw
