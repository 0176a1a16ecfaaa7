/*
 * Chooses the marker at which a player enters a scene and puts the player there. GetPlayerStart
 * asks each enabled start whether it matches the scene the player came from, and PlacePlayerAt
 * then carries out the arrival on the chosen start: fade, facing, position, camera and event, in
 * that order. The player, the camera and the settings are all reached through KickStarter, and the
 * steps that need a missing player or camera are skipped.
 */
#include "fw/characters/player_start.h"

#include <algorithm>

#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"

namespace fw {

namespace {

// The name of a build index, "" outside the build list.
std::string SceneNameOf(int index) {
    const auto& list = engine::World::Instance().buildList();
    if (index < 0 || index >= static_cast<int>(list.size())) return "";
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

void PlayerStart::VisitFields(FieldVisitor& v) {
    Marker::VisitFields(v);
    v.Field("chooseSceneBy", chooseSceneBy);
    v.Field("previousScene", previousScene);
    v.Field("previousSceneName", previousSceneName);
    v.Field("playerIDs", playerIDs);
    v.Field("limitByPlayer", limitByPlayer);
    v.Field("limitByActive", limitByActive);
    v.Field("fadeInOnStart", fadeInOnStart);
    v.Field("fadeSpeed", fadeSpeed);
    v.Field("cameraOnStart", cameraOnStart);
}

void PlayerStart::SetCameraOnStart() {
    // Resolves the reference on each call; one that leads to no object leaves the camera as it
    // was.
    if (engine::Object* camera = cameraOnStart.Resolve()) KickStarter::cameraPort().SetCameraOnStart(camera);
}

void PlayerStart::PlacePlayerAt() {
    const bool hasCamera = KickStarter::HasMainCamera();
    if (hasCamera && fadeInOnStart) KickStarter::cameraPort().FadeInOnStart(fadeSpeed);

    Player* player = KickStarter::player();
    if (player) {
        // Only x and y are passed on, so a tilt of the marker along z does not reach the look
        // direction.
        const engine::Vector3 forward = ForwardDirection();
        player->SetLookDirection({forward.x, forward.y}, true);
        // A player who left the last scene at an offset from a marker keeps it from this start.
        player->Teleport(KickStarter::sceneChangerPort().GetStartPosition(Position()));
    }

    if (hasCamera) {
        const SettingsManager* settings = KickStarter::settingsManager();
        // First person is tested before cameraOnStart, so a camera set on the start is ignored in
        // that mode. Missing settings count as not first person.
        if (settings && settings->movementMethod == MovementMethod::FirstPerson) {
            KickStarter::cameraPort().SetFirstPerson();
        } else if (cameraOnStart.Resolve()) {
            SetCameraOnStart();
        } else {
            FWDebug::LogWarning("PlayerStart '" + object()->name() + "' has no Camera On Start", object());
        }
    }

    // Raised last, so listeners find the player already moved and the camera chosen.
    if (player) EventManager::OnOccupyPlayerStart.Invoke(player, this);
}

bool PlayerStart::MatchesPreviousScene(int playerID, const PreviousScene& previous) const {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->playerSwitching == PlayerSwitching::Allow) {
        // With limitByPlayer on, an empty playerIDs list turns every player away.
        if (limitByPlayer && std::find(playerIDs.begin(), playerIDs.end(), playerID) == playerIDs.end())
            return false;
        const Player* active = KickStarter::player();
        // Without an active player nobody counts as active: ActivePlayerOnly then refuses everyone
        // and InactivePlayersOnly lets everyone through.
        const bool isActive = active && active->ID == playerID;
        if (limitByActive == PlayerStartActiveOption::ActivePlayerOnly && !isActive) return false;
        if (limitByActive == PlayerStartActiveOption::InactivePlayersOnly && isActive) return false;
    }
    // Decides which half of `previous` is compared, the name or the index; the start's own setting
    // is converted to that form when it differs.
    const bool savesByName = settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
    if (chooseSceneBy == ChooseSceneBy::Name) {
        if (previousSceneName.empty()) return false;
        if (savesByName) return previousSceneName == previous.name;
        const int index = engine::World::Instance().BuildIndexOf(previousSceneName);
        // The index must be tested for being negative first: a previous scene of -1 means none,
        // and a name outside the build list must not match it. A name at build index 2 matches
        // only previous.index 2.
        return index >= 0 && index == previous.index;
    }
    if (previousScene < 0) return false;
    if (savesByName) {
        const std::string name = SceneNameOf(previousScene);
        // An index outside the build list gives "", which would otherwise equal the empty name of
        // a missing previous scene.
        return !name.empty() && name == previous.name;
    }
    return previousScene == previous.index;
}

PlayerStart* PlayerStart::GetPlayerStart(int playerID, const PreviousScene& previous,
                                         PlayerStart* defaultStart) {
    // Find order decides between several matches. The default start is returned without being
    // tested, so it may be null, disabled or limited to other players.
    for (PlayerStart* start : engine::World::Instance().FindObjectsOfType<PlayerStart>()) {
        if (start->isActiveAndEnabled() && start->MatchesPreviousScene(playerID, previous)) {
            return start;
        }
    }
    return defaultStart;
}

}  // namespace fw
