// The steps that act on "the player": how a step names its player (the current one, or a settings
// template's scene instance by ID), a message sent to the player, and the player steps Check,
// Constrain and Teleport inactive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters_test_support.h"
#include "fw/actions/action_parameter.h"
#include "fw/actions/steps/flow/action_send_message.h"
#include "fw/actions/steps/flow/message_targets.h"
#include "fw/characters/marker.h"
#include "fw/characters/player_template.h"
#include "fw/characters/steps/action_player_check.h"
#include "fw/characters/steps/action_player_lock.h"
#include "fw/characters/steps/action_player_teleport_inactive.h"
#include "fw/core/managers/settings_manager.h"
#include "log_capture.h"

namespace {

// Builds a small scene with player switching on, template IDs 0 to 2 and two players, Anna (0, in
// control) and Bram (1), then runs player steps against it. A step is filled in by setting its
// fields, AssignValues turns the player ID or parameter into a target, and Run or
// GetNextOutputIndex acts on it. A changed ID therefore needs a new AssignValues before the next
// Run. The settings object is shared with KickStarter, so a test can alter playerSwitching in
// place and the steps see the change.
class PlayerStepsTest : public chartest::CharactersTest {
  protected:
    void SetUp() override {
        chartest::CharactersTest::SetUp();
        settings = std::make_shared<fw::SettingsManager>();
        settings->playerSwitching = fw::PlayerSwitching::Allow;
        // Three templates but two players: ID 2 has a template without an instance and ID 7 has no
        // template, which are the two different ways of naming no one.
        for (int id : {0, 1, 2}) {
            fw::PlayerTemplate t;
            t.ID = id;
            settings->players.push_back(t);
        }
        fw::KickStarter::SetSettingsManager(settings);
        anna = AddPlayer("Anna", {1, 1, 0}, 0);
        bram = AddPlayer("Bram", {8, 2, 0}, 1);
        fw::KickStarter::SetPlayer(anna);
    }
    void TearDown() override {
        // Handlers are registered through static functions, so they would outlast the test. The
        // one in the message test captures a local vector by reference and must be gone before
        // another test sends a message.
        fw::MessageTargets::Clear();
        chartest::CharactersTest::TearDown();
    }
    static fw::ActionParameter IntegerParameter(int id, int value) {
        fw::ActionParameter p;
        p.ID = id;
        p.parameterType = fw::ParameterType::Integer;
        p.intValue = value;
        return p;
    }

