/*
 * Chooses one cursor per frame and presents it by the manager's rendering mode. UpdateCursor
 * refreshes the icon copies and pointer position, lets Choose pick a kind, and passes control to
 * Show, which sets the system cursor's visibility and sends a texture on in the modes that need
 * it. DrawCursor later paints the same choice, in software mode only. The sent fields remember
 * what was last handed on, so that it is not repeated and can be withdrawn on a mode change or on
 * disable.
 */
#include "fw/ui/player_cursor.h"

#include "engine/backend.h"
#include "engine/draw_list.h"
#include "engine/world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"

namespace fw {

namespace {

bool HasTexture(const CursorIconBase& icon) {
    return static_cast<bool>(icon.texture);
}

// The hot spot in texture pixels from the top left: the click offset is measured from the centre.
engine::Vector2 HotSpotPixels(const engine::Texture* texture, engine::Vector2 clickOffset) {
    if (!texture) return {};
    // On a 32 by 32 texture an offset of (0, 0) gives (16, 16), and (-0.5, -0.5) gives the corner
    // (0, 0).
    return {(0.5f + clickOffset.x) * static_cast<float>(texture->width()),
            (0.5f + clickOffset.y) * static_cast<float>(texture->height())};
}

}  // namespace

// ---- Icons ----

void PlayerCursor::TakeManagerIcons() {
    const CursorManager* manager = KickStarter::cursorManager();
    // Copies are retaken only when the manager pointer changes, so later edits to the same
    // manager's icons do not show up here.
    if (tookManagerIcons_ && manager == manager_) return;
    tookManagerIcons_ = true;
    manager_ = manager;
    pointer_ = manager ? manager->pointerIcon : CursorIconBase{};
    wait_ = manager ? manager->waitIcon : CursorIconBase{};
    walk_ = manager ? manager->walkIcon : CursorIconBase{};
    // Replacing the vector invalidates pointers that IconFor returned for interaction icons, so
    // don't hold them across frames. The selected ID is left alone; if the new set lacks it,
    // Choose moves on to the later cases.
    cursorIcons_ = manager ? manager->cursorIcons : std::vector<CursorIcon>{};
}

CursorIconBase* PlayerCursor::IconFor(ShownCursor kind) {
    switch (kind) {
        case ShownCursor::None:
            return nullptr;
        case ShownCursor::Main:
            return &pointer_;
        case ShownCursor::Wait:
            return &wait_;
        case ShownCursor::Walk:
            return &walk_;
        case ShownCursor::Item:
            return item_ ? &*item_ : nullptr;
        case ShownCursor::Hotspot:
            return hotspot_ ? &*hotspot_ : nullptr;
        case ShownCursor::Interaction:
            for (CursorIcon& icon : cursorIcons_)
                if (icon.id == selectedCursorID_) return &icon;
            return nullptr;
    }
    return nullptr;
}

CursorIconBase* PlayerCursor::GetShownIcon() {
    CursorIconBase* icon = IconFor(shown_);
    // An icon without a texture counts as no icon, which lets Show fall back to the system cursor.
    return icon && HasTexture(*icon) ? icon : nullptr;
}

void PlayerCursor::SetItemIcon(const CursorIconBase* icon) {
    if (!icon) {
        item_.reset();
        return;
    }
    if (item_ && item_->HasSameLook(*icon)) return;
    item_ = *icon;
    // The copy brings along the source's animation state, so it is restarted.
    item_->Reset();
}

void PlayerCursor::SetHotspotIcon(const CursorIconBase* icon) {
    if (!icon) {
        hotspot_.reset();
        return;
    }
    if (hotspot_ && hotspot_->HasSameLook(*icon)) return;
    hotspot_ = *icon;
    hotspot_->Reset();
}

bool PlayerCursor::SetSelectedCursorID(int id) {
    // This may be called before the first UpdateCursor, when the copies searched below would still
    // be empty.
    TakeManagerIcons();
    // All negative IDs collapse to -1, so passing -7 clears the selection without a warning.
    if (id < 0) id = -1;
    if (id == selectedCursorID_) return true;
    if (id >= 0) {
        bool found = false;
        for (const CursorIcon& icon : cursorIcons_) found = found || icon.id == id;
        if (!found) {
            FWDebug::LogWarning("The cursor manager has no cursor icon with ID " + std::to_string(id) + ".",
                                this);
            return false;
        }
    }
    // Stored before the event goes out, so a listener that asks for the selected ID gets the new
    // one.
    selectedCursorID_ = id;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnChangeCursorMode(id);
    return true;
}

// ---- Lock ----

void PlayerCursor::SetCursorLock(bool locked) {
    if (PlayerInput* input = KickStarter::playerInput()) input->SetInGameCursorState(locked);
}

void PlayerCursor::ToggleCursor() {
    if (PlayerInput* input = KickStarter::playerInput()) input->ToggleCursor();
}

bool PlayerCursor::IsCursorLocked() const {
    PlayerInput* input = KickStarter::playerInput();
    return input && input->IsCursorLocked();
}

// ---- The frame ----

ShownCursor PlayerCursor::Choose() const {
    // The order of these tests is the priority order; the first match returns.
    if (!visible_ || IsCursorLocked()) return ShownCursor::None;
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->inputMethod == InputMethod::TouchScreen) return ShownCursor::None;

    StateHandler* handler = KickStarter::stateHandler();
    const GameState state = handler ? handler->gameState() : GameState::Normal;
    // Must come before the gameplay test below, which could otherwise return Main and hide the
    // wait icon.
    if (state == GameState::Cutscene) return HasTexture(wait_) ? ShownCursor::Wait : ShownCursor::Main;
    if (handler && !handler->IsInGameplay()) return ShownCursor::Main;

