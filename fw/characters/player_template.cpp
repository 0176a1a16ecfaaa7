/*
 * Finds, spawns and removes the scene instances of the players listed in the settings, and answers
 * where each one starts. A template and its instance are tied together by ID alone:
 * GetSceneInstance searches the loaded scenes for it and stamps it on a new copy. The spawn and
 * removal methods build on that search, so asking again for a player already present returns the
 * same one. Spawning and removal are announced through EventManager.
 */
#include "fw/characters/player_template.h"

#include "engine/object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

namespace fw {

// One pass moves ID up each time it meets its own value: {0, 1, 3} gives 0, 1, then 2, and 3 no
// longer matches. The list has to be in ascending order for the result to be sure of being unused.
PlayerTemplate::PlayerTemplate(const std::vector<int>& idsInUse) {
    for (int id : idsInUse) {
        if (id == ID) ID = id + 1;
    }
    isDefault = idsInUse.empty();
}

void PlayerTemplate::VisitFields(FieldVisitor& v) {
    v.Field("playerOb", playerObFile);
    v.Field("ID", ID);
    v.Field("isDefault", isDefault);
    v.Field("startingSceneIndex", startingSceneIndex);
    v.Field("chooseSceneBy", chooseSceneBy);
    v.Field("startingSceneName", startingSceneName);
    v.Field("useSceneDefaultPlayerStart", useSceneDefaultPlayerStart);
    v.Field("startingPlayerStartID", startingPlayerStartID);
}

Player* PlayerTemplate::GetSceneInstance(bool spawnIfNotPresent) const {
    for (Player* player : FindPlayers()) {
        if (player->ID == ID) return player;
    }
    if (!spawnIfNotPresent || !HasPlayerOb()) return nullptr;
    // A copy made in code takes precedence over the template file when both are set.
    engine::Object* made = playerOb ? playerOb() : Resource::InstantiateTemplate(playerObFile);
    if (!made) return nullptr;
    Player* player = made->GetComponentInChildren<Player>();
    if (!player) {
        FWDebug::LogWarning("The template of player ID = " + std::to_string(ID) + " has no Player component",
                            made);
        // The warning comes first because it refers to the object. The copy is then destroyed at
        // once, so a failed spawn leaves nothing behind in the scene.
        engine::World::Instance().DestroyImmediate(made);
        return nullptr;
    }
    // Replaces whatever ID the copied object carried, and does so before the event, so that
    // listeners and later searches see the template's ID.
    player->ID = ID;
    EventManager::OnPlayerSpawn.Invoke(player);
    return player;
}

// A template with nothing to copy gives null even if a player with its ID is already in the scene.
// When no player results, the active player stays as it was.
Player* PlayerTemplate::SpawnInScene(bool makeActivePlayer) const {
    if (!HasPlayerOb()) return nullptr;
    Player* player = GetSceneInstance(true);
    if (player && makeActivePlayer) KickStarter::SetPlayer(player);
    return player;
}

Player* PlayerTemplate::SpawnInScene(engine::Scene& scene) const {
    if (!HasPlayerOb()) return nullptr;
    Player* player = GetSceneInstance(true);
    // The root is moved, not just the player's own object, so the whole hierarchy stays together.
    // An instance found in another scene is moved as well.
    if (player) engine::World::Instance().MoveObjectToScene(&player->transform().root()->object(), &scene);
    return player;
}

void PlayerTemplate::RemoveFromScene() const {
    Player* player = GetSceneInstance(false);
    if (!player) return;
    // The active player is cleared before the event and the destruction, so KickStarter no longer
    // hands out a player that is leaving. The cast gives the null a pointer type for the call.
    if (KickStarter::player() == player) KickStarter::SetPlayer(static_cast<Player*>(nullptr));
    EventManager::OnPlayerRemove.Invoke(player);
    // Switched off at once, so that look-ups later this frame no longer find it.
    engine::Object& root = player->transform().root()->object();
    root.SetActive(false);
    engine::World::Instance().Destroy(&root);
}

// An index is turned into a name through the build list, and one outside the list gives "".
std::string PlayerTemplate::StartingSceneName() const {
    if (isDefault) return "";
    if (chooseSceneBy == ChooseSceneBy::Name) return startingSceneName;
    const auto& list = engine::World::Instance().buildList();
    if (startingSceneIndex < 0 || startingSceneIndex >= static_cast<int>(list.size())) return "";
    return list[static_cast<std::size_t>(startingSceneIndex)];
}

// Setting the name also switches chooseSceneBy, without which a previously chosen index would
// still decide. SetStartingSceneIndex does the same in reverse.
void PlayerTemplate::SetStartingSceneName(std::string name) {
    startingSceneName = std::move(name);
    chooseSceneBy = ChooseSceneBy::Name;
}

int PlayerTemplate::StartingSceneIndex() const {
    if (isDefault) return -1;
    if (chooseSceneBy == ChooseSceneBy::Number) return startingSceneIndex;
    return engine::World::Instance().BuildIndexOf(startingSceneName);
}

void PlayerTemplate::SetStartingSceneIndex(int index) {
    startingSceneIndex = index;
    chooseSceneBy = ChooseSceneBy::Number;
}

// Fills in both the index and the name, whichever way the template stores its scene; byName tells
// the reader which to use. The default player gets -1 and "", so its record names no starting
// scene.
InitialPlayerPosition PlayerTemplate::GetInitialPosition() const {
    InitialPlayerPosition position;
    const SettingsManager* settings = KickStarter::settingsManager();
    position.byName = settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
    position.sceneIndex = StartingSceneIndex();
    position.sceneName = StartingSceneName();
    position.method = useSceneDefaultPlayerStart ? TeleportPlayerStartMethod::SceneDefault
                                                 : TeleportPlayerStartMethod::EnteredHere;
    position.playerStartID = startingPlayerStartID;
    return position;
}

std::vector<Player*> FindPlayers() {
    return engine::World::Instance().FindObjectsOfType<Player>();
}

const PlayerTemplate* FindPlayerTemplate(int playerID) {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return nullptr;
    for (const PlayerTemplate& t : settings->players)
        if (t.ID == playerID) return &t;
    return nullptr;
}

// Null has two causes, and only an unlisted ID is warned about; a listed player who is not in the
// loaded scenes gives null silently.
Player* PlayerTemplateInstance(int playerID) {
    const PlayerTemplate* found = FindPlayerTemplate(playerID);
    if (!found) {
        FWDebug::LogWarning("No Player with ID = " + std::to_string(playerID) +
                            " is listed in the Settings Manager");
        return nullptr;
    }
    return found->GetSceneInstance(false);
}

}  // namespace fw
