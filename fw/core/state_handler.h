// The state handler: the game state, the four per-frame passes, the system locks and the registries.
//
// It lives on the persistent engine object. The game state is derived on every read, from forced
// modes, pause menus, the camera's overlay, the interaction's pre-interaction cutscene, running lists
// that block gameplay and open conversations. The passes (frame, late frame, physics step, GUI) run
// each subsystem's work in a fixed order, skipping what a lock switches off; they do nothing while
// the framework is switched off or no kick-starter of the active scene is registered. Game-state
// changes are announced once per late-frame pass and set the time scale and the audio pause.
//
// Scene components register here when enabled and unregister when disabled; passes walk the
// registries tolerantly (see registry.h), so a component may register, unregister or be destroyed
// by work done during a walk.
#pragma once

#include <type_traits>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "fw/content/constant_id.h"
#include "fw/content/fields.h"
#include "fw/core/component_ref.h"
#include "fw/core/event.h"
#include "fw/core/event_types.h"
#include "fw/core/fw_types.h"
#include "fw/core/highlight_port.h"
#include "fw/core/registry.h"
#include "fw/core/sound_port.h"
#include "fw/core/soundtrack_port.h"

namespace fw {

class StateHandler : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}

    // ---- Game state ----
    GameState gameState() const;
    // The state is Cutscene / Paused and the framework is on.
    bool IsInCutscene() const;
    bool IsPaused() const;
    // Normal, or DialogOptions when the settings allow gameplay during conversations; never while off.
    bool IsInGameplay() const;

    bool EnforceCutsceneMode() const { return inScriptedCutscene; }
    void SetEnforceCutsceneMode(bool on) { inScriptedCutscene = on; }
    bool EnforcePauseMode() const { return inScriptedPause; }
    void SetEnforcePauseMode(bool on) { inScriptedPause = on; }

    void SetFWState(bool enabled) { isFWDisabled = !enabled; }
    bool IsFWEnabled() const { return !isFWDisabled; }

    // ---- System locks (true = the system works) ----
    void SetCursorSystem(bool on) { cursorIsOff = !on; }
    void SetInputSystem(bool on) { inputIsOff = !on; }
    // Switching interaction off also deselects the active hotspot at once.
    void SetInteractionSystem(bool on);
    // Switching draggables off also lets go of every held object.
    void SetDraggableSystem(bool on);
    void SetMenuSystem(bool on) { menuIsOff = !on; }
    void SetMovementSystem(bool on) { movementIsOff = !on; }
    void SetCameraSystem(bool on) { cameraIsOff = !on; }
    void SetTriggerSystem(bool on) { triggerIsOff = !on; }
    void SetPlayerSystem(bool on) { playerIsOff = !on; }

    bool CanInteract() const { return !interactionIsOff; }
    bool CanInteractWithDraggables() const { return !draggablesIsOff; }
    bool AreTriggersDisabled() const { return triggerIsOff; }
    bool AreCamerasDisabled() const { return cameraIsOff; }
    bool MovementIsOff() const { return movementIsOff; }
    bool CursorIsOff() const { return cursorIsOff; }
    bool InputIsOff() const { return inputIsOff; }
    bool MenuIsOff() const { return menuIsOff; }
    bool PlayerIsOff() const { return playerIsOff; }

    bool ApplicationIsInFocus() const { return applicationIsInFocus; }
    bool ApplicationIsPaused() const { return applicationIsPaused; }

    // ---- Start-up ----
    // Called when the persistent engine object is created, and on restart: the time scale is 1, the
    // object survives scene changes and the live global variables are set up.
    void Initialise(bool rebuildMenus);
    // Runs the settings' global on-start list once; true when it ran a list.
    bool PlayGlobalOnStart();
    // Lets the global on-start list run again (restart).
    void CanGlobalOnStart() { runAtLeastOnce = false; }
    // Copies the locks (all but the draggable lock) into the main record, then the music and
    // ambience engines' fields when they exist. `Record` is any type with those fields (MainData).
    template <class Record>
    Record SaveMainData(Record mainData);
    // Restores the eight locks, then lets the music and ambience engines (made if missing) load.
    template <class Record>
    void LoadMainData(const Record& mainData);

    // ---- Registries ----
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    void Register(T* item) { Register(ComponentRef<T>::Of(item)); }
    void Register(ComponentRef<ArrowPrompt> item) { arrowPrompts.Add(item); }
    void Unregister(const ArrowPrompt* item) { arrowPrompts.Remove(item); }
    void Register(ComponentRef<DragBase> item) { dragBases.Add(item); }
    void Unregister(const DragBase* item) { dragBases.Remove(item); }
    void Register(ComponentRef<Parallax2D> item) { parallax2Ds.Add(item); }
    void Unregister(const Parallax2D* item) { parallax2Ds.Remove(item); }
    // Raises OnRegisterHotspot / OnUnregisterHotspot when the set changes.
    void Register(ComponentRef<Hotspot> item);
    void Unregister(Hotspot* item);
    // Highlights register as what the core asks of them (Highlight implements HighlightPort).
    void Register(ComponentRef<HighlightPort> item) { highlights.Add(item); }
    void Unregister(const HighlightPort* item) { highlights.Remove(item); }
    void Register(ComponentRef<FW_Trigger> item) { triggers.Add(item); }
    void Unregister(const FW_Trigger* item) { triggers.Remove(item); }
    void Register(ComponentRef<_Camera> item) { cameras.Add(item); }
    void Unregister(const _Camera* item) { cameras.Remove(item); }
    // Sounds register as what the core asks of them (Sound implements SoundPort).
    void Register(ComponentRef<SoundPort> item) { sounds.Add(item); }
    void Unregister(const SoundPort* item) { sounds.Remove(item); }
    // The character passes reach each character through its CharacterPort.
    void Register(ComponentRef<Char> item) { characters.Add(item); }
    void Unregister(const Char* item) { characters.Remove(item); }
    void Register(ComponentRef<FollowSortingMap> item) { followSortingMaps.Add(item); }
    void Unregister(const FollowSortingMap* item) { followSortingMaps.Remove(item); }
    void Register(ComponentRef<NavMeshBase> item) { navMeshBases.Add(item); }
    void Unregister(const NavMeshBase* item) { navMeshBases.Remove(item); }
    void Register(ComponentRef<SortingMap> item) { sortingMaps.Add(item); }
    void Unregister(const SortingMap* item) { sortingMaps.Remove(item); }
    void Register(ComponentRef<BackgroundCamera> item) { backgroundCameras.Add(item); }
    void Unregister(const BackgroundCamera* item) { backgroundCameras.Remove(item); }
    void Register(ComponentRef<BackgroundImage> item) { backgroundImages.Add(item); }
    void Unregister(const BackgroundImage* item) { backgroundImages.Remove(item); }
    void Register(ComponentRef<Container> item) { containers.Add(item); }
    void Unregister(const Container* item) { containers.Remove(item); }
    // ID components: kept by the constant-ID manager (see constant_id.h).
    void Register(ComponentRef<ConstantID> item) {
        if (ConstantID* c = item.get()) constantIDManager.Register(*c);
    }
    void Unregister(const ConstantID* item) { constantIDManager.Unregister(*item); }
    ConstantIDManager& ConstantIDs() { return constantIDManager; }
    // Sets the active kick-starter; unregistering clears it only when it holds that one.
    void Register(KickStarter* kickStarter);
    void Unregister(KickStarter* kickStarter);

    const Registry<Char>& Characters() const { return characters; }
    const Registry<SoundPort>& Sounds() const { return sounds; }
    const Registry<Hotspot>& Hotspots() const { return hotspots; }
    const Registry<FollowSortingMap>& FollowSortingMaps() const { return followSortingMaps; }
    const Registry<SortingMap>& SortingMaps() const { return sortingMaps; }
    const Registry<BackgroundCamera>& BackgroundCameras() const { return backgroundCameras; }
    const Registry<BackgroundImage>& BackgroundImages() const { return backgroundImages; }
    const Registry<Container>& Containers() const { return containers; }
    const Registry<_Camera>& Cameras() const { return cameras; }
    const Registry<Parallax2D>& Parallax2Ds() const { return parallax2Ds; }
    KickStarter* ActiveKickStarter() const;

    // ---- Sounds ----
    // Every registered sound recomputes its maximum volume (after an options or player change).
    void UpdateAllMaxVolumes();
    // A skipped cutscene stops every registered sound that is neither music nor looping.
    void StopSkippableSounds();
    // The music and ambience engines, made on first request (null when the game cannot make them:
    // its audio classes are not registered).
    SoundtrackPort* GetMusicEngine();
    SoundtrackPort* GetAmbienceEngine();
    // Before a save that is written on a worker thread: each engine that exists keeps its playback
    // position, read here on the main thread, for the record.
    void PrepareSaveBeforeThreading() {
        if (SoundtrackPort* music = music_.get()) music->PrepareSaveBeforeThreading();
        if (SoundtrackPort* ambience = ambience_.get()) ambience->PrepareSaveBeforeThreading();
    }

    // ---- Passes (the engine calls them) ----
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnApplicationFocus(bool hasFocus) override { applicationIsInFocus = hasFocus; }
    void OnApplicationPause(bool paused) override { applicationIsPaused = paused; }

    // The state seen at the end of the last late-frame pass.
    GameState previousUpdateState = GameState::Normal;
    bool runAtLeastOnce = false;

  private:
    bool CanRun() const;
    bool InLoadingScene() const;
    void RaiseGameStateChangeIfAny();
    void OnEnterGameStateListener(GameState gameState);
    void OnInitialiseSceneListener();
    void PauseNow();
    engine::Routine PauseAfterOneFrame();

    bool inScriptedCutscene = false;
    bool inScriptedPause = false;
    bool isFWDisabled = false;
    bool cursorIsOff = false;
    bool inputIsOff = false;
    bool interactionIsOff = false;
    bool draggablesIsOff = false;
    bool menuIsOff = false;
    bool movementIsOff = false;
    bool cameraIsOff = false;
    bool triggerIsOff = false;
    bool playerIsOff = false;
    bool applicationIsInFocus = true;
    bool applicationIsPaused = false;
    engine::Handle<engine::Component> activeKickStarter;

    Registry<ArrowPrompt> arrowPrompts;
    Registry<DragBase> dragBases;
    Registry<Parallax2D> parallax2Ds;
    Registry<Hotspot> hotspots;
    Registry<HighlightPort> highlights;
    Registry<FW_Trigger> triggers;
    Registry<_Camera> cameras;
    Registry<SoundPort> sounds;
    Registry<Char> characters;
    Registry<FollowSortingMap> followSortingMaps;
    Registry<NavMeshBase> navMeshBases;
    Registry<SortingMap> sortingMaps;
    Registry<BackgroundCamera> backgroundCameras;
    Registry<BackgroundImage> backgroundImages;
    Registry<Container> containers;
    ConstantIDManager constantIDManager;

    bool speechAudioPlaying_ = false;
    ComponentRef<SoundtrackPort> music_;
    ComponentRef<SoundtrackPort> ambience_;

    engine::RoutineId delayedPause_ = 0;
    Subscription onEnterGameState_;
    Subscription onInitialiseScene_;
};

