// How the player input reaches the subsystems built on top of it.
//
// The input decides what a press means from what lies under the cursor (menus, inventory items,
// draggable objects, arrow prompts, a drag-controlled camera), and restores conversations and arrow
// prompts from saved IDs. Those subsystems fill the entries below from their registration
// functions and do their own lookups through KickStarter inside them. An empty entry is skipped and
// reads as its stated default, exactly as a missing component would.
//
// Entries run on the main thread, inside the input's update, physics step or load.
#pragma once

#include <functional>
#include <optional>

#include "engine/math.h"
#include "fw/core/component_ref.h"
#include "fw/core/fw_types.h"
#include "fw/input/held_object_data.h"
#include "fw/input/input_settings.h"

namespace fw {

struct PlayerInputLinks {
    // ---- settings ----
    // Replaces the settings asset's values when set.
    std::function<std::optional<InputSettings>()> settings;

    // ---- menus ----
    // A menu handle or element that can be dragged lies under the cursor (y from the bottom).
    // False when empty.
    std::function<bool(engine::Vector2 cursor)> canDragMenuAt;

    // ---- inventory ----
    // An inventory item is under the cursor, or selected. False when empty.
    std::function<bool()> isInventoryItemHovered;
    std::function<bool()> isInventoryItemSelected;

    // ---- draggable objects ----
    // Grabs the draggable object under the cursor (or touch `touchIndex`, -1 for the mouse) when
    // there is one that can be grabbed; its record, or nothing. Nothing when empty.
    std::function<std::optional<HeldObjectData>(engine::Vector2 cursor, int touchIndex)> grabDraggable;
    // The physics step of a held object (its drag, then its release check). False when it was
    // released, in which case the entry has already let go of it. True (still held) when empty.
    std::function<bool(HeldObjectData& held)> heldObjectFixedUpdate;
    // Lets go of a held object at once (DragBase.LetGo).
    std::function<void(DragBase*)> dragBaseLetGo;
    // Whether holding this object allows the cursor lock to be toggled. True when empty.
    std::function<bool(DragBase*)> dragBaseCanToggleCursor;

    // ---- cameras ----
    // The active game camera turns with the drag of a held press. False when empty.
    std::function<bool()> isCameraDragControlled;
    // The size in pixels of the main camera's playable screen area. Empty: the whole screen.
    std::function<std::optional<engine::Vector2>(MainCamera*)> playableScreenSize;

    // ---- arrow prompts ----
    std::function<ComponentRef<ArrowPrompt>(int constantID)> arrowPromptWithID;  // null when empty
    std::function<void(ArrowPrompt*)> arrowPromptTurnOn;
    std::function<void(ArrowPrompt*)> arrowPromptTurnOff;

    // ---- conversations ----
    std::function<ComponentRef<Conversation>(int constantID)> conversationWithID;  // null when empty
    // Chooses the option in `slot` of the conversation (Conversation.RunOption(slot, false)).
    std::function<void(Conversation*, int slot)> conversationRunOption;
};

// The process's entries. Tests replace the whole set (InputLinks() = {}).
PlayerInputLinks& InputLinks();

}  // namespace fw
