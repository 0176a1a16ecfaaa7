// Steps that reach the rest of the framework: ActionSystemLock, ActionSendMessage and ActionEvent
// (through MessageTargets), ActionComment, ActionRunCSbyNamebyVar, and the absent state-machine
// bridge.
#include <gtest/gtest.h>

#include <functional>

#include "engine/transform.h"
#include "flow_fixture.h"
#include "fw/actions/steps/flow/action_comment.h"
#include "fw/actions/steps/flow/action_event.h"
#include "fw/actions/steps/flow/action_run_cs_by_name_by_var.h"
#include "fw/actions/steps/flow/action_send_message.h"
#include "fw/actions/steps/flow/action_system_lock.h"
#include "fw/actions/steps/flow/state_machine_integration.h"
#include "fw/content/constant_id.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/input/player_input.h"

namespace fwtest {
namespace {

using fw::LockType;

// A component that counts the messages it receives.
class Bell : public engine::Component {
  public:
    // Holds the values in order of arrival, so a test can tell a missing ring from one that
    // carried 0.
    std::vector<int> rings;
    int chimes = 0;
};

class SystemsTest : public FlowTest {
  protected:
    fw::StateHandler* State() { return fw::KickStarter::stateHandler(); }

    // Runs a list made of a single lock step. The step is configured before its container moves
    // into the list, and fields that `configure` leaves alone keep their defaults, which the tests
    // use as the case where nothing changes.
    void RunLock(const std::function<void(fw::ActionSystemLock&)>& configure) {
        Steps s;
        configure(*Add<fw::ActionSystemLock>(s));
        MakeList("Locks", std::move(s))->Interact();
    }
};

TEST_F(SystemsTest, EachLockSwitchesItsSystemAndNoChangeLeavesIt) {
    using Member = LockType fw::ActionSystemLock::*;
    struct Case {
        const char* name;
        Member lock;
        // The state's getters differ in sense: some report that a system is off or disabled,
        // others that it can be used. The lambdas negate the first kind, so true means working in
        // all rows.
        std::function<bool(fw::StateHandler&)> isOn;
    };
    const std::vector<Case> cases = {
        {"cursor", &fw::ActionSystemLock::cursorLock, [](auto& s) { return !s.CursorIsOff(); }},
        {"input", &fw::ActionSystemLock::inputLock, [](auto& s) { return !s.InputIsOff(); }},
        {"interaction", &fw::ActionSystemLock::interactionLock, [](auto& s) { return s.CanInteract(); }},
        {"draggable", &fw::ActionSystemLock::draggableLock,
         [](auto& s) { return s.CanInteractWithDraggables(); }},
        {"menu", &fw::ActionSystemLock::menuLock, [](auto& s) { return !s.MenuIsOff(); }},
        {"movement", &fw::ActionSystemLock::movementLock, [](auto& s) { return !s.MovementIsOff(); }},
        {"camera", &fw::ActionSystemLock::cameraLock, [](auto& s) { return !s.AreCamerasDisabled(); }},
        {"trigger", &fw::ActionSystemLock::triggerLock, [](auto& s) { return !s.AreTriggersDisabled(); }},
        {"player", &fw::ActionSystemLock::playerLock, [](auto& s) { return !s.PlayerIsOff(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Member access binds tighter than `.*`, so this reads as `step.*(c.lock)` and sets the
        // lock field named by the current row.
        RunLock([&](fw::ActionSystemLock& step) { step.*c.lock = LockType::Disabled; });
        // Both loops walk the same vector by reference, so comparing addresses identifies the row.
        // The expected value is false for the system just locked and true for the other eight,
        // which also catches a lock that switches off a neighbour.
        for (const Case& other : cases) EXPECT_EQ(other.isOn(*State()), &other != &c) << other.name;
        RunLock([](fw::ActionSystemLock&) {});  // everything NoChange
        // The system was off before the empty step ran, so it must still be off. A default that
        // meant Enabled would fail here.
        EXPECT_FALSE(c.isOn(*State()));
        // Besides testing the unlock, this puts the system back on, as the next pass expects all
        // systems but its own to be working.
        RunLock([&](fw::ActionSystemLock& step) { step.*c.lock = LockType::Enabled; });
        EXPECT_TRUE(c.isOn(*State()));
    }
}

TEST_F(SystemsTest, TheKeyboardMenuLockAndTheMovementMethodReachThePlayerInput) {
    auto settings = std::make_shared<fw::SettingsManager>();
    // The steps and the player input work on shared settings, so the test installs its own and
    // removes them in its last line. The local pointer stays valid for the checks in between.
    fw::KickStarter::SetSettingsManager(settings);
    fw::PlayerInput* input = gameEngine->AddComponent<fw::PlayerInput>();

    // A step with default fields must change nothing. The two checks below also fix the starting
    // values that the later changes are measured against.
    RunLock([](fw::ActionSystemLock&) {});
    EXPECT_FALSE(input->canKeyboardControlMenusDuringGameplay);
    EXPECT_EQ(settings->movementMethod, fw::MovementMethod::PointAndClick);

    // Changing to first-person movement locks the cursor in the game, as the input decides.
    RunLock([](fw::ActionSystemLock& s) {
        s.keyboardGameplayMenusLock = LockType::Enabled;
        s.changeMovementMethod = true;
        s.newMovementMethod = fw::MovementMethod::FirstPerson;
    });
    EXPECT_TRUE(input->canKeyboardControlMenusDuringGameplay);
    EXPECT_TRUE(input->cursorIsLocked);
    EXPECT_EQ(fw::KickStarter::settingsManager()->movementMethod, fw::MovementMethod::FirstPerson);
    // Leaving first-person movement has to release the cursor again, so the lock follows the
    // movement method in both directions. The keyboard flag is not touched by this step and stays
    // true for the touch screen check.
    RunLock([](fw::ActionSystemLock& s) {
        s.changeMovementMethod = true;
        s.newMovementMethod = fw::MovementMethod::Direct;
    });
    EXPECT_FALSE(input->cursorIsLocked);

    // On a touch screen the keyboard lock is left alone.
    settings->inputMethod = fw::InputMethod::TouchScreen;
    // The flag is still true from the first-person step, so a Disabled that took effect would be
    // seen as false.
    RunLock([](fw::ActionSystemLock& s) { s.keyboardGameplayMenusLock = LockType::Disabled; });
    EXPECT_TRUE(input->canKeyboardControlMenusDuringGameplay);
    fw::KickStarter::SetSettingsManager(nullptr);
}

// ---- messages ----

class MessagesTest : public FlowTest {
  protected:
    // Runs one send-message step, configured by `configure`.
    void Send(const std::function<void(fw::ActionSendMessage&)>& configure, bool skip = false) {
        Steps s;
        configure(*Add<fw::ActionSendMessage>(s));
        // The probe logs "after" when the list gets past the message step, so a test can check
        // that sending did not end the list.
        Probe(s, "after")->SetOutput(Stop());
        auto* list = MakeList("Sender", std::move(s));
        // Skip takes the list down its skipping path instead of playing it, which is what makes
        // ignoreWhenSkipping matter.
        if (skip) {
            list->Skip();
        } else {
            list->Interact();
        }
    }
    // Creates an object with a Bell that answers two operations: Ring, which takes a number, and
    // Chime, which takes none. The callbacks hold a plain pointer to the bell, so they may run
    // only while it exists.
    Bell* MakeBell(const std::string& name, engine::Object* parent = nullptr) {
        engine::Object* o = world().CreateObject(name);
        if (parent) o->transform().SetParent(&parent->transform());
        Bell* bell = o->AddComponent<Bell>();
        fw::MessageTargets::Register(bell, "Ring", [bell](int times) { bell->rings.push_back(times); });
        fw::MessageTargets::Register(bell, "Chime", [bell] { ++bell->chimes; });
        return bell;
    }
};

TEST_F(MessagesTest, StandardMessagesReachSceneLists) {
    Steps t;
    Probe(t, "T")->SetOutput(Stop());
    auto* target = MakeList("Target", std::move(t));
    // The layer is set to a known value other than LayerOff first, so the check after TurnOff can
    // succeed only through a real change.
    target->object()->layer = target->LayerHotspot;

    Send([&](fw::ActionSendMessage& m) {
        m.linkedObject.Bind(target->object());
        m.messageToSend = fw::MessageToSend::TurnOff;
    });
    EXPECT_EQ(target->object()->layer, target->LayerOff);

    Send([&](fw::ActionSendMessage& m) {
        m.linkedObject.Bind(target->object());
        m.messageToSend = fw::MessageToSend::Interact;
    });
    EXPECT_TRUE(sceneRegister->IsListRunning(target));
    // The first "after" belongs to the TurnOff run. In the second run T comes before "after",
    // which shows that the target list starts inside the message step, before the sender moves on.
    EXPECT_EQ(Log(), "after T after");
}

TEST_F(MessagesTest, CustomMessagesReachOnlyRegisteredOperations) {
    Bell* bell = MakeBell("Bell");
    engine::Object* object = bell->object();
    object->AddComponent<fw::ConstantID>()->constantID = 31;
    struct Case {
        const char* message;
        bool sendValue;
        std::vector<int> rings;
        int chimes;
    };
    // The rows cover a value passed on (4), Ring without a value, which receives 0, and Chime,
    // which runs once although a value is sent that it does not take. "Destroy" has no
    // registration and so does nothing.
    for (Case c : {Case{"Ring", true, {4}, 0}, Case{"Ring", false, {0}, 0}, Case{"Chime", true, {}, 1},
                   Case{"Destroy", true, {}, 0}, Case{"", true, {}, 0}}) {
        SCOPED_TRACE(c.message);
        bell->rings.clear();
        bell->chimes = 0;
        LogCapture capture;
        // The name comes from a String parameter of the list: it still reaches only registrations.
        Steps s;
        auto* send = Add<fw::ActionSendMessage>(s);
        // No object is bound here: the receiver is found by the constant ID given to the bell's
        // object above.
        send->constantID = 31;
        send->messageToSend = fw::MessageToSend::Custom;
        // This text is a decoy, as the value of parameter 0 takes its place. If it were used, the
        // Ring and Destroy rows would count a chime.
        send->customMessage = "Chime";
        send->customMessageParameterID = 0;
        send->sendValue = c.sendValue;
        send->customValue = 4;
        auto* list = MakeList("Sender", std::move(s));
        list->useParameters = true;
        fw::ActionParameter name(0);
        name.parameterType = fw::ParameterType::String;
        name.stringValue = c.message;
        list->parameters = {name};
        list->Interact();
        EXPECT_EQ(bell->rings, c.rings);
        EXPECT_EQ(bell->chimes, c.chimes);
        // A name without a registration is passed over silently: the Destroy row expects no
        // warning and no error either.
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning) + capture.Count(engine::LogLevel::Error), 0);
    }
}

TEST_F(MessagesTest, ChildrenReceiveTheMessageOnlyWhenAsked) {
    Bell* parent = MakeBell("Parent");
    Bell* child = MakeBell("Child", parent->object());
    Bell* grandchild = MakeBell("Grandchild", child->object());
    // The parent receives the message in both passes, hence 2. The others receive it in the second
    // pass alone, hence 1, and the grandchild shows that the message goes deeper than direct
    // children.
    for (bool affectChildren : {false, true}) {
        Send([&](fw::ActionSendMessage& m) {
            m.linkedObject.Bind(parent->object());
            m.messageToSend = fw::MessageToSend::Custom;
            m.customMessage = "Chime";
            m.affectChildren = affectChildren;
        });
    }
    EXPECT_EQ(parent->chimes, 2);
    EXPECT_EQ(child->chimes, 1);
    EXPECT_EQ(grandchild->chimes, 1);
}

TEST_F(MessagesTest, AReceiverDestroyedByAnEarlierOperationIsSkipped) {
    engine::Object* o = world().CreateObject("Pair");
    Bell* first = o->AddComponent<Bell>();
    Bell* second = o->AddComponent<Bell>();
    // This registration covers the Bell class as a whole, while the next one is for `first` alone.
    // Without the second, both bells would chime and Send would report 2.
    fw::MessageTargets::Register<Bell>("Chime", [](Bell& b) { ++b.chimes; });
    fw::MessageTargets::Register(first, "Chime", [&] { world().DestroyImmediate(second); });
    // The result counts the operations that ran. `first` destroys `second` before its turn, so the
    // total is 1, and Send must notice the loss rather than call into a destroyed component.
    EXPECT_EQ(fw::MessageTargets::Send(o, "Chime"), 1);
    EXPECT_EQ(first->chimes, 0);  // its own registration wins over its class's
}

TEST_F(MessagesTest, WithoutAReceiverTheStepWarnsAndTheListGoesOn) {
    LogCapture capture;
    // No object in this test carries constant ID 404, so the step ends up with no receiver. The
    // log below shows that this costs a warning but does not stop the list.
    Send([](fw::ActionSendMessage& m) { m.constantID = 404; });
    EXPECT_TRUE(
        capture.Contains("Cannot send message - no receiving object set!", engine::LogLevel::Warning));
    EXPECT_EQ(Log(), "after");

    // Without characters there is no player to receive it either.
    capture.Clear();
    Send([](fw::ActionSendMessage& m) { m.isPlayer = true; });
    EXPECT_TRUE(
        capture.Contains("Cannot send message - no receiving object set!", engine::LogLevel::Warning));
}

TEST_F(MessagesTest, SkippingSendsUnlessToldToIgnoreIt) {
    Bell* bell = MakeBell("Bell");
    // The list is skipped in both passes. The message goes out when ignore is false and is held
    // back when it is true, so the total is 1 and not 2.
    for (bool ignore : {false, true}) {
        Send(
            [&](fw::ActionSendMessage& m) {
                m.linkedObject.Bind(bell->object());
                m.messageToSend = fw::MessageToSend::Custom;
                m.customMessage = "Chime";
                m.ignoreWhenSkipping = ignore;
            },
            true);
    }
    EXPECT_EQ(bell->chimes, 1);
}

TEST_F(MessagesTest, EventsCallTheirCallbacksAndTheSkipListWhenSkippingIsIgnored) {
    Bell* bell = MakeBell("Bell");
    struct Case {
        bool skip;
        bool ignoreWhenSkipping;
        std::vector<int> rings;
        int chimes;
    };
    // All four combinations are tried. The skip events run in just one of them, when the list is
    // skipped and the step is told to ignore that. Setting the flag without skipping still gives
    // the normal events.
    for (Case c : {Case{false, false, {7}, 0}, Case{false, true, {7}, 0}, Case{true, false, {7}, 0},
                   Case{true, true, {}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.skip << c.ignoreWhenSkipping);
        bell->rings.clear();
        bell->chimes = 0;
        Steps s;
        auto* event = Add<fw::ActionEvent>(s);
        fw::MessageCall ring;
        ring.target.Bind(bell->object());
        ring.operation = "Ring";
        // The number is passed on because sendValue is set, which is how 7 reaches `rings`.
        ring.sendValue = true;
        ring.value = 7;
        fw::MessageCall chime;
        chime.target.Bind(bell->object());
        chime.operation = "Chime";
        // Ring goes into one list and Chime into the other, so the two counters show which list
        // was called and that the other was not.
        event->runEvent = {ring};
        event->skipEvent = {chime};
        event->ignoreWhenSkipping = c.ignoreWhenSkipping;
        auto* list = MakeList("Events", std::move(s));
        if (c.skip) {
            list->Skip();
        } else {
            list->Interact();
        }
        EXPECT_EQ(bell->rings, c.rings);
        EXPECT_EQ(bell->chimes, c.chimes);
    }
}

// ---- comments, cutscenes by name, the state-machine bridge ----

TEST_F(FlowTest, CommentsAreLoggedAtTheirLevelWithTokensReplaced) {
    struct Case {
        fw::ACLogType type;
        int info, warnings, errors;
    };
    for (Case c : {Case{fw::ACLogType::No, 0, 0, 0}, Case{fw::ACLogType::AsInfo, 1, 0, 0},
                   Case{fw::ACLogType::AsWarning, 0, 1, 0}, Case{fw::ACLogType::AsError, 0, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        LogCapture capture;
        Steps s;
        auto* comment = Add<fw::ActionComment>(s);
        // The token names parameter 0, which holds 3, so the logged text must read "Door is 3".
        comment->commentText = "Door is [param:0]";
        comment->acLogType = c.type;
        auto* list = MakeList("Comments", std::move(s));
        list->useParameters = true;
        fw::ActionParameter p(0);
        p.parameterType = fw::ParameterType::Integer;
        p.intValue = 3;
        list->parameters = {p};
        list->Interact();
        // Counts the entries that have both the level and the replaced text, so other log lines do
        // not matter and a comment with its token left in place is not counted.
        auto count = [&](engine::LogLevel level) {
            int n = 0;
            for (const auto& e : capture.entries())
                n += e.level == level && e.message.find("Door is 3") != std::string::npos ? 1 : 0;
            return n;
        };
        EXPECT_EQ(count(engine::LogLevel::Info), c.info);
        EXPECT_EQ(count(engine::LogLevel::Warning), c.warnings);
        EXPECT_EQ(count(engine::LogLevel::Error), c.errors);
    }
}

TEST_F(FlowTest, ACutsceneIsFoundByTheNameInAVariablePlusTheSuffix) {
    engine::Object* door = world().CreateObject("Door");
    Steps t;
    Probe(t, "opened")->SetOutput(Stop());
    MakeList("Door_Open", std::move(t));
    AddGlobal(fw::VariableType::SceneObject, 2);
    // The variable holds the object itself, and the step uses that object's name as the first part
    // of the cutscene's name.
    fw::GlobalVariables::GetVariable(2)->SetSceneObjectValue(door);

    LogCapture capture;
    // "Door" with "_Open" gives Door_Open, which exists and logs "opened". With "_Shut" it gives
    // Door_Shut, which no list is called, so the step logs a warning that contains the full name
    // it looked for.
    for (const char* suffix : {"_Open", "_Shut"}) {
        Steps s;
        auto* step = Add<fw::ActionRunCSbyNamebyVar>(s);
        step->varID = 2;
        step->suffix = suffix;
        MakeList("Caller", std::move(s))->Interact();
    }
    EXPECT_EQ(Log(), "opened");
    EXPECT_TRUE(capture.Contains("Door_Shut", engine::LogLevel::Warning));
}

TEST(StateMachineIntegrationTest, ThePackageIsReportedAbsentAndChangesNothing) {
    // This test has no fixture to prepare the world, so it clears the shared world itself before
    // and after.
    engine::World::Instance().Reset();
    engine::Object* o = engine::World::Instance().CreateObject("Machine");
    // The setter and the event call must be accepted without effect: reading "count" back below
    // gives 0, not the 5 passed here.
    fw::StateMachineIntegration::SetInt("count", 5, o);
    fw::StateMachineIntegration::CallEvent(o, "Open");
    EXPECT_FALSE(fw::StateMachineIntegration::IsDefinePresent());
    EXPECT_FALSE(fw::StateMachineIntegration::HasStateMachine(o));
    EXPECT_EQ(fw::StateMachineIntegration::GetInt("count", o), 0);
    EXPECT_EQ(fw::StateMachineIntegration::GetString("name"), "");
    EXPECT_EQ(fw::StateMachineIntegration::GetObject("target", o), nullptr);
    engine::World::Instance().Reset();
}

}  // namespace
}  // namespace fwtest
