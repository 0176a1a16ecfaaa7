/*
 * Gives menu elements their default behaviour: title text, visibility, clicks, scrolling, slot
 * layout and drawing. RecalculateSize has to run before layout and drawing, because it stores the
 * slot size and screen height that ElementPixelSize, SlotRectRelative and DrawSlot read later.
 * Display fetches a slot's text and picture through virtual getters and hands them to DrawSlot, so
 * a subclass can change the content and keep the drawing. Events go through KickStarter's event
 * manager and are skipped when there is none.
 */
#include "fw/ui/menus/menu_element.h"

#include <algorithm>
#include <cmath>

#include "fw/core/action_list_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/variables/text_tokens.h"

namespace fw {

// The runtime fields offset, numSlots and parentMenu are not visited here; MenuCrafting visits
// numSlots itself.
void MenuElement::VisitFields(FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("title", title);
    v.Field("lineID", lineID);
    v.Field("isVisible", isVisible);
    v.Field("isClickable", isClickable);
    v.Field("slotSize", slotSize);
    v.Field("sizeType", sizeType);
    v.Field("positionType", positionType);
    v.Field("relativePosition", relativePosition);
    v.Field("slotSpacing", slotSpacing);
    v.Field("orientation", orientation);
    v.Field("gridWidth", gridWidth);
    v.Field("font", font);
    v.Field("fontScaleFactor", fontScaleFactor);
    v.Field("fontColor", fontColor);
    v.Field("fontHighlightColor", fontHighlightColor);
    v.Field("anchor", anchor);
    v.Field("outlineSize", outlineSize);
    v.Field("outlineColor", outlineColor);
    v.Field("backgroundTexture", backgroundTexture);
    v.Field("singleSlotBackgrounds", singleSlotBackgrounds);
    v.Field("highlightTexture", highlightTexture);
    v.Field("hoverSound", hoverSound);
    v.Field("clickSound", clickSound);
    v.Field("changeCursor", changeCursor);
    v.Field("cursorID", cursorID);
    v.Field("linkedUiID", linkedUiID);
    v.Field("alternativeInputButton", alternativeInputButton);
}

std::string MenuElement::GetLabel(int /*slot*/, int languageNumber) const {
    return AdvGame::ConvertTokens(title, languageNumber);
}

void MenuElement::SetVisible(bool visible) {
    // MenuButton::PreDisplay calls this repeatedly with the same value, so the early return keeps
    // the event to real changes.
    if (isVisible == visible) return;
    isVisible = visible;
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnMenuElementChangeVisibility(this, visible);
}

bool MenuElement::ProcessClick(Menu& menu, int slot, int buttonPressed) {
    if (!isClickable) return false;
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnMenuElementClick(&menu, this, slot, buttonPressed);
    return true;
}

bool MenuElement::CanBeShifted(FW_ShiftInventory shiftType) const {
    if (shiftType == FW_ShiftInventory::ShiftPrevious) return offset > 0;
    return offset < MaxSlotsForOffset();
}

void MenuElement::Shift(FW_ShiftInventory shiftType, int amount) {
    const int step = std::max(1, amount);
    const int before = offset;
    offset += shiftType == FW_ShiftInventory::ShiftNext ? step : -step;
    // With offset 4, a limit of 5 and a step of 3, the offset goes to 7 and is cut to 5, and the
    // event is raised. A further shift forward leaves it at 5 and raises nothing.
    offset = std::clamp(offset, 0, std::max(0, MaxSlotsForOffset()));
    if (offset == before) return;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnMenuElementShift(this, shiftType);
}

// ---- Layout ----

engine::Font* MenuElement::Font() const {
    if (const engine::Font* own = font.get()) return const_cast<engine::Font*>(own);
    return engine::Font::Default().get();
}

float MenuElement::FontPixelSize(float screenHeight, float zoom) const {
    // On a screen 1080 pixels high, with scale and zoom at 1, the text is 1080 * 0.025 = 27
    // pixels. The clamp keeps tiny or huge scales within the sizes the font accepts.
    const float size = fontScaleFactor * screenHeight * 0.025f * zoom;
    return std::clamp(size, 1.0f, static_cast<float>(engine::kMaxFontPixelSize));
}

void MenuElement::RecalculateSize(const engine::Vector2& screenSize) {
    screenHeight_ = screenSize.y;
    switch (sizeType) {
        case FW_SizeType::Manual:
            // A slotSize of {10, 5} on a 1920 by 1080 screen gives a slot of 192 by 54 pixels.
            slotPixels_ = {slotSize.x * screenSize.x / 100.0f, slotSize.y * screenSize.y / 100.0f};
            return;
        case FW_SizeType::AbsolutePixels:
            slotPixels_ = slotSize;
            return;
        case FW_SizeType::Automatic:
            break;
    }
    // Wide enough for the longest slot text, with a font-sized margin round it.
    const float pixelSize = FontPixelSize(screenSize.y);
    engine::Font* f = Font();
    engine::Vector2 largest{0, 0};
    // An element without slots is still measured as if it had one, so it has a usable slot size
    // once slots appear.
    const int slots = std::max(1, VisibleSlots());
    for (int i = 0; i < slots; ++i) {
        engine::Vector2 measured = f ? f->MeasureText(GetLabel(i, 0), pixelSize) : engine::Vector2{0, 0};
        largest.x = std::max(largest.x, measured.x);
        largest.y = std::max(largest.y, measured.y);
    }
    // With no text to measure, the font's line height keeps the slot from shrinking to its margin.
    if (largest.y <= 0 && f) largest.y = f->Metrics(pixelSize).lineHeight;
    slotPixels_ = {largest.x + pixelSize, largest.y + pixelSize * 0.5f};
}

engine::Vector2 MenuElement::ElementPixelSize() const {
    const int slots = VisibleSlots();
    if (slots == 0) return {0, 0};
    // The spacing is a percentage of the stored screen height, with 720 used while that height is
    // not positive. Spacing 2 at height 1080 is a gap of 21.6 pixels.
    const float gap = slotSpacing * (screenHeight_ > 0 ? screenHeight_ : 720.0f) / 100.0f;
    int columns = slots, rows = 1;
    if (orientation == ElementOrientation::Vertical) {
        columns = 1;
        rows = slots;
    } else if (orientation == ElementOrientation::Grid) {
        // Two slots in a grid three wide take two columns, so the element is no wider than its
        // content. The row count rounds up: 7 slots in 3 columns give (7 + 2) / 3 = 3 rows.
        columns = std::clamp(gridWidth, 1, slots);
        rows = (slots + columns - 1) / columns;
    }
    return {columns * slotPixels_.x + (columns - 1) * gap, rows * slotPixels_.y + (rows - 1) * gap};
}

engine::Rect MenuElement::SlotRectRelative(int slot) const {
    const float gap = slotSpacing * (screenHeight_ > 0 ? screenHeight_ : 720.0f) / 100.0f;
    int column = slot, row = 0;
    if (orientation == ElementOrientation::Vertical) {
        column = 0;
        row = slot;
    } else if (orientation == ElementOrientation::Grid) {
        // A width of at least 1 keeps the division below valid. In a grid of 3 columns, slot 4
        // lands in column 1 of row 1.
        const int columns = std::max(1, gridWidth);
        column = slot % columns;
        row = slot / columns;
    }
    return {column * (slotPixels_.x + gap), row * (slotPixels_.y + gap), slotPixels_.x, slotPixels_.y};
}

// ---- Drawing ----

void MenuElement::Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber,
                          float alpha, float zoom, bool isActive) {
    DrawSlot(list, rect, GetLabel(slot, languageNumber), GetSlotTexture(slot), alpha, zoom, isActive);
}

