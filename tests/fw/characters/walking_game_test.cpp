// The walking fixture game, started as any game starts (its game engine object runs the start-up and
// the state handler drives every pass) and played from scripted input: a click on the floor makes
// the player walk round the pillar to the point, showing the sprite-sheet frame of each direction of
// travel; characters told to walk arrive, except players while the player lock is on; a Switch step
// swaps the players.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/camera.h"
#include "engine/sprite.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/paths.h"
#include "fw/characters/player.h"
#include "fw/characters/player_template.h"
#include "fw/characters/steps/action_player_lock.h"
#include "fw/characters/steps/action_player_switch.h"
#include "fw/characters/steps/character_step_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/steps/dialogue_classes.h"
#include "fw/input/input_classes.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/scenes/scene_classes.h"
#include "fw/ui/player_cursor.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"
#include "started_game.h"

namespace {

class WalkingGameTest : public fwtest::StartedGameTest {
  protected:
    void SetUp() override {
        fwtest::StartedGameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartGame(FW_FIXTURES_DIR "/walking_game"));

        anna = world().Find("Anna")->GetComponent<fw::Player>();
        bram = world().Find("Bram")->GetComponent<fw::Player>();
        handler = fw::KickStarter::stateHandler();
        ASSERT_NE(handler, nullptr);
    }

    // A left click at a point of the room, on the next frame.
    void ClickAt(engine::Vector2 worldPoint) {
        const int frame = world().time().frameCount + 1;
        const std::string at = "f" + std::to_string(frame) + " ";
        std::vector<std::string> bad;
        backend->SetScript(engine::InputScript::Parse(at + "move " + std::to_string(worldPoint.x * 20) + " " +
                                                          std::to_string(worldPoint.y * 20) + "\n" + at +
                                                          "click 0\n",
                                                      &bad));
        ASSERT_TRUE(bad.empty()) << bad.front();
    }

    // The sheet cell the player's renderer shows.
    static int ShownCell(const fw::Char* character) {
        return character->object()->GetComponent<engine::SpriteRenderer>()->frame;
    }

    static void ExpectAt(const fw::Char* character, engine::Vector2 point) {
        EXPECT_NEAR(character->transform().position().x, point.x, 1e-3f) << character->name();
        EXPECT_NEAR(character->transform().position().y, point.y, 1e-3f) << character->name();
    }

    fw::StateHandler* handler = nullptr;
    fw::Player* anna = nullptr;
    fw::Player* bram = nullptr;
};

TEST_F(WalkingGameTest, TheSceneStartsWithThePlayerAndItsCharactersRegistered) {
    EXPECT_EQ(fw::KickStarter::player(), anna);
    EXPECT_TRUE(handler->Characters().Contains(anna));
    EXPECT_TRUE(handler->Characters().Contains(bram));
    // A character switched off leaves the passes, and comes back when switched on.
    bram->SetEnabled(false);
    EXPECT_FALSE(handler->Characters().Contains(bram));
    bram->SetEnabled(true);
    EXPECT_TRUE(handler->Characters().Contains(bram));
}

TEST_F(WalkingGameTest, AClickOnTheFloorWalksRoundThePillarShowingEachDirection) {
    fwtest::LogCapture log;
    ASSERT_NE(engine::Camera::main(), nullptr);
    int arrivals = 0;
    auto subscription =
        fw::EventManager::OnCharacterEndPath.Subscribe([&](fw::Char*, fw::Paths*) { ++arrivals; });
    // The sheet's rows are Idle, Walk, Run, Talk and its columns D, DL, L, UL, U, UR, R, DR.
    std::vector<int> cells{ShownCell(anna)};
    ClickAt({7, 4.9f});
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        if (cells.empty() || cells.back() != ShownCell(anna)) cells.push_back(ShownCell(anna));
    }
    // Idle facing down at first, then walk DR, R, UR, then idle UR.
    EXPECT_EQ(cells, (std::vector<int>{0, 8 + 7, 8 + 6, 8 + 5, 0 + 5}));
    EXPECT_EQ(arrivals, 1);
    ExpectAt(anna, {7, 4.9f});
    EXPECT_EQ(bram->transform().position(), (engine::Vector3{8, 8, 0}));  // the other player stays
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(WalkingGameTest, CharactersToldToWalkArriveAndThePlayerLockHoldsOnlyPlayers) {
    // An NPC made while the game runs joins the passes as it is enabled.
    engine::Object* catObject = world().CreateObject("Cat");
    catObject->transform().SetPosition({1, 1, 0});
    auto* cat = catObject->AddComponent<fw::NPC>();
    ASSERT_TRUE(handler->Characters().Contains(cat));

    std::vector<fw::Char*> arrived;
    auto subscription = fw::EventManager::OnCharacterEndPath.Subscribe(
        [&](fw::Char* c, fw::Paths*) { arrived.push_back(c); });
    handler->SetPlayerSystem(false);
    ASSERT_TRUE(anna->MoveToPoint({3, 8, 0}));
    ASSERT_TRUE(cat->MoveToPoint({1, 3, 0}));
    Frames(100);  // two seconds: enough for both walks
    EXPECT_EQ(arrived, (std::vector<fw::Char*>{cat}));
    ExpectAt(cat, {1, 3});
    ExpectAt(anna, {3, 4.9f});  // held where she stood, still on her way
    EXPECT_TRUE(anna->IsMoving());

    handler->SetPlayerSystem(true);
    Frames(100);
    EXPECT_EQ(arrived, (std::vector<fw::Char*>{cat, anna}));
    ExpectAt(anna, {3, 8});

    // Switching the framework off stops every character.
    ASSERT_TRUE(cat->MoveToPoint({1, 1, 0}));
    fw::KickStarter::TurnOffFW();
    Frames(20);
    ExpectAt(cat, {1, 3});
    fw::KickStarter::TurnOnFW();
    Frames(100);
    ExpectAt(cat, {1, 1});
}

