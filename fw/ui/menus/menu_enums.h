// The enumerations of menus and menu elements. Their numbers are stored in authored menus and must
// not change.
#pragma once

#include "engine/font.h"
#include "fw/content/enum_table.h"
#include "fw/core/fade_type.h"
#include "fw/dialogue/dialogue_enums.h"  // the subtitle filters a speech menu names
#include "fw/persistence/split_language_type.h"

namespace fw {

// When a menu is switched on and off automatically.
enum class AppearType {
    // The numbers double as bit positions in the two masks below the enum. Manual is bit 0 (0x1)
    // and is set in both, so renumbering a type would also change which masks it falls in.
    Manual = 0,
    MouseOver = 1,
    DuringConversation = 2,
    OnInputKey = 3,
    OnInteraction = 4,
    OnHotspot = 5,
    WhenSpeechPlays = 6,
    DuringGameplay = 7,
    // Bit 8 (0x100) is set in both masks, so a container menu may pause the game and also counts
    // as one switched by scripts and steps.
    OnContainer = 8,
    WhileLoading = 9,
    DuringCutscene = 10,
    WhileInventorySelected = 11,
    ExceptWhenPaused = 12,
    DuringGameplayAndConversations = 13,
    // The highest bit the masks use: 1 << 14 is 0x4000, the leading 4 of 0x411B. With a 32-bit
    // unsigned there is room for values up to 31; AppearTypeIn would shift by too much, which is
    // undefined, for a larger one.
    OnViewDocument = 14
};
// The enumerators are named a second time here, so a new appear type means keeping two lists in
// step.
FW_ENUM(AppearType, Manual, MouseOver, DuringConversation, OnInputKey, OnInteraction, OnHotspot,
        WhenSpeechPlays, DuringGameplay, OnContainer, WhileLoading, DuringCutscene, WhileInventorySelected,
        ExceptWhenPaused, DuringGameplayAndConversations, OnViewDocument)

// Appear types whose menus may pause the game (pauseWhenEnabled counts only for them).
inline constexpr unsigned kPausableAppearTypes = 0x411B;
// Appear types whose menus are switched on and off by scripts and steps, not by the game state.
inline constexpr unsigned kManualControlledAppearTypes = 0x109;

// Tests a type by moving its bit down to bit 0. With 0x411B, OnContainer (8) leaves 0x41, whose
// low bit is 1, so true; DuringGameplay (7) leaves 0x82, whose low bit is 0, so false. Spelled
// out, 0x411B holds Manual, MouseOver, OnInputKey, OnInteraction, OnContainer and OnViewDocument,
// and 0x109 holds Manual, OnInputKey and OnContainer.
inline constexpr bool AppearTypeIn(AppearType type, unsigned mask) {
    // A scoped enum does not convert to an integer by itself, hence the cast. The mask is
    // unsigned, so the right shift fills with zeros.
    return (mask >> static_cast<unsigned>(type)) & 1u;
}

// Who draws the menu: the framework itself, or the engine's UI from a canvas.
enum class MenuSource { Fablewick = 0, EngineUiAsset = 1, EngineUiInScene = 2 };
FW_ENUM(MenuSource, Fablewick, EngineUiAsset, EngineUiInScene)

enum class MenuTransition { Fade = 0, Pan = 1, FadeAndPan = 2, Zoom = 3, None = 4 };
FW_ENUM(MenuTransition, Fade, Pan, FadeAndPan, Zoom, None)

enum class UITransition { None = 0, CanvasGroupFade = 1, CustomAnimation = 2 };
// None is 0 here but 4 in MenuTransition, where 0 means Fade, so a stored number makes sense only
// with its own enum.
FW_ENUM(UITransition, None, CanvasGroupFade, CustomAnimation)

enum class PanDirection { Up = 0, Down = 1, Left = 2, Right = 3 };
FW_ENUM(PanDirection, Up, Down, Left, Right)

enum class PanMovement { Linear = 0, Smooth = 1, CustomCurve = 2 };
FW_ENUM(PanMovement, Linear, Smooth, CustomCurve)

enum class UIPositionType {
    // These are the last six choices of FW_PositionType numbered two lower: FollowCursor is 1 here
    // and 3 there. A plain cast between the two enums would pick a different placement.
    Manual = 0,
    FollowCursor = 1,
    AppearAtCursorAndFreeze = 2,
    OnHotspot = 3,
    AboveSpeakingCharacter = 4,
    AbovePlayer = 5
};
FW_ENUM(UIPositionType, Manual, FollowCursor, AppearAtCursorAndFreeze, OnHotspot, AboveSpeakingCharacter,
        AbovePlayer)

enum class FW_PositionType {
    Centred = 0,
    Aligned = 1,
    Manual = 2,
    FollowCursor = 3,
    AppearAtCursorAndFreeze = 4,
    OnHotspot = 5,
    AboveSpeakingCharacter = 6,
    AbovePlayer = 7
};
FW_ENUM(FW_PositionType, Centred, Aligned, Manual, FollowCursor, AppearAtCursorAndFreeze, OnHotspot,
        AboveSpeakingCharacter, AbovePlayer)

enum class FW_SizeType { Automatic = 0, Manual = 1, AbsolutePixels = 2 };
FW_ENUM(FW_SizeType, Automatic, Manual, AbsolutePixels)

enum class MenuOrientation { Horizontal = 0, Vertical = 1 };
FW_ENUM(MenuOrientation, Horizontal, Vertical)

enum class ElementOrientation { Horizontal = 0, Vertical = 1, Grid = 2 };
FW_ENUM(ElementOrientation, Horizontal, Vertical, Grid)

// One of the nine points of a rectangle (text alignment, the menu's alignment and zoom anchor).
using MenuAnchor = engine::TextAnchor;
// The enum belongs to the engine and MenuAnchor is only an alias for it, so its names are listed
// with the external form of the macro, row by row from the upper left.
FW_EXTERNAL_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                 MiddleRight, LowerLeft, LowerCenter, LowerRight)

