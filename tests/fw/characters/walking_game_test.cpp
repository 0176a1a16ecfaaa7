// The walking fixture game: a click on the floor makes the player walk round the pillar to the
// point, showing the sprite-sheet frame of each direction of travel; a Switch step swaps the players.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters_test_support.h"
#include "engine/camera.h"
#include "engine/sprite.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/steps/action_player_switch.h"
#include "fw/characters/steps/character_step_classes.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/resource.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/ui/player_cursor.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/steps/variable_classes.h"
#include "log_capture.h"

namespace {

class WalkingGameTest : public fwtest::WorldTest {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        fwtest::WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        fw::RegisterContentClasses(fw::ClassRegistry::Global());
        fw::RegisterCoreClasses();
        fw::RegisterMenuClasses();
        fw::RegisterActionClasses();
        fw::RegisterInputClasses();
        fw::RegisterUIClasses();
        fw::RegisterVariableClasses();
        fw::RegisterInventoryClasses();
        fw::RegisterCharacterClasses();
        fw::RegisterCharacterStepClasses();
        fw::ContentErrors errors;
        game = fw::Game::Load(FW_FIXTURES_DIR "/walking_game", errors);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::SetReferences(fw::Resource::ReferencesOf(*game));
        game->Install(world());
        world().screen().width = 200;
        world().screen().height = 200;
        world().LoadScene(0);
        Frames(1, kFrame);

        // What the engine core's start-up does for a scene: find the game engine object, the
        // camera and the player; then drive the passes as the state handler does.
        fw::KickStarter::SetGameEngine(world().Find("GameEngine"));
        fw::KickStarter::SetCameraMain(fw::ComponentRef<engine::Camera>::Of(engine::Camera::main()));
        anna = world().Find("Anna")->GetComponent<fw::Player>();
        bram = world().Find("Bram")->GetComponent<fw::Player>();
        fw::KickStarter::SetPlayer(anna);
        world().CreateObject("Passes")->AddComponent<Passes>();
    }
    void TearDown() override {
        fw::KickStarter::SetPlayer(static_cast<fw::Player*>(nullptr));
        fw::KickStarter::ClearVariables();
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::Resource::Clear();
        fwtest::WorldTest::TearDown();
        game.reset();
    }

    class Passes : public chartest::CharacterDriver {
      public:
        void Update() override {
            if (auto* movement = fw::KickStarter::playerMovement()) movement->UpdatePlayerMovement();
            chartest::CharacterDriver::Update();
        }
    };

    // The sheet cell the player's renderer shows.
    static int ShownCell(const fw::Player* player) {
        return player->object()->GetComponent<engine::SpriteRenderer>()->frame;
    }

    void Click(engine::Vector2 worldPoint) {
        auto* input = fw::KickStarter::playerInput();
        input->mousePosition = {worldPoint.x * 20, worldPoint.y * 20};
        input->mouseState = fw::MouseState::SingleClick;
    }

    std::unique_ptr<fw::Game> game;
    fw::Player* anna = nullptr;
    fw::Player* bram = nullptr;
};

TEST_F(WalkingGameTest, AClickOnTheFloorWalksRoundThePillarShowingEachDirection) {
    ASSERT_NE(engine::Camera::main(), nullptr);
    int arrivals = 0;
    auto subscription =
        fw::EventManager::OnCharacterEndPath.Subscribe([&](fw::Char*, fw::Paths*) { ++arrivals; });
    Click({7, 4.9f});
    // The sheet's rows are Idle, Walk, Run, Talk and its columns D, DL, L, UL, U, UR, R, DR.
    std::vector<int> cells;
    for (int i = 0; i < 200; ++i) {
        Frames(1, kFrame);
        if (cells.empty() || cells.back() != ShownCell(anna)) cells.push_back(ShownCell(anna));
    }
    EXPECT_EQ(cells, (std::vector<int>{8 + 7, 8 + 6, 8 + 5, 0 + 5}));  // walk DR, R, UR, then idle UR
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(anna->transform().position().x, 7, 1e-3f);
    EXPECT_NEAR(anna->transform().position().y, 4.9f, 1e-3f);
    EXPECT_EQ(bram->transform().position(), (engine::Vector3{8, 8, 0}));  // the other player stays
}

TEST_F(WalkingGameTest, ASwitchStepSwapsThePlayersWhereTheyStand) {
    fw::ActionPlayerSwitch toBram;
    toBram.playerID = 1;
    toBram.AssignValues(nullptr);
    toBram.Run();
    ASSERT_EQ(fw::KickStarter::player(), bram);
    Click({8, 2});
    Frames(200, kFrame);
    EXPECT_NEAR(bram->transform().position().y, 2, 1e-3f);
    EXPECT_EQ(anna->transform().position(), (engine::Vector3{3, 4.9f, 0}));

    fw::ActionPlayerSwitch toAnna;
    toAnna.playerID = 0;
    toAnna.AssignValues(nullptr);
    toAnna.Run();
    EXPECT_EQ(fw::KickStarter::player(), anna);
    EXPECT_NEAR(bram->transform().position().y, 2, 1e-3f);
}

}  // namespace
