// MenuElement: one part of a menu (a button, a label, a row of inventory slots, a slider...).
//
// An element has one or more slots laid out in a row, a column or a grid; each slot is drawn and
// clicked on its own. Layout is in GUI pixels (y from the top) relative to the menu's top-left corner:
//   size      Automatic: a slot fits its text (or its picture) plus padding; Manual: slotSize is a
//             percentage of the screen's width and height; AbsolutePixels: slotSize is in pixels.
//   position  FollowMenu: the menu places the element in its row or column; AbsolutePixels /
//             RelativeToMenuSize: relativePosition in pixels / percent of the menu's size.
//   slots     `orientation` with `gridWidth` columns for a grid, `slotSpacing` (percent of the screen
//             height) between slots; `offset` is the scroll offset: slot i shows item i + offset.
// Fonts are scaled to the screen: the text's pixel size is 2.5 percent of the screen height times
// fontScaleFactor, so the same menu reads the same at any resolution.
//
// Subclasses give their fields (VisitFields), their number of slots, their slot texts and pictures,
// and what a click does. The base draws the background, the highlight under the cursor and the text.
#pragma once

#include <memory>
#include <string>

#include "engine/audio_clip.h"
#include "engine/draw_list.h"
#include "engine/font.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/core/event_types.h"
#include "fw/ui/menus/menu_enums.h"

namespace fw {

class ActionListAsset;
class Menu;

// The mouse button a click came from: 1 the primary button, 2 the secondary one.
inline constexpr int kPrimaryClick = 1;
inline constexpr int kSecondaryClick = 2;

// The drawable texture of an authored picture (null when none is set).
inline std::shared_ptr<engine::Texture> TextureOf(const AssetRef<engine::Texture>& ref) {
    return std::const_pointer_cast<engine::Texture>(ref.shared());
}

class MenuElement : public Authored {
  public:
    // ---- Authored ----
    int ID = 0;
    std::string title;
    int lineID = -1;
    bool isVisible = true;
    bool isClickable = true;
    engine::Vector2 slotSize{10, 5};
    FW_SizeType sizeType = FW_SizeType::Automatic;
    ElementPosition positionType = ElementPosition::FollowMenu;
    engine::Vector2 relativePosition;
    float slotSpacing = 0.0f;
    ElementOrientation orientation = ElementOrientation::Horizontal;
    int gridWidth = 3;
    AssetRef<engine::Font> font;
    float fontScaleFactor = 1.0f;
    engine::Color fontColor = engine::Color::White();
    engine::Color fontHighlightColor{1.0f, 0.8f, 0.2f, 1.0f};
    MenuAnchor anchor = MenuAnchor::MiddleCenter;
    float outlineSize = 0.0f;
    engine::Color outlineColor = engine::Color::Black();
    AssetRef<engine::Texture> backgroundTexture;
    bool singleSlotBackgrounds = false;
    AssetRef<engine::Texture> highlightTexture;
    // Played by the sound subsystem when the cursor enters a slot / a slot is clicked.
    AssetRef<engine::AudioClip> hoverSound;
    AssetRef<engine::AudioClip> clickSound;
    bool changeCursor = false;
    int cursorID = -1;
    int linkedUiID = 0;
    std::string alternativeInputButton;

    // ---- Runtime ----
    int offset = 0;
    int numSlots = 1;
    Menu* parentMenu = nullptr;

    MenuElement() = default;
    MenuElement(const MenuElement&) = default;
    MenuElement& operator=(const MenuElement&) = delete;
    ~MenuElement() override = default;

    void VisitFields(FieldVisitor& v) override;

    // ---- Copies ----
    // A copy of this element with its runtime state (menus are copied for each run and duplicate).
    virtual std::unique_ptr<MenuElement> DuplicateSelf() const = 0;

