/*
 * Runs a branching conversation: it opens the option list, times the choice, runs the reply of the
 * chosen option, and saves and restores option states. Interact announces the start and hands the
 * conversation to PlayerInput; a choice or the timer leads to RunOption, which starts the reply.
 * When a reply list ends, OnEndActionList decides whether the conversation is over, and
 * OnEndConversation then resumes the list that opened it. Two remembered list references steer
 * this: overrideActiveList takes the choice back to the calling step, while onFinishActiveList
 * waits for the end. Slots count the showable options, whereas indices count all of them.
 */
#include "fw/dialogue/conversation.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/actions/steps/flow/message_targets.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/saved_text.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inv_item.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/variables/text_tokens.h"

namespace fw {

namespace {

PlayerInput* Input() {
    return KickStarter::playerInput();
}

// Announces the end through the event manager. The conversation hears of its own end this way too,
// in OnEndConversation, so without an event manager a waiting list is not resumed from here.
void RaiseEnd(Conversation* conversation) {
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnEndConversation(conversation);
}

}  // namespace

// ---- ButtonDialog ----

void ButtonDialog::VisitFields(FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("label", label);
    v.Field("lineID", lineID);
    v.Field("icon", icon);
    v.Field("cursorIcon", cursorIcon);
    v.Field("isOn", isOn);
    v.Field("isLocked", isLocked);
    v.Field("conversationAction", conversationAction);
    v.Field("newConversation", newConversation);
    v.Field("hasBeenChosen", hasBeenChosen);
    v.Field("autoTurnOff", autoTurnOff);
    v.Field("linkToInventory", linkToInventory);
    v.Field("linkedInventoryID", linkedInventoryID);
    v.Field("dialogueOption", dialogueOption);
    v.Field("assetFile", assetFile);
    v.Field("customScriptObject", customScriptObject);
    v.Field("customScriptFunction", customScriptFunction);
}

// Fills the cursor texture from the plain icon when it has none. A texture that is already set is
// kept, so calling this again changes nothing.
void ButtonDialog::Upgrade() {
    if (icon && !cursorIcon.texture) cursorIcon.texture = icon;
}

// An option shows when it is on and, if linked to an item, while that item is carried. With no
// runtime inventory, a linked option stays hidden.
bool ButtonDialog::CanShow() const {
    if (!isOn) return false;
    if (!linkToInventory) return true;
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    return inventory && inventory->IsCarryingItem(linkedInventoryID);
}

// ---- ConversationListRef ----

bool ConversationListRef::Run() const {
    // An asset wins over a scene list when both are set. The result tells whether there was
    // something to run, and startIndex picks the action to begin from.
    if (actionListAsset)
        return AdvGameLists::RunActionListAsset(actionListAsset, startIndex, true) != nullptr;
    ActionList* list = actionList.get();
    if (!list) return false;
    list->Interact(startIndex, true);
    return true;
}

// ---- Conversation ----

void Conversation::VisitFields(FieldVisitor& v) {
    // State that belongs to a running conversation, such as lastOption, startTime and the two
    // remembered lists, is not visited here. Option states and lastOption travel through
    // GetOptionStates instead.
    v.Field("interactionSource", interactionSource);
    v.Field("options", options);
    v.Field("autoPlay", autoPlay);
    v.Field("isTimed", isTimed);
    v.Field("timer", timer);
    v.Field("defaultOption", defaultOption);
}

// Upgrade comes first, so an option's own icon is in place before the linked item's texture is
// considered. The item texture is just a fallback for an option that still has none.
void Conversation::Start() {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    for (ButtonDialog& option : options) {
        option.Upgrade();
        if (!option.linkToInventory || option.cursorIcon.texture || !inventory) continue;
        if (const InvItem* item = inventory->GetItem(option.linkedInventoryID))
            option.cursorIcon.texture = item->tex;
    }
}

// The handlers capture this, so their subscriptions are held in subscriptions_ and dropped again
// in OnDisable.
void Conversation::OnEnable() {
    subscriptions_.push_back(EventManager::OnEndActionList.Subscribe(
        [this](ActionList* list, ActionListAsset* asset, bool) { OnEndActionList(list, asset); }));
    subscriptions_.push_back(
        EventManager::OnEndConversation.Subscribe([this](Conversation* c) { OnEndConversation(c); }));
    // Lists remembered before a load belong to the state that was replaced, so neither may be
    // resumed afterwards.
    subscriptions_.push_back(EventManager::OnFinishLoading.Subscribe([this] {
        onFinishActiveList.Clear();
        overrideActiveList.Clear();
    }));
}

void Conversation::OnDisable() {
    subscriptions_.clear();
}

// ---- Starting and stopping ----

void Conversation::Interact() {
    Interact(nullptr, nullptr, false);
}

// Opens the conversation, optionally from a step of a running list. With overrideOptions the list
// is remembered at that same step and ended here; otherwise, where the step waits, the place its
// first ending leads to is remembered for when the conversation is over. The options are then
// offered, run at once, or found to be empty.
void Conversation::Interact(ActionList* actionList, Action* step, bool overrideOptions) {
    overrideActiveList.Clear();
    if (actionList && step && actionList->Contains(step)) {
        // Cleared only when a step opens the conversation. A plain Interact(), such as the one
        // that reopens it after a missing reply, keeps the list that is still waiting for the
        // final end.
        onFinishActiveList.Clear();
        const int index = actionList->IndexOf(step);
        auto* runtime = dynamic_cast<RuntimeActionList*>(actionList);
        // A list run from an asset is remembered by that asset and leaves the scene handle unset,
        // so ConversationListRef::Run starts the asset again rather than looking for this run's
        // list object.
        std::shared_ptr<const ActionListAsset> asset = runtime ? runtime->assetSource : nullptr;
        ConversationListRef sameList;
        if (!asset) sameList.actionList = engine::Handle<ActionList>(actionList);
        sameList.actionListAsset = asset;

        const SettingsManager* settings = KickStarter::settingsManager();
        const bool gameplayAllowed = settings && settings->allowGameplayDuringConversations;
        if (overrideOptions) {
            overrideActiveList = sameList;
            overrideActiveList.startIndex = index;
        } else if (step->willWait && !gameplayAllowed && !step->endings.empty()) {
            // The step's first ending is worked out now, because the list is picked up later from
            // the remembered place and not from the step itself.
            const ActionEnd& end = step->endings.front();
            switch (end.resultAction) {
                case ResultAction::Continue:
                    // The last action has nothing after it. In a list of 5 actions, a step at
                    // index 3 resumes at 4, while a step at index 4 leaves nothing to resume.
                    if (index + 1 < actionList->NumActions()) {
                        onFinishActiveList = sameList;
                        onFinishActiveList.startIndex = index + 1;
                    }
                    break;
                case ResultAction::Skip: {
                    // The stored number is a fallback: if the target action itself is known and
                    // still in this list, its current index is used. A target outside the list is
                    // ignored.
                    int target = end.skipAction;
                    if (end.skipActionActual && actionList->Contains(end.skipActionActual))
                        target = actionList->IndexOf(end.skipActionActual);
                    if (target >= 0 && target < actionList->NumActions()) {
                        onFinishActiveList = sameList;
                        onFinishActiveList.startIndex = target;
                    }
                    break;
                }
                case ResultAction::RunCutscene:
                    if (asset) {
                        onFinishActiveList.actionListAsset = end.linkedAsset.shared();
                    } else {
                        SceneRef<Cutscene> cutscene = end.linkedCutscene;
                        if (Cutscene* linked = cutscene.Resolve())
                            onFinishActiveList.actionList = engine::Handle<ActionList>(linked);
                    }
                    break;
                case ResultAction::Stop:
                    break;
            }
        }
        // The overriding list stops here; choosing an option runs it again from this step.
        // (The register finds the entry of a list asset's run too, and that run goes.)
        if (overrideOptions)
            if (ActionListManager* lists = KickStarter::actionListManager()) lists->EndList(actionList);
    }

    if (EventManager* events = KickStarter::eventManager()) events->Call_OnStartConversation(this);
    // A countdown left from an earlier opening would otherwise choose the default option in the
    // middle of this one.
    CancelTimer();

    const int count = GetCount();
    // A single showable option is run directly: the conversation never becomes the active one, no
    // timer starts and the speech delay is not waited for. Slot 0 is converted because hidden
    // options may come before it, so the index can be above 0.
    if (count == 1 && autoPlay) {
        RunOption(options[static_cast<std::size_t>(ConvertSlotToOption(0))]);
        return;
    }
    PlayerInput* input = Input();
    if (!input) {
        FWDebug::LogWarning("Cannot show the options of Conversation '" + object()->name() +
                                "' because the scene has no PlayerInput.",
                            object());
        RaiseEnd(this);
        return;
    }
    input->activeConversation = ComponentRef<Conversation>::Of(this);
    if (count > 0) {
        if (isTimed) {
            // GetTimeRemaining measures from this moment, so it is set together with the start of
            // the countdown.
            startTime = static_cast<float>(world().time().time);
            timerRoutine_ = StartRoutine(TimeOut());
        }
    } else {
        // Nothing to choose: the conversation ends at once.
        input->EndConversation();
    }
}

// Does nothing unless this conversation is the active one, so it cannot close another that has
// taken its place.
void Conversation::TurnOff() {
    PlayerInput* input = Input();
    if (!input || input->activeConversation.get() != this) return;
    CancelTimer();
    input->EndConversation();
}

// Zero in timerRoutine_ means that no countdown is running, so this may be called at any time.
void Conversation::CancelTimer() {
    if (timerRoutine_ != 0) StopRoutine(timerRoutine_);
    timerRoutine_ = 0;
}

engine::Routine Conversation::TimeOut() {
    co_await engine::WaitSeconds(timer);
    // Forgotten before the default runs: RunOption begins with CancelTimer, which would otherwise
    // stop the very routine that is executing it.
    timerRoutine_ = 0;
    RunDefault();
}

// defaultOption is an index into options, not a slot, hence the forced run, which also accepts an
// option that is not showing. An index outside the list, such as -1, closes the conversation
// without a reply.
void Conversation::RunDefault() {
    PlayerInput* input = Input();
    if (!input || !input->IsInConversation(false)) return;
    if (defaultOption < 0 || defaultOption >= static_cast<int>(options.size())) {
        TurnOff();
        return;
    }
    RunOption(defaultOption, true);
}

// ---- Choosing ----

void Conversation::RunOption(int slot, bool force) {
    // The choice is made, so the timer must not make a second one while the reply waits to start.
    CancelTimer();
    const int index = ConvertSlotToOption(slot, force);
    if (index < 0) return;
    // The options go before the reply runs, so that a reply that reopens the conversation is
    // not closed again here.
    PlayerInput* input = Input();
    if (input && input->activeConversation.get() == this) input->activeConversation.Reset();
    // The pending mark keeps IsActive true between the closing of the options and the start of the
    // reply. Custom scripts and conversations on inactive objects skip the delay and run at once.
    if (object()->activeInHierarchy() && interactionSource != InteractionSource::CustomScript) {
        if (input) input->pendingOptionConversation = ComponentRef<Conversation>::Of(this);
        StartRoutine(DelayedRun(index));
    } else {
        RunOption(options[static_cast<std::size_t>(index)]);
    }
}

// Runs the first option with this ID. Since i is already an index, it is passed on with force set;
// converting it as a slot would pick the wrong option whenever an earlier one is hidden.
void Conversation::RunOptionWithID(int id, bool force) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].ID != id) continue;
        if (!force && !options[i].isOn) return;
        RunOption(static_cast<int>(i), true);
        return;
    }
}

