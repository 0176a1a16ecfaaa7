// The settings asset's field description.
//
// The settings asset holds fields of many subsystems, some typed with their classes (the on-start
// list is an action-list asset). Its description is therefore written here, above every subsystem
// whose types it names, while the core declares the fields it reads. This folder has no header:
// nothing includes it.
#include "fw/actions/action_list_asset.h"
#include "fw/characters/player_template.h"
#include "fw/content/fields.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/persistence/save_settings.h"

namespace fw {

namespace {
// Both ends are in range: 0 and 31 pass, -1 and 32 do not. The four layer fields below share this
// test.
bool IsLayer(const int& layer) {
    return layer >= 0 && layer < 32;
}
// Both bounds are excluded, so 0 and 100 fail, while 16:9 (about 1.78) and an upright 9:16 (about
// 0.56) pass. A NaN fails too, because comparisons with it are false.
bool IsAspectRatio(const float& ratio) {
    return ratio > 0.0f && ratio < 100.0f;
}
}  // namespace

// The constructor, destructor and copy operations are generated here, where the headers of the
// asset and settings types have been included, so that the compiler sees those types complete.
// Defaulting them in a header that only forward-declares such types could fail to compile.
SettingsManager::SettingsManager() = default;
SettingsManager::~SettingsManager() = default;
SettingsManager::SettingsManager(const SettingsManager&) = default;
SettingsManager& SettingsManager::operator=(const SettingsManager&) = default;

// Hands the settings to the visitor one by one, each under a string equal to its member's name.
// The string is what the visitor is given to know a field by, so a member can be renamed in C++
// while its string stays, but changing a string changes the name the visitor sees. A new setting
// needs a line of its own here, or a visitor will not meet it.
void SettingsManager::VisitFields(FieldVisitor& v) {
    v.Field("showDebugLogs", showDebugLogs);
    v.Field("offsetTouchCursor", offsetTouchCursor);
    v.Field("touchUpInteractScene", touchUpInteractScene);
    v.Field("scaleCursorSpeedWithScreen", scaleCursorSpeedWithScreen);
    v.Field("inventoryDragDrop", inventoryDragDrop);
    v.Field("runConversationsWithKeys", runConversationsWithKeys);
    v.Field("inventoryInteractions", inventoryInteractions);
    v.Field("canReorderItems", canReorderItems);
    v.Field("spawnPersistentEngineTemplate", spawnPersistentEngineTemplate);
    // SubScene::MakeMain reads this: when it is on, the view is hidden for four frames as a
    // sub-scene's camera takes over.
    v.Field("blackOutWhenInitialising", blackOutWhenInitialising);
    v.Field("blackOutWhenSkipping", blackOutWhenSkipping);
    v.Field("cacheCameraMain", cacheCameraMain);
    v.Field("actionListOnStart", actionListOnStart);
    v.Field("actionCommentLogging", actionCommentLogging);
    // Decides what SwitchToScene passes to the scene changer: a name for ChooseSceneBy::Name,
    // otherwise a build index. A step authored the other way is converted first, so this can be
    // changed without editing the steps.
    v.Field("referenceScenesInSave", referenceScenesInSave);
    // While this is on, SwitchToScene does not preload scenes and logs a warning instead, whatever
    // useAsyncLoading says.
    v.Field("useLoadingScreen", useLoadingScreen);
    v.Field("loadingSceneIs", loadingSceneIs);
    v.Field("loadingSceneName", loadingSceneName);
    v.Field("loadingScene", loadingScene);
    // Preloading in SwitchToScene needs this on and useLoadingScreen off.
    v.Field("useAsyncLoading", useAsyncLoading);
    v.Field("loadingDelay", loadingDelay);
    v.Field("manualSceneActivation", manualSceneActivation);
    v.Field("reloadSceneWhenLoading", reloadSceneWhenLoading);
    v.Field("cameraPerspective", cameraPerspective);
    v.Field("movingTurning", movingTurning);
    v.Field("playerSwitching", playerSwitching);
    v.Field("players", players);
    v.Field("shareInventory", shareInventory);
    v.Field("movementMethod", movementMethod);
    v.Field("inputMethod", inputMethod);
    v.Field("interactionMethod", interactionMethod);
    v.Field("allowGameplayDuringConversations", allowGameplayDuringConversations);
    v.Field("relyOnSafeArea", relyOnSafeArea);
    v.Field("aspectRatioEnforcement", aspectRatioEnforcement);
    // Accepting joins the range test to the words that describe it. Nothing ties the two together,
    // so a change to the bounds in IsAspectRatio has to be made in the text here and on
    // maxAspectRatio as well.
    v.Field("wantedAspectRatio", wantedAspectRatio,
            Accepting<&IsAspectRatio>("a width over height between 0 and 100"));
    // The test sees one value at a time: this ratio is checked alone and not against
    // wantedAspectRatio.
    v.Field("maxAspectRatio", maxAspectRatio,
            Accepting<&IsAspectRatio>("a width over height between 0 and 100"));
    v.Field("renderBorders", renderBorders);
    // As with the ratios, the text repeats the bounds of the test, so a change to IsLayer also
    // concerns the wording of each layer field.
    v.Field("backgroundImageLayer", backgroundImageLayer, Accepting<&IsLayer>("a layer number from 0 to 31"));
    v.Field("hotspotDetection", hotspotDetection);
    v.Field("hideUnhandledHotspots", hideUnhandledHotspots);
    v.Field("hotspotIconDisplay", hotspotIconDisplay);
    v.Field("hotspotDrawing", hotspotDrawing);
    // This layer, deactivatedLayer and distantHotspotLayer are range-checked one by one; no test
    // here asks that they differ from each other.
    v.Field("hotspotLayer", hotspotLayer, Accepting<&IsLayer>("a layer number from 0 to 31"));
    v.Field("deactivatedLayer", deactivatedLayer, Accepting<&IsLayer>("a layer number from 0 to 31"));
    v.Field("placeDistantHotspotsOnSeparateLayer", placeDistantHotspotsOnSeparateLayer);
    v.Field("scaleHighlightWithMouseProximity", scaleHighlightWithMouseProximity);
    v.Field("hotspotsInVicinity", hotspotsInVicinity);
    v.Field("distantHotspotLayer", distantHotspotLayer, Accepting<&IsLayer>("a layer number from 0 to 31"));
    v.Field("selectInteractions", selectInteractions);
    v.Field("autoCycleWhenInteract", autoCycleWhenInteract);
    v.Field("alwaysCloseInteractionMenus", alwaysCloseInteractionMenus);
    v.Field("cancelInteractions", cancelInteractions);
    v.Field("closeInteractionMenusIfPlayerLeavesVicinity", closeInteractionMenusIfPlayerLeavesVicinity);
    v.Field("inventoryDisableLeft", inventoryDisableLeft);
    v.Field("inventoryDisableUnhandled", inventoryDisableUnhandled);
    v.Field("inventoryDisableDefined", inventoryDisableDefined);
    v.Field("canGiveItems", canGiveItems);
    v.Field("savePrefix", savePrefix);
    v.Field("useProfiles", useProfiles);
    v.Field("maxSaves", maxSaves);
    v.Field("saveWithThreading", saveWithThreading);
    v.Field("orderSavesByUpdateTime", orderSavesByUpdateTime);
    v.Field("saveScreenshots", saveScreenshots);
    v.Field("screenshotResolutionFactor", screenshotResolutionFactor);
    v.Field("defaultLanguage", defaultLanguage);
    v.Field("defaultVoiceLanguage", defaultVoiceLanguage);
    v.Field("defaultShowSubtitles", defaultShowSubtitles);
    // The three volumes are described without an accepting test, so code that reads them cannot
    // take a range for granted from this description.
    v.Field("defaultSfxVolume", defaultSfxVolume);
    v.Field("defaultMusicVolume", defaultMusicVolume);
    v.Field("defaultSpeechVolume", defaultSpeechVolume);
    v.Field("volumeControl", volumeControl);
    v.Field("sfxMixerGroup", sfxMixerGroup);
    v.Field("musicMixerGroup", musicMixerGroup);
    v.Field("speechMixerGroup", speechMixerGroup);
    v.Field("sfxAttenuationParameter", sfxAttenuationParameter);
    v.Field("musicAttenuationParameter", musicAttenuationParameter);
    v.Field("speechAttenuationParameter", speechAttenuationParameter);
    v.Field("musicStorages", musicStorages);
    v.Field("ambienceStorages", ambienceStorages);
    v.Field("playMusicWhilePaused", playMusicWhilePaused);
    v.Field("playAmbienceWhilePaused", playAmbienceWhilePaused);
    v.Field("loadMusicFadeTime", loadMusicFadeTime);
    v.Field("loadAmbienceFadeTime", loadAmbienceFadeTime);
    v.Field("crossfadeMusicWhenLoading", crossfadeMusicWhenLoading);
    v.Field("crossfadeAmbienceWhenLoading", crossfadeAmbienceWhenLoading);
    v.Field("restartMusicTrackWhenLoading", restartMusicTrackWhenLoading);
    v.Field("restartAmbienceTrackWhenLoading", restartAmbienceTrackWhenLoading);
    v.Field("autoEndOtherMusicWhenPlayed", autoEndOtherMusicWhenPlayed);
}

}  // namespace fw
