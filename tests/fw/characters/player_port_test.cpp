// The characters as the engine core reaches them, through the player port on PlayerMovement: the
// player a scene starts with, found in the loaded scenes when none is set.
#include <gtest/gtest.h>

#include <memory>

#include "characters_test_support.h"
#include "fw/core/managers/settings_manager.h"
#include "log_capture.h"

namespace {

class PlayerPortTest : public chartest::CharactersTest {
  protected:
    void SetUp() override {
        CharactersTest::SetUp();
        settings = std::make_shared<fw::SettingsManager>();
        settings->movementMethod = fw::MovementMethod::PointAndClick;
        fw::KickStarter::SetSettingsManager(settings);
    }
    std::shared_ptr<fw::SettingsManager> settings;
};

TEST_F(PlayerPortTest, TheSceneStartsWithItsFirstPlayerWhenNoneIsSet) {
    EXPECT_EQ(&fw::KickStarter::playerPort(), static_cast<fw::PlayerPort*>(movement));
    {
        fwtest::LogCapture log;
        fw::KickStarter::PreparePlayer();
        EXPECT_EQ(fw::KickStarter::player(), nullptr);
        EXPECT_TRUE(log.Contains("No Player found", engine::LogLevel::Warning)) << "a scene without one";
    }

    fw::Player* anna = AddPlayer("Anna", {1, 1, 0}, 0);
    fw::Player* bram = AddPlayer("Bram", {2, 1, 0}, 1);
    {
        fwtest::LogCapture log;
        fw::KickStarter::PreparePlayer();
        EXPECT_EQ(fw::KickStarter::player(), anna);
        EXPECT_FALSE(log.Contains("No Player found", engine::LogLevel::Warning));
    }

    fw::KickStarter::SetPlayer(bram);
    fw::KickStarter::PreparePlayer();
    EXPECT_EQ(fw::KickStarter::player(), bram) << "a player already set is kept";
}

}  // namespace
