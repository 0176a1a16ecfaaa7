// The settings manager asset: the game-wide authored settings.
//
// This holds the settings that the engine core reads (start-up, the per-frame passes, logging and
// the loading scene) and those of the subsystems built on it; each subsystem adds the fields it
// reads here. Fields may name types of those subsystems (the on-start list is an action-list asset),
// so the field description, VisitFields, is defined in fw/settings/, above every subsystem.
#pragma once

#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"

namespace fw {

class ActionListAsset;
class PlayerTemplate;
// Whether save slots keep a thumbnail (defined with the save storage).
enum class SaveScreenshots;

// One authored music or ambience track, picked by its ID. A track without a clip cannot play.
struct MusicStorage {
    int ID = 0;
    AssetRef<engine::AudioClip> audioClip;
    float relativeVolume = 1;
    // The mixer group the track plays into; "" for the soundtrack's own group.
    std::string overrideMixerGroup;

    // A new entry for `existing`: 0, raised by one each time the scan meets the ID it holds so far.
    static int NewID(const std::vector<MusicStorage>& existing) {
        int id = 0;
        for (const auto& storage : existing)
            if (storage.ID == id) ++id;
        return id;
    }

    void VisitFields(FieldVisitor& v) {
        v.Field("ID", ID);
        v.Field("audioClip", audioClip);
        v.Field("relativeVolume", relativeVolume);
        v.Field("overrideMixerGroup", overrideMixerGroup);
    }
};

// How scenes are identified in saved data and authored settings.
enum class ChooseSceneBy { Number = 0, Name = 1 };
FW_ENUM(ChooseSceneBy, Number, Name)

// How the game's scenes are seen: flat (2D), flat backgrounds with 3D characters, or full 3D.
enum class CameraPerspective { TwoD = 0, TwoPointFiveD = 1, ThreeD = 2 };
FW_ENUM(CameraPerspective, TwoD, TwoPointFiveD, ThreeD)

// How characters move in a 2D game: on the engine's 2D plane (x, y) or seen from above.
enum class MovingTurning { Unity2D = 0, TopDown = 1 };
FW_ENUM(MovingTurning, Unity2D, TopDown)

enum class ShowDebugLogs { Always = 0, OnlyWarningsOrErrors = 1, Never = 2 };
FW_ENUM(ShowDebugLogs, Always, OnlyWarningsOrErrors, Never)

enum class PlayerSwitching { Allow = 0, DoNotAllow = 1 };
FW_ENUM(PlayerSwitching, Allow, DoNotAllow)

enum class MovementMethod {
    PointAndClick = 0,
    Direct = 1,
    FirstPerson = 2,
    Drag = 3,
    None = 4,
    StraightToCursor = 5
};
FW_ENUM(MovementMethod, PointAndClick, Direct, FirstPerson, Drag, None, StraightToCursor)

enum class InputMethod { MouseAndKeyboard = 0, KeyboardOrController = 1, TouchScreen = 2 };
FW_ENUM(InputMethod, MouseAndKeyboard, KeyboardOrController, TouchScreen)

enum class FW_InteractionMethod {
    ContextSensitive = 0,
    ChooseInteractionThenHotspot = 1,
    ChooseHotspotThenInteraction = 2,
    CustomScript = 3
};
FW_ENUM(FW_InteractionMethod, ContextSensitive, ChooseInteractionThenHotspot, ChooseHotspotThenInteraction,
        CustomScript)

enum class HotspotDetection { MouseOver = 0, PlayerVicinity = 1, CustomScript = 2 };
FW_ENUM(HotspotDetection, MouseOver, PlayerVicinity, CustomScript)

// Which hotspots near the player (PlayerVicinity detection) can be interacted with.
enum class HotspotsInVicinity { NearestOnly = 0, CycleMultiple = 1, ShowAll = 2 };
FW_ENUM(HotspotsInVicinity, NearestOnly, CycleMultiple, ShowAll)

// How the player picks an interaction once a hotspot is chosen (ChooseHotspotThenInteraction).
enum class SelectInteractions {
    ClickingMenu = 0,
    CyclingMenuAndClickingHotspot = 1,
    CyclingCursorAndClickingHotspot = 2
};
FW_ENUM(SelectInteractions, ClickingMenu, CyclingMenuAndClickingHotspot, CyclingCursorAndClickingHotspot)

// What closes an interaction menu besides choosing an interaction: the cursor leaving the menu
// (after it was on it) and, with the first, the hotspot it is for; a click off the menu; or only
// steps and scripts.
enum class CancelInteractions {
    CursorLeavesMenuOrHotspot = 0,
    CursorLeavesMenu = 1,
    ClickOffMenu = 2,
    ViaScriptOnly = 3
};
FW_ENUM(CancelInteractions, CursorLeavesMenuOrHotspot, CursorLeavesMenu, ClickOffMenu, ViaScriptOnly)

enum class HotspotIconDisplay { Never = 0, Always = 1, OnlyWhenHighlighting = 2, OnlyWhenFlashing = 3 };
FW_ENUM(HotspotIconDisplay, Never, Always, OnlyWhenHighlighting, OnlyWhenFlashing)

// Whether an inventory item offers one interaction (use, combine) or a list of them.
enum class InventoryInteractions { Multiple = 0, Single = 1 };
FW_ENUM(InventoryInteractions, Multiple, Single)

// Where hotspot icons are drawn.
enum class ScreenWorld { ScreenSpace = 0, WorldSpace = 1 };
FW_ENUM(ScreenWorld, ScreenSpace, WorldSpace)

// Which step comments the runner logs.
enum class ActionCommentLogging { Never = 0, OnlyIfVisible = 1, Always = 2 };
FW_ENUM(ActionCommentLogging, Never, OnlyIfVisible, Always)

// How the player's volume options reach the sounds: each sound's own volume, or the mixer groups'
// attenuation parameters.
enum class VolumeControl { AudioSources = 0, AudioMixerGroups = 1 };
FW_ENUM(VolumeControl, AudioSources, AudioMixerGroups)

// Whether the playable part of the screen keeps an aspect ratio: none (the whole safe area), exactly
// wantedAspectRatio, or any ratio from wantedAspectRatio to maxAspectRatio. Outside it, borders.
enum class AspectRatioEnforcement { NoneEnforced = 0, Fixed = 1, Range = 2 };
FW_ENUM(AspectRatioEnforcement, NoneEnforced, Fixed, Range)

struct SettingsManager {
    // Defined beside the field description, where the list of players' element type is complete.
    SettingsManager();
    ~SettingsManager();
    SettingsManager(const SettingsManager&);
    SettingsManager& operator=(const SettingsManager&);

