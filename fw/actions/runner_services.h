// The few services of the engine core that the step model, the runner and parameters use, gathered
// in one place: the registers, game state and settings, the event hub, saved-text rules and
// number text. Everything here skips quietly when the service is absent.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/actions/action_enums.h"
#include "fw/core/event.h"
#include "fw/core/event_types.h"

namespace engine {
class Object;
class Component;
}  // namespace engine

namespace fw {

class ActionList;
class ActionListAsset;
class ActionListManager;
class ActionListAssetManager;
class ActionParameter;

namespace runner {

// The scene's list register and the persistent asset register; null when absent.
ActionListManager* SceneRegister();
ActionListAssetManager* AssetRegister();

// The current game state is Paused.
bool GameIsPaused();

// Settings: the layers of enabled and disabled hotspots (lists switch themselves with them).
void ListLayers(int& hotspotLayer, int& offLayer);
// Settings: how step comments are logged (0 never, 1 only visible ones, 2 always).
int CommentLogging();
// Settings: scenes in saves are referred to by name (true) or by build index (false).
bool ReferenceScenesByName();
// Settings: player switching is allowed.
bool PlayerSwitchingAllowed();

// The actions settings: the registry entry's full title of a step class ("" when not registered),
// and the default step class for a new list ("" without actions settings; `found` tells which).
std::string RegisteredFullTitle(std::string_view className);
std::string DefaultActionClass(bool& found);

// Event hub.
void RaiseBeginActionList(ActionList* list, const ActionListAsset* asset, int index, bool isSkipping);
void RaiseEndActionList(ActionList* list, const ActionListAsset* asset, bool isSkipping);
void RaisePauseActionList(ActionList* list);
void RaiseResumeActionList(ActionList* list);
void RaiseSkipCutscene();

// Subscriptions to the event hub's events; each ends when its token is reset or destroyed.
using Subscription = fw::Subscription;
using GameStateValue = fw::GameState;
Subscription OnEndActionList(std::function<void(ActionList*, const ActionListAsset*, bool)> listener);
Subscription OnEnterGameState(std::function<void(GameStateValue)> listener);
Subscription OnManuallyTurnFWOff(std::function<void()> listener);
Subscription OnBeforeChangeScene(std::function<void(const std::string&)> listener);
Subscription OnAfterChangeScene(std::function<void()> listener);

// Saved text: "|" and ":" made safe inside a field, and back.
std::string PrepareStringForSaving(std::string_view text);
std::string PrepareStringForLoading(std::string_view text);
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// Locale-independent number text, shortest form that reads back exactly; lenient parsing.
std::string FloatToText(float value);
bool ParseFloat(std::string_view text, float& out);
bool ParseInt(std::string_view text, int& out);

// Floats equal within the framework's tolerance.
bool Approximately(float a, float b);

}  // namespace runner
}  // namespace fw
