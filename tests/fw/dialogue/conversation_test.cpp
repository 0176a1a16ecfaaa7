/*
 * Plays a conversation called "Talk" through its choices and checks which conversation is active,
 * the game state and the order of the events raised. The fixture starts the scene, builds three
 * options and can build a list whose conversation step takes over the choice. Tests open the talk
 * with Interact or through a list, choose with RunOption, a key or a timer, and then run frames so
 * that replies can play and the talk can reopen. Options are addressed in three ways that must not
 * be mixed: by index in the options array, by slot among those on offer, and by ID.
 */
#include <gtest/gtest.h>

#include "dialogue_test_support.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/dialogue/steps/action_conversation.h"
#include "fw/dialogue/steps/action_dialog_option.h"
#include "fw/dialogue/steps/action_dialog_option_rename.h"
#include "fw/dialogue/steps/action_speech.h"

namespace {

using dlgtest::DialogueTest;
using dlgtest::EventLog;

// A narrated line that does not wait.
std::unique_ptr<fw::Action> Say(const std::string& text, fw::ActionEnd end = fw::ActionEnd()) {
    auto step = std::make_unique<fw::ActionSpeech>();
    step->messageText = text;
    // Without a wait the list moves on in the same go, so a few frames are enough for a reply to
    // finish. No speaker is bound either, which is why the events name the narrator.
    step->willWait = false;
    step->endings = {end};
    return step;
}

// The index counts the actions of the list from zero: in OverridingList, SkipTo(2) lands on the
// third action, "Picked another".
fw::ActionEnd SkipTo(int index) {
    fw::ActionEnd end;
    end.resultAction = fw::ResultAction::Skip;
    end.skipAction = index;
    return end;
}

class ConversationTest : public DialogueTest {
  protected:
    // "Talk" with options 1 "Ask" (reply "About that"), 2 "Leave" (Stop, reply "Bye") and 3 "Hint".
    void SetUp() override {
        DialogueTest::SetUp();
        // Begin has to come before the first CreateObject here, as it gives the world its back end
        // and managers. Tests can still change settings afterwards, because the references share
        // the same settings object.
        Begin();
        talk = world().CreateObject("Talk")->AddComponent<fw::Conversation>();
        AddOption(1, "Ask", "About that", fw::ConversationAction::ReturnToConversation);
        AddOption(2, "Leave", "Bye", fw::ConversationAction::Stop);
        AddOption(3, "Hint", "Try the door", fw::ConversationAction::ReturnToConversation);
    }

    fw::ButtonDialog& AddOption(int id, const std::string& label, const std::string& reply,
                                fw::ConversationAction action) {
        engine::Object* replyObject = world().CreateObject("Reply " + label);
        auto* list = replyObject->AddComponent<fw::DialogueOption>();
        list->actions.push_back(Say(reply));
        fw::ButtonDialog option;
        option.ID = id;
        option.label = label;
        option.conversationAction = action;
        // The option is bound to the object that carries the DialogueOption list, not to the list
        // component itself.
        option.dialogueOption.Bind(replyObject);
        talk->options.push_back(option);
        return talk->options.back();
    }

    // A list "Chat" whose conversation step overrides Talk's options: option 1 ("Ask") goes on to
    // "Picked ask", which then ends as `afterAsk` says; the others go to "Picked another", which ends
    // the list.
    fw::Cutscene* OverridingList(fw::ActionEnd afterAsk) {
        auto* list = world().CreateObject("Chat")->AddComponent<fw::Cutscene>();
        auto ask = std::make_unique<fw::ActionConversation>();
        ask->conversation.Bind(talk->object());
        ask->overrideOptions = true;
        // There is one ending per option, in the order of the options array: index 0 ("Ask") goes
        // to action 1, indexes 1 and 2 both go to action 2.
        ask->endings = {SkipTo(1), SkipTo(2), SkipTo(2)};
        list->actions.push_back(std::move(ask));
        list->actions.push_back(Say("Picked ask", afterAsk));
        list->actions.push_back(Say("Picked another", fw::ActionEnd(true)));
        return list;
    }