engine::Routine Conversation::DelayedRun(int optionIndex) {
    const SpeechManager* speech = KickStarter::speechManager();
    const float delay = speech ? speech->conversationDelay : 0.0f;
    float elapsed = 0.0f;
    // Waits whole frames until the delay is used up. With a delay of 0.05 and frames of 0.02,
    // elapsed reaches 0.06 after three frames; a delay of 0 does not wait at all.
    while (elapsed < delay) {
        co_await engine::EndOfFrame();
        elapsed += world().time().deltaTime;
    }
    // The options may have changed during the wait, so the index is checked again.
    if (optionIndex < static_cast<int>(options.size()))
        RunOption(options[static_cast<std::size_t>(optionIndex)]);
    // The mark is removed after the reply has been started, and only if it still names this
    // conversation, as another may have set its own meanwhile.
    if (PlayerInput* input = Input(); input && input->pendingOptionConversation.get() == this)
        input->pendingOptionConversation.Reset();
}

void Conversation::RunOption(ButtonDialog& option) {
    if (option.autoTurnOff) option.isOn = false;
    option.hasBeenChosen = true;
    // The index comes from the address, so option must be an element of options and not a copy.
    const int index = static_cast<int>(&option - options.data());
    // Kept by value for the click event, which is raised after the reply has started and may have
    // changed the options.
    const int optionID = option.ID;
    lastChosen_ = index;
    EventManager* events = KickStarter::eventManager();

    if (overrideActiveList.IsSet()) {
        // The overriding list runs again from its conversation step, which ends through this option.
        // The override is spent first: a list that comes straight back to the step sets a new one,
        // which must outlive this call.
        lastOption = index;
        ConversationListRef list = overrideActiveList;
        overrideActiveList.Clear();
        list.Run();
        if (events) events->Call_OnClickConversation(this, optionID);
        return;
    }
    lastOption = -1;

    if (interactionSource == InteractionSource::CustomScript) {
        if (engine::Object* target = option.customScriptObject.Resolve())
            MessageTargets::Send(target, option.customScriptFunction);
        if (events) events->Call_OnClickConversation(this, optionID);
        return;
    }

    // The conversation to open after the reply: this one, another one, or none. It is handed to
    // the reply list, which is not waited for here.
    Conversation* returnTo = nullptr;
    if (option.conversationAction == ConversationAction::ReturnToConversation) {
        returnTo = this;
    } else if (option.conversationAction == ConversationAction::RunOtherConversation) {
        SceneRef<Conversation> other = option.newConversation;
        returnTo = other.Resolve();
    }

    bool ran = false;
    if (interactionSource == InteractionSource::AssetFile && option.assetFile) {
        AdvGameLists::RunActionListAsset(option.assetFile.shared(), returnTo ? returnTo->object() : nullptr);
        ran = true;
    } else if (interactionSource == InteractionSource::InScene) {
        SceneRef<DialogueOption> reply = option.dialogueOption;
        if (DialogueOption* list = reply.Resolve()) {
            // Emptied first, so a reply list shared by several options does not keep the
            // conversation bound by an earlier choice.
            list->conversation = SceneRef<engine::Object>();
            if (returnTo) list->conversation.Bind(returnTo->object());
            list->Interact();
            ran = true;
        }
    }
    // With no reply list there is no list end to react to, so the end is announced here and the
    // next conversation opened directly.
    if (!ran) {
        FWDebug::Log("No DialogueOption object found on Conversation '" + object()->name() + "'", object());
        RaiseEnd(this);
        if (returnTo) returnTo->Interact();
    }
    if (events) events->Call_OnClickConversation(this, optionID);
}