template <class Record>
Record StateHandler::SaveMainData(Record mainData) {
    mainData.cursorIsOff = cursorIsOff;
    mainData.inputIsOff = inputIsOff;
    mainData.interactionIsOff = interactionIsOff;
    mainData.menuIsOff = menuIsOff;
    mainData.movementIsOff = movementIsOff;
    mainData.cameraIsOff = cameraIsOff;
    mainData.triggerIsOff = triggerIsOff;
    mainData.playerIsOff = playerIsOff;
    if (SoundtrackPort* music = music_.get()) {
        SoundtrackSaveData data = music->SaveMainData();
        mainData.musicQueueData = data.queueData;
        mainData.lastMusicQueueData = data.lastQueueData;
        mainData.musicTimeSamples = data.timeSamples;
        mainData.lastMusicTimeSamples = data.lastTimeSamples;
        mainData.oldMusicTimeSamples = data.oldTimeSamples;
    }
    if (SoundtrackPort* ambience = ambience_.get()) {
        SoundtrackSaveData data = ambience->SaveMainData();
        mainData.ambienceQueueData = data.queueData;
        mainData.lastAmbienceQueueData = data.lastQueueData;
        mainData.ambienceTimeSamples = data.timeSamples;
        mainData.lastAmbienceTimeSamples = data.lastTimeSamples;
        mainData.oldAmbienceTimeSamples = data.oldTimeSamples;
    }
    return mainData;
}

template <class Record>
void StateHandler::LoadMainData(const Record& mainData) {
    cursorIsOff = mainData.cursorIsOff;
    inputIsOff = mainData.inputIsOff;
    interactionIsOff = mainData.interactionIsOff;
    menuIsOff = mainData.menuIsOff;
    movementIsOff = mainData.movementIsOff;
    cameraIsOff = mainData.cameraIsOff;
    triggerIsOff = mainData.triggerIsOff;
    playerIsOff = mainData.playerIsOff;
    if (SoundtrackPort* music = GetMusicEngine())
        music->LoadMainData({mainData.musicQueueData, mainData.lastMusicQueueData, mainData.musicTimeSamples,
                             mainData.lastMusicTimeSamples, mainData.oldMusicTimeSamples});
    if (SoundtrackPort* ambience = GetAmbienceEngine())
        ambience->LoadMainData({mainData.ambienceQueueData, mainData.lastAmbienceQueueData,
                                mainData.ambienceTimeSamples, mainData.lastAmbienceTimeSamples,
                                mainData.oldAmbienceTimeSamples});
}

}  // namespace fw
