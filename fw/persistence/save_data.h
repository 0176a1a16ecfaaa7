// The main save records: one SaveData per save slot, made of the global MainData and one PlayerData
// per player character.
//
// Many members are small texts in the saved-text conventions (fw/core/saved_text.h): records joined
// with "|", fields with ":", free text escaped. Each member's comment names who writes it; members of
// subsystems that are not running keep the defaults given here. Gathering the live state into these
// records and restoring it is the save system's work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "fw/content/enum_table.h"
#include "fw/core/player_start_method.h"
#include "fw/persistence/record_fields.h"
#include "fw/persistence/script_data.h"

namespace fw {

// Everything global that a save keeps. A plain value record: every member starts at 0, false or "".
struct MainData {
    static constexpr std::string_view kRecordName = "MainData";
    static constexpr bool kValueType = true;

    int currentPlayerID = 0;           // the active player's ID, or the settings' empty-player ID
    float timeScale = 0;               // input: the game's time scale
    int previousSceneIndex = 0;        // scene changer
    std::string previousSceneName;     // scene changer
    std::string runtimeVariablesData;  // globals not linked to the options
    std::string customTokenData;       // custom text tokens
    std::string menuLockData;          // menus: lock state of every menu
    std::string menuVisibilityData;    // menus: visibility of every menu
    std::string menuElementVisibilityData;
    std::string menuJournalData;
    int activeArrows = 0;         // constant ID of the active arrow prompt
    int activeConversation = 0;   // constant ID of the running conversation
    int selectedInventoryID = 0;  // runtime inventory: selected item
    bool isGivingItem = false;
    // The system locks, written by the state handler.
    bool cursorIsOff = false;
    bool inputIsOff = false;
    bool interactionIsOff = false;
    bool menuIsOff = false;
    bool movementIsOff = false;
    bool cameraIsOff = false;
    bool triggerIsOff = false;
    bool playerIsOff = false;
    bool canKeyboardControlMenusDuringGameplay = false;
    // Read on load; no save step writes it, so it carries the last loaded value forward.
    int toggleCursorState = 0;
    std::string musicQueueData;
    std::string lastMusicQueueData;
    int musicTimeSamples = 0;
    int lastMusicTimeSamples = 0;
    std::string oldMusicTimeSamples;
    std::string ambienceQueueData;
    std::string lastAmbienceQueueData;
    int ambienceTimeSamples = 0;
    int lastAmbienceTimeSamples = 0;
    std::string oldAmbienceTimeSamples;
    int movementMethod = 0;                        // the settings' movement method
    std::string activeAssetLists;                  // running action-list assets
    std::string activeInputsData;                  // per active input: ID ":" "1"/"0", joined with "|"
    std::string spokenLinesData;                   // IDs of spoken lines joined with ":"
    std::string globalObjectivesData;              // global objectives joined with "|"
    std::vector<ScriptData> persistentScriptData;  // components on scene-independent objects

    void VisitFields(RecordVisitor& v);
    bool operator==(const MainData&) const = default;
};

// One player character's saved state.
struct PlayerData {
    static constexpr std::string_view kRecordName = "PlayerData";

