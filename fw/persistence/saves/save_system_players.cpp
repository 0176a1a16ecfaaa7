// The save system's player records: one PlayerData per player character, kept in the main record.
//
// Without player switching there is one record, the active player's. With it, every player template
// of the settings has a record that says in which scene its player is, where it stands there and
// what it carries. Entering a scene spawns the players whose records name it (the current player
// always) and removes the others; leaving a scene writes the records of the players still in it. A
// player moved to a scene that is not loaded keeps the player start it is to take in its record
// (tempPlayerStart) until it appears there.
#include <algorithm>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "fw/camera/main_camera.h"
#include "fw/characters/player.h"
#include "fw/characters/player_start.h"
#include "fw/characters/player_template.h"
#include "fw/content/constant_id.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/resource.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/character_records.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_settings.h"
#include "fw/scenes/sub_scene.h"

namespace fw {

namespace {

// Without a settings manager this is false, so scenes are then matched by build index.
bool ScenesBySavedName() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
}

// The name a scene of the build list goes by ("" outside the list).
std::string BuildSceneName(int index) {
    const auto& list = engine::World::Instance().buildList();
    if (index < 0 || index >= static_cast<int>(list.size())) return "";
    // The folder part goes first, so a dot in a folder name is never taken for the extension:
    // "Levels/v1.2/Hall.unity" becomes "Hall.unity" and then "Hall". The dot > 0 test keeps a name
    // that begins with its only dot from being erased to nothing.
    std::string name = list[static_cast<std::size_t>(index)];
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::vector<int> TemplateIDs() {
    std::vector<int> ids;
    if (const SettingsManager* settings = KickStarter::settingsManager())
        for (const PlayerTemplate& t : settings->players) ids.push_back(t.ID);
    return ids;
}

// Gives -1 when no player is active, and SaveNonPlayerData then has no active ID to skip unless a
// template uses -1.
int ActivePlayerID() {
    const Player* player = KickStarter::player();
    return player ? player->ID : -1;
}

// A player that has not appeared yet takes its character state from a copy of its template, made
// and destroyed at once.
void FillFromTemplate(const PlayerTemplate& playerTemplate, PlayerData& record) {
    // A template without a player object leaves the record with the values it came in with.
    if (!playerTemplate.HasPlayerOb()) return;
    engine::Object* made = playerTemplate.playerOb
                               ? playerTemplate.playerOb()
                               : Resource::InstantiateTemplate(playerTemplate.playerObFile);
    if (!made) return;
    if (const Player* player = made->GetComponentInChildren<Player>())
        CopyCharacterData(player->SaveData(), record);
    // The copy is needed only for its character state. Left in the world, it would be a second
    // object of the same player.
    engine::World::Instance().DestroyImmediate(made);
}

// The record's character state and its remembered components onto the player.
void LoadInto(const PlayerData& record, Player& player) {
    // The character state goes on first, then the component data that the level storage keeps for
    // this player.
    LoadPlayer(record, player);
    if (LevelStorage* levels = KickStarter::levelStorage()) levels->LoadPlayerData(player, record);
}

}  // namespace

bool SaveSystem::SwitchingAllowed() const {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->playerSwitching == PlayerSwitching::Allow;
}

// Only the half of the pair that the settings ask for is compared and the other is ignored, so
// records have to carry a correct index and a correct name.
bool SaveSystem::SameSceneAsActive(int sceneIndex, const std::string& sceneName) const {
    const engine::Scene* active = SceneChanger::CurrentScene();
    if (!active) return false;
    return ScenesBySavedName() ? active->name() == sceneName : active->buildIndex() == sceneIndex;
}

// Finds the record or makes it, so a mere lookup can grow the list. The reference points into
// saveData.playerData, and adding another record may move the existing ones, so don't hold it
// across a call that could add one.
PlayerData& SaveSystem::GetPlayerData(int playerID) {
    for (PlayerData& record : saveData.playerData)
        if (record.playerID == playerID) return record;
    // With switching off no template is looked up, and the active player fills the new record
    // whatever ID was asked for. With switching on, an unlisted ID is handled the same way.
    const PlayerTemplate* playerTemplate = SwitchingAllowed() ? FindPlayerTemplate(playerID) : nullptr;
    Player* instance = playerTemplate ? playerTemplate->GetSceneInstance(false) : KickStarter::player();
    PlayerData record;
    if (instance)
        SavePlayer(*instance, record);
    else if (playerTemplate)
        FillFromTemplate(*playerTemplate, record);
    // Set after the filling steps, so the ID asked for holds whatever they wrote into the record.
    record.playerID = playerID;
    saveData.playerData.push_back(std::move(record));
    PlayerData& made = saveData.playerData.back();
    // The mark stays until SaveCurrentPlayerData stores an inventory for this player. Until then
    // FetchPlayerData reports the record as new.
    unsavedRecords_.insert(playerID);
    if (playerTemplate && !instance) {
        // A player that has not played yet starts where its template says.
        const InitialPlayerPosition initial = playerTemplate->GetInitialPosition();
        // An index below 0 together with an empty name means the template gives no starting place,
        // and the record's scene fields are then left as they are.
        if (initial.sceneIndex >= 0 || !initial.sceneName.empty())
            UpdatePosition(made, initial.sceneIndex, initial.sceneName, initial.method,
                           initial.playerStartID);
    }
    return made;
}

// Reads only. An unknown player gives -1 and no record is made for it, unlike in GetPlayerScene.
int SaveSystem::GetPlayerSceneIndex(int playerID) const {
    for (const PlayerData& record : saveData.playerData)
        if (record.playerID == playerID) return record.currentScene;
    return -1;
}

std::string SaveSystem::GetPlayerSceneName(int playerID) const {
    for (const PlayerData& record : saveData.playerData)
        if (record.playerID == playerID) return record.currentSceneName;
    return "";
}

std::optional<SaveSystemPort::PlayerScene> SaveSystem::GetPlayerScene(int playerID) {
    const bool known = std::any_of(saveData.playerData.begin(), saveData.playerData.end(),
                                   [playerID](const PlayerData& r) { return r.playerID == playerID; });
    // Only an ID that has neither a record nor a usable template gives nullopt. A listed player
    // without a record gets one from the GetPlayerData call below, with its template's starting
    // scene if it has not been spawned.
    if (!known && !(SwitchingAllowed() && FindPlayerTemplate(playerID))) return std::nullopt;
    const PlayerData& record = GetPlayerData(playerID);
    return PlayerScene{record.currentScene, record.currentSceneName};
}

SaveSystemPort::SavedPlayer SaveSystem::FetchPlayerData(int playerID) {
    SavedPlayer saved;
    // A record made before its player was played holds no items or view of the player's yet.
    saved.isNew = unsavedRecords_.contains(playerID) ||
                  std::none_of(saveData.playerData.begin(), saveData.playerData.end(),
                               [playerID](const PlayerData& record) { return record.playerID == playerID; });
    const PlayerData& record = GetPlayerData(playerID);
    // This points at the stored record itself, so it is good only as long as the list is not
    // changed.
    saved.record = &record;
    saved.inventoryData = record.inventoryData;
    return saved;
}

void SaveSystem::SetInitialPlayerID() {
    // ID 0 stands when switching is off or no template is marked as default. If several are
    // marked, the first in the settings list wins.
    int id = 0;
    if (SwitchingAllowed())
        for (const PlayerTemplate& t : KickStarter::settingsManager()->players)
            if (t.isDefault) {
                id = t.ID;
                break;
            }
    saveData.mainData.currentPlayerID = id;
}

void SaveSystem::SavePlayerInstance(Player& player, PlayerData& record) {
    // The order matters: the level storage is handed the record and its result replaces the whole
    // of it, so the character state must already be inside.
    SavePlayer(player, record);
    if (LevelStorage* levels = KickStarter::levelStorage()) record = levels->SavePlayerData(player, record);
}

void SaveSystem::SaveCurrentPlayerData() {
    // SwitchToPlayerInDifferentScene has already saved the player being left and made the new one
    // current. Saving again while the old player is still active would set currentPlayerID back to
    // the old ID.
    if (loadingGame_ == LoadingGame::JustSwitchingPlayer) return;
    Player* player = KickStarter::player();
    // The active player decides whose record is written. Without one, the ID already stored in the
    // main data is used.
    if (player) saveData.mainData.currentPlayerID = player->ID;
    PlayerData& record = GetPlayerData(saveData.mainData.currentPlayerID);
    if (engine::Scene* scene = SceneChanger::CurrentScene()) {
        // Index and name are kept by separate calls. Both are needed, because the settings decide
        // which of the two is compared later and a start based on the previous scene is given
        // both.
        record.UpdateCurrentAndShiftPrevious(scene->buildIndex());
        record.UpdateCurrentAndShiftPrevious(scene->name());
    }
    if (SceneChanger* changer = KickStarter::sceneChanger()) {
        const SubScenesData subScenes = changer->SavePlayerData();
        record.openSubScenes = subScenes.openSubScenes;
        record.openSubSceneNames = subScenes.openSubSceneNames;
    }
    if (RuntimeInventory* inventory = KickStarter::runtimeInventory()) {
        // Recipes are taken out before the items are read, so they do not end up in the saved
        // inventory.
        inventory->RemoveRecipes();
        record.inventoryData = inventory->playerInvCollection.GetSaveData();
        // The record now holds the player's real items, so it no longer counts as new for
        // FetchPlayerData.
        unsavedRecords_.erase(record.playerID);
    }
    if (MainCamera* camera = KickStarter::mainCamera()) camera->SaveData(record);
    if (player) {
        // Comes last because the level storage receives the whole record and returns its
        // replacement. Scene, sub-scenes, items and camera must be in it by then.
        SavePlayerInstance(*player, record);
    } else {
        // With no player to save, a portrait from an earlier save is not left in the record.
        record.playerPortraitGraphic.clear();
    }
}

void SaveSystem::SaveNonPlayerData() {
    if (!SwitchingAllowed()) return;
    const int active = ActivePlayerID();
    for (int id : TemplateIDs()) {
        // The active player is left to SaveCurrentPlayerData, which also stores its items, camera
        // and sub-scenes.
        if (id == active) continue;
        const PlayerTemplate* playerTemplate = FindPlayerTemplate(id);
        Player* instance = playerTemplate ? playerTemplate->GetSceneInstance(false) : nullptr;
        // A player that stands in no loaded scene has nothing newer than its record, so the record
        // stays untouched.
        if (!instance) continue;
        SavePlayerInstance(*instance, GetPlayerData(id));
    }
}

void SaveSystem::AssignPlayerData(Player& player) {
    // Without a matching record the player keeps the state it has.
    for (const PlayerData& record : saveData.playerData)
        if (record.playerID == player.ID) LoadInto(record, player);
}

// ---- Presence in the loaded scenes ----

void SaveSystem::UpdatePresenceInScene(PlayerData& record, bool loadIntoExisting) {
    // Brings the world in line with one record: finds the loaded scene the player belongs to,
    // removes the player if there is none, and otherwise spawns it if needed. loadIntoExisting
    // says whether a player already standing there is overwritten from the record. The spawn
    // methods pass false so that it keeps its live state, and the move methods pass true.
    const PlayerTemplate* playerTemplate = FindPlayerTemplate(record.playerID);
    if (!playerTemplate) return;
    const bool isCurrent = record.playerID == CurrentPlayerID();
    engine::Scene* scene = nullptr;
    // The current player belongs in the active scene even if its record still names another.
    if (isCurrent || SameSceneAsActive(record.currentScene, record.currentSceneName)) {
        scene = SceneChanger::CurrentScene();
    } else if (SceneChanger* changer = KickStarter::sceneChanger()) {
        const bool byName = ScenesBySavedName();
        // The active scene did not match, so the open sub-scenes are searched. If none matches
        // either, scene stays null and the player is removed below.
        for (SubScene* subScene : changer->SubScenes())
            if (byName ? subScene->SceneName() == record.currentSceneName
                       : subScene->SceneIndex() == record.currentScene)
                scene = subScene->object()->scene();
    }
    if (!scene) {
        playerTemplate->RemoveFromScene();
        return;
    }
    // Kept apart from instance, because a player spawned further down must always be loaded from
    // its record, while one that was already there need not be.
    Player* existing = playerTemplate->GetSceneInstance(false);
    Player* instance = existing;
    if (!instance)
        instance = scene == SceneChanger::CurrentScene() ? playerTemplate->SpawnInScene(false)
                                                         : playerTemplate->SpawnInScene(*scene);
    if (!instance) return;
    // Read before the next call, which sets tempPlayerStart to 0 once a start is found. Testing it
    // afterwards would miss that case, and a player already in the scene would not be moved to its
    // new start.
    const bool startWaiting = record.tempPlayerStart != 0;
    UpdateFromTempPosition(record);
    if (!existing || loadIntoExisting || startWaiting) LoadInto(record, *instance);
}

void SaveSystem::SpawnAllPlayers() {
    if (!SwitchingAllowed()) return;
    // Each reference is used up within its own call, so a record added for the next ID cannot
    // disturb it.
    for (int id : TemplateIDs()) UpdatePresenceInScene(GetPlayerData(id), false);
}

void SaveSystem::SpawnAllInactivePlayers() {
    if (!SwitchingAllowed()) return;
    for (int id : TemplateIDs())
        if (id != CurrentPlayerID()) UpdatePresenceInScene(GetPlayerData(id), false);
}

void SaveSystem::SpawnFollowingPlayers() {
    if (!SwitchingAllowed()) return;
    engine::Scene* active = SceneChanger::CurrentScene();
    if (!active) return;
    for (int id : TemplateIDs()) {
        if (id == CurrentPlayerID()) continue;
        PlayerData& record = GetPlayerData(id);
        // Both flags are needed: a player that follows someone else, or that does not follow
        // across scenes, stays where its record says.
        if (!record.followTargetIsPlayer || !record.followAcrossScenes) continue;
        if (SameSceneAsActive(record.currentScene, record.currentSceneName)) continue;
        record.ClearPathData();
        // UpdatePosition shifts the scenes before it looks for a start, so the follower enters
        // according to the scene it came from. If its record says scene 2 and scene 3 is active,
        // the record becomes current 3 and previous 2, and the start is sought for an arrival from
        // 2.
        UpdatePosition(record, active->buildIndex(), active->name(),
                       TeleportPlayerStartMethod::BasedOnPrevious, 0);
        UpdatePresenceInScene(record, false);
    }
}

// ---- Positions ----

void SaveSystem::UpdatePosition(PlayerData& record, int sceneIndex, const std::string& sceneName,
                                TeleportPlayerStartMethod method, int playerStartID) {
    // Both names of the scene are kept, whichever the caller gave.
    std::string name = sceneName;
    // A call with index 4 and no name takes the name from entry 4 of the build list. A call with
    // -1 and "Hall" looks up the index instead.
    if (name.empty()) name = BuildSceneName(sceneIndex);
    if (sceneIndex < 0 && !name.empty()) sceneIndex = engine::World::Instance().BuildIndexOf(name);
    // The shift must come before FindPlayerStart, which reads the previous scene. Clearing
    // tempPlayerStart then drops any start still waiting from an earlier move.
    record.UpdateCurrentAndShiftPrevious(sceneIndex);
    record.UpdateCurrentAndShiftPrevious(name);
    record.tempPlayerStart = 0;
    if (!SameSceneAsActive(record.currentScene, record.currentSceneName)) {
        // Applied when the player next appears in that scene.
        record.tempTeleportPlayerStartMethod = method;
        // Here 0 means that nothing is waiting. EnteredHere stores the start's own ID, while the
        // other methods store -1 merely as a non-zero mark, since their start is worked out on
        // arrival.
        record.tempPlayerStart = method == TeleportPlayerStartMethod::EnteredHere ? playerStartID : -1;
        return;
    }
    // The scene is active, so the start can be read now. Only the record changes here, and the
    // live player moves when a caller loads the record into it.
    PlayerStart* start = FindPlayerStart(record, method, playerStartID);
    if (start) {
        UpdatePositionFromPlayerStart(record, start);
    } else if (method == TeleportPlayerStartMethod::EnteredHere && playerStartID != 0) {
        FWDebug::LogWarning("Cannot find PlayerStart with Constant ID = " + std::to_string(playerStartID) +
                            " for Player ID = " + std::to_string(record.playerID) + " in the current scene.");
    } else {
        FWDebug::LogWarning("Cannot find suitable PlayerStart for Player ID = " +
                            std::to_string(record.playerID) + " in the current scene");
    }
}

PlayerStart* SaveSystem::FindPlayerStart(const PlayerData& record, TeleportPlayerStartMethod method,
                                         int playerStartID) const {
    SceneSettings* sceneSettings = KickStarter::sceneSettings();
    // May be null, when the scene has no settings or no default start. Callers have to handle a
    // null result.
    PlayerStart* defaultStart = sceneSettings ? sceneSettings->defaultPlayerStart.get() : nullptr;
    switch (method) {
        case TeleportPlayerStartMethod::SceneDefault:
            return defaultStart;
        case TeleportPlayerStartMethod::BasedOnPrevious:
            return PlayerStart::GetPlayerStart(
                record.playerID, {record.previousScene, record.previousSceneName}, defaultStart);
        case TeleportPlayerStartMethod::EnteredHere:
            // ID 0 stands for no start chosen, so nothing is looked up for it.
            return playerStartID != 0 ? ConstantID::GetComponent<PlayerStart>(playerStartID) : nullptr;
    }
    return nullptr;
}

void SaveSystem::UpdatePositionFromPlayerStart(PlayerData& record, PlayerStart* start) const {
    // Returning before tempPlayerStart is cleared keeps a waiting start waiting when none was
    // found, so a later call can try again.
    if (!start) return;
    record.tempPlayerStart = 0;
    const engine::Vector3 position = start->Position();
    record.playerLocX = position.x;
    record.playerLocY = position.y;
    record.playerLocZ = position.z;
    record.playerRotY = start->ForwardAngle();
    // The path the player walked belongs to where it was.
    record.ClearPathData();
    // Cleared first, so a camera of the scene left behind does not stay in the record when no
    // camera is found below.
    record.gameCamera = 0;
    // The start's own camera is preferred, and the one of the scene's default start stands in if
    // it has none.
    const engine::Object* camera = start->cameraOnStart.Resolve();
    if (!camera) {
        SceneSettings* sceneSettings = KickStarter::sceneSettings();
        PlayerStart* defaultStart = sceneSettings ? sceneSettings->defaultPlayerStart.get() : nullptr;
        camera = defaultStart ? defaultStart->cameraOnStart.Resolve() : nullptr;
    }
    if (!camera) return;
    // The record refers to the camera by its constant ID, so a camera without that component
    // cannot be stored and gameCamera stays 0.
    if (const ConstantID* id = camera->GetComponent<ConstantID>())
        record.gameCamera = id->constantID;
    else
        FWDebug::LogWarning("Cannot set Player ID = " + std::to_string(record.playerID) +
                            "'s active camera because " + camera->name() + " has no ConstantID component.");
}

void SaveSystem::ApplyWaitingStarts() {
    if (!SwitchingAllowed()) return;
    for (PlayerData& record : saveData.playerData) {
        // Covers players already in the scene whose start is still waiting. Those not spawned yet
        // are skipped and get theirs in UpdatePresenceInScene.
        if (record.tempPlayerStart == 0 || !SameSceneAsActive(record.currentScene, record.currentSceneName))
            continue;
        const PlayerTemplate* playerTemplate = FindPlayerTemplate(record.playerID);
        Player* instance = playerTemplate ? playerTemplate->GetSceneInstance(false) : nullptr;
        if (!instance) continue;
        UpdateFromTempPosition(record);
        // Still non-zero means that no start was found. The player is then not reloaded, because
        // the record holds no new place for it.
        if (record.tempPlayerStart == 0) LoadInto(record, *instance);
    }
}

void SaveSystem::UpdateFromTempPosition(PlayerData& record) {
    if (record.tempPlayerStart == 0) return;
    // The stored value serves as an ID only for EnteredHere. The -1 of the other methods is passed
    // along too, but FindPlayerStart does not read it for them.
    UpdatePositionFromPlayerStart(
        record, FindPlayerStart(record, record.tempTeleportPlayerStartMethod, record.tempPlayerStart));
}

// ---- Moving players that are not being controlled ----

bool SaveSystem::CheckInactive(int playerID, const char* what) {
    // Guards both move methods and logs the reason when it refuses. The text in what only
    // completes the first warning.
    if (!SwitchingAllowed()) {
        FWDebug::LogWarning(std::string("Cannot ") + what +
                            " - Player Switching is not enabled in the Settings Manager.");
        return false;
    }
    // Once this has passed, the move methods use the result of FindPlayerTemplate without testing
    // it for null.
    if (!FindPlayerTemplate(playerID)) {
        FWDebug::LogWarning("No Player with ID = " + std::to_string(playerID) +
                            " is listed in the Settings Manager");
        return false;
    }
    // The active player's live state would not follow a change made only to its record, so it is
    // refused here.
    if (Player* player = KickStarter::player(); player && player->ID == playerID) {
        FWDebug::LogWarning("Cannot update position of player " + std::to_string(playerID) +
                                " because that Player (" + player->name() + ") is currently active!",
                            player->object());
        return false;
    }
    return true;
}

bool SaveSystem::MoveInactivePlayerToCurrentScene(int playerID, TeleportPlayerStartMethod method,
                                                  PlayerStart* start) {
    if (!CheckInactive(playerID, "move an inactive Player")) return false;
    engine::Scene* active = SceneChanger::CurrentScene();
    if (!active) return false;
    PlayerData& record = GetPlayerData(playerID);
    // A player already here keeps its state; only its place changes.
    if (Player* instance = FindPlayerTemplate(playerID)->GetSceneInstance(false))
        SavePlayerInstance(*instance, record);
    record.ClearPathData();
    // The scene is written directly instead of through UpdatePosition, because the caller may hand
    // over a start as a pointer rather than by ID.
    record.UpdateCurrentAndShiftPrevious(active->buildIndex());
    record.UpdateCurrentAndShiftPrevious(active->name());
    record.tempPlayerStart = 0;
    // The start passed in counts only for EnteredHere. The other methods choose their own, and the
    // 0 is not used by them.
    PlayerStart* chosen =
        method == TeleportPlayerStartMethod::EnteredHere ? start : FindPlayerStart(record, method, 0);
    if (chosen)
        UpdatePositionFromPlayerStart(record, chosen);
    else
        FWDebug::LogWarning("Cannot find suitable PlayerStart for Player ID = " + std::to_string(playerID) +
                            " in the current scene");
    // With true, a player already in the scene takes over the new place too. If no start was
    // found, it is loaded with the position the record already had.
    UpdatePresenceInScene(record, true);
    return true;
}

bool SaveSystem::MoveInactivePlayer(int playerID, const PlayerScene& scene, TeleportPlayerStartMethod method,
                                    int playerStartConstantID) {
    if (!CheckInactive(playerID, "move an inactive Player")) return false;
    // The name counts only if the settings save scenes by name and one was given, otherwise the
    // index is used.
    const bool byName = ScenesBySavedName() && !scene.name.empty();
    // Tested before any record is touched, so a refused move leaves the player's data as it was.
    if (byName ? engine::World::Instance().BuildIndexOf(scene.name) < 0
               : BuildSceneName(scene.index).empty()) {
        FWDebug::LogWarning("Cannot move Player ID = " + std::to_string(playerID) + " to scene " +
                            (byName ? "'" + scene.name + "'" : std::to_string(scene.index)) +
                            " - it is not in the build list.");
        return false;
    }
    PlayerData& record = GetPlayerData(playerID);
    // The live state is taken into the record first, because the player may be removed or reloaded
    // from that record below.
    if (Player* instance = FindPlayerTemplate(playerID)->GetSceneInstance(false))
        SavePlayerInstance(*instance, record);
    record.ClearPathData();
    if (byName)
        UpdatePosition(record, -1, scene.name, method, playerStartConstantID);
    else
        UpdatePosition(record, scene.index, "", method, playerStartConstantID);
    // If the target scene is not loaded, this removes the player from the world, and its record
    // keeps the start for its next appearance.
    UpdatePresenceInScene(record, true);
    return true;
}

// ---- Switching to a player in another scene ----

bool SaveSystem::SwitchToPlayerInDifferentScene(int playerID, const PlayerScene& scene, bool doOverlay) {
    SceneChanger* changer = KickStarter::sceneChanger();
    // Only one scene change or load may be under way, since currentPlayerID, loadingGame_ and
    // sceneChange_ hold the state of a single one.
    if (!changer || loadingGame_ != LoadingGame::No || changer->IsLoading()) {
        FWDebug::LogWarning("Cannot switch to Player ID = " + std::to_string(playerID) +
                            " while a scene change or a load is under way.");
        return false;
    }
    // The player being left writes its record while it is still the current one.
    SaveCurrentPlayerData();
    // Read after the save, which may itself set currentPlayerID to the active player.
    const int previousID = CurrentPlayerID();
    saveData.mainData.currentPlayerID = playerID;
    // From here on SaveCurrentPlayerData does nothing, so leaving the old scene cannot write the
    // old player's state into the new player's record.
    loadingGame_ = LoadingGame::JustSwitchingPlayer;
    const bool byName = ScenesBySavedName() && !scene.name.empty();
    SceneChange change;
    change.kind = LoadingGame::JustSwitchingPlayer;
    change.sceneIndex = byName ? engine::World::Instance().BuildIndexOf(scene.name) : scene.index;
    change.previousPlayerID = previousID;
    if (const engine::Scene* active = SceneChanger::CurrentScene()) change.sceneLeft = active->buildIndex();
    change.previousScene = changer->SaveMainData();
    // Stored before the scene change is asked for, so it is in place while ChangeScene runs.
    sceneChange_ = std::move(change);
    const bool started = byName ? changer->ChangeScene(scene.name, true, false, doOverlay)
                                : changer->ChangeScene(scene.index, true, false, doOverlay);
    // A change that did not start is undone in full: the old player is current again and saving
    // works as before. The record written above stays, as it is simply up to date.
    if (!started) {
        sceneChange_.reset();
        saveData.mainData.currentPlayerID = previousID;
        loadingGame_ = LoadingGame::No;
        return false;
    }
    return true;
}

// ---- Items ----

InvCollection SaveSystem::GetItemsFromPlayer(int playerID) {
    // The live inventory is the newest source for the current player. After it come the copy the
    // inventory keeps for other players and then the saved record, and an unknown player gets an
    // empty collection.
    if (playerID == CurrentPlayerID())
        if (RuntimeInventory* inventory = KickStarter::runtimeInventory())
            return InvCollection::LoadData(inventory->playerInvCollection.GetSaveData());
    if (RuntimeInventory* inventory = KickStarter::runtimeInventory();
        inventory && inventory->HasPlayerInventoryData(playerID))
        return InvCollection::LoadData(inventory->GetPlayerInventoryData(playerID));
    for (const PlayerData& record : saveData.playerData)
        if (record.playerID == playerID) return InvCollection::LoadData(record.inventoryData);
    return InvCollection();
}

void SaveSystem::AssignItemsToPlayer(const InvCollection& collection, int playerID) {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (inventory && playerID == CurrentPlayerID()) {
        // Going through the save data builds a new collection, so the inventory is not handed the
        // caller's own.
        inventory->AssignPlayerInventory(InvCollection::LoadData(collection.GetSaveData()));
        return;
    }
    // Makes a record if the player has none yet, so items can be given to someone who has not
    // appeared so far.
    GetPlayerData(playerID).inventoryData = collection.GetSaveData();
    // The inventory's own copy of a player not in control is the one a switch brings back.
    if (inventory && inventory->HasPlayerInventoryData(playerID))
        inventory->SetPlayerInventoryData(playerID, collection.GetSaveData());
}

}  // namespace fw
