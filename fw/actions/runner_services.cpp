/*
 * Answers questions about the running game through free functions, so that callers need not reach
 * the managers themselves. Queries fetch their manager from KickStarter at the time of the call
 * and fall back to a fixed answer when there is none, such as null, false, 0 or an empty string.
 * Raised events go through the current event manager and are dropped without one, whereas
 * subscriptions attach to static events of EventManager and so need no instance. The saved-text
 * and number functions hand over to SavedText.
 */
#include "fw/actions/runner_services.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/actions_manager.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/saved_text.h"
#include "fw/core/state_handler.h"

namespace fw::runner {

ActionListManager* SceneRegister() {
    return KickStarter::actionListManager();
}
ActionListAssetManager* AssetRegister() {
    return KickStarter::actionListAssetManager();
}

bool GameIsPaused() {
    StateHandler* state = KickStarter::stateHandler();
    return state && state->gameState() == GameState::Paused;
}
int CommentLogging() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings ? static_cast<int>(settings->actionCommentLogging) : 0;
}
// Both outputs are written on every path: without a settings manager the layers come from a
// default-constructed SettingsManager, so callers may pass uninitialised ints.
void ListLayers(int& hotspotLayer, int& offLayer) {
    const SettingsManager defaults;
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) settings = &defaults;
    hotspotLayer = settings->hotspotLayer;
    offLayer = settings->deactivatedLayer;
}
bool ReferenceScenesByName() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
}
bool PlayerSwitchingAllowed() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->playerSwitching == PlayerSwitching::Allow;
}
std::string RegisteredFullTitle(std::string_view className) {
    const ActionsManager* actions = KickStarter::actionsManager();
    const ActionType* type = actions ? actions->GetActionType(className) : nullptr;
    return type ? type->GetFullTitle(false) : std::string();
}
// `found` reports the presence of the actions manager, not of a name: it is true even when the
// manager's default class name is empty.
std::string DefaultActionClass(bool& found) {
    const ActionsManager* actions = KickStarter::actionsManager();
    found = actions != nullptr;
    return actions ? actions->defaultClassName : std::string();
}

namespace {
EventManager* Hub() {
    return KickStarter::eventManager();
}
// The raise functions receive the asset as const while the hub's calls take it as non-const; the
// cast bridges the two signatures.
ActionListAsset* Mutable(const ActionListAsset* asset) {
    return const_cast<ActionListAsset*>(asset);
}
}  // namespace

void RaiseBeginActionList(ActionList* list, const ActionListAsset* asset, int index, bool isSkipping) {
    if (EventManager* hub = Hub()) hub->Call_OnBeginActionList(list, Mutable(asset), index, isSkipping);
}
void RaiseEndActionList(ActionList* list, const ActionListAsset* asset, bool isSkipping) {
    if (EventManager* hub = Hub()) hub->Call_OnEndActionList(list, Mutable(asset), isSkipping);
}
void RaisePauseActionList(ActionList* list) {
    if (EventManager* hub = Hub()) hub->Call_OnPauseActionList(list);
}
void RaiseResumeActionList(ActionList* list) {
    if (EventManager* hub = Hub()) hub->Call_OnResumeActionList(list);
}
void RaiseSkipCutscene() {
    if (EventManager* hub = Hub()) hub->Call_OnSkipCutscene();
}

// The lambda passes the event's non-const asset on to the listener as const. The caller must keep
// the returned token, since dropping it ends the subscription at once.
Subscription OnEndActionList(std::function<void(ActionList*, const ActionListAsset*, bool)> listener) {
    return EventManager::OnEndActionList.Subscribe(
        [l = std::move(listener)](ActionList* list, ActionListAsset* asset, bool skipping) {
            l(list, asset, skipping);
        });
}
Subscription OnEnterGameState(std::function<void(GameStateValue)> listener) {
    return EventManager::OnEnterGameState.Subscribe(std::move(listener));
}
Subscription OnManuallyTurnFWOff(std::function<void()> listener) {
    return EventManager::OnManuallyTurnFWOff.Subscribe(std::move(listener));
}
Subscription OnBeforeChangeScene(std::function<void(const std::string&)> listener) {
    return EventManager::OnBeforeChangeScene.Subscribe(std::move(listener));
}
Subscription OnAfterChangeScene(std::function<void()> listener) {
    return EventManager::OnAfterChangeScene.Subscribe([l = std::move(listener)](LoadingGame) { l(); });
}

std::string PrepareStringForSaving(std::string_view text) {
    return SavedText::EscapeText(text);
}
// Split a saved record first and unescape its pieces afterwards: unescaping first would bring back
// separators that belong to the text.
std::string PrepareStringForLoading(std::string_view text) {
    return SavedText::UnescapeText(text);
}
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    return SavedText::Split(text, separator);
}
std::string FloatToText(float value) {
    return SavedText::ToText(value);
}
bool ParseFloat(std::string_view text, float& out) {
    return SavedText::TryParseFloat(text, out);
}
bool ParseInt(std::string_view text, int& out) {
    return SavedText::TryParseInt(text, out);
}

// The tolerance is a millionth of the larger magnitude, so 1000 and 1000.0005 are equal (tolerance
// about 0.001) while 0 and 0.000001 are not. The tiny floor matters for two zeros: their tolerance
// would otherwise be 0, and the strict comparison 0 < 0 would call them different.
bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace fw::runner