    // Logging
    ShowDebugLogs showDebugLogs = ShowDebugLogs::Always;

    // Start-up
    bool spawnPersistentEngineTemplate = true;
    bool blackOutWhenInitialising = true;
    // Skipping a cutscene covers the screen for four frames, hiding the jump to its end.
    bool blackOutWhenSkipping = false;
    bool cacheCameraMain = false;
    // The list run once when the game starts (StateHandler::PlayGlobalOnStart).
    AssetRef<ActionListAsset> actionListOnStart;
    ActionCommentLogging actionCommentLogging = ActionCommentLogging::Never;

    // Scenes
    ChooseSceneBy referenceScenesInSave = ChooseSceneBy::Number;
    bool useLoadingScreen = false;
    ChooseSceneBy loadingSceneIs = ChooseSceneBy::Number;
    std::string loadingSceneName;
    int loadingScene = 0;
    // Scenes load in the background (progress reported, activation held at 0.9 until allowed).
    bool useAsyncLoading = false;
    // Real-time seconds the loading scene stays before the target starts loading, and again after.
    float loadingDelay = 0;
    // A loaded scene waits for SceneChanger::ActivateLoadedScene before it becomes active.
    bool manualSceneActivation = false;
    // Loading a saved game into the scene that is open reloads that scene.
    bool reloadSceneWhenLoading = false;
    CameraPerspective cameraPerspective = CameraPerspective::TwoD;
    MovingTurning movingTurning = MovingTurning::Unity2D;

    // Player
    PlayerSwitching playerSwitching = PlayerSwitching::DoNotAllow;
    // The player characters (fw/characters), by ID; read through the player port.
    std::vector<PlayerTemplate> players;
    bool shareInventory = false;
    MovementMethod movementMethod = MovementMethod::PointAndClick;

    // Interface
    InputMethod inputMethod = InputMethod::MouseAndKeyboard;
    FW_InteractionMethod interactionMethod = FW_InteractionMethod::ContextSensitive;
    bool allowGameplayDuringConversations = false;
    // Screen queries (FWScreen) keep to the device's safe area, clear of notches and rounded corners.
    bool relyOnSafeArea = true;
    // The playable screen area (cursor, menus, clicks and the view) and the borders around it.
    AspectRatioEnforcement aspectRatioEnforcement = AspectRatioEnforcement::NoneEnforced;
    float wantedAspectRatio = 1.5f;
    float maxAspectRatio = 2.1f;
    // Letterbox and pillarbox borders are drawn over whatever lies outside the playable area.
    bool renderBorders = true;
    // The engine layer (0-31) whose objects only the background camera draws.
    int backgroundImageLayer = 3;

