/*
 * Starts a save or load through the save system and holds the step until an outcome event arrives.
 * AssignValues settles the slot number first. Run then subscribes to the four outcome events and
 * calls Start, which picks the slot with ChooseSaveTarget and passes it to the save system. The
 * subscriptions and Run share recievedCallback: an event sets it, and Run ends the step once it
 * sees it.
 */
#include "fw/persistence/saves/steps/action_save_handle.h"

#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/variables/runtime_variables.h"

namespace fw {

std::optional<SaveTarget> ChooseSaveTarget(const Action& step, SelectSaveType type, int saveIndex,
                                           int slotVarID, const std::string& purpose) {
    SaveTarget target;
    switch (type) {
        case SelectSaveType::Autosave:
            // The autosave is always addressed as save ID 0, so saveIndex plays no part here.
            target.isAutosave = true;
            target.byID = true;
            target.value = 0;
            return target;
        case SelectSaveType::SetSlotIndex:
            target.value = saveIndex;
            return target;
        case SelectSaveType::SlotIndexFromVariable: {
            const GVar* var = GlobalVariables::GetVariable(slotVarID);
            if (!var) {
                step.LogWarning("Could not " + purpose + " - no variable found.");
                return std::nullopt;
            }
            target.value = var->IntegerValue();
            return target;
        }
        // The same saveIndex setting serves as an ID here and as an index for SetSlotIndex: 3
        // gives byID true with value 3 here, and byID false with value 3 there.
        case SelectSaveType::SetSaveID:
            target.byID = true;
            target.value = saveIndex;
            return target;
    }
    return std::nullopt;
}

// Copies the settings only. The subscriptions, recievedCallback and runtimeSaveIndex_ start fresh,
// because the callbacks capture the `this` of the step that subscribed. A new setting must be
// added both here and in VisitFields.
ActionSaveHandle::ActionSaveHandle(const ActionSaveHandle& other)
    : Action(other),
      saveHandling(other.saveHandling),
      selectSaveType(other.selectSaveType),
      saveIndex(other.saveIndex),
      saveIndexParameterID(other.saveIndexParameterID),
      varID(other.varID),
      slotVarID(other.slotVarID),
      updateLabel(other.updateLabel),
      customLabel(other.customLabel),
      doSelectiveLoad(other.doSelectiveLoad),
      selectiveLoad(other.selectiveLoad) {}

void ActionSaveHandle::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("saveHandling", saveHandling);
    v.Field("selectSaveType", selectSaveType);
    v.Field("saveIndex", saveIndex);
    v.Field("saveIndexParameterID", saveIndexParameterID);
    v.Field("varID", varID);
    v.Field("slotVarID", slotVarID);
    v.Field("updateLabel", updateLabel);
    v.Field("customLabel", customLabel);
    v.Field("doSelectiveLoad", doSelectiveLoad);
    v.Field("selectiveLoad", selectiveLoad);
}

void ActionSaveHandle::AssignValues(std::vector<ActionParameter>* parameters) {
    // The result goes into a separate runtime field, so the stored saveIndex keeps its authored
    // value between runs.
    runtimeSaveIndex_ = AssignInteger(parameters, saveIndexParameterID, saveIndex);
}

void ActionSaveHandle::Reset(ActionList* actionList) {
    Action::Reset(actionList);
    // Without this, a late event from an earlier run could still set the flag on a step that has
    // been reset.
    StopListening();
    recievedCallback = false;
}

void ActionSaveHandle::Listen() {
    recievedCallback = false;
    auto done = [this] {
        recievedCallback = true;
        StopListening();
    };
    // The events carry different arguments, so each lambda drops its own and calls a copy of
    // `done`, which outlives this function. Success and failure end the wait alike.
    finishSaving_ = EventManager::OnFinishSaving.Subscribe([done](SaveFile*) { done(); });
    failSaving_ = EventManager::OnFailSaving.Subscribe([done](int) { done(); });
    finishLoading_ = EventManager::OnFinishLoading.Subscribe([done] { done(); });
    failLoading_ = EventManager::OnFailLoading.Subscribe([done](int) { done(); });
}

void ActionSaveHandle::StopListening() {
    finishSaving_ = {};
    failSaving_ = {};
    finishLoading_ = {};
    failLoading_ = {};
}

float ActionSaveHandle::Run() {
    if (!isRunning) {
        // Subscribing comes before Start because the outcome may be announced while Start is still
        // running, and would otherwise be missed.
        Listen();
        if (!Start()) {
            // Nothing was started, so no outcome will be announced: the step is over.
            StopListening();
            return 0;
        }
        // The outcome arrived during Start, so the step ends without ever being marked as running.
        if (recievedCallback) return 0;
        isRunning = true;
        return defaultPauseTime;
    }
    if (recievedCallback) {
        isRunning = false;
        return 0;
    }
    return defaultPauseTime;
}

bool ActionSaveHandle::Start() {
    SaveSystem* saves = KickStarter::saveSystem();
    if (!saves) {
        LogWarning("Cannot save or load - no save system found.");
        return false;
    }
    // Set ahead of every branch below, so it also applies to continuing from the last save.
    if (doSelectiveLoad) saves->SetSelectiveLoadOptions(selectiveLoad);

    if (saveHandling == SaveHandling::ContinueFromLastSave) return saves->ContinueGame();

    std::string label;
    if (customLabel && saveHandling != SaveHandling::LoadGame) {
        const GVar* var = GlobalVariables::GetVariable(varID);
        if (!var) {
            LogWarning("Could not get save label - no variable found.");
            return false;
        }
        label = var->TextValue();
    }
    // A custom label implies overwriting the label, even when updateLabel is false.
    const bool overwriteLabel = updateLabel || customLabel;

    // The menus may forbid saving (the save-lock step); loading stays allowed.
    if (saveHandling != SaveHandling::LoadGame && KickStarter::menusPort().IsSaveLocked()) {
        LogWarning("Cannot save - saving is locked.");
        return false;
    }

    // A new save needs no existing slot, so the slot settings are not consulted.
    if (saveHandling == SaveHandling::SaveNewGame) return saves->SaveNewGame(overwriteLabel, label);

    const std::string purpose = saveHandling == SaveHandling::LoadGame ? "load game" : "overwrite save";
    const std::optional<SaveTarget> target =
        ChooseSaveTarget(*this, selectSaveType, runtimeSaveIndex_, slotVarID, purpose);
    if (!target) return false;

    if (saveHandling == SaveHandling::LoadGame) {
        if (target->isAutosave) return saves->LoadAutoSave();
        return saves->LoadGame(target->value, target->value, target->byID);
    }
    if (target->isAutosave) return saves->SaveSaveGame(0, true, "");
    return saves->SaveGame(target->value, target->value, target->byID, overwriteLabel, label);
}

}  // namespace fw
