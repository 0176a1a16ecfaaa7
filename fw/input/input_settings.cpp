/*
 * Copies the settings asset into the small struct that the input works with. Read does the
 * copying, and CurrentInputSettings adds the lookup of the asset and the case where there is none.
 */
#include "fw/input/input_settings.h"

#include "fw/core/kick_starter.h"

namespace fw {

namespace {

// Copies what the asset describes; a setting it lacks keeps its default.
template <class S>
InputSettings Read(const S& s) {
    InputSettings out;
    out.inputMethod = s.inputMethod;
    out.movementMethod = s.movementMethod;
    out.allowGameplayDuringConversations = s.allowGameplayDuringConversations;
    // The requires test is settled at compile time and works because S is a template parameter: a
    // member the asset type lacks drops the branch instead of failing to compile.
    if constexpr (requires { s.offsetTouchCursor; }) out.offsetTouchCursor = s.offsetTouchCursor;
    if constexpr (requires { s.touchUpInteractScene; }) out.touchUpInteractScene = s.touchUpInteractScene;
    if constexpr (requires { s.scaleCursorSpeedWithScreen; })
        out.scaleCursorSpeedWithScreen = s.scaleCursorSpeedWithScreen;
    if constexpr (requires { s.inventoryDragDrop; }) out.inventoryDragDrop = s.inventoryDragDrop;
    if constexpr (requires { s.runConversationsWithKeys; })
        out.runConversationsWithKeys = s.runConversationsWithKeys;
    return out;
}

}  // namespace

InputSettings InputSettingsOf(const SettingsManager& settings) {
    return Read(settings);
}

std::optional<InputSettings> CurrentInputSettings() {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return std::nullopt;
    return InputSettingsOf(*settings);
}

}  // namespace fw
