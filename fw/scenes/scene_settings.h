// SceneSettings: each scene's authored start-up choices, on its game engine object.
//
// When a scene is entered normally it plays the game-wide on-start list (once per game), raises
// OnStartScene and then runs the scene's own on-start list: the scene cutscene, or the list asset,
// as actionListSource says. It is the core's ScenesPort.
#pragma once

#include "engine/component.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/content/fields.h"
#include "fw/core/scenes_port.h"

namespace fw {

class SceneSettings : public engine::Component, public Authored, public ScenesPort {
  public:
    ActionListSource actionListSource = ActionListSource::InScene;
    SceneRef<Cutscene> cutsceneOnStart;
    SceneRef<Cutscene> cutsceneOnLoad;
    AssetRef<ActionListAsset> actionListAssetOnStart;
    AssetRef<ActionListAsset> actionListAssetOnLoad;

    void VisitFields(FieldVisitor& v) override;

    // The scene was entered normally: its start cutscenes are played.
    void OnStart() override;
    // The game-wide on-start list, OnStartScene, then the scene's on-start list, when set.
    void PlayStartCutscene();
    // A saved game was loaded into this scene: its on-load list is run, when set.
    void OnLoad();

  private:
    void RunList(const SceneRef<Cutscene>& cutscene, const AssetRef<ActionListAsset>& asset);
};

}  // namespace fw