// Receives the end of any action list and acts if it was a reply of this conversation. While an
// override is set, the calling list is in charge, so nothing is ended from here.
void Conversation::OnEndActionList(ActionList* list, ActionListAsset* asset) {
    if (overrideActiveList.IsSet()) return;
    auto isReply = [&](const ButtonDialog& option) {
        if (interactionSource == InteractionSource::InScene) {
            SceneRef<DialogueOption> reply = option.dialogueOption;
            DialogueOption* replyList = reply.Resolve();
            return replyList && static_cast<ActionList*>(replyList) == list;
        }
        if (interactionSource == InteractionSource::AssetFile)
            return asset && option.assetFile && option.assetFile.get() == asset;
        return false;
    };
    const ButtonDialog* ended = nullptr;
    // Several options may share one reply list yet differ in what follows, so the option chosen
    // last is tried before the others. If options 0 and 2 share a list and 2 was chosen, the
    // action of option 2 counts.
    if (lastChosen_ >= 0 && lastChosen_ < static_cast<int>(options.size()) &&
        isReply(options[static_cast<std::size_t>(lastChosen_)]))
        ended = &options[static_cast<std::size_t>(lastChosen_)];
    for (const ButtonDialog& option : options)
        if (!ended && isReply(option)) ended = &option;
    if (!ended) return;
    // A reply that returns here reopens the conversation (which ends by itself when nothing can
    // show); any other reply ends it.
    if (ended->conversationAction != ConversationAction::ReturnToConversation) RaiseEnd(this);
}

