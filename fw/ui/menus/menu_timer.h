// MenuTimer: a bar that shows a fraction from 0 to 1 (timerType):
//   Conversation     the time left to choose in the active conversation when it is timed, else 0;
//   LoadingProgress  how far the scene changer has loaded the next scene.
// The bar is the element's rectangle with its width multiplied by the fraction (the full rectangle
// with doInvert and 0), drawn with timerTexture (filled with fontColor without one) over the slot's
// background. smoothingFactor (0-1)
// eases the bar towards each new value, on the real-time clock; 0 jumps at once.
//
// From the menu's turn-on to its first display `progress` is -1: a loading bar then starts from 0
// instead of showing what the last load left behind, and smoothing starts from the first value
// instead of easing in from an old one. With autoSetVisibility a conversation bar is visible only
// while the active conversation is timed.
// The quick-time event types show 0 until the game has quick-time events.
#pragma once

#include "fw/core/lerp_utils.h"
#include "fw/ui/menus/menu_elements.h"

namespace fw {

class MenuTimer : public MenuElementOf<MenuTimer> {
  public:
    TimerType timerType = TimerType::Conversation;
    bool doInvert = false;
    float smoothingFactor = 0.0f;
    bool autoSetVisibility = false;
    AssetRef<engine::Texture> timerTexture;

    // ---- Runtime ----
    float progress = -1.0f;
    FloatLerp progressSmoothing;

    MenuTimer() {
        isClickable = false;
        slotSize = {20, 5};
    }
    void VisitFields(FieldVisitor& v) override;
    void OnMenuTurnOn(Menu& menu) override;
    void PreDisplay(int languageNumber) override;
    std::string GetLabel(int slot, int languageNumber) const override;
    void Display(engine::DrawList& list, const engine::Rect& rect, int slot, int languageNumber, float alpha,
                 float zoom, bool isActive) override;

    // The fraction the bar measures now, before smoothing and inverting.
    float GetProgress() const;
};

}  // namespace fw
