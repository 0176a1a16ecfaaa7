// Click to walk: a click on walkable ground makes the player walk there round the obstacle, with a
// click marker at the destination; the cursor is told when the pointer is over walkable ground.
#include <gtest/gtest.h>

#include <memory>

#include "characters_test_support.h"
#include "engine/camera.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/input/player_input.h"
#include "fw/ui/click_marker.h"
#include "fw/ui/player_cursor.h"

namespace {

class PlayerMovementTest : public chartest::CharactersTest {
  protected:
    void SetUp() override {
        chartest::CharactersTest::SetUp();
        settings = std::make_shared<fw::SettingsManager>();
        settings->movementMethod = fw::MovementMethod::PointAndClick;
        settings->cacheCameraMain = true;
        fw::KickStarter::SetSettingsManager(settings);
        world().screen().width = 200;
        world().screen().height = 200;
        // An orthographic camera showing the room: 10 world units across 200 pixels.
        engine::Object* c = world().CreateObject("MainCamera");
        c->transform().SetPosition({5, 5, -10});
        auto* camera = c->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        fw::KickStarter::SetCameraMain(fw::ComponentRef<engine::Camera>::Of(camera));
        input = gameEngine->AddComponent<fw::PlayerInput>();
        cursor = gameEngine->AddComponent<fw::PlayerCursor>();
        AddRoom();
        player = AddPlayer("Player", {3, 4.9f, 0}, 0);
        fw::KickStarter::SetPlayer(player);
    }

    // Points the mouse at a world point and, when asked, clicks there; then runs the movement pass.
    void PointAt(engine::Vector2 worldPoint, fw::MouseState click = fw::MouseState::Normal) {
        input->mousePosition = {worldPoint.x * 20, worldPoint.y * 20};
        input->mouseState = click;
        movement->UpdatePlayerMovement();
    }

    std::shared_ptr<fw::SettingsManager> settings;
    fw::PlayerInput* input = nullptr;
    fw::PlayerCursor* cursor = nullptr;
    fw::Player* player = nullptr;
};

TEST_F(PlayerMovementTest, AClickOnTheGroundWalksThereRoundTheObstacle) {
    ASSERT_EQ(fw::KickStarter::player(), player);
    PointAt({7, 4.9f}, fw::MouseState::SingleClick);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_FALSE(player->isRunning);
    EXPECT_EQ(input->mouseState, fw::MouseState::Normal);  // the click is used up
    engine::Object* marker = movement->clickMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->GetComponent<fw::ClickMarker>(), nullptr);
    EXPECT_NEAR(marker->transform().position().x, 7, 1e-3f);
    ASSERT_EQ(player->GetPath().size(), 4u);  // round the pillar's corners

    Frames(200, kFrame);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_NEAR(player->transform().position().x, 7, 1e-3f);
    EXPECT_NEAR(player->transform().position().y, 4.9f, 1e-3f);
    EXPECT_EQ(movement->clickMarker(), nullptr);  // the marker has gone after its life time
}

TEST_F(PlayerMovementTest, ADoubleClickRuns) {
    PointAt({7, 4.9f}, fw::MouseState::DoubleClick);
    EXPECT_TRUE(player->isRunning);
}

TEST_F(PlayerMovementTest, TheCursorKnowsWhenItIsOverWalkableGround) {
    PointAt({1, 1});
    EXPECT_TRUE(cursor->IsOverWalkableGround());
    PointAt({5, 5});  // the pillar
    EXPECT_FALSE(cursor->IsOverWalkableGround());
    PointAt({5, 5}, fw::MouseState::SingleClick);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_EQ(input->mouseState, fw::MouseState::SingleClick);  // left for others
    settings->movementMethod = fw::MovementMethod::Direct;
    PointAt({1, 1}, fw::MouseState::SingleClick);
    EXPECT_FALSE(cursor->IsOverWalkableGround());
    EXPECT_FALSE(player->IsMoving());
}

}  // namespace