    // ---- Life ----
    // Called once a runtime copy is made and on each turn-on: subclasses refresh what they show.
    virtual void Initialise() {}
    virtual void OnMenuTurnOn(Menu& /*menu*/) { offset = 0; }
    // Called each frame before drawing and hit-testing: subclasses count their slots here.
    virtual void PreDisplay(int /*languageNumber*/) {}

    // ---- Text ----
    // The text of a slot in a language (tokens converted). The base gives the title.
    virtual std::string GetLabel(int slot, int languageNumber) const;
    // The label shown on the hotspot label while the cursor is over this slot ("" for none).
    virtual std::string GetHotspotLabelOverride(int /*slot*/, int /*languageNumber*/) const { return {}; }
    // The picture of a slot, or null.
    virtual std::shared_ptr<engine::Texture> GetSlotTexture(int /*slot*/) const { return nullptr; }

    // ---- Visibility ----
    bool IsVisible() const { return isVisible; }
    // Changes visibility, raising OnMenuElementShow / OnMenuElementHide when it changes.
    void SetVisible(bool visible);

    // ---- Clicks ----
    // A click (or tap) on a slot. `buttonPressed` is kPrimaryClick or kSecondaryClick. True when the
    // click was used (the click state is then reset so the scene below does not see it too).
    virtual bool ProcessClick(Menu& menu, int slot, int buttonPressed);
    // Called each frame while the primary button is held on a slot (sliders, drags, held buttons).
    virtual void ProcessContinuousClick(Menu& /*menu*/, int /*slot*/, engine::Vector2 /*cursorGui*/) {}
    // Whether holding the button on this element keeps calling ProcessContinuousClick.
    virtual bool WantsContinuousClick() const { return false; }

    // ---- Scrolling ----
    // The largest scroll offset (0 when everything fits).
    virtual int MaxSlotsForOffset() const { return 0; }
    virtual bool CanBeShifted(FW_ShiftInventory shiftType) const;
    // Scrolls by `amount` slots (at least one), clamped to the range, raising OnMenuElementShift.
    virtual void Shift(FW_ShiftInventory shiftType, int amount);

    // ---- Layout ----
    // Measures the slots (for automatic sizes). Called by the menu when it recalculates.
    virtual void RecalculateSize(const engine::Vector2& screenSize);
    // The size in pixels of one slot, and of the whole element.
    engine::Vector2 SlotPixelSize() const { return slotPixels_; }
    engine::Vector2 ElementPixelSize() const;
    // The slot's rectangle relative to the element's top-left corner.
    engine::Rect SlotRectRelative(int slot) const;
    // The number of slots shown now (numSlots, never negative).
    int VisibleSlots() const { return numSlots > 0 ? numSlots : 0; }
    // Where the menu placed the element (relative to the menu's top-left corner).
    engine::Vector2 placedAt;

    // ---- Drawing ----
    // Draws slot `slot` in `rect` (absolute GUI pixels). `alpha` is the menu's drawing alpha, `zoom`
    // its zoom; `isActive` is true when the cursor is over the slot.
    virtual void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                         float alpha, float zoom, bool isActive);
    // The font used (the element's own, else the engine's default) and its pixel size on a screen.
    engine::Font* Font() const;
    float FontPixelSize(float screenHeight, float zoom = 1.0f) const;

  protected:
    // Draws the slot's background, its highlight and `text` (with an optional picture).
    void DrawSlot(engine::DrawList& list, const engine::Rect& rect, const std::string& text,
                  const std::shared_ptr<engine::Texture>& picture, float alpha, float zoom, bool isActive,
                  bool drawBackground = true);
    // The colour of the slot's text, highlighted or not.
    virtual engine::Color TextColour(bool isActive) const {
        return isActive ? fontHighlightColor : fontColor;
    }
    // Runs an action-list asset without parameters; false when none is given or it cannot start.
    static bool RunList(const AssetRef<ActionListAsset>& list);

    engine::Vector2 slotPixels_{0, 0};
    float screenHeight_ = 720.0f;
};

}  // namespace fw