// Where an element sits in its menu: in the menu's flow, or at its own position (percent of the menu).
enum class ElementPosition { FollowMenu = 0, AbsolutePixels = 1, RelativeToMenuSize = 2 };
// AbsolutePixels is 1 here but 2 in FW_SizeType, so the two settings cannot share a stored number.
FW_ENUM(ElementPosition, FollowMenu, AbsolutePixels, RelativeToMenuSize)

// ---- Element kinds ----

enum class ButtonClickType {
    TurnOffMenu = 0,
    Crossfade = 1,
    // The scrolled element keeps its own offset in range: the saves and profiles lists clamp it to
    // MaxSlotsForOffset in PreDisplay, so a shift past either end stops at that end.
    OffsetElementSlot = 2,
    RunActionList = 3,
    CustomScript = 4,
    OffsetJournal = 5,
    SimulateInput = 6
};
FW_ENUM(ButtonClickType, TurnOffMenu, Crossfade, OffsetElementSlot, RunActionList, CustomScript,
        OffsetJournal, SimulateInput)

enum class SimulateInputType { Button = 0, Axis = 1 };
FW_ENUM(SimulateInputType, Button, Axis)

enum class LabelType {
    Normal = 0,
    Hotspot = 1,
    DialogueLine = 2,
    DialogueSpeaker = 3,
    GlobalVariable = 4,
    ActiveSaveGameLabel = 5,
    InventoryProperty = 6,
    DocumentTitle = 7,
    SelectedObjective = 8,
    ActiveContainer = 9,
    InventoryItemCount = 10,
    JournalPageNumber = 11,
    InventoryItemName = 12
};
FW_ENUM(LabelType, Normal, Hotspot, DialogueLine, DialogueSpeaker, GlobalVariable, ActiveSaveGameLabel,
        InventoryProperty, DocumentTitle, SelectedObjective, ActiveContainer, InventoryItemCount,
        JournalPageNumber, InventoryItemName)

enum class InventoryBoxType {
    Default = 0,
    HotspotBased = 1,
    CustomScript = 2,
    DisplaySelected = 3,
    DisplayLastSelected = 4,
    Container = 5,
    CollectedDocuments = 6,
    Objectives = 7
};
FW_ENUM(InventoryBoxType, Default, HotspotBased, CustomScript, DisplaySelected, DisplayLastSelected,
        Container, CollectedDocuments, Objectives)

