// PlayerInput: turns the raw devices (mouse and keyboard, keyboard or controller, touch screen) into
// the framework's input model, once per frame, before speech, interaction and menus read it.
//
// The model of a frame: one cursor position (screen pixels, y from the bottom), a MouseState that
// says whether the player clicked, double-clicked, right-clicked, is holding or has just let go, a
// DragState that says what a held press drags, the drag geometry (y from the top) and a free-aim
// vector. Consumers act on a click in the frame it is set and call ResetMouseClick once they have
// used it, so that a second consumer does not act on it again. A click, double click, right click or
// let go describes one frame only: the next update starts from Normal.
//
// Click timing uses two cool-down counters that fall by four times the real (unscaled) frame time,
// so clicks time out while the game is paused and a delay of 1 lasts a quarter of a second. A new
// single click is accepted once clickTime has run out; a press while doubleClickTime still runs (and
// clickTime has run out) is a double click.
//
// Every device query goes through the matching hook in `hooks` when game code has assigned one, so
// virtual controls or tests can stand in for the devices. Named buttons and axes come from the
// game's input map; a name the map does not define reads as not pressed and, when the caller asks,
// logs one warning per name.
//
// The component also keeps the game's time scale (and an optional timed change of it), the objects
// the player holds, the conversation and arrow prompt on screen, the open container, and the little
// state saved in the main save record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "fw/content/fields.h"
#include "fw/core/animation_curve.h"
#include "fw/core/component_ref.h"
#include "fw/core/event_types.h"
#include "fw/core/fw_types.h"
#include "fw/core/input_port.h"
#include "fw/input/held_object_data.h"
#include "fw/input/input_enums.h"
#include "fw/input/input_settings.h"

namespace fw {

// Replacements for the device queries; each one that is set is used instead of the device.
struct InputHooks {
    std::function<bool(const std::string& buttonName)> InputGetButtonDown;
    std::function<bool(const std::string& buttonName)> InputGetButtonUp;
    std::function<bool(const std::string& buttonName)> InputGetButton;
    std::function<float(const std::string& axisName)> InputGetAxis;
    std::function<bool(int button)> InputGetMouseButton;
    std::function<bool(int button)> InputGetMouseButtonDown;
    std::function<engine::Vector2(bool cursorIsLocked)> InputMousePosition;
    std::function<engine::Vector2(int touchIndex)> InputTouchPosition;
    std::function<engine::Vector2(int touchIndex)> InputTouchDeltaPosition;
    std::function<engine::TouchPhase(int touchIndex)> InputGetTouchPhase;
    std::function<engine::Vector2(bool cursorIsLocked)> InputGetFreeAim;
    std::function<int()> InputTouchCount;
};

class PlayerInput : public engine::Component, public Authored, public InputPort {
  public:
    // ---- Authored ----
    float clickDelay = 0.3f;        // cool-down before a new single click is accepted
    float doubleClickDelay = 1.0f;  // window after a single click in which a press is a double click
    float touchThreshold = 0.2f;    // seconds: a touch shorter than this is a tap
    float cursorMoveSpeed = 4.0f;   // controller-driven cursor
    std::string dragOverrideInput;  // button that starts a drag instead of the primary press
    ForceGameplayCursor forceGameplayCursor = ForceGameplayCursor::None;
    bool canKeyboardControlMenusDuringGameplay = false;

    // ---- This frame's model ----
    MouseState mouseState = MouseState::Normal;
    DragState dragState = DragState::None;
    engine::Vector2 mousePosition;  // screen pixels, y from the bottom

    // ---- Click history ----
    float clickTime = 0.0f;
    float doubleClickTime = 0.0f;
    bool hasUnclickedSinceClick = false;
    bool lastClickWasDouble = false;
    float lastclickTime = 0.0f;
    bool resetMouseClickThisFrame = false;  // a touch shorter than touchThreshold was released

    // ---- Drag geometry (y from the top) ----
    engine::Vector2 dragStartPosition;
    engine::Vector2 dragEndPosition;
    engine::Vector2 dragVector;
    float dragSpeed = 0.0f;  // pixels per second of the held cursor
    engine::Vector2 deltaDragMouse;

    float touchTime = 0.0f;  // seconds the current touch has lasted
    engine::Vector2 freeAim;

