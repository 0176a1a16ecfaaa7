// ActionSaveHandle ("Save: Save or load"): loads a slot, continues from the last save, overwrites a
// slot or saves into a new one, and waits for the outcome.
//
// The step waits only for something it started: when the save system refuses at once (no such
// slot, no last save, too many saves, no save system) the step ends there, instead of waiting for
// an event that will never come. A load that changes scene ends the list anyway, since every list
// is killed when a save is loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action.h"
#include "fw/core/event.h"
#include "fw/persistence/saves/save_system.h"

namespace fw {

enum class SaveHandling {
    LoadGame = 0,
    ContinueFromLastSave = 1,
    OverwriteExistingSave = 2,
    SaveNewGame = 3
};
FW_ENUM(SaveHandling, LoadGame, ContinueFromLastSave, OverwriteExistingSave, SaveNewGame)

// Which slot a step is about.
enum class SelectSaveType { Autosave = 0, SetSlotIndex = 1, SlotIndexFromVariable = 2, SetSaveID = 3 };
FW_ENUM(SelectSaveType, Autosave, SetSlotIndex, SlotIndexFromVariable, SetSaveID)

// The slot a step names: an index into the found list, or a save ID.
struct SaveTarget {
    bool isAutosave = false;
    bool byID = false;
    int value = 0;
};

// The slot of `type` from a fixed index or ID, or from the Integer global `slotVarID`; nothing (with
// a warning through `step`) when that variable is missing.
std::optional<SaveTarget> ChooseSaveTarget(const Action& step, SelectSaveType type, int saveIndex,
                                           int slotVarID, const std::string& purpose);

class ActionSaveHandle : public Action {
  public:
    ActionSaveHandle() = default;
    ActionSaveHandle(const ActionSaveHandle& other);
    FW_ACTION_CLONE(ActionSaveHandle)

    SaveHandling saveHandling = SaveHandling::LoadGame;
    SelectSaveType selectSaveType = SelectSaveType::Autosave;
    int saveIndex = 0;
    int saveIndexParameterID = -1;
    // The String global with the label (customLabel).
    int varID = 0;
    // The Integer global with the slot index (SlotIndexFromVariable).
    int slotVarID = 0;
    bool updateLabel = false;
    bool customLabel = false;
    bool doSelectiveLoad = false;
    SelectiveLoad selectiveLoad;

    ActionCategory Category() const override { return ActionCategory::Save; }
    std::string Title() const override { return "Save or load"; }
    std::string Description() const override {
        return "Saves and loads save-game files, and waits for the outcome.";
    }

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;
    void Skip() override {}
    void Reset(ActionList* actionList) override;

    bool ReceivedCallback() const { return recievedCallback; }

  private:
    // Starts the save or load; false when nothing was started.
    bool Start();
    void Listen();
    void StopListening();

    bool recievedCallback = false;
    int runtimeSaveIndex_ = 0;
    Subscription finishSaving_, failSaving_, finishLoading_, failLoading_;
};

}  // namespace fw