    // From here on a candidate needs a texture, or the next one is tried: an untextured item with
    // a textured selected icon gives Interaction.
    if (item_ && HasTexture(*item_)) return ShownCursor::Item;
    if (selectedCursorID_ >= 0)
        for (const CursorIcon& icon : cursorIcons_)
            if (icon.id == selectedCursorID_ && HasTexture(icon)) return ShownCursor::Interaction;
    if (hotspot_ && HasTexture(*hotspot_)) return ShownCursor::Hotspot;
    if (overWalkableGround_ && HasTexture(walk_)) {
        const bool movementLocked = handler && handler->MovementIsOff();
        // Missing settings count as movement by clicking.
        const bool movesByClicking = !settings || settings->movementMethod == MovementMethod::PointAndClick ||
                                     settings->movementMethod == MovementMethod::StraightToCursor;
        if (!movementLocked && movesByClicking) return ShownCursor::Walk;
    }
    return ShownCursor::Main;
}

void PlayerCursor::UpdateCursor() {
    // Must precede Choose, which is const and only reads the copies.
    TakeManagerIcons();
    if (PlayerInput* input = KickStarter::playerInput()) {
        position_ = input->GetMousePosition();
    } else {
        position_ = world().input().mousePosition();
    }

    const ShownCursor next = Choose();
    if (next != shown_) {
        shown_ = next;
        // Restarted only when the kind changes; doing so every frame would hold the animation at
        // its start.
        if (CursorIconBase* icon = IconFor(shown_)) icon->Reset();
    }
    Show(manager_ ? manager_->cursorRendering : CursorRendering::Software);
}

void PlayerCursor::Show(CursorRendering rendering) {
    CursorIconBase* icon = GetShownIcon();
    engine::Input& input = world().input();
    ownsSystemCursor_ = true;
    switch (rendering) {
        case CursorRendering::Software:
            ClearSentCursor();
            input.cursorVisible = icon == nullptr && shown_ != ShownCursor::None;
            break;
        case CursorRendering::Hardware:
        case CursorRendering::EngineUI: {
            const bool hardware = rendering == CursorRendering::Hardware;
            // The old cursor has to be withdrawn by the route it was sent on, before SendCursor
            // overwrites sentToBackend_.
            if (sent_ && sentToBackend_ != hardware) ClearSentCursor();
            std::shared_ptr<engine::Texture> frame = icon ? icon->GetFrameTexture(true) : nullptr;
            SendCursor(frame, icon ? icon->clickOffset : engine::Vector2{}, hardware);
            // Hardware mode keeps the system cursor visible even with an icon, because the back
            // end's texture is shown as that cursor. In EngineUI mode it appears only when there
            // is no icon to draw.
            input.cursorVisible =
                hardware ? shown_ != ShownCursor::None : icon == nullptr && shown_ != ShownCursor::None;
            break;
        }
    }
}

void PlayerCursor::SendCursor(const std::shared_ptr<engine::Texture>& texture, engine::Vector2 clickOffset,
                              bool toBackend) {
    // The sent_ test lets the first call through even when the texture is null and the offset
    // zero, values that equal the initial fields.
    if (sent_ && texture == sentTexture_ && clickOffset == sentOffset_) return;
    sent_ = true;
    sentToBackend_ = toBackend;
    sentTexture_ = texture;
    sentOffset_ = clickOffset;
    if (toBackend)
        if (engine::Backend* backend = world().backend())
            backend->SetHardwareCursor(texture, HotSpotPixels(texture.get(), clickOffset));
    if (EventManager* events = KickStarter::eventManager())
        events->Call_OnSetHardwareCursor(texture.get(), clickOffset);
}

void PlayerCursor::ClearSentCursor() {
    if (!sent_) return;
    // Both values are saved first because the fields are cleared before anything is called; a
    // listener that ends up back here then finds nothing to withdraw.
    const bool hadTexture = sentTexture_ != nullptr;
    const bool toBackend = sentToBackend_;
    sent_ = false;
    sentTexture_.reset();
    sentOffset_ = {};
    // If the last thing sent was a null texture, the system cursor is already restored and a
    // second announcement would be redundant.
    if (!hadTexture) return;
    if (toBackend)
        if (engine::Backend* backend = world().backend()) backend->SetHardwareCursor(nullptr, {});
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnSetHardwareCursor(nullptr, {});
}

void PlayerCursor::DrawCursor() {
    DrawCursor(world().gui());
}

void PlayerCursor::DrawCursor(engine::DrawList& list) {
    TakeManagerIcons();
    // Without a manager drawing goes ahead, matching the software default in UpdateCursor.
    if (manager_ && manager_->cursorRendering != CursorRendering::Software) return;
    CursorIconBase* icon = GetShownIcon();
    if (!icon) return;
    // position_ is in screen pixels with y from the bottom, so it is converted to GUI coordinates
    // first.
    icon->Draw(list, world().screen().ScreenToGui(position_), true);
}

void PlayerCursor::OnDisable() {
    ClearSentCursor();
    // Skipped if Show has not run since the last disable, so a component that never took over the
    // flag leaves it untouched.
    if (ownsSystemCursor_) world().input().cursorVisible = true;
    ownsSystemCursor_ = false;
    // After re-enabling, the next choice other than None counts as a change and restarts its icon.
    shown_ = ShownCursor::None;
}

}  // namespace fw