TEST_F(WalkingGameTest, ATemplateSpawnsItsPlayerFromTheGamesTemplateFile) {
    const auto& players = fw::KickStarter::settingsManager()->players;
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[2].GetSceneInstance(false), nullptr);
    fw::Player* cara = players[2].SpawnInScene(false);
    ASSERT_NE(cara, nullptr);
    EXPECT_EQ(cara->name(), "Cara");
    EXPECT_EQ(cara->ID, 2);
    EXPECT_EQ(cara->transform().position(), (engine::Vector3{1, 1, 0}));
    EXPECT_EQ(fw::KickStarter::player(), anna);  // spawned, not made the player
    EXPECT_EQ(players[2].SpawnInScene(false), cara);

    // A template file outside the game folder is refused, and nothing is spawned.
    fwtest::LogCapture log;
    EXPECT_EQ(players[3].SpawnInScene(false), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(world().FindObjectsOfType<fw::Player>().size(), 3u);
}

TEST_F(WalkingGameTest, ConstrainingThePlayerToRunMakesAClickRun) {
    fw::ActionPlayerLock lock;
    lock.playerID = 1;
    lock.doRunLock = fw::PlayerMoveLock::AlwaysRun;
    lock.AssignValues(nullptr);
    lock.Run();
    EXPECT_EQ(bram->runningLocked, fw::PlayerMoveLock::AlwaysRun);
    EXPECT_EQ(anna->runningLocked, fw::PlayerMoveLock::Free);

    fw::KickStarter::SetPlayer(bram);
    ClickAt({8, 2});
    Frames(5);
    EXPECT_TRUE(bram->isRunning);
    EXPECT_EQ(ShownCell(bram), 16 + 0);  // Run_D
    Frames(100);
    ExpectAt(bram, {8, 2});
}

TEST_F(WalkingGameTest, SkippingACutsceneGivesTheControlsBackToThePlayerItStartedWith) {
    auto* cutscene = world().CreateObject("Cutscene")->AddComponent<fw::Cutscene>();
    auto wait = std::make_unique<fw::ActionPause>();
    wait->timeToPause = 5;
    cutscene->actions.push_back(std::move(wait));
    cutscene->Interact();
    Frames(1);
    ASSERT_EQ(handler->gameState(), fw::GameState::Cutscene);
    fw::KickStarter::SetPlayer(bram);
    ASSERT_TRUE(bram->MoveToPoint({8, 2, 0}));
    fw::KickStarter::actionListManager()->EndCutscene();
    EXPECT_EQ(fw::KickStarter::player(), anna);
    EXPECT_FALSE(bram->IsMoving());
    Frames(1);
    EXPECT_EQ(handler->gameState(), fw::GameState::Normal);
}

TEST_F(WalkingGameTest, APlayerLockedToAPathWalksAlongItToThePointNearestTheClick) {
    engine::Object* track = world().CreateObject("Track");
    track->transform().SetPosition({1, 2, 0});
    auto* path = track->AddComponent<fw::Paths>();
    path->nodes = {{9, 2, 0}};
    anna->LockToPath(path);
    ExpectAt(anna, {3, 2});
    ClickAt({7, 6});
    Frames(150);
    ExpectAt(anna, {7, 2});
}

TEST_F(WalkingGameTest, ASwitchStepSwapsThePlayersWhereTheyStand) {
    fw::ActionPlayerSwitch toBram;
    toBram.playerID = 1;
    toBram.AssignValues(nullptr);
    toBram.Run();
    ASSERT_EQ(fw::KickStarter::player(), bram);
    ClickAt({8, 2});
    Frames(200);
    ExpectAt(bram, {8, 2});
    EXPECT_EQ(anna->transform().position(), (engine::Vector3{3, 4.9f, 0}));

    fw::ActionPlayerSwitch toAnna;
    toAnna.playerID = 0;
    toAnna.AssignValues(nullptr);
    toAnna.Run();
    EXPECT_EQ(fw::KickStarter::player(), anna);
    ExpectAt(bram, {8, 2});
}

}  // namespace