    // ---- Cursor lock ----
    bool cursorIsLocked = false;
    bool toggleCursorOn = false;
    engine::Vector2 xboxCursor;  // the controller-driven cursor

    // ---- Time scale ----
    float timeScale = 1.0f;
    std::optional<AnimationCurve> timeCurve;
    double changeTimeStart = 0.0;  // real time at which the time curve started

    // Set by a movie step to the button that skips its movie; cleared when that button is pressed.
    std::string skipMovieKey;

    // ---- What the player is engaged with ----
    ComponentRef<Conversation> activeConversation;
    ComponentRef<Conversation> pendingOptionConversation;
    ComponentRef<ArrowPrompt> activeArrows;
    ComponentRef<Container> activeContainer;
    std::vector<HeldObjectData> heldObjectDatas;
    bool draggableIsHeld = false;
    bool pickUpIsHeld = false;

    InputHooks hooks;

    void VisitFields(FieldVisitor& v) override;

    // ---- Called by the engine core ----
    // The scene's framework objects are ready.
    void OnInitGameEngine() override;
    // A saved game was restored into this scene: the click that asked for it is not seen again.
    void OnLoad();
    void UpdateInput() override;
    // Direct movement reads its own axes in player movement; nothing is needed here.
    void UpdateDirectInput(bool isInGameplay) override;
    void _FixedUpdate() override;
    // Announces the line of a drag that moves the player (OnUpdateDragLine), for game code to draw.
    void DrawDragLine() override;

    // ---- The model ----
    // With forScene on touch screens that interact when the finger is lifted, a tap reads as
    // SingleClick in the frame the finger lifts instead of the frame it touches.
    MouseState GetMouseState(bool forScene) const;
    bool IsMouseStateNormal() const override { return GetMouseState(true) == MouseState::Normal; }
    float TimeScale() const override { return timeScale; }
    DragState GetDragState() const { return dragState; }
    void ResetMouseClick() { mouseState = MouseState::Normal; }
    // Starts the click cool-down again, so that the next press is not a click.
    void ResetClick();
    // The next press is not a double click.
    void ResetDoubleClick() { doubleClickTime = 0.0f; }
    bool LastClickWasDouble() const { return lastClickWasDouble; }
    bool ClickedRecently() const { return lastclickTime > 0.0f; }
    bool CanClick() const { return clickTime <= 0.0f; }
    bool CanDoubleClick() const { return doubleClickTime > 0.0f && clickTime <= 0.0f; }

    engine::Vector2 GetMousePosition() const { return mousePosition; }
    // The cursor with y measured from the top of the screen.
    engine::Vector2 GetInvertedMouse() const;
    engine::Vector2 GetFreeAim() const { return freeAim; }
    engine::Vector2 GetDragVector() const { return dragVector; }

    bool IsCursorLocked() const { return cursorIsLocked; }
    // True in the frame in which a press of "EndCutscene" skipped a cutscene: that press is spent on
    // the skip, so nothing else (a menu's toggle key bound to the same key) acts on it as well.
    bool SkippedCutsceneThisFrame() const;
    // Flips the gameplay cursor lock, unless a held object forbids it.
    void ToggleCursor();
    void SetInGameCursorState(bool locked);
    // A first-person game starts with the cursor locked; the others with it free.
    void InitialiseCursorLock(MovementMethod movementMethod);

    // ---- Device queries, through their hooks ----
    bool InputGetButtonDown(const std::string& buttonName, bool showError = true);
    bool InputGetButton(const std::string& buttonName, bool showError = true);
    bool InputGetButtonUp(const std::string& buttonName, bool showError = true);
    float InputGetAxis(const std::string& axisName, bool showError = true);
    // Has no hook of its own: the device's unsmoothed value.
    float InputGetAxisRaw(const std::string& axisName, bool showError = true);
    bool InputGetMouseButton(int button);
    bool InputGetMouseButtonDown(int button);
    // Presses the named button (or holds the named axis at `value`) for the next frame alone, as if
    // the device had: InputGetButtonDown and InputGetButton see the button then, InputGetAxis and
    // InputGetAxisRaw the value, whether or not the name is defined. Menu buttons use this.
    void SimulateInputButton(const std::string& buttonName);
    void SimulateInputAxis(const std::string& axisName, float value);
    engine::Vector2 InputMousePosition(bool cursorLocked);
    int InputTouchCount();
    engine::Vector2 InputTouchPosition(int touchIndex);
    engine::Vector2 InputTouchDeltaPosition(int touchIndex);
    engine::TouchPhase InputGetTouchPhase(int touchIndex);
    engine::Vector2 InputGetFreeAim(bool cursorLocked);

