/*
 * Runs a scene's opening and answers questions about its settings. On start it clears the
 * inventory state, places the player at a matching start, then triggers the global and scene start
 * lists; on load it runs only the load list. Camera and movement queries use the scene's own
 * values when overridden, else the global settings. Start selection depends on the previous scene
 * held by the scene changer.
 */
#include "fw/scenes/scene_settings.h"

#include "engine/world.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/characters/player.h"
#include "fw/characters/player_start.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/sound_port.h"
#include "fw/core/state_handler.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/scenes/scene_changer.h"

namespace fw {

void SceneSettings::VisitFields(FieldVisitor& v) {
    v.Field("actionListSource", actionListSource);
    v.Field("cutsceneOnStart", cutsceneOnStart);
    v.Field("cutsceneOnLoad", cutsceneOnLoad);
    v.Field("actionListAssetOnStart", actionListAssetOnStart);
    v.Field("actionListAssetOnLoad", actionListAssetOnLoad);
    v.Field("defaultPlayerStart", defaultPlayerStart);
    v.Field("defaultSound", defaultSound);
    v.Field("attributes", attributes);
    v.Field("overrideCameraPerspective", overrideCameraPerspective);
    v.Field("cameraPerspective", cameraPerspective);
    v.Field("movingTurning", movingTurning);
}

void SceneSettings::OnStart() {
    // A new scene starts with nothing selected.
    if (RuntimeInventory* inventory = KickStarter::runtimeInventory()) inventory->OnStartScene();
    // Placement comes before the start lists, so they find the player already in position.
    AssignPlayerStart();
    PlayStartCutscene();
}

void SceneSettings::AssignPlayerStart() {
    Player* player = KickStarter::player();
    // Without a player the search still runs, with ID -1, and finding no start is then silent.
    PlayerStart* start = GetPlayerStart(player ? player->ID : -1);
    if (!start) {
        if (player)
            FWDebug::LogWarning(
                "No default PlayerStart was found.  The Player and camera may not be set up correctly until "
                "one is defined in the Scene Manager.");
        return;
    }
    start->PlacePlayerAt();
}

PlayerStart* SceneSettings::GetPlayerStart(int playerID) const {
    SceneChanger* changer = KickStarter::sceneChanger();
    const PreviousScene previous = changer ? changer->GetPreviousScene() : PreviousScene{};
    PlayerStart* defaultStart = defaultPlayerStart.get();
    for (PlayerStart* start : world().FindObjectsOfType<PlayerStart>()) {
        // The default is skipped here so that it serves only as the fallback: a matching start
        // elsewhere wins even if the default would match too.
        if (start == defaultStart || !start->isActiveAndEnabled()) continue;
        if (start->MatchesPreviousScene(playerID, previous)) return start;
    }
    // May be null, and is returned without the active check applied to the others.
    return defaultStart;
}

void SceneSettings::PlayStartCutscene() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->PlayGlobalOnStart();
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnStartScene();
    RunOnStartList();
}

void SceneSettings::OnLoad() {
    RunList(cutsceneOnLoad, actionListAssetOnLoad);
}

void SceneSettings::PlayDefaultSound(engine::AudioClipPtr audioClip, bool doLoop, bool avoidRestarting) {
    // The name is copied first because the messages need it even for a null clip, and the clip
    // itself is moved away at the end.
    const std::string clipName = audioClip ? audioClip->name() : "";
    engine::Object* holder = defaultSound.Resolve();
    SoundPort* sound = holder ? holder->GetComponent<SoundPort>() : nullptr;
    if (!sound) {
        FWDebug::Log("Cannot play audio '" + clipName +
                     "' since no Default Sound is defined in the scene - please assign one in the Scene "
                     "Manager.");
        return;
    }
    if (sound->IsHeldByPause()) {
        FWDebug::LogWarning("Cannot play audio '" + clipName + "' on Sound '" + holder->name() +
                                "' while the game is paused, unless the Sound is set to play while paused.",
                            holder);
        return;
    }
    sound->PlayClip(std::move(audioClip), doLoop, avoidRestarting);
}

GVar* SceneSettings::GetAttribute(int id) {
    // The first attribute with the id wins; the pointer refers to the stored element, so changes
    // through it alter this scene's attribute.
    for (GVar& attribute : attributes)
        if (attribute.id == id) return &attribute;
    return nullptr;
}

CameraPerspective SceneSettings::GetCameraPerspective() const {
    if (overrideCameraPerspective) return cameraPerspective;
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings ? settings->cameraPerspective : CameraPerspective::TwoD;
}

bool SceneSettings::IsTopDown() const {
    if (!IsEngine2D()) return false;
    // The one override flag governs both perspective and turning, so an overriding scene ignores
    // the global turning mode too.
    if (overrideCameraPerspective) return movingTurning == MovingTurning::TopDown;
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->movingTurning == MovingTurning::TopDown;
}

void SceneSettings::RunList(const SceneRef<Cutscene>& cutscene, const AssetRef<ActionListAsset>& asset) {
    // The source setting decides alone: with InScene and no cutscene set, nothing runs, even if an
    // asset is assigned.
    if (actionListSource == ActionListSource::InScene) {
        if (Cutscene* list = cutscene.get()) list->Interact();
    } else if (asset) {
        AdvGameLists::RunActionListAsset(asset.shared());
    }
}

}  // namespace fw