// What a slot shows: its picture, its text, or both.
enum class ConversationDisplayType { IconOnly = 0, TextOnly = 1, IconAndText = 2 };
// Not limited to conversations: inventory boxes, crafting elements and the saves list use it too.
// In the saves list IconOnly makes GetLabel return no text and TextOnly makes GetSlotTexture
// return no picture.
FW_ENUM(ConversationDisplayType, IconOnly, TextOnly, IconAndText)

enum class InventoryItemCountDisplay { OnlyIfMultiple = 0, Always = 1, Never = 2, OnlyIfStackable = 3 };
FW_ENUM(InventoryItemCountDisplay, OnlyIfMultiple, Always, Never, OnlyIfStackable)

enum class ContainerSelectMode { MoveToInventory = 0, MoveToInventoryAndSelect = 1, SelectItemOnly = 2 };
FW_ENUM(ContainerSelectMode, MoveToInventory, MoveToInventoryAndSelect, SelectItemOnly)

enum class SliderType { Speech = 0, Music = 1, SFX = 2, CustomScript = 3, FloatVariable = 4 };
FW_ENUM(SliderType, Speech, Music, SFX, CustomScript, FloatVariable)

enum class SliderDisplayType { FillBar = 0, MoveableBlock = 1 };
FW_ENUM(SliderDisplayType, FillBar, MoveableBlock)

enum class SliderOrientation { Horizontal = 0, Vertical = 1 };
FW_ENUM(SliderOrientation, Horizontal, Vertical)

enum class ToggleType { Subtitles = 0, Variable = 1, CustomScript = 2 };
FW_ENUM(ToggleType, Subtitles, Variable, CustomScript)

enum class CycleType { Language = 0, Variable = 1, CustomScript = 2 };
// CustomScript is 2 here and in ToggleType but 3 in SliderType, where the three volumes come
// first.
FW_ENUM(CycleType, Language, Variable, CustomScript)

enum class InputType { AlphaNumeric = 0, NumericOnly = 1, AllowSpecialCharacters = 2 };
FW_ENUM(InputType, AlphaNumeric, NumericOnly, AllowSpecialCharacters)

enum class GraphicType { Normal = 0, DialoguePortrait = 1, DocumentTexture = 2, ObjectiveTexture = 3 };
FW_ENUM(GraphicType, Normal, DialoguePortrait, DocumentTexture, ObjectiveTexture)

enum class DragElementType { DragMenu = 0, DragElement = 1 };
FW_ENUM(DragElementType, DragMenu, DragElement)

enum class CraftingElementType { Ingredients = 0, Output = 1 };
FW_ENUM(CraftingElementType, Ingredients, Output)

enum class InteractionDisplayType { IconOnly = 0, TextOnly = 1, IconAndText = 2 };
// Numbered like ConversationDisplayType but a separate type, so the compiler rejects mixing the
// two without a cast.
FW_ENUM(InteractionDisplayType, IconOnly, TextOnly, IconAndText)

enum class SaveListType { Save = 0, Load = 1, Import = 2 };
// Decides which slots MenuSavesList reads and what its click does. In the plain listing only Save
// leaves out ID 0 and can end with a new-save entry.
FW_ENUM(SaveListType, Save, Load, Import)

enum class JournalType { NewJournal = 0, DisplayExistingJournal = 1, DisplayActiveDocument = 2 };
FW_ENUM(JournalType, NewJournal, DisplayExistingJournal, DisplayActiveDocument)

enum class TimerType {
    Conversation = 0,
    QuickTimeEventProgress = 1,
    QuickTimeEventRemaining = 2,
    LoadingProgress = 3
};
FW_ENUM(TimerType, Conversation, QuickTimeEventProgress, QuickTimeEventRemaining, LoadingProgress)

enum class IndexPrefixDisplay { GlobalIndex = 0, DisplayIndex = 1 };
FW_ENUM(IndexPrefixDisplay, GlobalIndex, DisplayIndex)

}  // namespace fw