    int playerID = 0;
    int currentScene = -1;
    std::string currentSceneName;
    int previousScene = -1;
    std::string previousSceneName;
    std::string openSubScenes;      // build indices joined with "|"
    std::string openSubSceneNames;  // names joined with "|"
    float playerLocX = 0, playerLocY = 0, playerLocZ = 0;
    float playerRotY = 0;  // facing about the vertical axis, degrees
    float playerWalkSpeed = 0, playerRunSpeed = 0;
    std::string playerIdleAnim, playerWalkAnim, playerTalkAnim, playerRunAnim;
    std::string playerWalkSound, playerRunSound;
    std::string playerPortraitGraphic;
    std::string playerSpeechLabel;
    int playerDisplayLineID = 0;
    int playerTargetNode = 0, playerPrevNode = 0;
    std::string playerPathData;  // nodes "x:y:z" joined with "|" (CreatePathData)
    bool playerIsRunning = false;
    bool playerLockedPath = false, playerLockedPathReversing = false;
    int playerLockedPathType = 0;
    int playerActivePath = 0;
    bool playerPathAffectY = false;
    int lastPlayerTargetNode = 0, lastPlayerPrevNode = 0, lastPlayerActivePath = 0;
    bool playerUpLock = false, playerDownLock = false, playerLeftlock = false, playerRightLock = false;
    int playerRunLock = 0;
    bool playerFreeAimLock = false;
    bool playerIgnoreGravity = false;
    bool playerLockDirection = false;
    std::string playerSpriteDirection;
    bool playerLockScale = false;
    float playerSpriteScale = 0;
    bool playerLockSorting = false;
    int playerSortingOrder = 0;
    std::string playerSortingLayer;
    std::string inventoryData;  // the player's inventory collection text
    bool inCustomCharState = false;
    bool playerLockHotspotHeadTurning = false, isHeadTurning = false;
    int headTargetID = 0;
    float headTargetX = 0, headTargetY = 0, headTargetZ = 0;
    int gameCamera = 0;
    int lastNavCamera = 0, lastNavCamera2 = 0;
    float mainCameraLocX = 0, mainCameraLocY = 0, mainCameraLocZ = 0;
    float mainCameraRotX = 0, mainCameraRotY = 0, mainCameraRotZ = 0;
    bool isSplitScreen = false, isTopLeftSplit = false, splitIsVertical = false;
    int splitCameraID = 0;
    float splitAmountMain = 0, splitAmountOther = 0;
    float shakeIntensity = 0, shakeDuration = 0;
    int shakeEffect = 0;
    float overlayRectX = 0, overlayRectY = 0, overlayRectWidth = 0, overlayRectHeight = 0;
    bool followSortingMap = false;
    int customSortingMapID = 0;
    int activeDocumentID = -1;
    std::string collectedDocumentData;
    std::string lastOpenDocumentPagesData;
    std::string playerObjectivesData;
    int followTargetID = 0;
    bool followTargetIsPlayer = false;
    float followFrequency = 0, followDistance = 0, followDistanceMax = 0;
    bool followFaceWhenIdle = false, followRandomDirection = false, followAcrossScenes = false;
    std::string leftHandIKState, rightHandIKState;
    std::string spriteDirectionData;
    std::vector<ScriptData> playerScriptData;  // components on the player's own object
    // Constant ID of a player start to apply when the player next appears; 0 none, -1 not by ID.
    int tempPlayerStart = 0;
    TeleportPlayerStartMethod tempTeleportPlayerStartMethod = TeleportPlayerStartMethod::SceneDefault;

    void VisitFields(RecordVisitor& v);
    bool operator==(const PlayerData&) const = default;

    engine::Vector3 PlayerPosition() const { return {playerLocX, playerLocY, playerLocZ}; }
    // playerRotY degrees about the world's up axis.
    engine::Quaternion PlayerRotation() const;

    // When the index differs from currentScene, the old one becomes previousScene.
    void UpdateCurrentAndShiftPrevious(int newSceneIndex);
    // The same for the scene names.
    void UpdateCurrentAndShiftPrevious(const std::string& newSceneName);
    // Takes the other record's scene (shifting the previous one) and position; forgets any pending
    // player start and the game camera.
    void CopyPosition(const PlayerData& other);
    // Forgets the current path.
    void ClearPathData();
};

// One save slot's main record.
struct SaveData {
    static constexpr std::string_view kRecordName = "SaveData";

    MainData mainData;
    std::vector<PlayerData> playerData;

    void VisitFields(RecordVisitor& v) {
        v.Field("mainData", mainData);
        v.Field("playerData", playerData);
    }
    bool operator==(const SaveData&) const = default;
};

}  // namespace fw
