// The game-wide settings that the player input reads, gathered in one place.
//
// They come from the settings asset (KickStarter::settingsManager). A setting the asset does not
// describe reads as its default here, which leaves the feature it controls off.
#pragma once

#include <optional>

#include "fw/core/managers/settings_manager.h"

namespace fw {

struct InputSettings {
    InputMethod inputMethod = InputMethod::MouseAndKeyboard;
    MovementMethod movementMethod = MovementMethod::PointAndClick;
    bool allowGameplayDuringConversations = false;
    // Touch screens: the finger drags the cursor from where it is instead of placing it.
    bool offsetTouchCursor = false;
    // Touch screens: the scene reacts to a tap when the finger is lifted (see GetMouseState).
    bool touchUpInteractScene = false;
    // Controllers: the cursor speed scales with the size of the playable screen.
    bool scaleCursorSpeedWithScreen = false;
    // Inventory items are used by dragging them onto what they are used on.
    bool inventoryDragDrop = false;
    // The number keys 1-9 choose the options of the active conversation.
    bool runConversationsWithKeys = false;
};

// The settings to work with; empty when there is no settings asset (and no replacement set).
std::optional<InputSettings> CurrentInputSettings();

// The input's view of one settings asset.
InputSettings InputSettingsOf(const SettingsManager& settings);

}  // namespace fw
