// SubScene: a scene open beside the active one, on an object of its own in that scene.
//
// When a scene is added to the open ones, its own start-up object (the game engine object with its
// checker), its main camera and its player are switched off, so that only the main scene's are
// used; the scene keeps its local variables and scene settings, which steps and the level storage
// reach through this component. When the engine makes the scene the active one (the main scene was
// closed, say), MakeMain switches its camera and start-up object back on and hands them to the
// framework, and the sub-scene goes.
//
// An authored SubScene with selfInitialise registers itself with the scene changer when it starts,
// without a checker. Every SubScene leaves the scene changer's list when it is destroyed.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "fw/content/fields.h"
#include "fw/core/component_ref.h"

namespace fw {

class KickStarter;
class LocalVariables;
class MultiSceneChecker;
class SceneSettings;

class SubScene : public engine::Component, public Authored {
  public:
    bool selfInitialise = false;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    // Takes the scene's identity and components from its checker, switches off its start-up
    // object, camera and player, and registers with the scene changer.
    void Initialise(MultiSceneChecker& checker);
    // The scene has become the active one: its camera and start-up object become the game's.
    void MakeMain();

    int SceneIndex() const { return sceneIndex_; }
    const std::string& SceneName() const { return sceneName_; }
    LocalVariables* GetLocalVariables() const { return localVariables_.get(); }
    SceneSettings* GetSceneSettings() const { return sceneSettings_.get(); }
    KickStarter* GetKickStarter() const { return kickStarter_.get(); }

  private:
    void Register();

    int sceneIndex_ = -1;
    std::string sceneName_;
    ComponentRef<LocalVariables> localVariables_;
    ComponentRef<SceneSettings> sceneSettings_;
    ComponentRef<KickStarter> kickStarter_;
    engine::Handle<engine::Object> gameEngine_;
    engine::Handle<engine::Object> mainCamera_;
    bool initialised_ = false;
};

}  // namespace fw