    // Hotspots
    HotspotDetection hotspotDetection = HotspotDetection::MouseOver;
    bool hideUnhandledHotspots = false;
    HotspotIconDisplay hotspotIconDisplay = HotspotIconDisplay::Never;
    ScreenWorld hotspotDrawing = ScreenWorld::ScreenSpace;
    // The engine layers (0-31) of hotspots that are on, and of those switched off.
    int hotspotLayer = 0;
    int deactivatedLayer = 2;
    bool placeDistantHotspotsOnSeparateLayer = true;
    bool scaleHighlightWithMouseProximity = false;
    HotspotsInVicinity hotspotsInVicinity = HotspotsInVicinity::NearestOnly;
    // Hotspots too far from the player (vicinity detection) are moved to this layer.
    int distantHotspotLayer = 3;
    // Interactions
    SelectInteractions selectInteractions = SelectInteractions::ClickingMenu;
    // Interacting moves the interaction cycle on (instead of resetting it).
    bool autoCycleWhenInteract = false;
    bool alwaysCloseInteractionMenus = true;
    CancelInteractions cancelInteractions = CancelInteractions::CursorLeavesMenuOrHotspot;
    // With vicinity detection: an interaction menu closes once its hotspot is no longer in range.
    bool closeInteractionMenusIfPlayerLeavesVicinity = false;
    // Which interactions clear the selected item: a click that used nothing, an item used where it
    // has no interaction, and an item used where it has one.
    bool inventoryDisableLeft = true;
    bool inventoryDisableUnhandled = true;
    bool inventoryDisableDefined = true;
    // Items can be selected to give (to characters) as well as to use.
    bool canGiveItems = false;
    // Input and touch behaviour.
    bool offsetTouchCursor = false;
    bool touchUpInteractScene = false;
    bool scaleCursorSpeedWithScreen = false;
    bool inventoryDragDrop = false;
    bool runConversationsWithKeys = false;

    // Options and profiles
    // The save file name prefix; the options keys and files are named after it too.
    std::string savePrefix = "Moorglass";
    bool useProfiles = false;
    // Save slots: how many may exist (at most 50, the slots storage lists), whether a save is
    // written on a worker thread, whether the slots are listed newest first (the autosave first).
    int maxSaves = 10;
    bool saveWithThreading = false;
    bool orderSavesByUpdateTime = false;
    // Thumbnails: Never, Always or ExceptWhenAutosaving; their size is the frame's times the factor.
    SaveScreenshots saveScreenshots{};
    float screenshotResolutionFactor = 0.25f;
    int defaultLanguage = 0;
    int defaultVoiceLanguage = 0;
    bool defaultShowSubtitles = false;
    float defaultSfxVolume = 0.9f;
    float defaultMusicVolume = 0.6f;
    float defaultSpeechVolume = 1.0f;
    VolumeControl volumeControl = VolumeControl::AudioSources;
    // The mixer groups of each sound type, and the exposed parameters that hold their attenuation.
    std::string sfxMixerGroup;
    std::string musicMixerGroup;
    std::string speechMixerGroup;
    std::string sfxAttenuationParameter = "SFXVolume";
    std::string musicAttenuationParameter = "MusicVolume";
    std::string speechAttenuationParameter = "SpeechVolume";

    // Music and ambience: the tracks, and how the two soundtracks behave while paused and on loading.
    std::vector<MusicStorage> musicStorages;
    std::vector<MusicStorage> ambienceStorages;
    bool playMusicWhilePaused = false;
    bool playAmbienceWhilePaused = false;
    float loadMusicFadeTime = 0;
    float loadAmbienceFadeTime = 0;
    bool crossfadeMusicWhenLoading = false;
    bool crossfadeAmbienceWhenLoading = false;
    bool restartMusicTrackWhenLoading = false;
    bool restartAmbienceTrackWhenLoading = false;
    // Playing music fades out every other sound of the Music type.
    bool autoEndOtherMusicWhenPlayed = true;

    // Inventory
    InventoryInteractions inventoryInteractions = InventoryInteractions::Single;
    // Items keep their slots (and empty slots stay in place) so the player can reorder them.
    bool canReorderItems = false;

    // True when the loading screen is in use and the active scene is the authored loading scene (by
    // build index or by name, as loadingSceneIs says).
    bool IsInLoadingScene() const;

    bool CanGiveItems() const { return canGiveItems; }

    // Whether a clicked item can be selected to be used on something else. Only with multiple
    // interactions under context-sensitive play is every item click answered by its interaction
    // list instead.
    bool CanSelectItems() const {
        return inventoryInteractions == InventoryInteractions::Single ||
               interactionMethod != FW_InteractionMethod::ContextSensitive;
    }

    void VisitFields(FieldVisitor& v);
};

}  // namespace fw
