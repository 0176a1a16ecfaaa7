// The menus fixture game played as a player plays it: scripted input in the headless runner picks an
// item from the inventory bar (its name shows on the hotspot label), opens the pause menu with
// escape, drags the volume slider and resumes; the same menus draw through the desktop back end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/common/play_session.h"
#include "engine/image.h"
#include "engine/world.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/ui/menus/player_menus.h"

namespace {

namespace fs = std::filesystem;

class MenusGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        out = fs::temp_directory_path() / ("fw_menus_game_test_" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
    }
    void TearDown() override { fs::remove_all(out); }

    apps::PlayOptions Options(bool headless) {
        apps::PlayOptions o;
        o.gameFolder = fs::path(FW_SOURCE_DIR) / "tests/fixtures/menus";
        o.headless = headless;
        o.framesDir = out;
        o.windowWidth = 640;
        o.windowHeight = 360;
        return o;
    }
    static fw::Menu& MenuNamed(const std::string& title) {
        fw::Menu* menu = fw::KickStarter::playerMenus()->GetMenuWithName(title);
        EXPECT_NE(menu, nullptr) << title;
        return *menu;
    }

    fs::path out;
};

bool IsSlotBlue(engine::Rgba8 p) {
    return p.b > 150 && p.r < 100;
}
bool IsHighlightYellow(engine::Rgba8 p) {
    return p.r > 200 && p.g > 150 && p.b < 100;
}

TEST_F(MenusGameTest, ScriptedInputSelectsAnItemAndSetsTheVolumeInThePauseMenu) {
    // Screen space, y from the bottom of the 1280 x 720 screen. The bar's slots are 64 pixels wide
    // from x = 500, 72 apart, at GUI y 25.6 to 89.6; the slider spans x 440..840 at GUI y 340..380;
    // Resume is at GUI y 410..450.
    fs::path script = out / "input.txt";
    {
        std::ofstream(script) << "f2 move 604 662\n"  // over the second slot (Lamp)
                                 "f10 click 0\n"
                                 "f20 tap escape\n"
                                 "f40 move 560 360\n"  // 30% along the slider
                                 "f41 press 0\n"
                                 "f44 move 760 360\n"  // 80% along
                                 "f46 release 0\n"
                                 "f50 move 640 290\n"  // Resume
                                 "f52 click 0\n"
                                 "f75 move 10 10\n";
    }
    apps::PlayOptions o = Options(true);
    o.script = script;
    o.captureFrames = {14, 47};
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(o, said)) << said.str();
    std::int64_t frame = 0;
    auto runTo = [&](std::int64_t last) {
        while (frame < last) {
            ASSERT_TRUE(session.Step()) << "frame " << frame;
            ++frame;
        }
    };

    runTo(8);
    fw::PlayerMenus* menus = fw::KickStarter::playerMenus();
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(MenuNamed("InventoryBar").IsOn());
    EXPECT_TRUE(MenuNamed("HotspotLabel").IsOn());
    EXPECT_EQ(MenuNamed("HotspotLabel").elements[0]->GetLabel(0, 0), "Lamp");

    runTo(14);
    auto* inventory = fw::KickStarter::runtimeInventory();
    ASSERT_TRUE(inventory->HasValidSelection());
    EXPECT_EQ(inventory->SelectedInstance()->itemID, 2);

    runTo(38);
    EXPECT_TRUE(MenuNamed("Pause").IsOn());
    EXPECT_EQ(fw::KickStarter::stateHandler()->gameState(), fw::GameState::Paused);
    EXPECT_FALSE(MenuNamed("InventoryBar").IsEnabled());

    runTo(47);
    EXPECT_FLOAT_EQ(fw::Options::GetSFXVolume(), 0.8f);

    runTo(68);  // Resume was clicked at frame 52; the fade-out takes 12 frames
    EXPECT_FALSE(MenuNamed("Pause").IsEnabled());
    EXPECT_EQ(fw::KickStarter::stateHandler()->gameState(), fw::GameState::Normal);
    EXPECT_TRUE(MenuNamed("InventoryBar").IsOn());
    EXPECT_EQ(inventory->SelectedInstance()->itemID, 2) << "the pause menu's clicks stay in the menu";
    while (session.Step()) ++frame;
    session.Close();

    // The selected item's slot is highlighted, the others show their own background.
    engine::Image bar = engine::LoadImageFile((out / "frame_000014.png").string());
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(IsSlotBlue(bar.GetPixel(505, 30)));
    EXPECT_TRUE(IsHighlightYellow(bar.GetPixel(577, 30)));
    EXPECT_TRUE(IsSlotBlue(bar.GetPixel(649, 30)));
    // The slider is filled to 80 percent in its colour.
    engine::Image pause = engine::LoadImageFile((out / "frame_000047.png").string());
    ASSERT_FALSE(pause.empty());
    EXPECT_GT(pause.GetPixel(700, 345).r, 150);
    EXPECT_LT(pause.GetPixel(830, 345).r, 100);
}

TEST_F(MenusGameTest, TheInventoryBarDrawsThroughTheDesktopBackEnd) {
    apps::PlayOptions o = Options(false);
    o.maxFrames = 6;
    o.captureFrames = {5};
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(o, said)) << said.str();
    if (said.str().find("playing headless instead") != std::string::npos)
        GTEST_SKIP() << "no desktop window can be opened here";
    while (session.Step()) {
    }
    session.Close();
    engine::Image frame = engine::LoadImageFile((out / "frame_000005.png").string());
    ASSERT_FALSE(frame.empty());
    // The frame is the 1280 x 720 screen shown in the window: slots sit at the same places.
    const float sx = static_cast<float>(frame.width()) / 1280.0f;
    const float sy = static_cast<float>(frame.height()) / 720.0f;
    for (int slot = 0; slot < 3; ++slot) {
        const int x = static_cast<int>((505.0f + 72.0f * slot) * sx);
        const int y = static_cast<int>(30.0f * sy);
        EXPECT_TRUE(IsSlotBlue(frame.GetPixel(x, y))) << "slot " << slot;
    }
    EXPECT_FALSE(IsSlotBlue(frame.GetPixel(static_cast<int>(640 * sx), static_cast<int>(400 * sy))));
}

}  // namespace
