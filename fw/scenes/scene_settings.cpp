#include "fw/scenes/scene_settings.h"

#include "fw/actions/adv_game_lists.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

void SceneSettings::VisitFields(FieldVisitor& v) {
    v.Field("actionListSource", actionListSource);
    v.Field("cutsceneOnStart", cutsceneOnStart);
    v.Field("cutsceneOnLoad", cutsceneOnLoad);
    v.Field("actionListAssetOnStart", actionListAssetOnStart);
    v.Field("actionListAssetOnLoad", actionListAssetOnLoad);
}

void SceneSettings::OnStart() {
    PlayStartCutscene();
}

void SceneSettings::PlayStartCutscene() {
    if (StateHandler* handler = KickStarter::stateHandler()) handler->PlayGlobalOnStart();
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnStartScene();
    RunList(cutsceneOnStart, actionListAssetOnStart);
}

void SceneSettings::OnLoad() {
    RunList(cutsceneOnLoad, actionListAssetOnLoad);
}

void SceneSettings::RunList(const SceneRef<Cutscene>& cutscene, const AssetRef<ActionListAsset>& asset) {
    if (actionListSource == ActionListSource::InScene) {
        if (Cutscene* list = cutscene.get()) list->Interact();
    } else if (asset) {
        AdvGameLists::RunActionListAsset(asset.shared());
    }
}

}  // namespace fw
