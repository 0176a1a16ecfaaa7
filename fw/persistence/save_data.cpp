/*
 * Lists the fields of two save records, MainData and PlayerData, for a visitor, and holds the
 * small rules for changing a PlayerData. Each VisitFields hands over members one by one under
 * their own names. The scene a player is in is held twice, as an index and as a name, and each
 * form has its own current and previous value. CopyPosition moves a record to where another one is
 * by going through both shift methods, so that the scene being left becomes the previous one.
 */
#include "fw/persistence/save_data.h"

namespace fw {

// Every name string repeats its member's spelling. If one string changed, a format that stores
// fields by name would no longer find that value in an older text. A new member needs a line here
// to reach the visitor.
void MainData::VisitFields(RecordVisitor& v) {
    v.Field("currentPlayerID", currentPlayerID);
    v.Field("timeScale", timeScale);
    v.Field("previousSceneIndex", previousSceneIndex);
    v.Field("previousSceneName", previousSceneName);
    v.Field("runtimeVariablesData", runtimeVariablesData);
    v.Field("customTokenData", customTokenData);
    v.Field("menuLockData", menuLockData);
    v.Field("menuVisibilityData", menuVisibilityData);
    v.Field("menuElementVisibilityData", menuElementVisibilityData);
    v.Field("menuJournalData", menuJournalData);
    v.Field("activeArrows", activeArrows);
    v.Field("activeConversation", activeConversation);
    v.Field("selectedInventoryID", selectedInventoryID);
    v.Field("isGivingItem", isGivingItem);
    v.Field("cursorIsOff", cursorIsOff);
    v.Field("inputIsOff", inputIsOff);
    v.Field("interactionIsOff", interactionIsOff);
    v.Field("menuIsOff", menuIsOff);
    v.Field("movementIsOff", movementIsOff);
    v.Field("cameraIsOff", cameraIsOff);
    v.Field("triggerIsOff", triggerIsOff);
    v.Field("playerIsOff", playerIsOff);
    v.Field("canKeyboardControlMenusDuringGameplay", canKeyboardControlMenusDuringGameplay);
    v.Field("toggleCursorState", toggleCursorState);
    v.Field("musicQueueData", musicQueueData);
    v.Field("lastMusicQueueData", lastMusicQueueData);
    v.Field("musicTimeSamples", musicTimeSamples);
    v.Field("lastMusicTimeSamples", lastMusicTimeSamples);
    v.Field("oldMusicTimeSamples", oldMusicTimeSamples);
    v.Field("ambienceQueueData", ambienceQueueData);
    v.Field("lastAmbienceQueueData", lastAmbienceQueueData);
    v.Field("ambienceTimeSamples", ambienceTimeSamples);
    v.Field("lastAmbienceTimeSamples", lastAmbienceTimeSamples);
    v.Field("oldAmbienceTimeSamples", oldAmbienceTimeSamples);
    v.Field("movementMethod", movementMethod);
    v.Field("activeAssetLists", activeAssetLists);
    v.Field("activeInputsData", activeInputsData);
    v.Field("spokenLinesData", spokenLinesData);
    v.Field("globalObjectivesData", globalObjectivesData);
    v.Field("persistentScriptData", persistentScriptData);
}

void PlayerData::VisitFields(RecordVisitor& v) {
    v.Field("playerID", playerID);
    // Index and name are separate fields with separate previous values: the two
    // UpdateCurrentAndShiftPrevious overloads each change one pair and leave the other alone.
    v.Field("currentScene", currentScene);
    v.Field("currentSceneName", currentSceneName);
    v.Field("previousScene", previousScene);
    v.Field("previousSceneName", previousSceneName);
    v.Field("openSubScenes", openSubScenes);
    v.Field("openSubSceneNames", openSubSceneNames);
    v.Field("playerLocX", playerLocX);
    v.Field("playerLocY", playerLocY);
    v.Field("playerLocZ", playerLocZ);
    // This is the player's one rotation field. PlayerRotation rebuilds the full rotation from it,
    // so a tilt about another axis is not kept.
    v.Field("playerRotY", playerRotY);
    v.Field("playerWalkSpeed", playerWalkSpeed);
    v.Field("playerRunSpeed", playerRunSpeed);
    v.Field("playerIdleAnim", playerIdleAnim);
    v.Field("playerWalkAnim", playerWalkAnim);
    v.Field("playerTalkAnim", playerTalkAnim);
    v.Field("playerRunAnim", playerRunAnim);
    v.Field("playerWalkSound", playerWalkSound);
    v.Field("playerRunSound", playerRunSound);
    v.Field("playerPortraitGraphic", playerPortraitGraphic);
    v.Field("playerSpeechLabel", playerSpeechLabel);
    v.Field("playerDisplayLineID", playerDisplayLineID);
    v.Field("playerTargetNode", playerTargetNode);
    v.Field("playerPrevNode", playerPrevNode);
    v.Field("playerPathData", playerPathData);
    v.Field("playerIsRunning", playerIsRunning);
    v.Field("playerLockedPath", playerLockedPath);
    v.Field("playerLockedPathReversing", playerLockedPathReversing);
    v.Field("playerLockedPathType", playerLockedPathType);
    v.Field("playerActivePath", playerActivePath);
    v.Field("playerPathAffectY", playerPathAffectY);
    v.Field("lastPlayerTargetNode", lastPlayerTargetNode);
    v.Field("lastPlayerPrevNode", lastPlayerPrevNode);
    v.Field("lastPlayerActivePath", lastPlayerActivePath);
    v.Field("playerUpLock", playerUpLock);
    v.Field("playerDownLock", playerDownLock);
    // The small l is the member's own spelling, and the string has to follow it like the other
    // names.
    v.Field("playerLeftlock", playerLeftlock);
    v.Field("playerRightLock", playerRightLock);
    v.Field("playerRunLock", playerRunLock);
    v.Field("playerFreeAimLock", playerFreeAimLock);
    v.Field("playerIgnoreGravity", playerIgnoreGravity);
    v.Field("playerLockDirection", playerLockDirection);
    v.Field("playerSpriteDirection", playerSpriteDirection);
    v.Field("playerLockScale", playerLockScale);
    v.Field("playerSpriteScale", playerSpriteScale);
    v.Field("playerLockSorting", playerLockSorting);
    v.Field("playerSortingOrder", playerSortingOrder);
    v.Field("playerSortingLayer", playerSortingLayer);
    v.Field("inventoryData", inventoryData);
    v.Field("inCustomCharState", inCustomCharState);
    v.Field("playerLockHotspotHeadTurning", playerLockHotspotHeadTurning);
    v.Field("isHeadTurning", isHeadTurning);
    v.Field("headTargetID", headTargetID);
    v.Field("headTargetX", headTargetX);
    v.Field("headTargetY", headTargetY);
    v.Field("headTargetZ", headTargetZ);
    v.Field("gameCamera", gameCamera);
    v.Field("lastNavCamera", lastNavCamera);
    v.Field("lastNavCamera2", lastNavCamera2);
    v.Field("mainCameraLocX", mainCameraLocX);
    v.Field("mainCameraLocY", mainCameraLocY);
    v.Field("mainCameraLocZ", mainCameraLocZ);
    v.Field("mainCameraRotX", mainCameraRotX);
    v.Field("mainCameraRotY", mainCameraRotY);
    v.Field("mainCameraRotZ", mainCameraRotZ);
    v.Field("isSplitScreen", isSplitScreen);
    v.Field("isTopLeftSplit", isTopLeftSplit);
    v.Field("splitIsVertical", splitIsVertical);
    v.Field("splitCameraID", splitCameraID);
    v.Field("splitAmountMain", splitAmountMain);
    v.Field("splitAmountOther", splitAmountOther);
    v.Field("shakeIntensity", shakeIntensity);
    v.Field("shakeDuration", shakeDuration);
    v.Field("shakeEffect", shakeEffect);
    v.Field("overlayRectX", overlayRectX);
    v.Field("overlayRectY", overlayRectY);
    v.Field("overlayRectWidth", overlayRectWidth);
    v.Field("overlayRectHeight", overlayRectHeight);
    v.Field("followSortingMap", followSortingMap);
    v.Field("customSortingMapID", customSortingMapID);
    v.Field("activeDocumentID", activeDocumentID);
    v.Field("collectedDocumentData", collectedDocumentData);
    v.Field("lastOpenDocumentPagesData", lastOpenDocumentPagesData);
    v.Field("playerObjectivesData", playerObjectivesData);
    v.Field("followTargetID", followTargetID);
    v.Field("followTargetIsPlayer", followTargetIsPlayer);
    v.Field("followFrequency", followFrequency);
    v.Field("followDistance", followDistance);
    v.Field("followDistanceMax", followDistanceMax);
    v.Field("followFaceWhenIdle", followFaceWhenIdle);
    v.Field("followRandomDirection", followRandomDirection);
    v.Field("followAcrossScenes", followAcrossScenes);
    v.Field("leftHandIKState", leftHandIKState);
    v.Field("rightHandIKState", rightHandIKState);
    v.Field("spriteDirectionData", spriteDirectionData);
    v.Field("playerScriptData", playerScriptData);
    v.Field("tempPlayerStart", tempPlayerStart);
    v.Field("tempTeleportPlayerStartMethod", tempTeleportPlayerStartMethod);
}
// Turns about the up axis only, so a playerRotY of 0 gives no rotation at all. The result is
// worked out on each call and not stored, so it follows later changes to playerRotY.
engine::Quaternion PlayerData::PlayerRotation() const {
    return engine::Quaternion::AngleAxis(playerRotY, engine::Vector3::Up());
}

void PlayerData::UpdateCurrentAndShiftPrevious(int newSceneIndex) {
    // Without this test a repeated call would lose the previous scene. With currentScene 3 and
    // previousScene 1, a call with 5 leaves 5 and 3; a second call with 5 would then make both 5.
    if (newSceneIndex == currentScene) return;
    previousScene = currentScene;
    currentScene = newSceneIndex;
}

// Does for the names what the other overload does for the indices, and compares names alone. A
// caller that changes scene must call both, as CopyPosition does, or index and name can end up
// describing different scenes.
void PlayerData::UpdateCurrentAndShiftPrevious(const std::string& newSceneName) {
    if (newSceneName == currentSceneName) return;
    previousSceneName = currentSceneName;
    currentSceneName = newSceneName;
}

// Only the scene, the location and playerRotY come from the other record; its previous scene is
// not copied. If this record is in scene 2 and the other in scene 4, the result is current 4 and
// previous 2. When both are in the same scene, the previous one stays as it was.
void PlayerData::CopyPosition(const PlayerData& other) {
    UpdateCurrentAndShiftPrevious(other.currentScene);
    UpdateCurrentAndShiftPrevious(other.currentSceneName);
    playerLocX = other.playerLocX;
    playerLocY = other.playerLocY;
    playerLocZ = other.playerLocZ;
    playerRotY = other.playerRotY;
    // These two are cleared, not copied, so neither the value this record held at its old place
    // nor the other record's value carries over.
    tempPlayerStart = 0;
    gameCamera = 0;
}

// Drops the path text and both active path numbers together. The node numbers, playerIsRunning and
// the playerLockedPath fields keep their values, so a caller that wants those reset must do it
// itself.
void PlayerData::ClearPathData() {
    playerPathData.clear();
    playerActivePath = 0;
    lastPlayerActivePath = 0;
}

}  // namespace fw