void MenuElement::DrawSlot(engine::DrawList& list, const engine::Rect& rect, const std::string& text,
                           const std::shared_ptr<engine::Texture>& picture, float alpha, float zoom,
                           bool isActive, bool drawBackground) {
    auto tinted = [alpha](engine::Color c) {
        c.a *= alpha;
        return c;
    };
    // The layers are added in the order background, highlight, picture, text. A slot without text
    // stops after the picture and needs no font.
    if (drawBackground && singleSlotBackgrounds && backgroundTexture)
        list.AddQuad(TextureOf(backgroundTexture), rect, {0, 0, 1, 1}, tinted(engine::Color::White()));
    if (isActive && highlightTexture)
        list.AddQuad(TextureOf(highlightTexture), rect, {0, 0, 1, 1}, tinted(engine::Color::White()));
    if (picture) list.AddQuad(picture, rect, {0, 0, 1, 1}, tinted(engine::Color::White()));
    if (text.empty()) return;
    engine::Font* f = Font();
    if (!f) return;
    const engine::Color colour = tinted(TextColour(isActive));
    list.AddText(*f, FontPixelSize(screenHeight_, zoom), text, rect, anchor, true, colour, outlineSize * zoom,
                 tinted(outlineColor));
}

bool MenuElement::RunList(const AssetRef<ActionListAsset>& list) {
    // An unset list is an ordinary case, so callers can pass their optional lists without a check
    // of their own.
    if (!list) return false;
    return KickStarter::actionListPort().RunActionListAsset(list.shared());
}

}  // namespace fw
