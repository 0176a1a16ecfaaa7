// A fixture game started the way a player starts it: loaded from its folder, its first scene's game
// engine object runs the start-up, and the second scene reuses what the first one made.
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/dialogue/steps/dialogue_classes.h"
#include "fw/input/input_classes.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/scenes/scene_classes.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"

namespace {

// Registers the component classes, loads the fixture game and installs it in the world, all before
// a test body loads a scene by its index.
class StartupTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        fw::ClassRegistry& classes = fw::ClassRegistry::Global();
        fw::RegisterContentClasses(classes);
        fw::RegisterActionClasses(classes);
        fw::RegisterVariableClasses(classes);
        fw::RegisterInputClasses(classes);
        fw::RegisterSceneClasses(classes);
        fw::RegisterUIClasses(classes);
        fw::RegisterInventoryClasses(classes);
        fw::RegisterDialogueClasses(classes);
        fw::RegisterMenuClasses(classes);
        fw::ContentErrors errors;
        game = fw::Game::Load(FW_FIXTURES_DIR "/core_game", errors);
        // A failed load ends the set-up here, before the lines below dereference the game.
        ASSERT_TRUE(game) << errors.ToString();
        fw::Resource::InstallGame(*game);
        game->Install(world());

        // The callback writes to handOvers through this, so the subscription is a member declared
        // after the list and is destroyed before it.
        sceneStarts = fw::EventManager::OnInitialiseScene.Subscribe(
            [this] { handOvers.push_back(engine::World::Instance().activeScene()->name()); });
    }
    void TearDown() override {
        // The base tears down first, while the game still exists; the game is released only
        // afterwards.
        CoreTest::TearDown();
        game.reset();
    }
    std::unique_ptr<fw::Game> game;
    std::vector<std::string> handOvers;  // the scenes whose start was announced
    fw::Subscription sceneStarts;
};

}  // namespace

TEST_F(StartupTest, FirstSceneStartsTheFrameworkAndTheSecondReusesIt) {
    // Capturing starts before the first load, so that start-up messages are counted too.
    fwtest::LogCapture log;
    world().LoadScene(0);
    Frames(1);

    engine::Object* persistent = fw::KickStarter::persistentEngine();
    ASSERT_NE(persistent, nullptr);
    EXPECT_EQ(persistent->name(), "PersistentEngine");
    // Being in the persistent scene is what lets this object outlive the change to scene 1.
    EXPECT_EQ(persistent->scene(), world().persistentScene());
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    ASSERT_NE(handler, nullptr);
    fw::KickStarter* firstKickStarter = fw::KickStarter::kickStarter();
    EXPECT_EQ(handler->ActiveKickStarter(), firstKickStarter);
    EXPECT_EQ(firstKickStarter->object()->scene()->name(), "First");
    EXPECT_FALSE(firstKickStarter->object()->GetComponent<fw::MultiSceneChecker>()->runStart);
    EXPECT_EQ(handOvers, (std::vector<std::string>{"First"}));

    world().LoadScene(1);
    Frames(1);
    // A second handler would mean that the new scene had made its own instead of reusing the
    // first.
    EXPECT_EQ(world().FindObjectsOfType<fw::StateHandler>().size(), 1u);
    EXPECT_EQ(fw::KickStarter::stateHandler(), handler);
    EXPECT_EQ(fw::KickStarter::persistentEngine(), persistent);
    fw::KickStarter* secondKickStarter = fw::KickStarter::kickStarter();
    ASSERT_NE(secondKickStarter, nullptr);
    // The kick starter belongs to its scene, so it is replaced, while the handler stays and
    // switches to the new one. The old pointer is only compared from here on, not dereferenced.
    EXPECT_NE(secondKickStarter, firstKickStarter);
    EXPECT_EQ(handler->ActiveKickStarter(), secondKickStarter);
    EXPECT_EQ(handOvers, (std::vector<std::string>{"First", "Second"}));

    // Only the expected warning: there is no main camera in these scenes.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains("No MainCamera found", engine::LogLevel::Warning));
}

TEST_F(StartupTest, AScenesFrameworkWorkRunsOnlyWhileItsKickStarterIsActive) {
    // The late pass announces game-state changes; while the framework is off it does not run.
    int announced = 0;
    auto entered = fw::EventManager::OnEnterGameState.Subscribe([&](fw::GameState) { ++announced; });
    world().LoadScene(0);
    Frames(2);
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    ASSERT_NE(handler, nullptr);
    fw::KickStarter::TurnOffFW();
    // The change to Cutscene is made while the framework is off, so it stays pending: two frames
    // announce nothing, and the first frame after switching on announces it once.
    handler->SetEnforceCutsceneMode(true);
    Frames(2);
    EXPECT_EQ(announced, 0);
    fw::KickStarter::TurnOnFW();
    Frames(1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(handler->previousUpdateState, fw::GameState::Cutscene);
}
