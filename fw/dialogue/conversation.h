// Conversation: a scene component holding dialogue options (ButtonDialog). Starting it shows the
// options that can show now; choosing one runs its reply (a DialogueOption list in the scene, a
// list asset, or a message to a scene object), after which the conversation reopens, stops or
// hands over to another one. An action list can take the options over itself: its conversation
// step then continues through the output of the chosen option.
//
// Slots are positions among the options that can show (switched on, and for an option linked to
// an item, while the player carries it); indices count every option in display order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/core/conversation_port.h"
#include "fw/core/event.h"
#include "fw/dialogue/dialogue_enums.h"
#include "fw/ui/cursor_icon_base.h"

namespace engine {
class Texture;
}

namespace fw {

class Action;
class ActionList;
class ActionListAsset;
class Conversation;
class DialogueOption;

// One option of a conversation.
struct ButtonDialog {
    int ID = 1;
    std::string label;
    int lineID = -1;
    AssetRef<engine::Texture> icon;  // older content; Upgrade moves it into cursorIcon
    CursorIconBase cursorIcon;
    bool isOn = true;
    bool isLocked = false;
    ConversationAction conversationAction = ConversationAction::ReturnToConversation;
    SceneRef<Conversation> newConversation;
    bool hasBeenChosen = false;
    bool autoTurnOff = false;
    bool linkToInventory = false;
    int linkedInventoryID = 0;
    SceneRef<DialogueOption> dialogueOption;
    AssetRef<ActionListAsset> assetFile;
    SceneRef<engine::Object> customScriptObject;
    std::string customScriptFunction;

    void VisitFields(FieldVisitor& v);
    void Upgrade();
    // Switched on and, when linked to an item, the player carries it.
    bool CanShow() const;
};

// An action list (scene list or asset) and the step to run it from.
struct ConversationListRef {
    engine::Handle<ActionList> actionList;
    std::shared_ptr<const ActionListAsset> actionListAsset;
    int startIndex = 0;

    bool IsSet() const { return actionListAsset != nullptr || actionList.get() != nullptr; }
    void Clear() { *this = ConversationListRef(); }
    // Runs the list (or asset) from its step; false when there is nothing to run.
    bool Run() const;
};

class Conversation : public engine::Component, public Authored, public ConversationPort {
  public:
    // ---- Authored ----
    InteractionSource interactionSource = InteractionSource::InScene;
    std::vector<ButtonDialog> options;
    bool autoPlay = false;
    bool isTimed = false;
    float timer = 5.0f;
    int defaultOption = 0;

    // ---- Run time ----
    int lastOption = -1;
    float startTime = 0.0f;
    ConversationListRef overrideActiveList;
    ConversationListRef onFinishActiveList;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- Starting and stopping ----
    void Interact() override;
    void TurnOn() { Interact(); }
    // Started by `step` of `actionList`. With `overrideOptions` the list takes the options over.
    void Interact(ActionList* actionList, Action* step, bool overrideOptions);
    // When this is the active conversation: cancels the timer and ends the conversation.
    void TurnOff();

    // ---- Choosing ----
    void RunOption(int slot, bool force) override;
    void RunOptionWithID(int id, bool force = false);
    void RunOption(ButtonDialog& option);
    // The timed choice ran out: the default option, or the end of the conversation when it is out
    // of range.
    void RunDefault();

    // ---- Option state ----
    void TurnOptionOn(int id);
    void TurnOptionOff(int id);
    void SetOptionState(int id, bool flag, bool isLocked);
    void TurnAllOptionsOn(bool includingLocked);
    void RenameOption(int id, const std::string& newLabel, int newLineID);
    // A new option (its ID found after the existing ones) with action Stop.
    ButtonDialog& AddOption(const std::string& label, bool isOn = true);

    // ---- Queries ----
    int GetCount() const;
    int GetNumEnabledOptions() const;
    // The index into `options` of slot `slot` (with `force`, every option counts), or -1.
    int ConvertSlotToOption(int slot, bool force = false) const;
    bool SlotIsAvailable(int slot) const { return ConvertSlotToOption(slot) >= 0; }
    int GetOptionID(int slot) const;
    // The option in the slot; the first option when the slot maps to nothing (null without options).
    ButtonDialog* GetOption(int slot);
    ButtonDialog* GetOptionWithID(int id);
    const ButtonDialog* GetOptionWithID(int id) const;
    // The shown label: tokens replaced, and each backslash-n a line break.
    std::string GetOptionName(int slot) const;
    std::string GetOptionNameWithID(int id) const;
    const CursorIconBase* GetOptionIcon(int slot) const;
    const CursorIconBase* GetOptionIconWithID(int id) const;
    bool OptionHasBeenChosen(int slot) const;
    bool OptionWithIDHasBeenChosen(int id) const;
    bool OptionWithIDIsActive(int id) const;
    std::vector<int> GetIDArray() const;
    // The fraction of the timed choice still left, from 1 to 0 (0 when not timed or without time).
    float GetTimeRemaining() const;
    bool HasActionListOverride() const { return overrideActiveList.IsSet(); }
    // Its options are showing, or a chosen option is about to run, or (with includeResponses) one
    // of its replies is running.
    bool IsActive(bool includeResponses) const;

    // ---- Saved option states ----
    // Per option "ID,on,locked,chosen,lineID,label" joined by "|" (label escaped); lastOption first.
    std::string GetOptionStates() const;
    // Restores what GetOptionStates wrote; unknown IDs and bad pieces are skipped.
    void SetOptionStates(const std::string& text);

  private:
    const ButtonDialog* OptionAtSlot(int slot) const;
    engine::Routine DelayedRun(int optionIndex);
    engine::Routine TimeOut();
    void CancelTimer();
    void OnEndActionList(ActionList* list, ActionListAsset* asset);
    void OnEndConversation(Conversation* conversation);

    engine::RoutineId timerRoutine_ = 0;
    int lastChosen_ = -1;
    std::vector<Subscription> subscriptions_;
};

}  // namespace fw
