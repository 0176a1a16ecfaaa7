/*
 * Turns mouse, keyboard, controller and touch input into one picture per frame: cursor position,
 * mouse state, drag and free aim. UpdateInput works in a fixed order: time curve and click
 * counters, global buttons, the branch for the input method, then the double-click and drag values
 * that build on the new state. It reads the devices through the Input wrappers, where a hook or
 * simulated input can stand in for the engine. The same object also keeps the time scale, the
 * active conversation and the records of held objects, with separate methods for each.
 */
#include "fw/input/player_input.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list_manager.h"
#include "fw/content/constant_id.h"
#include "fw/core/conversation_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"

namespace fw {

namespace {

// The click counters fall this many times faster than real time.
constexpr float kCounterRate = 4.0f;
// The controller cursor's speed in pixels per second for a cursorMoveSpeed of 1.
constexpr float kControllerCursorPixels = 300.0f;
// How far (pixels) a press on an inventory item must move before it drags the item.
constexpr float kInventoryDragDistance = 5.0f;

// UpdateInput sets these states back to Normal before it reads the devices. HeldDown is left out
// because ReleasedState has to see it to recognise the end of a hold.
bool IsOneFrameState(MouseState state) {
    return state == MouseState::SingleClick || state == MouseState::DoubleClick ||
           state == MouseState::RightClick || state == MouseState::LetGo;
}

// The cursor keeps to the playable screen area (the whole screen unless the settings keep an
// aspect ratio, with borders around it).
engine::Vector2 ClampToPlayableArea(engine::Vector2 p) {
    // std::clamp needs a low bound no greater than the high one, so the area must not have a
    // negative width or height.
    const engine::Rect area = KickStarter::cameraPort().GetPlayableScreenArea();
    return {std::clamp(p.x, area.x, area.xMax()), std::clamp(p.y, area.y, area.yMax())};
}

engine::Vector2 ScreenCentre(const engine::Screen& screen) {
    return {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
}

}  // namespace

void PlayerInput::VisitFields(FieldVisitor& v) {
    v.Field("clickDelay", clickDelay);
    v.Field("doubleClickDelay", doubleClickDelay);
    v.Field("touchThreshold", touchThreshold);
    v.Field("cursorMoveSpeed", cursorMoveSpeed);
    v.Field("dragOverrideInput", dragOverrideInput);
    v.Field("forceGameplayCursor", forceGameplayCursor);
    v.Field("canKeyboardControlMenusDuringGameplay", canKeyboardControlMenusDuringGameplay);
}

// ---- Game state ----

GameState PlayerInput::CurrentGameState() const {
    // Without a state handler the game counts as being in normal play, and InGameplay makes the
    // same choice.
    StateHandler* handler = KickStarter::stateHandler();
    return handler ? handler->gameState() : GameState::Normal;
}

bool PlayerInput::SkippedCutsceneThisFrame() const {
    // The frame number of the skip is stored instead of a flag, so the answer turns false by
    // itself in the next frame. A negative number means no skip.
    return cutsceneSkippedFrame_ >= 0 && cutsceneSkippedFrame_ == world().time().frameCount;
}

bool PlayerInput::InGameplay() const {
    StateHandler* handler = KickStarter::stateHandler();
    return !handler || handler->IsInGameplay();
}

// ---- Start-up ----

void PlayerInput::OnInitGameEngine() {
    const engine::Screen& screen = world().screen();
    xboxCursor = ScreenCentre(screen);
    mousePosition = xboxCursor;
    // The last position starts at the same point, so the first drag movement is not measured from
    // a stale one.
    lastMousePosition_ = mousePosition;
    if (std::optional<InputSettings> settings = CurrentInputSettings())
        InitialiseCursorLock(settings->movementMethod);
}

void PlayerInput::OnLoad() {
    mouseState = MouseState::Normal;
    dragState = DragState::None;
    // Starts the click cool-down, so a press right after the load is not taken as a click on the
    // new scene.
    ResetClick();
}

// ---- The per-frame update ----

void PlayerInput::UpdateInput() {
    const engine::Time& time = world().time();
    const float realDelta = time.unscaledDeltaTime;
    StateHandler* handler = KickStarter::stateHandler();
    const std::optional<InputSettings> current = CurrentInputSettings();
    // Without an asset the defaults apply and the mouse is still read, but the global buttons
    // below need the real settings.
    const InputSettings settings = current.value_or(InputSettings{});

    // Holds for one frame only; UpdateTouchInput sets it again when a tap ends.
    resetMouseClickThisFrame = false;

    // 1. The time curve.
    UpdateTimeCurve();

    // 2. The click counters, in real time.
    if (clickTime > 0.0f) clickTime -= kCounterRate * realDelta;
    // PrimaryPress takes zero as run out. At the rate of 4, a clickDelay of 0.3 is over after
    // 0.075 real seconds.
    if (clickTime < 0.0f) clickTime = 0.0f;
    if (doubleClickTime > 0.0f) doubleClickTime -= kCounterRate * realDelta;
    if (doubleClickTime < 0.0f) doubleClickTime = 0.0f;

    GameState state = CurrentGameState();

    // 3. Skipping a movie: the movie step watches for its key being cleared.
    bool skippedMovie = false;
    if (!skipMovieKey.empty() && InputGetButtonDown(skipMovieKey) && state != GameState::Paused) {
        skipMovieKey.clear();
        // Remembered so that the same press does not also end the cutscene just below.
        skippedMovie = true;
    }

    // 4. Global buttons.
    if (handler && current) {
        // Taken before the input method moves the cursor, so that UpdateDrag can compare the old
        // position with the new one.
        lastMousePosition_ = mousePosition;
        if (handler->IsInGameplay() && InputGetButtonDown("ToggleCursor", false)) ToggleCursor();
        if (state == GameState::Cutscene && !skippedMovie && InputGetButtonDown("EndCutscene", false)) {
            if (ActionListManager* lists = KickStarter::actionListManager()) {
                // Asked before EndCutscene, whose work can change the answer.
                if (lists->IsInSkippableCutscene()) cutsceneSkippedFrame_ = world().time().frameCount;
                lists->EndCutscene();
            }
            // Ending the cutscene can change the game state, and the cursor lock further down
            // depends on it.
            state = CurrentGameState();
        }
    }

    // A click of the last frame does not carry over into this one.
    if (IsOneFrameState(mouseState)) mouseState = MouseState::Normal;

    // 5. By input method.
    switch (settings.inputMethod) {
        case InputMethod::MouseAndKeyboard: {
            // The lock comes first because the position depends on it: without a hook, a locked
            // cursor reads as the centre of the screen.
            UpdateCursorLock(state, settings);
            mousePosition = InputMousePosition(cursorIsLocked);
            // When a drag ends, its target stays set for the rest of that frame. It is cleared
            // here one frame later, before a new press is looked at.
            if (mouseState == MouseState::Normal) dragState = DragState::None;
            // Mouse button 0 and InteractionA count as the same press. The false argument keeps a
            // project that does not define the button from being warned about it.
            const bool primaryDown = InputGetMouseButtonDown(0) || InputGetButtonDown("InteractionA", false);
            const bool secondaryDown =
                InputGetMouseButtonDown(1) || InputGetButtonDown("InteractionB", false);
            const bool primaryHeld = InputGetMouseButton(0) || InputGetButton("InteractionA", false);
            ApplyClickRules(primaryDown, secondaryDown, primaryHeld, settings);
            break;
        }
        case InputMethod::KeyboardOrController: {
            UpdateControllerCursor(settings);
            if (mouseState == MouseState::Normal) dragState = DragState::None;
            ApplyClickRules(InputGetButtonDown("InteractionA", false),
                            InputGetButtonDown("InteractionB", false), InputGetButton("InteractionA", false),
                            settings);
            break;
        }
        case InputMethod::TouchScreen:
            UpdateTouchInput(settings);
            break;
    }

    // 6. Double-click bookkeeping.
    SetDoubleClickState();

    // 7. Free aim and the drag.
    freeAim = InputGetFreeAim(cursorIsLocked);
    UpdateDrag();
}

void PlayerInput::UpdateTimeCurve() {
    if (!timeCurve) return;
    // Measured in unscaled time, because the curve sets the time scale and would otherwise change
    // its own speed.
    const float elapsed = static_cast<float>(world().time().unscaledTime - changeTimeStart);
    const float lastKey = timeCurve->lastKeyTime();
    if (elapsed > lastKey) {
        // The final value is read before the reset destroys the curve, and it stays on as the time
        // scale. With a last key at 2 seconds and a value of 1 there, the first frame past 2
        // seconds sets 1 and ends the curve.
        const float last = timeCurve->Evaluate(lastKey);
        timeCurve.reset();
        SetTimeScale(last);
        return;
    }
    SetTimeScale(timeCurve->Evaluate(elapsed));
}

void PlayerInput::UpdateCursorLock(GameState state, const InputSettings& settings) {
    // The first case that applies wins, so a pause or clickable conversation options free the
    // cursor even when an object is held or the cursor is forced to stay locked.
    const bool heldInFirstPerson =
        (draggableIsHeld || pickUpIsHeld) && settings.movementMethod == MovementMethod::FirstPerson;
    if (state == GameState::Paused) {
        cursorIsLocked = false;  // menus need the cursor
    } else if (state == GameState::DialogOptions && !settings.allowGameplayDuringConversations) {
        cursorIsLocked = false;  // the options are clicked
    } else if (heldInFirstPerson) {
        // Grabbing or dropping an object does not flip the cursor.
    } else if (forceGameplayCursor == ForceGameplayCursor::KeepLocked) {
        cursorIsLocked = true;
    } else if (forceGameplayCursor == ForceGameplayCursor::KeepUnlocked) {
        cursorIsLocked = false;
    } else {
        // The player's own choice is kept apart from the actual lock, so it comes back once a
        // pause or a conversation is over.
        cursorIsLocked = toggleCursorOn;
    }
    ApplyCursorLock();
}

void PlayerInput::ApplyCursorLock() {
    world().input().cursorLockState =
        cursorIsLocked ? engine::CursorLockMode::Locked : engine::CursorLockMode::None;
}

void PlayerInput::UpdateControllerCursor(const InputSettings& settings) {
    const engine::Screen& screen = world().screen();
    float pixelsPerUnit = kControllerCursorPixels;
    if (settings.scaleCursorSpeedWithScreen) {
        engine::Vector2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
        // Half the screen diagonal per second. At 1920 by 1080 the diagonal is about 2203 pixels,
        // so a full axis with cursorMoveSpeed 1 moves the cursor about 1101 pixels a second
        // instead of 300.
        pixelsPerUnit = size.Magnitude() * 0.5f;
    }
    const engine::Vector2 axes{InputGetAxis("CursorHorizontal", false),
                               InputGetAxis("CursorVertical", false)};
    // Unscaled time keeps the cursor at its normal speed in slow motion and lets it move when the
    // time scale is 0.
    xboxCursor += axes * (cursorMoveSpeed * world().time().unscaledDeltaTime * pixelsPerUnit);
    // The stored cursor itself is clamped. Otherwise pushing against an edge would build up a
    // distance that has to be undone before the cursor moves back.
    xboxCursor = ClampToPlayableArea(xboxCursor);
    mousePosition = xboxCursor;
}

void PlayerInput::UpdateTouchInput(const InputSettings& settings) {
    const int touchCount = InputTouchCount();
    if (touchCount <= 0) {
        // With no finger down everything about the touch is cleared, so a touch whose end phase
        // was not seen leaves no hold, drag or time behind.
        mouseState = MouseState::Normal;
        dragState = DragState::None;
        touchTime = 0.0f;
        return;
    }

    if (settings.offsetTouchCursor) {
        // The finger drags the cursor from where it is, once the touch is no longer a tap.
        if (touchTime > touchThreshold)
            mousePosition = ClampToPlayableArea(mousePosition + InputTouchDeltaPosition(0));
    } else {
        mousePosition = InputTouchPosition(0);
    }
    // While the touch may still be a tap, the start point moves with the cursor. A drag is thus
    // measured from about where the cursor was when the threshold ran out, not from the first
    // contact.
    if (touchTime < touchThreshold) dragStartPosition = GetInvertedMouse();
    if (mouseState == MouseState::Normal) dragState = DragState::None;

    const engine::TouchPhase phase = InputGetTouchPhase(0);
    switch (phase) {
        case engine::TouchPhase::Began:
            if (mouseState == MouseState::Normal) PrimaryPress();
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            // One or two fingers make a hold; a third one cancels it for as long as it stays down.
            if (touchCount <= 2) {
                mouseState = MouseState::HeldDown;
                SetDragState(settings, 0, touchCount);
            } else {
                mouseState = MouseState::Normal;
            }
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            // Called before touchTime is reset below, as the tap test that follows still needs the
            // length of the touch.
            mouseState = ReleasedState();
            // A touch shorter than the tap threshold is a tap: with touch-up interaction the scene
            // gets its click now.
            if (touchTime < touchThreshold) resetMouseClickThisFrame = true;
            hasUnclickedSinceClick = true;
            break;
    }

    // The time is advanced last, so the tests above see it as it was before this frame, which is 0
    // in the first frame of a touch.
    const bool lasting = phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled;
    touchTime = lasting ? touchTime + world().time().unscaledDeltaTime : 0.0f;
}

// ---- Click rules ----

void PlayerInput::ApplyClickRules(bool primaryDown, bool secondaryDown, bool primaryHeld,
                                  const InputSettings& settings) {
    // The order of the tests matters: a new press comes before a hold, and the primary press
    // before the secondary one. With dragOverrideInput set, only that input can hold and drag,
    // while the primary button still clicks.
    const bool hasOverride = !dragOverrideInput.empty();
    const bool overrideDown = hasOverride && InputGetButtonDown(dragOverrideInput);
    const bool overrideHeld = hasOverride && InputGetButton(dragOverrideInput);

    if (primaryDown) {
        // A press counts only from rest. If the mouse button is already held and InteractionA goes
        // down as well, the hold ends up neither restarted nor turned into a click.
        if (mouseState == MouseState::Normal) PrimaryPress();
    } else if (overrideDown && InGameplay()) {
        // The override starts a drag without a click: this frame only sets the start point, and
        // the hold begins in the next frame if the input is still down.
        dragStartPosition = GetInvertedMouse();
    } else if (secondaryDown) {
        mouseState = MouseState::RightClick;
    } else if (hasOverride ? overrideHeld : primaryHeld) {
        mouseState = MouseState::HeldDown;
        SetDragState(settings, -1, 0);
    } else {
        mouseState = ReleasedState();
        // With an override set, this branch also runs while the primary button is down, so the
        // button itself is checked before the click counts as released.
        if (!primaryHeld) hasUnclickedSinceClick = true;
    }
}

void PlayerInput::PrimaryPress() {
    // A double click has to come after the cool-down and before its own window closes. With a
    // clickDelay of 0.3 and a doubleClickDelay of 1, both falling by 4 a second, that is between
    // 0.075 and 0.25 seconds after the first press. A press during the cool-down has no effect.
    if (doubleClickTime > 0.0f && clickTime <= 0.0f) {
        mouseState = MouseState::DoubleClick;
        hasUnclickedSinceClick = false;
        clickTime = clickDelay;
    } else if (clickTime <= 0.0f) {
        mouseState = MouseState::SingleClick;
        dragStartPosition = GetInvertedMouse();
        hasUnclickedSinceClick = false;
        clickTime = clickDelay;
        doubleClickTime = doubleClickDelay;
    }
}

// Must be called before mouseState is overwritten, since last frame's value is what shows that a
// hold has just ended.
MouseState PlayerInput::ReleasedState() const {
    // A hold that dragged nothing and outlasted the click cool-down is let go; anything else,
    // including a short press whose click is still pending, just ends.
    if (mouseState == MouseState::HeldDown && dragState == DragState::None && clickTime <= 0.0f)
        return MouseState::LetGo;
    return MouseState::Normal;
}

void PlayerInput::SetDragState(const InputSettings& settings, int /*touchIndex*/, int /*touchCount*/) {
    if (dragState == DragState::PreInventory) {
        const engine::Vector2 moved = GetInvertedMouse() - dragStartPosition;
        if (moved.Magnitude() > kInventoryDragDistance) dragState = DragState::Inventory;
        return;
    }
    // Once chosen, the drag keeps its target for as long as the press is held.
    if (dragState != DragState::None) return;

    const bool gameplay = InGameplay();
    // The first match wins. Arrow prompts and menus can be dragged outside gameplay too, while the
    // camera and the player need it. With no match the drag stays None, so the search runs again
    // in the next held frame and the release can still count as LetGo.
    if (activeArrows) {
        dragState = DragState::ScreenArrows;
    } else if (KickStarter::menusPort().IsMouseOverMenuDrag()) {
        dragState = DragState::Menu;
    } else if (gameplay && KickStarter::cameraPort().IsAttachedCameraDragControlled()) {
        dragState = DragState::_Camera;
    } else if (gameplay && settings.movementMethod == MovementMethod::Drag) {
        dragState = DragState::Player;
    }
}

void PlayerInput::SetDoubleClickState() {
    switch (mouseState) {
        case MouseState::SingleClick:
        case MouseState::RightClick:
        case MouseState::LetGo:
            lastClickWasDouble = false;
            lastclickTime = clickDelay;
            break;
        case MouseState::DoubleClick:
            lastClickWasDouble = true;
            lastclickTime = clickDelay;
            break;
        default:
            // Other states let the time run down to zero. This uses deltaTime, where the click
            // counters use unscaledDeltaTime.
            if (lastclickTime > 0.0f)
                lastclickTime = std::max(0.0f, lastclickTime - world().time().deltaTime);
            break;
    }
}

void PlayerInput::UpdateDrag() {
    // Both points are in GUI coordinates, like dragStartPosition, so they can be subtracted from
    // one another.
    const engine::Vector2 now = GetInvertedMouse();
    const engine::Vector2 before = world().screen().ScreenToGui(lastMousePosition_);
    if (mouseState == MouseState::HeldDown) {
        deltaDragMouse = now - before;
        const float realDelta = world().time().unscaledDeltaTime;
        // The test avoids a division by zero in a frame without elapsed time. A move of 3 by 4
        // pixels in 0.02 seconds gives 5 / 0.02, or 250 pixels a second.
        dragSpeed = realDelta > 0.0f ? deltaDragMouse.Magnitude() / realDelta : 0.0f;
        dragEndPosition = now;
        dragVector = dragEndPosition - dragStartPosition;
    } else {
        // The movement values return to zero without a hold, but dragEndPosition keeps the last
        // point.
        deltaDragMouse = {};
        dragSpeed = 0.0f;
        dragVector = {};
    }
}

void PlayerInput::ResetClick() {
    // Starts the cool-down without a click: PrimaryPress ignores presses until this has run down
    // to zero.
    clickTime = clickDelay;
    hasUnclickedSinceClick = false;
}

MouseState PlayerInput::GetMouseState(bool forScene) const {
    if (!forScene) return mouseState;
    // A click on the borders around the playable screen area is no click on the scene.
    const bool clicking = mouseState == MouseState::SingleClick || mouseState == MouseState::DoubleClick ||
                          mouseState == MouseState::RightClick || resetMouseClickThisFrame;
    // Only clicks are filtered. A hold passes through, so a drag that runs onto the border is not
    // cut off.
    if (clicking && !KickStarter::cameraPort().IsPointInCamera(mousePosition)) return MouseState::Normal;
    std::optional<InputSettings> settings = CurrentInputSettings();
    if (!settings || settings->inputMethod != InputMethod::TouchScreen || !settings->offsetTouchCursor ||
        !settings->touchUpInteractScene || settings->movementMethod == MovementMethod::FirstPerson)
        return mouseState;
    // The scene reacts when the finger is lifted, not when it touches.
    if (resetMouseClickThisFrame) return MouseState::SingleClick;
    // The click of the first contact is hidden from the scene, so that one tap does not click
    // twice, at the touch and at the lift. A double click is not hidden.
    if (mouseState == MouseState::SingleClick) return MouseState::Normal;
    return mouseState;
}

engine::Vector2 PlayerInput::GetInvertedMouse() const {
    return world().screen().ScreenToGui(mousePosition);
}

// ---- Cursor lock ----

void PlayerInput::ToggleCursor() {
    // Changes the player's choice only. UpdateCursorLock turns it into the actual lock, later in
    // the same update when the mouse method is in use.
    toggleCursorOn = !toggleCursorOn;
}

void PlayerInput::SetInGameCursorState(bool locked) {
    // The choice is set along with the lock; with the lock alone, the next UpdateCursorLock would
    // put the old choice back.
    toggleCursorOn = locked;
    cursorIsLocked = locked;
    ApplyCursorLock();
}

void PlayerInput::InitialiseCursorLock(MovementMethod movementMethod) {
    SetInGameCursorState(movementMethod == MovementMethod::FirstPerson);
}

// ---- Device queries ----

bool PlayerInput::AxisDefined(const std::string& name, bool showError, const char* kind) {
    // An empty name quietly gives false, as it stands for an input that is not set up. An
    // undefined one gives a warning only when asked for, and not with the touch screen method.
    if (name.empty()) return false;
    if (world().input().IsAxisDefined(name)) return true;
    if (showError) {
        std::optional<InputSettings> settings = CurrentInputSettings();
        if (!settings || settings->inputMethod != InputMethod::TouchScreen)
            FWDebug::LogWarningOnce("No '" + name + "' " + kind +
                                    " exists - please define one in the Input Manager.");
    }
    return false;
}

bool PlayerInput::ReadButton(const std::string& name, bool showError,
                             bool (engine::Input::*query)(std::string_view) const) {
    if (!AxisDefined(name, showError, "button")) return false;
    // The member pointer selects the engine's test for down, held or up, so all three share the
    // check above.
    return (world().input().*query)(name);
}

bool PlayerInput::InputGetButtonDown(const std::string& buttonName, bool showError) {
    // Simulated input is asked first, then the hook. A hook that is set replaces the engine's
    // answer completely, so the check for a defined button and its warning are skipped.
    if (FindSimulated(simulatedButtons_, buttonName)) return true;
    if (hooks.InputGetButtonDown) return hooks.InputGetButtonDown(buttonName);
    return ReadButton(buttonName, showError, &engine::Input::GetButtonDown);
}

bool PlayerInput::InputGetButton(const std::string& buttonName, bool showError) {
    if (FindSimulated(simulatedButtons_, buttonName)) return true;
    if (hooks.InputGetButton) return hooks.InputGetButton(buttonName);
    return ReadButton(buttonName, showError, &engine::Input::GetButton);
}

bool PlayerInput::InputGetButtonUp(const std::string& buttonName, bool showError) {
    if (hooks.InputGetButtonUp) return hooks.InputGetButtonUp(buttonName);
    return ReadButton(buttonName, showError, &engine::Input::GetButtonUp);
}

float PlayerInput::InputGetAxis(const std::string& axisName, bool showError) {
    if (const SimulatedInput* simulated = FindSimulated(simulatedAxes_, axisName)) return simulated->value;
    if (hooks.InputGetAxis) return hooks.InputGetAxis(axisName);
    if (!AxisDefined(axisName, showError, "axis")) return 0.0f;
    return world().input().GetAxis(axisName);
}

float PlayerInput::InputGetAxisRaw(const std::string& axisName, bool showError) {
    if (const SimulatedInput* simulated = FindSimulated(simulatedAxes_, axisName)) return simulated->value;
    if (!AxisDefined(axisName, showError, "axis")) return 0.0f;
    return world().input().GetAxisRaw(axisName);
}

void PlayerInput::SimulateInputButton(const std::string& buttonName) {
    // The press is due in the next frame, so that frame's whole update sees it whenever this is
    // called: a call in frame 10 reads as pressed in frame 11 and no longer in frame 12.
    const std::int64_t next = world().time().frameCount + 1;
    std::erase_if(simulatedButtons_, [&](const SimulatedInput& s) { return s.frame < next; });
    simulatedButtons_.push_back({buttonName, 1.0f, next});
}

void PlayerInput::SimulateInputAxis(const std::string& axisName, float value) {
    const std::int64_t next = world().time().frameCount + 1;
    // The latest value for an axis replaces an earlier one: 0.5 followed by -1 leaves only -1 for
    // the next frame.
    std::erase_if(simulatedAxes_,
                  [&](const SimulatedInput& s) { return s.frame < next || s.name == axisName; });
    simulatedAxes_.push_back({axisName, value, next});
}

const PlayerInput::SimulatedInput* PlayerInput::FindSimulated(const std::vector<SimulatedInput>& list,
                                                              const std::string& name) const {
    // The frame must match exactly, so an entry ends by itself even while it is still in the list.
    // The pointer returned leads into that list and is good only until the list is next changed.
    const std::int64_t now = world().time().frameCount;
    for (const SimulatedInput& simulated : list)
        if (simulated.frame == now && simulated.name == name) return &simulated;
    return nullptr;
}

bool PlayerInput::InputGetMouseButton(int button) {
    if (hooks.InputGetMouseButton) return hooks.InputGetMouseButton(button);
    return world().input().GetMouseButton(button);
}

bool PlayerInput::InputGetMouseButtonDown(int button) {
    if (hooks.InputGetMouseButtonDown) return hooks.InputGetMouseButtonDown(button);
    return world().input().GetMouseButtonDown(button);
}

engine::Vector2 PlayerInput::InputMousePosition(bool cursorLocked) {
    if (hooks.InputMousePosition) return hooks.InputMousePosition(cursorLocked);
    // A locked system pointer is pinned to the middle of the screen.
    if (cursorLocked) return ScreenCentre(world().screen());
    return world().input().mousePosition();
}

int PlayerInput::InputTouchCount() {
    if (hooks.InputTouchCount) return hooks.InputTouchCount();
    return world().input().touchCount();
}

engine::Vector2 PlayerInput::InputTouchPosition(int touchIndex) {
    if (hooks.InputTouchPosition) return hooks.InputTouchPosition(touchIndex);
    // The index must belong to a current touch; UpdateTouchInput asks for touch 0 only after
    // finding that the count is above zero.
    return world().input().GetTouch(touchIndex).position;
}

engine::Vector2 PlayerInput::InputTouchDeltaPosition(int touchIndex) {
    if (hooks.InputTouchDeltaPosition) return hooks.InputTouchDeltaPosition(touchIndex);
    return world().input().GetTouch(touchIndex).deltaPosition;
}

engine::TouchPhase PlayerInput::InputGetTouchPhase(int touchIndex) {
    if (hooks.InputGetTouchPhase) return hooks.InputGetTouchPhase(touchIndex);
    return world().input().GetTouch(touchIndex).phase;
}

engine::Vector2 PlayerInput::InputGetFreeAim(bool cursorLocked) {
    if (hooks.InputGetFreeAim) return hooks.InputGetFreeAim(cursorLocked);
    // Free aim exists only while the cursor is locked: the pointer's movement, the cursor axes of
    // a controller, or the first finger's movement.
    if (!cursorLocked) return {};
    std::optional<InputSettings> settings = CurrentInputSettings();
    switch (settings ? settings->inputMethod : InputMethod::MouseAndKeyboard) {
        case InputMethod::MouseAndKeyboard:
            return world().input().mouseDelta();
        case InputMethod::KeyboardOrController:
            return {InputGetAxis("CursorHorizontal", false), InputGetAxis("CursorVertical", false)};
        case InputMethod::TouchScreen:
            // The count is checked first, since touch 0 exists only while a finger is down.
            return InputTouchCount() > 0 ? InputTouchDeltaPosition(0) : engine::Vector2{};
    }
    return {};
}

// ---- Time scale ----

void PlayerInput::SetTimeScale(float value) {
    // Written as a negated test so that NaN is refused along with zero and negative numbers. A
    // time curve that dips to 0 therefore leaves the last positive scale in place.
    if (!(value > 0.0f)) return;
    timeScale = value;
    // During a pause the value is only remembered in timeScale, so a running curve or a load does
    // not set time going again.
    if (CurrentGameState() != GameState::Paused) world().time().SetTimeScale(value);
}

void PlayerInput::SetTimeCurve(AnimationCurve curve) {
    if (curve.keys.empty()) {
        // An empty curve stops the current one and leaves the time scale at its last value.
        timeCurve.reset();
        return;
    }
    timeCurve = std::move(curve);
    changeTimeStart = world().time().unscaledTime;
}

// ---- Conversations ----

bool PlayerInput::IsInConversation(bool alsoPendingOption) const {
    if (activeConversation) return true;
    return alsoPendingOption && pendingOptionConversation;
}

void PlayerInput::EndConversation() {
    // The event goes out before the reference is cleared, so its listeners still find the
    // conversation active. If the object is already gone, no event is sent, but the reference is
    // cleared all the same.
    if (Conversation* conversation = activeConversation.get()) {
        if (EventManager* events = KickStarter::eventManager()) events->Call_OnEndConversation(conversation);
    }
    activeConversation.Reset();
}

void PlayerInput::DetectConversationInputs() {
    const std::optional<InputSettings> settings = CurrentInputSettings();
    if (!settings || !settings->runConversationsWithKeys) return;
    // The cast gives null both when there is no component and when it does not implement the port,
    // so one test covers both.
    auto* conversation = dynamic_cast<ConversationPort*>(activeConversation.component());
    if (!conversation) return;
    const engine::Input& input = world().input();
    for (int slot = 0; slot < 9; ++slot) {
        // Relies on the nine digit keys having consecutive values, in the top row and on the
        // keypad alike. Slots count from 0, so key 3 runs slot 2.
        const auto row = static_cast<engine::Key>(static_cast<int>(engine::Key::Alpha1) + slot);
        const auto pad = static_cast<engine::Key>(static_cast<int>(engine::Key::Keypad1) + slot);
        if (input.GetKeyDown(row) || input.GetKeyDown(pad)) {
            conversation->RunOption(slot, false);
            // At most one option runs per call; when two digits go down together, the lower one
            // wins.
            return;
        }
    }
}

// ---- Held objects ----

void PlayerInput::_FixedUpdate() {
    if (heldObjectDatas.empty()) return;
    std::vector<HeldObjectData> snapshot = heldObjectDatas;
    for (HeldObjectData& held : snapshot) {
        const bool stillHeld = held.dragBase.get() != nullptr;
        auto it = std::find_if(heldObjectDatas.begin(), heldObjectDatas.end(),
                               [&](const HeldObjectData& h) { return h.dragBase == held.dragBase; });
        if (it == heldObjectDatas.end()) continue;
        if (stillHeld)
            *it = held;
        else
            heldObjectDatas.erase(it);
    }
    heldObjectDatas.erase(std::remove_if(heldObjectDatas.begin(), heldObjectDatas.end(),
                                         [](const HeldObjectData& h) { return !h.dragBase; }),
                          heldObjectDatas.end());
    // The flags are derived from the list, so they have to be worked out again after records are
    // removed.
    RefreshHeldFlags();
}

void PlayerInput::LetGo() {
    std::vector<HeldObjectData> released;
    released.swap(heldObjectDatas);
    RefreshHeldFlags();
}

bool PlayerInput::IsDragObjectHeld(const DragBase* dragBase) const {
    // Null is turned away first, because a record whose object is gone also reads as null and
    // would match it.
    if (!dragBase) return false;
    return std::any_of(heldObjectDatas.begin(), heldObjectDatas.end(),
                       [&](const HeldObjectData& h) { return h.dragBase.get() == dragBase; });
}

void PlayerInput::RefreshHeldFlags() {
    // Both flags start from false, so a removed record cannot leave one set. UpdateCursorLock
    // relies on them in first person.
    draggableIsHeld = pickUpIsHeld = false;
    for (const HeldObjectData& held : heldObjectDatas) {
        if (!held.dragBase) continue;
        (held.isPickUp ? pickUpIsHeld : draggableIsHeld) = true;
    }
}

// ---- Drag line, direct input ----

void PlayerInput::UpdateDirectInput(bool /*isInGameplay*/) {}

void PlayerInput::DrawDragLine() {
    // There is a line only while a held press drags the player.
    if (dragState != DragState::Player || mouseState != MouseState::HeldDown) return;
    EventManager* events = KickStarter::eventManager();
    if (!events) return;
    const engine::Screen& screen = world().screen();
    // The drag points are kept in GUI coordinates and are turned back into screen coordinates for
    // the listeners.
    events->Call_OnUpdateDragLine(screen.GuiToScreen(dragStartPosition), screen.GuiToScreen(dragEndPosition));
}

// ---- Saved state ----

int PlayerInput::ConstantIDOf(const engine::Component* component) {
    if (!component) return 0;
    const ConstantID* id = component->object()->GetComponent<ConstantID>();
    // 0 stands for no ID, whether the component is null or its object has no ConstantID.
    return id ? id->constantID : 0;
}

void PlayerInput::LoadMainDataFields(int /*arrowsID*/, int /*conversationID*/, float savedTimeScale,
                                     bool keyboardMenus, int toggleCursorState) {
    LetGo();
    activeArrows.Reset();
    activeConversation.Reset();
    pendingOptionConversation.Reset();

    // A saved value that is not above zero is refused by SetTimeScale, and the current scale
    // stays.
    SetTimeScale(savedTimeScale);
    canKeyboardControlMenusDuringGameplay = keyboardMenus;
    // 1 switches the toggle on, 2 or more switches it off, and 0 or less leaves it as it is.
    if (toggleCursorState >= 1) toggleCursorOn = toggleCursorState == 1;
}

}  // namespace fw