    std::shared_ptr<fw::SettingsManager> settings;
    fw::Player* anna = nullptr;
    fw::Player* bram = nullptr;
};

TEST_F(PlayerStepsTest, AStepNamesTheCurrentPlayerOrATemplatesInstanceByID) {
    // Parameter 4 holds the value 1. In the row with playerID 0 and parameterID 4 the result is
    // Bram, so the 1 has replaced the 0; a parameterID of -1 leaves playerID in force.
    std::vector<fw::ActionParameter> parameters{IntegerParameter(4, 1)};
    struct Row {
        const char* what;
        fw::PlayerSwitching switching;
        int playerID;
        int parameterID;
        fw::Player* expected;
        bool warns;
    };
    const Row rows[] = {
        {"a negative ID names the current player", fw::PlayerSwitching::Allow, -1, -1, anna, false},
        {"an ID names its template's instance", fw::PlayerSwitching::Allow, 1, -1, bram, false},
        {"the parameter replaces the ID", fw::PlayerSwitching::Allow, 0, 4, bram, false},
        {"without switching, always the current player", fw::PlayerSwitching::DoNotAllow, 1, -1, anna, false},
        {"a template without an instance names none", fw::PlayerSwitching::Allow, 2, -1, nullptr, false},
        {"an ID without a template names none", fw::PlayerSwitching::Allow, 7, -1, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        settings->playerSwitching = row.switching;
        fwtest::LogCapture log;
        EXPECT_EQ(fw::Action::AssignPlayer(row.playerID, &parameters, row.parameterID).get(), row.expected);
        // Compares both ways, so a row that warns without reason fails too. ID 2 yields null
        // without this warning, while ID 7 yields null with it.
        EXPECT_EQ(log.Contains("ID = 7", engine::LogLevel::Warning), row.warns);
    }
}

TEST_F(PlayerStepsTest, AMessageToThePlayerReachesThePlayersObject) {
    std::vector<std::string> received;
    fw::MessageTargets::Register<fw::Player>("Wave", [&](fw::Player& p) { received.push_back(p.name()); });
    fw::ActionSendMessage step;
    step.isPlayer = true;
    step.messageToSend = fw::MessageToSend::Custom;
    step.customMessage = "Wave";
    // Resolves the receiver. playerID still has its default here, which reaches the current
    // player, Anna.
    step.AssignValues(nullptr);
    step.Run();
    step.playerID = 1;
    step.AssignValues(nullptr);
    step.Run();
    EXPECT_EQ(received, (std::vector<std::string>{"Anna", "Bram"}));

    // A player that names no one has no receiver.
    fwtest::LogCapture log;
    step.playerID = 7;
    step.AssignValues(nullptr);
    step.Run();
    EXPECT_TRUE(log.Contains("no receiving object set"));
    // The count stays at two, so the failed lookup did not fall back to Bram, the receiver of the
    // previous run.
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(PlayerStepsTest, CheckTellsWhichPlayerIsControlled) {
    fw::ActionPlayerCheck check;
    check.playerToCheck = 0;
    check.AssignValues(nullptr);
    // Output 0 means the named player is the one in control, output 1 that it is not.
    EXPECT_EQ(check.GetNextOutputIndex(), 0);
    fw::KickStarter::SetPlayer(bram);
    // No AssignValues in between: the current player is looked up when the output is asked for.
    EXPECT_EQ(check.GetNextOutputIndex(), 1);
    std::vector<fw::ActionParameter> parameters{IntegerParameter(2, 1)};
    // The parameter's value 1 takes the place of playerToCheck, which is still 0, so the check now
    // asks about Bram and succeeds.
    check.playerToCheckParameterID = 2;
    check.AssignValues(&parameters);
    EXPECT_EQ(check.GetNextOutputIndex(), 0);

    fwtest::LogCapture log;
    settings->playerSwitching = fw::PlayerSwitching::DoNotAllow;
    // The same check gave 0 a moment ago. With switching off it takes output 1, although Bram is
    // still in control.
    EXPECT_EQ(check.GetNextOutputIndex(), 1);
    EXPECT_TRUE(log.Contains("Player Switching is not enabled", engine::LogLevel::Warning));
}

TEST_F(PlayerStepsTest, ConstrainSetsTheRunLockOfTheNamedPlayer) {
    fw::ActionPlayerLock lock;
    lock.doRunLock = fw::PlayerMoveLock::AlwaysRun;
    lock.AssignValues(nullptr);
    lock.Run();
    EXPECT_EQ(anna->runningLocked, fw::PlayerMoveLock::AlwaysRun);
    lock.playerID = 1;
    lock.doRunLock = fw::PlayerMoveLock::AlwaysWalk;
    lock.AssignValues(nullptr);
    lock.Run();
    EXPECT_EQ(bram->runningLocked, fw::PlayerMoveLock::AlwaysWalk);
    // NoChange must leave the earlier lock in place. The target is still Bram from the last
    // AssignValues.
    lock.doRunLock = fw::PlayerMoveLock::NoChange;
    lock.Run();
    EXPECT_EQ(bram->runningLocked, fw::PlayerMoveLock::AlwaysWalk);
    EXPECT_EQ(anna->runningLocked, fw::PlayerMoveLock::AlwaysRun);
}

TEST_F(PlayerStepsTest, TeleportInactiveMovesAnInactivePlayerOntoTheMarker) {
    engine::Object* spot = world().CreateObject("Spot");
    spot->transform().SetPosition({3, 7, 0});
    spot->transform().SetEulerAngles({0, 0, -90});  // facing right
    spot->AddComponent<fw::Marker>();
    fw::ActionPlayerTeleportInactive step;
    step.playerID = 1;
    step.newTransform.Bind(spot);
    // Gives the teleport a walk to cancel. It heads for (8, 8), so neither the final position nor
    // the facing to the right can come from it.
    bram->MoveToPoint({8, 8, 0});
    step.AssignValues(nullptr);
    step.Run();
    EXPECT_EQ(bram->transform().position(), (engine::Vector3{3, 7, 0}));
    EXPECT_FALSE(bram->IsMoving());
    EXPECT_EQ(bram->GetSpriteDirection(), "R");

    // The active player, or no destination, is refused.
    fwtest::LogCapture log;
    // ID 0 is Anna, who is in control, so she must stay at (1, 1).
    step.playerID = 0;
    step.AssignValues(nullptr);
    step.Run();
    EXPECT_EQ(anna->transform().position(), (engine::Vector3{1, 1, 0}));
    EXPECT_TRUE(log.Contains("it is the active Player", engine::LogLevel::Warning));
    step.playerID = 1;
    // Bram is inactive and so a valid target again, which leaves the missing destination as the
    // reason for the refusal.
    step.newTransform.Bind(nullptr);
    step.AssignValues(nullptr);
    step.Run();
    EXPECT_TRUE(log.Contains("no new position is set", engine::LogLevel::Warning));
}

}  // namespace