void Conversation::OnEndConversation(Conversation* conversation) {
    if (conversation != this || !onFinishActiveList.IsSet()) return;
    // Copied and cleared before running, because the resumed list may open this conversation again
    // and set a new reference that must not be wiped.
    ConversationListRef next = onFinishActiveList;
    onFinishActiveList.Clear();
    next.Run();
}

// ---- Option state ----

void Conversation::TurnOptionOn(int id) {
    ButtonDialog* option = GetOptionWithID(id);
    if (!option) return;
    if (option->isLocked) {
        FWDebug::Log(
            object()->name() + "'s option '" + option->label + "' cannot be turned on as it is locked.",
            object());
        return;
    }
    option->isOn = true;
}

void Conversation::TurnOptionOff(int id) {
    ButtonDialog* option = GetOptionWithID(id);
    if (!option) return;
    if (option->isLocked) {
        FWDebug::LogWarning(
            object()->name() + "'s option '" + option->label + "' cannot be turned off as it is locked.",
            object());
        return;
    }
    option->isOn = false;
}

// A locked option is left as it is, so this can lock an option but not unlock one;
// TurnAllOptionsOn with includingLocked does that.
void Conversation::SetOptionState(int id, bool flag, bool isLocked) {
    ButtonDialog* option = GetOptionWithID(id);
    if (!option || option->isLocked) return;
    option->isOn = flag;
    option->isLocked = isLocked;
}

