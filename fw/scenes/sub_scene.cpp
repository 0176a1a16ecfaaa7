/*
 * Stands in for an added scene while another one is the main scene, and hands its parts over when
 * it becomes the main one. Initialise records the scene's identity and components and switches off
 * its start-up object, camera and other players; MakeMain later undoes this for the start-up
 * object and the camera through the two handles kept for it. The scene changer's list is the
 * shared state: Start or Initialise adds the sub-scene to it, and MakeMain or OnDestroy takes it
 * off.
 */
#include "fw/scenes/sub_scene.h"

#include "engine/camera.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/state_handler.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_settings.h"
#include "fw/variables/local_variables.h"

namespace fw {

void SubScene::VisitFields(FieldVisitor& v) {
    v.Field("selfInitialise", selfInitialise);
}

void SubScene::Start() {
    // Initialise sets initialised_ as well, so a Start that comes after it neither overwrites the
    // identity nor registers a second time.
    if (initialised_ || !selfInitialise) return;
    engine::Scene* scene = object()->scene();
    sceneIndex_ = scene ? scene->buildIndex() : -1;
    sceneName_ = scene ? scene->name() : "";
    initialised_ = true;
    Register();
}

void SubScene::OnDestroy() {
    if (SceneChanger* changer = KickStarter::sceneChanger()) changer->UnregisterSubScene(this);
}

void SubScene::Initialise(MultiSceneChecker& checker) {
    engine::World& w = world();
    engine::Object* holder = checker.object();
    engine::Scene* scene = holder->scene();
    // An index of -1 and an empty name stand for an object that is in no scene.
    sceneIndex_ = scene ? scene->buildIndex() : -1;
    sceneName_ = scene ? scene->name() : "";
    kickStarter_ = ComponentRef<KickStarter>::Of(holder->GetComponent<KickStarter>());
    localVariables_ = ComponentRef<LocalVariables>::Of(holder->GetComponent<LocalVariables>());
    sceneSettings_ = ComponentRef<SceneSettings>::Of(holder->GetComponent<SceneSettings>());
    object()->SetName("SubScene " + std::to_string(sceneIndex_));
    if (scene && object()->scene() != scene) w.MoveObjectToScene(object(), scene);
    initialised_ = true;

    // The handle is kept because MakeMain needs it to switch the object back on.
    gameEngine_ = holder;
    holder->SetActive(false);
    // Only the first camera that is both in this scene and tagged MainCamera is taken. The walk
    // stops right after it is switched off.
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        if (camera->object()->scene() == scene && camera->object()->CompareTag("MainCamera")) {
            mainCamera_ = camera->object();
            camera->object()->SetActive(false);
            break;
        }
    }
    // The added scene's main camera claimed the game's when it woke: the game keeps the main
    // scene's.
    if (auto* current = dynamic_cast<engine::Component*>(&KickStarter::cameraPort());
        current && mainCamera_.get() && current->object() == mainCamera_.get()) {
        if (CameraPort* active = w.FindObjectOfType<CameraPort>()) active->OnInitGameEngine();
    }
    // The game's current player stays active even when it is in the added scene.
    for (Player* player : w.FindObjectsOfType<Player>()) {
        if (player->object()->scene() == scene && player != KickStarter::player())
            player->object()->SetActive(false);
    }

    // This is only reported: the sub-scene is still registered below.
    if (SceneSettings* settings = sceneSettings_.get(); settings && settings->OverridesCameraPerspective())
        FWDebug::LogError("The added scene (" + sceneName_ + ", " + std::to_string(sceneIndex_) +
                          ") overrides the default camera perspective - this feature should not be used in "
                          "conjunction with multiple-open scenes.");
    Register();
}

void SubScene::Register() {
    if (SceneChanger* changer = KickStarter::sceneChanger()) changer->RegisterSubScene(this);
}

void SubScene::MakeMain() {
    if (engine::Object* camera = mainCamera_.get()) {
        camera->SetActive(true);
        // The engine camera and the CameraPort are looked up separately, so an object with just
        // one of them still hands that one over.
        if (auto* engineCamera = camera->GetComponent<engine::Camera>())
            KickStarter::SetCameraMain(ComponentRef<engine::Camera>::Of(engineCamera));
        if (CameraPort* mainCamera = camera->GetComponent<CameraPort>()) {
            // It becomes the game's main camera, as on a scene's start-up.
            mainCamera->OnInitGameEngine();
            // The view changes scene under the player's eyes: it is hidden for a few frames.
            const SettingsManager* settings = KickStarter::settingsManager();
            if (settings && settings->blackOutWhenInitialising) mainCamera->ForceOverlayForFrames(4);
        }
    }
    if (engine::Object* gameEngine = gameEngine_.get()) {
        // The object is made active before it is passed on as the game engine, and the state
        // handler comes last, once the engine has been set.
        gameEngine->SetActive(true);
        KickStarter::SetGameEngine(gameEngine);
        // The frame passes run for the scene's start-up component from now on, whatever order the
        // two scenes' start-up objects were switched in.
        if (StateHandler* handler = KickStarter::stateHandler(); handler && kickStarter_.get())
            handler->Register(kickStarter_.get());
    }
    // OnDestroy makes the same call again. Doing it here takes the sub-scene off the list at once,
    // whenever the destruction itself happens.
    if (SceneChanger* changer = KickStarter::sceneChanger()) changer->UnregisterSubScene(this);
    world().Destroy(object());
}

}  // namespace fw