    // ---- Time scale ----
    // Ignored unless above 0. Applied to the engine at once unless the game is paused; the state
    // handler applies it when the pause ends.
    void SetTimeScale(float value);
    // The time scale follows the curve, by real seconds from now, until it passes its last key.
    void SetTimeCurve(AnimationCurve curve);
    bool HasTimeCurve() const { return timeCurve.has_value(); }

    // ---- Conversations, containers, held objects ----
    bool IsInConversation(bool alsoPendingOption) const override;
    // Announces the end of the active conversation (OnEndConversation), then forgets it.
    void EndConversation();
    // With the settings' runConversationsWithKeys: a press of 1-9 on the main row or the keypad
    // chooses slot 0-8 of the active conversation (through its ConversationPort).
    void DetectConversationInputs() override;
    // Lets go of every held object.
    void LetGo() override;
    bool IsDragObjectHeld(const DragBase* dragBase) const;

    // ---- Saved state ----
    // Writes timeScale, the constant IDs of the active arrow prompt and conversation (0 when none)
    // and canKeyboardControlMenusDuringGameplay into the main record.
    template <class Record>
    Record SaveMainData(Record mainData) const;
    // Lets go of held objects and removes the active arrows, turns on the saved arrow prompt,
    // restores the conversation, the time scale, keyboard menu control and, when the record's
    // toggleCursorState is 1 or more, the cursor toggle (on for 1).
    template <class Record>
    void LoadMainData(const Record& mainData);

  private:
    GameState CurrentGameState() const;
    bool InGameplay() const;
    void UpdateTimeCurve();
    void UpdateCursorLock(GameState state, const InputSettings& settings);
    void ApplyCursorLock();
    void UpdateControllerCursor(const InputSettings& settings);
    void UpdateTouchInput(const InputSettings& settings);
    // The click rules for one frame's presses; `primaryDown` etc. are already read from the devices.
    void ApplyClickRules(bool primaryDown, bool secondaryDown, bool primaryHeld,
                         const InputSettings& settings);
    void PrimaryPress();
    // The state a press that has just ended leaves behind.
    MouseState ReleasedState() const;
    void SetDragState(const InputSettings& settings, int touchIndex, int touchCount);
    void SetDoubleClickState();
    void UpdateDrag();
    void RefreshHeldFlags();
    // A simulated press or axis value, and the frame it holds for.
    struct SimulatedInput {
        std::string name;
        float value = 0.0f;
        std::int64_t frame = 0;
    };
    const SimulatedInput* FindSimulated(const std::vector<SimulatedInput>& list,
                                        const std::string& name) const;
    std::vector<SimulatedInput> simulatedButtons_;
    std::vector<SimulatedInput> simulatedAxes_;
    bool ReadButton(const std::string& name, bool showError,
                    bool (engine::Input::*query)(std::string_view) const);
    bool AxisDefined(const std::string& name, bool showError, const char* kind);
    static int ConstantIDOf(const engine::Component* component);
    void LoadMainDataFields(int arrowsID, int conversationID, float savedTimeScale, bool keyboardMenus,
                            int toggleCursorState);

    engine::Vector2 lastMousePosition_;
    std::int64_t cutsceneSkippedFrame_ = -1;
};

template <class Record>
Record PlayerInput::SaveMainData(Record mainData) const {
    mainData.timeScale = timeScale;
    mainData.activeArrows = ConstantIDOf(activeArrows.component());
    mainData.activeConversation = ConstantIDOf(activeConversation.component());
    mainData.canKeyboardControlMenusDuringGameplay = canKeyboardControlMenusDuringGameplay;
    return mainData;
}

template <class Record>
void PlayerInput::LoadMainData(const Record& mainData) {
    LoadMainDataFields(mainData.activeArrows, mainData.activeConversation, mainData.timeScale,
                       mainData.canKeyboardControlMenusDuringGameplay, mainData.toggleCursorState);
}

}  // namespace fw