void Conversation::TurnAllOptionsOn(bool includingLocked) {
    for (ButtonDialog& option : options) {
        if (option.isLocked && !includingLocked) continue;
        option.isOn = true;
        option.isLocked = false;
    }
}

void Conversation::RenameOption(int id, const std::string& newLabel, int newLineID) {
    if (ButtonDialog* option = GetOptionWithID(id)) {
        option->label = newLabel;
        option->lineID = newLineID;
    }
}

// Gives the new option the lowest free ID from 1 up. This relies on GetIDArray being sorted: with
// IDs 1, 2 and 4 the candidate moves to 2, then 3, and stays there. The returned reference is
// valid until options next grows or is otherwise rearranged.
ButtonDialog& Conversation::AddOption(const std::string& label, bool isOn) {
    ButtonDialog option;
    std::vector<int> ids = GetIDArray();
    int id = 1;
    for (int existing : ids)
        if (existing == id) id = existing + 1;
    option.ID = id;
    option.label = label;
    option.isOn = isOn;
    option.conversationAction = ConversationAction::Stop;
    options.push_back(option);
    return options.back();
}

// ---- Queries ----

int Conversation::GetCount() const {
    return static_cast<int>(
        std::count_if(options.begin(), options.end(), [](const auto& o) { return o.CanShow(); }));
}

int Conversation::GetNumEnabledOptions() const {
    return static_cast<int>(
        std::count_if(options.begin(), options.end(), [](const auto& o) { return o.isOn; }));
}

// Turns a position among the showable options into an index into options, or -1. If option 0 is
// hidden and 1 and 2 show, slot 0 gives 1, slot 1 gives 2 and slot 2 gives -1. With force the slot
// is already an index and is just range-checked.
int Conversation::ConvertSlotToOption(int slot, bool force) const {
    if (slot < 0) return -1;
    if (force) return slot < static_cast<int>(options.size()) ? slot : -1;
    int seen = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (!options[i].CanShow()) continue;
        if (seen == slot) return static_cast<int>(i);
        ++seen;
    }
    return -1;
}

// Falls back to the first option when the slot matches none, and is null only when there are no
// options. GetOptionID reports -1 for such a slot instead.
const ButtonDialog* Conversation::OptionAtSlot(int slot) const {
    if (options.empty()) return nullptr;
    const int index = ConvertSlotToOption(slot);
    return &options[static_cast<std::size_t>(index >= 0 ? index : 0)];
}

int Conversation::GetOptionID(int slot) const {
    const int index = ConvertSlotToOption(slot);
    return index >= 0 ? options[static_cast<std::size_t>(index)].ID : -1;
}

ButtonDialog* Conversation::GetOption(int slot) {
    return const_cast<ButtonDialog*>(OptionAtSlot(slot));
}

ButtonDialog* Conversation::GetOptionWithID(int id) {
    // as_const selects the const overload; without it this method would call itself without end.
    return const_cast<ButtonDialog*>(std::as_const(*this).GetOptionWithID(id));
}

const ButtonDialog* Conversation::GetOptionWithID(int id) const {
    for (const ButtonDialog& option : options)
        if (option.ID == id) return &option;
    return nullptr;
}

namespace {

// Tokens are replaced first, so a typed backslash and n that comes from a token's value also
// becomes a line break.
std::string ShownLabel(const ButtonDialog& option) {
    return SavedText::ReplaceAll(AdvGame::ConvertTokens(option.label), "\\n", "\n");
}

}  // namespace

std::string Conversation::GetOptionName(int slot) const {
    const ButtonDialog* option = OptionAtSlot(slot);
    return option ? ShownLabel(*option) : "";
}

std::string Conversation::GetOptionNameWithID(int id) const {
    const ButtonDialog* option = GetOptionWithID(id);
    return option ? ShownLabel(*option) : "";
}

