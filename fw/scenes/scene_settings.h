// SceneSettings: each scene's authored start-up choices, on its game engine object.
//
// When a scene is entered normally it places the player at the player start that matches the scene
// the player came from (else the scene's default start), then plays the game-wide on-start list
// (once per game), raises OnStartScene and runs the scene's own on-start list: the scene cutscene,
// or the list asset, as actionListSource says. A game loaded into the scene runs its on-load list
// instead. It also holds the scene's attributes (typed values steps can test) and may override the
// game's camera perspective. It is the core's ScenesPort.
#pragma once

#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/content/fields.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/scenes_port.h"
#include "fw/variables/gvar.h"

namespace fw {

class PlayerStart;

class SceneSettings : public engine::Component, public Authored, public ScenesPort {
  public:
    ActionListSource actionListSource = ActionListSource::InScene;
    SceneRef<Cutscene> cutsceneOnStart;
    SceneRef<Cutscene> cutsceneOnLoad;
    AssetRef<ActionListAsset> actionListAssetOnStart;
    AssetRef<ActionListAsset> actionListAssetOnLoad;
    SceneRef<PlayerStart> defaultPlayerStart;
    // The object whose sound plays the clips that steps give the scene (PlayDefaultSound).
    SceneRef<engine::Object> defaultSound;
    // The scene's attribute values, by ID.
    std::vector<GVar> attributes;
    bool overrideCameraPerspective = false;
    CameraPerspective cameraPerspective = CameraPerspective::TwoD;
    MovingTurning movingTurning = MovingTurning::Unity2D;

    void VisitFields(FieldVisitor& v) override;

    // The scene was entered normally: the player is placed, then its start cutscenes are played.
    void OnStart() override;
    // Places the current player at its start; warns when there is none for an existing player.
    void AssignPlayerStart();
    // The first start (other than the default one) that matches the scene the player came from,
    // else the default start, or null.
    PlayerStart* GetPlayerStart(int playerID) const;
    // The game-wide on-start list, OnStartScene, then the scene's on-start list, when set.
    void PlayStartCutscene();
    // The scene's own on-start list (cutscene or asset, by actionListSource), when set.
    void RunOnStartList() { RunList(cutsceneOnStart, actionListAssetOnStart); }
    // A saved game was loaded into this scene: its on-load list is run, when set.
    void OnLoad();
    // Plays the clip on the scene's default sound. Without one the clip is not played (and that is
    // logged); while a paused game holds the default sound it is not played either (a warning).
    void PlayDefaultSound(engine::AudioClipPtr audioClip, bool doLoop, bool avoidRestarting = false);

    // The attribute with that ID, or null.
    GVar* GetAttribute(int id);
    bool OverridesCameraPerspective() const { return overrideCameraPerspective; }
    // The scene's perspective, or the game's when the scene does not override it.
    CameraPerspective GetCameraPerspective() const;
    bool IsEngine2D() const { return GetCameraPerspective() == CameraPerspective::TwoD; }
    bool IsTopDown() const;

  private:
    void RunList(const SceneRef<Cutscene>& cutscene, const AssetRef<ActionListAsset>& asset);
};

}  // namespace fw
