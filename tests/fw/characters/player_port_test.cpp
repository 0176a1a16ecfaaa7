// The characters as the engine core reaches them, through the player port on PlayerMovement: the
// player a scene starts with, chosen or spawned by the settings' player-switching rules.
#include <gtest/gtest.h>

#include <memory>

#include "characters_test_support.h"
#include "fw/characters/player_template.h"
#include "fw/core/managers/settings_manager.h"
#include "log_capture.h"

namespace {

class PlayerPortTest : public chartest::CharactersTest {
  protected:
    void SetUp() override {
        CharactersTest::SetUp();
        settings = std::make_shared<fw::SettingsManager>();
        settings->movementMethod = fw::MovementMethod::PointAndClick;
        settings->playerSwitching = fw::PlayerSwitching::DoNotAllow;
        fw::KickStarter::SetSettingsManager(settings);
    }
    // A template whose player is made in code, counting the copies.
    fw::PlayerTemplate& AddTemplate(int id, bool isDefault) {
        fw::PlayerTemplate t;
        t.ID = id;
        t.isDefault = isDefault;
        t.playerOb = [this, id] {
            ++spawned;
            engine::Object* o = world().CreateObject("Spawned" + std::to_string(id));
            o->AddComponent<fw::Player>();
            return o;
        };
        settings->players.push_back(t);
        return settings->players.back();
    }
    std::shared_ptr<fw::SettingsManager> settings;
    int spawned = 0;
};

TEST_F(PlayerPortTest, WithoutSwitchingTheScenesOwnPlayerIsTakenAndGivenTheScenesID) {
    EXPECT_EQ(&fw::KickStarter::playerPort(), static_cast<fw::PlayerPort*>(movement));
    {
        fwtest::LogCapture log;
        fw::KickStarter::PreparePlayer();
        EXPECT_EQ(fw::KickStarter::player(), nullptr);
        EXPECT_TRUE(log.Contains("No Player found", engine::LogLevel::Warning)) << "a scene without one";
    }

    // Player 0 is taken over others; a player placed in the scene (ID -1) over player 0, and it takes
    // the scene's own ID.
    AddPlayer("Bram", {2, 1, 0}, 1);
    fw::Player* anna = AddPlayer("Anna", {1, 1, 0}, 0);
    fw::KickStarter::PreparePlayer();
    EXPECT_EQ(fw::KickStarter::player(), anna);
    fw::Player* local = AddPlayer("Local", {3, 1, 0}, -1);
    ASSERT_TRUE(local->MoveToPoint({5, 1, 0}));
    fwtest::LogCapture log;
    fw::KickStarter::PreparePlayer();
    EXPECT_EQ(fw::KickStarter::player(), local);
    const engine::Scene* scene = local->object()->scene();
    EXPECT_EQ(local->ID, fw::KickStarter::SceneSpecificPlayerID(false, scene->name(), scene->buildIndex()));
    EXPECT_LT(local->ID, -1);
    EXPECT_TRUE(local->IsMoving()) << "a player placed in the scene ends the start-up at once";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(PlayerPortTest, WithoutAScenePlayerTheDefaultTemplateSpawnsPlayerZero) {
    AddTemplate(4, false);
    AddTemplate(7, true);
    fwtest::LogCapture log;
    fw::KickStarter::PreparePlayer();
    fw::Player* player = fw::KickStarter::player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "Spawned7");
    EXPECT_EQ(player->ID, 0);
    EXPECT_EQ(spawned, 1);
    EXPECT_FALSE(log.Contains("No Player found"));
}

TEST_F(PlayerPortTest, WithSwitchingPlayersComeFromTemplatesAndScenePlacedOnesAreRefused) {
    settings->playerSwitching = fw::PlayerSwitching::Allow;
    AddTemplate(0, true);
    AddTemplate(1, false);
    AddPlayer("Placed", {3, 3, 0}, -1);
    {
        fwtest::LogCapture log;
        fw::KickStarter::PreparePlayer();
        EXPECT_TRUE(log.Contains("Local Player Placed found in scene", engine::LogLevel::Warning));
    }
    fw::Player* first = fw::KickStarter::player();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Spawned0");  // the default template's

    // The next scene start keeps the current player's template, finding its instance, and halts it.
    fw::Player* bram = AddPlayer("Bram", {8, 2, 0}, 1);
    fw::KickStarter::SetPlayer(bram);
    ASSERT_TRUE(bram->MoveToPoint({8, 5, 0}));
    fw::KickStarter::PreparePlayer();
    EXPECT_EQ(fw::KickStarter::player(), bram);
    EXPECT_FALSE(bram->IsMoving());
    EXPECT_EQ(spawned, 1);
}

}  // namespace
