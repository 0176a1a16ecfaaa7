// PlayerCursor: decides which cursor the player sees, and shows it.
//
// It sits on each scene's game engine object. Once per frame UpdateCursor reads where the pointer is
// (PlayerInput's cursor position, else the device's) and picks one cursor, the first that applies:
//   None         the cursor is hidden (SetCursorVisibility(false)), locked (first-person play, the
//                ToggleCursor button), or the game is played by touch
//   Wait         gameplay is blocked (the game state is Cutscene) and the manager has a wait icon
//   Main         outside gameplay (paused, conversation options, or a cutscene without a wait icon)
//   Item         an inventory item's cursor was given (SetItemIcon)
//   Interaction  a cursor icon of the manager is selected (SetSelectedCursorID)
//   Hotspot      the hotspot under the pointer gave its icon (SetHotspotIcon)
//   Walk         the pointer is over walkable ground (SetOverWalkableGround), movement is by clicking
//                (PointAndClick or StraightToCursor), movement is not locked, and there is a walk icon
//   Main         otherwise: the manager's pointer icon
// Each time the choice changes, the new icon's animation starts from its beginning.
//
// How it is shown follows the cursor manager's cursorRendering:
//   Software  DrawCursor (called in the GUI pass) draws the icon at the pointer through the draw list;
//             the system cursor is hidden while an icon is drawn, and shown as a fallback when the
//             chosen cursor has no texture.
//   Hardware  the current frame of the icon is handed to the back end (Backend::SetHardwareCursor,
//             hot spot in texture pixels from the top left) and announced through OnSetHardwareCursor,
//             both only when the texture or click offset changes (so once per animation frame);
//             no icon gives a null texture, which restores the system's own cursor.
//   EngineUI  only the announcement, for a cursor drawn by the engine's UI; the system cursor is
//             hidden while an icon is shown.
// Switching away from Hardware or EngineUI, or disabling the component, announces a null texture
// and shows the system cursor again. PlayerCursor owns the engine's cursorVisible flag while enabled.
//
// Icons handed in by other subsystems (items, hotspots) are copied; handing in an icon of the same
// look again keeps its animation running. The manager's icons are copied on first use, so their
// animation state lives here, not in the read-only asset.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "fw/content/fields.h"
#include "fw/core/cursor_port.h"
#include "fw/ui/cursor_icon.h"
#include "fw/ui/cursor_manager.h"

namespace engine {
class DrawList;
class Texture;
}  // namespace engine

namespace fw {

enum class ShownCursor { None = 0, Main = 1, Wait = 2, Walk = 3, Item = 4, Interaction = 5, Hotspot = 6 };

class PlayerCursor : public engine::Component, public Authored, public CursorPort {
  public:
    void VisitFields(FieldVisitor& /*v*/) override {}

    // ---- The frame ----
    // Chooses this frame's cursor and, for hardware and UI rendering, hands it on.
    void UpdateCursor() override;
    // Draws the chosen cursor at the pointer with software rendering (nothing otherwise), into `list`
    // (default: the world's GUI list, so only inside the GUI pass).
    void DrawCursor() override;
    void DrawCursor(engine::DrawList& list);

    // ---- Visibility and lock ----
    void SetCursorVisibility(bool visible) { visible_ = visible; }
    bool IsCursorVisible() const { return visible_; }
    // The gameplay cursor lock, kept by PlayerInput (nothing without one).
    void SetCursorLock(bool locked);
    void ToggleCursor();
    bool IsCursorLocked() const;

    // ---- Icons given by other subsystems (null clears) ----
    void SetItemIcon(const CursorIconBase* icon);
    void SetHotspotIcon(const CursorIconBase* icon);
    // Whether the pointer is over ground the player can walk to; kept until changed.
    void SetOverWalkableGround(bool isOverWalkableGround) { overWalkableGround_ = isOverWalkableGround; }
    bool IsOverWalkableGround() const { return overWalkableGround_; }

    // ---- The manager's cursor icons ----
    // -1 when none is selected.
    int GetSelectedCursorID() const { return selectedCursorID_; }
    // Selects the icon with this ID (-1: none) and announces a change through OnChangeCursorMode. An ID
    // the manager does not have logs a warning and changes nothing (false).
    bool SetSelectedCursorID(int id);

    // ---- This frame's choice ----
    ShownCursor GetShownCursor() const { return shown_; }
    // The icon being shown, or null when none is (or it has no texture).
    CursorIconBase* GetShownIcon();
    // The pointer as of the last UpdateCursor, in screen pixels (y from the bottom).
    engine::Vector2 GetCursorPosition() const { return position_; }

    void OnDisable() override;

  private:
    void TakeManagerIcons();
    ShownCursor Choose() const;
    CursorIconBase* IconFor(ShownCursor kind);
    void Show(CursorRendering rendering);
    // Hands a cursor texture on when it differs from the last one handed on.
    void SendCursor(const std::shared_ptr<engine::Texture>& texture, engine::Vector2 clickOffset,
                    bool toBackend);
    void ClearSentCursor();

    const CursorManager* manager_ = nullptr;  // the asset the copies below come from
    bool tookManagerIcons_ = false;
    CursorIconBase pointer_;
    CursorIconBase wait_;
    CursorIconBase walk_;
    std::vector<CursorIcon> cursorIcons_;
    std::optional<CursorIconBase> item_;
    std::optional<CursorIconBase> hotspot_;

    bool visible_ = true;
    bool overWalkableGround_ = false;
    int selectedCursorID_ = -1;
    ShownCursor shown_ = ShownCursor::None;
    engine::Vector2 position_;

    bool sent_ = false;
    bool sentToBackend_ = false;
    std::shared_ptr<engine::Texture> sentTexture_;
    engine::Vector2 sentOffset_;
    bool ownsSystemCursor_ = false;
};

}  // namespace fw