    // Null whenever no choice is open, which includes the time in which a reply is running.
    fw::Conversation* Active() const { return input->activeConversation.get(); }
    fw::GameState State() const { return fw::KickStarter::stateHandler()->gameState(); }

    fw::Conversation* talk = nullptr;
};

TEST_F(ConversationTest, AnOptionRunsItsReplyAndTheConversationReturns) {
    EventLog events;
    talk->Interact();
    EXPECT_EQ(Active(), talk);
    EXPECT_EQ(State(), fw::GameState::DialogOptions);

    // The first argument is a slot among the options on offer. All three are on here, so slot and
    // array index agree; with an option switched off they no longer do.
    talk->RunOption(0, false);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(talk->options[0].hasBeenChosen);
    EXPECT_EQ(State(), fw::GameState::Cutscene);  // the reply runs
    Run(3);
    EXPECT_EQ(Active(), talk);
    EXPECT_EQ(State(), fw::GameState::DialogOptions);
    // The reply's first line comes before the click, so a listener to the click event finds the
    // reply already started. The second start event is the conversation reopening.
    EXPECT_EQ(events.entries, (std::vector<std::string>{"StartConversation Talk", "Start narrator About that",
                                                        "Click 1", "StartConversation Talk"}));

    // "Leave" stops: the conversation ends once its reply has run.
    talk->RunOption(1, false);
    Run(3);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(events.Count("EndConversation Talk"), 1);
    EXPECT_EQ(State(), fw::GameState::Normal);
}

TEST_F(ConversationTest, RepliesFromListAssetsReturnToTheConversationToo) {
    // The manager for list assets is added by this test itself, because Begin does not put one in
    // the scene.
    fw::KickStarter::persistentEngine()->AddComponent<fw::ActionListAssetManager>();
    EventLog events;
    auto asset = std::make_shared<fw::ActionListAsset>();
    asset->name = "Answer";
    asset->actions.push_back(Say("From the asset"));
    talk->interactionSource = fw::InteractionSource::AssetFile;
    // Only option 0 gets an asset. With the source set to AssetFile the reply objects bound in
    // SetUp are not used, so option 2 counts as having no reply below.
    talk->options[0].assetFile.Set("lists/Answer.json", asset);
    talk->Interact();
    talk->RunOption(0, false);
    Run(3);
    EXPECT_EQ(events.Count("Start narrator From the asset"), 1);
    EXPECT_EQ(Active(), talk);

    // An option without a reply says so, ends the conversation, and still opens where it returns.
    fwtest::LogCapture log;
    talk->RunOption(2, false);
    Run(2);
    EXPECT_TRUE(log.Contains("No DialogueOption object found on Conversation 'Talk'"));
    EXPECT_EQ(events.Count("EndConversation Talk"), 1);
    EXPECT_EQ(Active(), talk);
}

TEST_F(ConversationTest, AChosenOptionThatTurnsOffIsGoneWhenTheConversationReturns) {
    EventLog events;
    talk->options[1].isOn = false;
    // The loop takes each option by reference; a copy would leave the conversation's own options
    // unchanged.
    for (auto& option : talk->options) option.autoTurnOff = true;
    talk->Interact();
    EXPECT_EQ(talk->GetCount(), 2);
    // With "Leave" off, slot 0 is "Ask" and slot 1 is "Hint". Once "Ask" has turned itself off,
    // "Hint" moves up to slot 0, which is what the ID of 3 below shows.
    talk->RunOption(0, false);
    Run(3);
    EXPECT_EQ(Active(), talk);
    EXPECT_EQ(talk->GetCount(), 1);
    EXPECT_EQ(talk->GetOptionID(0), 3);
    // The last option that was on: the conversation ends instead of returning.
    talk->RunOption(0, false);
    Run(3);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(events.Count("EndConversation Talk"), 1);
}

TEST_F(ConversationTest, TheTimedChoiceRunsTheDefaultOptionOrEndsWhenItIsOutOfRange) {
    EventLog events;
    talk->isTimed = true;
    talk->timer = 1.0f;
    // There are three options, so index 5 is out of range and the timeout has nothing to run.
    talk->defaultOption = 5;
    talk->Interact();
    Run(10);
    // Ten frames of 0.05 s use up half of the one-second timer. The tolerance is a little over one
    // frame, so it does not matter whether the opening frame is counted.
    EXPECT_NEAR(talk->GetTimeRemaining(), 0.5f, 0.06f);
    Run(12);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(events.Count("EndConversation Talk"), 1);
    // The timeout must not pass for a choice, so none of the three click events may appear.
    EXPECT_EQ(events.Count("Click 1") + events.Count("Click 2") + events.Count("Click 3"), 0);

    // In range: the option at that index runs, even when it is off.
    talk->defaultOption = 2;
    talk->options[2].isOn = false;
    talk->Interact();
    Run(22);
    EXPECT_EQ(events.Count("Click 3"), 1);
    EXPECT_TRUE(talk->options[2].hasBeenChosen);

    // Without time there is nothing left, rather than a division by zero.
    talk->timer = 0.0f;
    EXPECT_EQ(talk->GetTimeRemaining(), 0.0f);
    talk->isTimed = false;
    EXPECT_EQ(talk->GetTimeRemaining(), 0.0f);
}

TEST_F(ConversationTest, NumberKeysOfTheMainRowAndTheKeypadChooseSlots) {
    settings->runConversationsWithKeys = true;
    EventLog events;
    talk->options[0].isOn = false;  // slots: 0 "Leave", 1 "Hint"
    talk->Interact();
    // Key 2 stands for slot 1, as keys count from one and slots from zero. That slot holds "Hint",
    // so the event carries its ID, 3.
    Script("0.0 tap 2\n");
    Run(4);
    EXPECT_EQ(events.Count("Click 3"), 1);
    EXPECT_EQ(Active(), talk);  // "Hint" returns

    // The brackets name the keypad key. Keypad 1 is slot 0, which is "Leave" while "Ask" is off,
    // and its Stop action closes the talk.
    Script("0.0 tap [1]\n");
    Run(4);
    EXPECT_EQ(events.Count("Click 2"), 1);
    EXPECT_EQ(Active(), nullptr);

    // A slot with nothing in it does nothing; without the setting keys do nothing.
    talk->Interact();
    Script("0.0 tap 9\n");
    Run(3);
    EXPECT_EQ(Active(), talk);
    settings->runConversationsWithKeys = false;
    Script("0.0 tap 1\n");
    Run(3);
    EXPECT_EQ(Active(), talk);
}

TEST_F(ConversationTest, OnForeverThenOffLeavesTheOptionOnAndRenamingChangesItsLabel) {
    engine::Object* o = world().CreateObject("Steps");
    auto* list = o->AddComponent<fw::Cutscene>();
    auto lock = std::make_unique<fw::ActionDialogOption>();
    lock->switchType = fw::SwitchType::OnForever;
    // An array index here, while the rename step below takes an ID. Index 1 and ID 2 are the same
    // option, "Leave".
    lock->optionNumber = 1;
    lock->linkedConversation.Bind(talk->object());
    lock->endings = {fw::ActionEnd()};
    // The copy has to be taken before lock is moved into the list, since the moved pointer is
    // null. It carries over the option, the conversation and the endings, so only the switch type
    // differs.
    auto off = std::make_unique<fw::ActionDialogOption>(*lock);
    off->switchType = fw::SwitchType::Off;
    auto rename = std::make_unique<fw::ActionDialogOptionRename>();
    rename->optionID = 2;
    // The label holds a backslash followed by the letter n, not a line break. The stored label
    // keeps both characters, as the log text below shows, while GetOptionNameWithID turns them
    // into a real line break.
    rename->newLabel = "Go [var:99]\\nnow";
    rename->lineID = 40;
    rename->linkedConversation.Bind(talk->object());
    rename->endings = {fw::ActionEnd()};
    list->actions.push_back(std::move(lock));
    list->actions.push_back(std::move(off));
    list->actions.push_back(std::move(rename));
    talk->options[1].isOn = false;
    list->Interact();
    Run(2);
    // The option began switched off, so being on proves that the first step worked and that the
    // later Off step was refused by the lock.
    EXPECT_TRUE(talk->options[1].isOn);
    EXPECT_TRUE(talk->options[1].isLocked);
    EXPECT_EQ(talk->options[1].lineID, 40);
    EXPECT_EQ(talk->GetOptionNameWithID(2), "Go [var:99]\nnow");

    fwtest::LogCapture log;
    talk->TurnOptionOff(2);
    EXPECT_TRUE(talk->options[1].isOn);
    EXPECT_TRUE(log.Contains("Talk's option 'Go [var:99]\\nnow' cannot be turned off as it is locked."));
    // The argument decides whether locked options are released: false leaves the lock in place,
    // true clears it.
    talk->TurnAllOptionsOn(false);
    EXPECT_TRUE(talk->options[1].isLocked);
    talk->TurnAllOptionsOn(true);
    EXPECT_FALSE(talk->options[1].isLocked);
}

TEST_F(ConversationTest, OneAvailableOptionWithAutoPlayRunsWithoutShowingTheChoice) {
    EventLog events;
    talk->autoPlay = true;
    talk->options[0].isOn = false;
    talk->options[1].linkToInventory = true;  // no inventory: the player carries nothing
    talk->options[1].linkedInventoryID = 4;
    EXPECT_EQ(talk->GetCount(), 1);
    // The two counts differ by the inventory link: "Leave" and "Hint" are both switched on, but
    // only "Hint" can be offered without item 4.
    EXPECT_EQ(talk->GetNumEnabledOptions(), 2);
    talk->Interact();
    // No frame has run yet, so the single option is chosen inside Interact itself.
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(events.Count("Click 3"), 1);
    // The per-slot getters fall back to the first option.
    EXPECT_EQ(talk->GetOptionName(0), "Hint");
    EXPECT_EQ(talk->GetOptionName(4), "Ask");
    // Slot 4 is empty. The name getter answers with the first option even though it is off, but
    // the ID getter gives -1, so only the ID tells an empty slot from a filled one.
    EXPECT_EQ(talk->GetOptionID(4), -1);
    EXPECT_TRUE(talk->OptionHasBeenChosen(0));
}

TEST_F(ConversationTest, ANoOptionConversationEndsAtOnce) {
    EventLog events;
    for (auto& option : talk->options) option.isOn = false;
    talk->Interact();
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(events.entries, (std::vector<std::string>{"StartConversation Talk", "EndConversation Talk"}));
}

TEST_F(ConversationTest, AListThatOverridesTheOptionsContinuesThroughTheChosenOutput) {
    EventLog events;
    fw::Cutscene* list = OverridingList(fw::ActionEnd(true));

    list->Interact();
    EXPECT_EQ(Active(), talk);
    EXPECT_TRUE(talk->HasActionListOverride());
    EXPECT_EQ(State(), fw::GameState::DialogOptions);  // the list waits, stopped

    talk->RunOption(1, false);
    Run(2);
    EXPECT_EQ(events.Count("Start narrator Picked another"), 1);
    EXPECT_EQ(events.Count("Start narrator Bye"), 0);  // the option's own reply is not run
    // The choice has been used up: lastOption is back at -1 and the override is gone, so a later
    // opening of the talk starts afresh.
    EXPECT_EQ(talk->lastOption, -1);
    EXPECT_FALSE(talk->HasActionListOverride());
}

TEST_F(ConversationTest, AnOverridingListThatComesBackToItsStepKeepsOverridingTheNextChoice) {
    // "Ask" says a line that does not wait and goes straight back to the choice; any other option
    // leaves through the last step.
    EventLog events;
    // SkipTo(0) sends "Picked ask" back to the conversation step, which makes the list a loop that
    // only the other two options leave.
    fw::Cutscene* list = OverridingList(SkipTo(0));

    list->Interact();
    talk->RunOption(0, false);
    Run(2);
    EXPECT_EQ(events.Count("Start narrator Picked ask"), 1);
    EXPECT_EQ(Active(), talk);
    // The step has run a second time and must set its override again; otherwise the next choice
    // would play the option's own reply, "Bye".
    EXPECT_TRUE(talk->HasActionListOverride());

    talk->RunOption(1, false);
    Run(2);
    EXPECT_EQ(events.Count("Start narrator Picked another"), 1);
    EXPECT_EQ(events.Count("Start narrator Bye"), 0);
    EXPECT_FALSE(talk->HasActionListOverride());
}

TEST_F(ConversationTest, AWaitingStepContinuesItsListWhenTheConversationEnds) {
    EventLog events;
    engine::Object* o = world().CreateObject("Scene list");
    auto* list = o->AddComponent<fw::Cutscene>();
    auto ask = std::make_unique<fw::ActionConversation>();
    ask->conversation.Bind(talk->object());
    // This step waits without overriding, so the options keep their own replies and the list
    // resumes only when the talk has ended.
    ask->willWait = true;
    ask->endings = {fw::ActionEnd()};
    list->actions.push_back(std::move(ask));
    list->actions.push_back(Say("Afterwards"));

    list->Interact();
    Run(2);
    EXPECT_EQ(Active(), talk);
    EXPECT_EQ(events.Count("Start narrator Afterwards"), 0);
    talk->RunOption(1, false);  // "Leave"
    Run(4);
    EXPECT_EQ(events.Count("Start narrator Bye"), 1);
    EXPECT_EQ(events.Count("Start narrator Afterwards"), 1);
}

TEST_F(ConversationTest, OptionStatesAsTextRoundTripAndSkipBadPieces) {
    talk->options[0].hasBeenChosen = true;
    talk->options[1].isOn = false;
    talk->options[2].isLocked = true;
    // The label contains the characters that separate pieces and fields in the saved text, so it
    // comes back whole only if saving protects them.
    talk->options[2].label = "A|b:c";
    talk->lastOption = 2;
    const std::string saved = talk->GetOptionStates();

    talk->options[0].hasBeenChosen = false;
    talk->options[1].isOn = true;
    talk->options[2].isLocked = false;
    talk->options[2].label = "changed";
    talk->lastOption = -1;
    // Two bad pieces are added: one without a numeric ID and one for ID 99, which no option has.
    // Both must be passed over without spoiling the good ones.
    talk->SetOptionStates(saved + "|x:1|99:1:1:1:-1:ghost");
    EXPECT_TRUE(talk->options[0].hasBeenChosen);
    EXPECT_FALSE(talk->options[1].isOn);
    EXPECT_TRUE(talk->options[2].isLocked);
    EXPECT_EQ(talk->options[2].label, "A|b:c");
    EXPECT_EQ(talk->lastOption, 2);
    // Saving again gives the same text, which also shows that the piece for ID 99 did not create
    // an option.
    EXPECT_EQ(talk->GetOptionStates(), saved);

    // A new option takes the first ID after the existing ones.
    EXPECT_EQ(talk->AddOption("More").ID, 4);
    EXPECT_EQ(talk->GetIDArray(), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