const CursorIconBase* Conversation::GetOptionIcon(int slot) const {
    const ButtonDialog* option = OptionAtSlot(slot);
    return option ? &option->cursorIcon : nullptr;
}

const CursorIconBase* Conversation::GetOptionIconWithID(int id) const {
    const ButtonDialog* option = GetOptionWithID(id);
    return option ? &option->cursorIcon : nullptr;
}

bool Conversation::OptionHasBeenChosen(int slot) const {
    const ButtonDialog* option = OptionAtSlot(slot);
    return option && option->hasBeenChosen;
}

bool Conversation::OptionWithIDHasBeenChosen(int id) const {
    const ButtonDialog* option = GetOptionWithID(id);
    return option && option->hasBeenChosen;
}

bool Conversation::OptionWithIDIsActive(int id) const {
    const ButtonDialog* option = GetOptionWithID(id);
    return option && option->CanShow();
}

std::vector<int> Conversation::GetIDArray() const {
    std::vector<int> ids;
    for (const ButtonDialog& option : options) ids.push_back(option.ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

float Conversation::GetTimeRemaining() const {
    // A timer of 0 (or less) has no time to count down, and would divide by zero.
    if (!isTimed || timer <= 0.0f) return 0.0f;
    const float now = static_cast<float>(engine::World::Instance().time().time);
    // The share of time left, from 1 down to 0. With a timer of 10 started at 20, the value at 24
    // is (20 + 10 - 24) / 10 = 0.6; the clamp holds it at 0 once time is up.
    return std::clamp((startTime + timer - now) / timer, 0.0f, 1.0f);
}

// True while the options are open or a chosen reply waits to start. With includeResponses, a
// running reply list of any option counts too, whether it is a scene list or an asset.
bool Conversation::IsActive(bool includeResponses) const {
    if (PlayerInput* input = Input()) {
        if (input->activeConversation.get() == this || input->pendingOptionConversation.get() == this)
            return true;
    }
    if (!includeResponses) return false;
    ActionListManager* lists = KickStarter::actionListManager();
    ActionListAssetManager* assets = KickStarter::actionListAssetManager();
    for (const ButtonDialog& option : options) {
        SceneRef<DialogueOption> reply = option.dialogueOption;
        if (DialogueOption* list = reply.Resolve(); list && lists && lists->IsListRunning(list)) return true;
        if (option.assetFile && assets && assets->IsListRunning(option.assetFile.get())) return true;
    }
    return false;
}

// ---- Saved option states ----

std::string Conversation::GetOptionStates() const {
    std::vector<std::string> records{SavedText::ToText(lastOption)};
    for (const ButtonDialog& option : options) {
        records.push_back(SavedText::ToText(option.ID) + ":" +
                          std::string(SavedText::BoolToDigit(option.isOn)) + ":" +
                          std::string(SavedText::BoolToDigit(option.isLocked)) + ":" +
                          std::string(SavedText::BoolToDigit(option.hasBeenChosen)) + ":" +
                          SavedText::ToText(option.lineID) + ":" + SavedText::EscapeText(option.label));
    }
    return SavedText::Join(records, "|");
}

// Options are matched by ID, not position, so reordering them does not mix up their states. An
// option without a record keeps its current state, and a record without an option is ignored.
void Conversation::SetOptionStates(const std::string& text) {
    if (text.empty()) return;
    std::vector<std::string> records = SavedText::Split(text, "|");
    int savedLast = -1;
    if (SavedText::TryParseInt(records.front(), savedLast)) lastOption = savedLast;
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::vector<std::string> fields = SavedText::Split(records[r], ":");
        int id = 0, lineID = -1;
        // A record needs exactly six fields, so the label has to be escaped when saved: a bare
        // colon in it would make a seventh field and the whole record would be skipped.
        if (fields.size() != 6 || !SavedText::TryParseInt(fields[0], id) ||
            !SavedText::TryParseInt(fields[4], lineID))
            continue;
        ButtonDialog* option = GetOptionWithID(id);
        if (!option) continue;
        // The current value is passed as the fallback for a flag that cannot be read.
        option->isOn = SavedText::ParseBool(fields[1], option->isOn);
        option->isLocked = SavedText::ParseBool(fields[2], option->isLocked);
        option->hasBeenChosen = SavedText::ParseBool(fields[3], option->hasBeenChosen);
        option->lineID = lineID;
        option->label = SavedText::UnescapeText(fields[5]);
    }
}

}  // namespace fw
