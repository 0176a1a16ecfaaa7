#include "fw/actions/steps/flow/action_system_lock.h"

#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"

namespace fw {

namespace {

// Enabled switches the system on, Disabled off; NoChange leaves it.
template <class Set>
void Apply(LockType lock, Set&& set) {
    if (lock == LockType::Enabled) set(true);
    if (lock == LockType::Disabled) set(false);
}

}  // namespace

ActionSystemLock::ActionSystemLock() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionSystemLock::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("changeMovementMethod", changeMovementMethod);
    v.Field("newMovementMethod", newMovementMethod);
    v.Field("cursorLock", cursorLock);
    v.Field("inputLock", inputLock);
    v.Field("interactionLock", interactionLock);
    v.Field("draggableLock", draggableLock);
    v.Field("menuLock", menuLock);
    v.Field("movementLock", movementLock);
    v.Field("cameraLock", cameraLock);
    v.Field("triggerLock", triggerLock);
    v.Field("playerLock", playerLock);
    v.Field("saveLock", saveLock);
    v.Field("keyboardGameplayMenusLock", keyboardGameplayMenusLock);
}

float ActionSystemLock::Run() {
    const SettingsManager* settings = KickStarter::settingsManager();
    PlayerInput* input = KickStarter::playerInput();

    if (changeMovementMethod) {
        if (input) input->InitialiseCursorLock(newMovementMethod);
        if (settings) {
            // The settings asset is shared read-only, but the movement method is the one setting that
            // changes at run time: it holds for the rest of the run and is never saved. The asset
            // object itself was made mutable (content loading and tests create it non-const).
            const_cast<SettingsManager*>(settings)->movementMethod = newMovementMethod;
        }
    }

    if (StateHandler* state = KickStarter::stateHandler()) {
        Apply(cursorLock, [state](bool on) { state->SetCursorSystem(on); });
        Apply(inputLock, [state](bool on) { state->SetInputSystem(on); });
        Apply(interactionLock, [state](bool on) { state->SetInteractionSystem(on); });
        Apply(draggableLock, [state](bool on) { state->SetDraggableSystem(on); });
        Apply(menuLock, [state](bool on) { state->SetMenuSystem(on); });
        Apply(movementLock, [state](bool on) { state->SetMovementSystem(on); });
        Apply(cameraLock, [state](bool on) { state->SetCameraSystem(on); });
        Apply(triggerLock, [state](bool on) { state->SetTriggerSystem(on); });
        Apply(playerLock, [state](bool on) { state->SetPlayerSystem(on); });
    }

    Apply(saveLock, [](bool on) { KickStarter::menusPort().SetLockSave(!on); });

    if (input && (!settings || settings->inputMethod != InputMethod::TouchScreen))
        Apply(keyboardGameplayMenusLock,
              [input](bool on) { input->canKeyboardControlMenusDuringGameplay = on; });
    return 0;
}

}  // namespace fw
