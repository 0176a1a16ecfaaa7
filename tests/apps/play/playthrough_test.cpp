// The whole of Moorglass as far as it goes, played headless from one input script through the
// player's own start-up: the title, New game, the start cutscene, trying the door too early, the
// puzzle (the flask from the cairn, the wick soaked on the crafting slots, the lantern lit), the
// conversation (whose last option only shows once the lantern burns), the door, the closing cutscene
// and the end card. The run is checked at chosen frames and writes a PNG at each of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "apps/common/play_session.h"
#include "engine/application.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "fw/audio/soundtrack.h"
#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/conversation.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/scenes/scene_changer.h"
#include "fw/ui/menus/menu.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/variables/runtime_variables.h"
#include "log_capture.h"
#include "moorglass_play.h"

namespace {

namespace fs = std::filesystem;
using namespace moorglass;

// The bundled playthrough, the script the player runs headless when there is no display.
const fs::path kPlaythroughScript = fs::path(FW_SOURCE_DIR) / "games/moorglass/playthrough.txt";

// The room's camera stands still, so the mist follows the wanderer: it slides the other way by
// 0.12 of the wanderer's x from where it was placed.
void ExpectTheMistAgainstTheWanderer() {
    engine::Object* mist = engine::World::Instance().Find("Mist");
    ASSERT_NE(mist, nullptr);
    ASSERT_NE(fw::KickStarter::player(), nullptr);
    const float wandererX = fw::KickStarter::player()->object()->transform().position().x;
    EXPECT_NEAR(mist->transform().position().x, -0.12f * wandererX, 1e-3f) << "the wanderer at " << wandererX;
}

TEST(PlaythroughTest, TheTitleTheRoomAndTheEndCardPlayThroughFromOneScript) {
    fwtest::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("fw_playthrough_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    UserDataFolder userData(dir / "user");

    // What must hold at each chosen frame; each of these frames is also written as a PNG.
    const Checks checks = {
        {50,
         [] {
             EXPECT_EQ(SceneName(), "Title");
             EXPECT_EQ(State(), fw::GameState::Normal);
             EXPECT_EQ(fw::KickStarter::player(), nullptr);
             EXPECT_EQ(Count(kWick), 1) << "carried from the start";
             EXPECT_EQ(MusicTrack(), 0) << "the title's music";
         }},
        {300,
         [] {
             EXPECT_EQ(SceneName(), "Moor");
             EXPECT_EQ(State(), fw::GameState::Cutscene) << "the start cutscene blocks";
             EXPECT_TRUE(Global(Var::WalkBegun));
             EXPECT_EQ(MusicTrack(), 1) << "cross-faded to the moor's music";
             ASSERT_NE(fw::KickStarter::player(), nullptr);
             EXPECT_EQ(fw::KickStarter::player()->object()->name(), "Wanderer");
         }},
        {1050,
         [] {
             EXPECT_EQ(State(), fw::GameState::Normal) << "the start cutscene is over";
             ExpectTheMistAgainstTheWanderer();
         }},
        {1300,
         [] {
             EXPECT_EQ(State(), fw::GameState::Cutscene);
             EXPECT_FALSE(Global(Var::DoorOpen));
             EXPECT_EQ(Spoken().rfind("Locked.", 0), 0u) << Spoken();
         }},
        {1850,
         [] {
             EXPECT_EQ(SceneName(), "Moor") << "the door refused";
             EXPECT_EQ(State(), fw::GameState::Normal);
         }},
        {2450,
         [] {
             EXPECT_TRUE(Global(Var::FlaskTaken));
             EXPECT_EQ(Count(kFlask), 1);
             ExpectTheMistAgainstTheWanderer();
         }},
        {2750,
         [] {
             EXPECT_EQ(Count(kWick), 0);
             EXPECT_EQ(Count(kFlask), 0);
             EXPECT_EQ(Count(kOiledWick), 1);
             EXPECT_TRUE(Selected(kOiledWick)) << "the crafted item is selected";
         }},
        {3300,
         [] {
             EXPECT_TRUE(Global(Var::LanternLit));
             EXPECT_EQ(Count(kOiledWick), 0) << "used up on the lantern";
             EXPECT_FALSE(Global(Var::DoorOpen));
         }},
        {3800,
         [] {
             EXPECT_EQ(State(), fw::GameState::DialogOptions);
             fw::PlayerInput* input = fw::KickStarter::playerInput();
             ASSERT_NE(input, nullptr);
             ASSERT_NE(input->activeConversation.get(), nullptr);
             EXPECT_EQ(input->activeConversation.get()->GetCount(), 4) << "the lantern option is offered";
         }},
        {4200, [] { EXPECT_EQ(Spoken(), "I keep the moss, and the moss keeps me."); }},
        {4700, [] { EXPECT_EQ(Spoken(), "So it does. Then the door is yours."); }},
        {4900,
         [] {
             EXPECT_TRUE(Global(Var::DoorOpen));
             EXPECT_EQ(State(), fw::GameState::Normal);
         }},
        {5800,
         [] {
             EXPECT_EQ(SceneName(), "Moor");
             EXPECT_EQ(State(), fw::GameState::Cutscene) << "the closing cutscene";
         }},
        {6300,
         [] {
             EXPECT_EQ(SceneName(), "End");
             EXPECT_EQ(fw::KickStarter::player(), nullptr);
             EXPECT_EQ(engine::World::Instance().Find("Wanderer"), nullptr)
                 << "the wanderer stays on the moor";
         }},
    };

    std::set<std::int64_t> capture;
    for (const auto& [frame, check] : checks) capture.insert(frame);
    apps::PlaySession session;
    const std::int64_t frame = PlayScript(session, kPlaythroughScript, dir, capture, checks);
    EXPECT_GE(frame, checks.rbegin()->first);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    session.Close();

    // The frames show what the checks saw: the title's menu box, the lantern's light once it burns,
    // the open door's light, and the end card's lit glasshouse.
    auto frameAt = [&dir](std::int64_t n) { return FrameAt(dir, n); };
    for (const auto& [n, check] : checks) EXPECT_FALSE(frameAt(n).empty()) << n;
    const engine::Image lit = frameAt(3300), before = frameAt(2750);
    EXPECT_GT(lit.GetPixel(390, 470).r, before.GetPixel(390, 470).r) << "the lantern's glow";
    // The mist band in front of the hills, right of the keeper: the wanderer walked from the east end
    // of the path to the cairn, and the mist slid by most of a unit against the hills behind it.
    const engine::Image east = frameAt(1050), west = frameAt(2450);
    int moved = 0, band = 0;
    for (int y = 410; y < 440; ++y)
        for (int x = 760; x < 1000; ++x, ++band) {
            const engine::Rgba8 a = east.GetPixel(x, y), b = west.GetPixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6) ++moved;
        }
    EXPECT_GT(moved, band / 3) << "the mist drifted";
    const engine::Image open = frameAt(5800);
    EXPECT_GT(open.GetPixel(1210, 450).r, 200) << "light through the open door";
    const engine::Image card = frameAt(6300);
    EXPECT_GT(card.GetPixel(640, 420).r, 200);
    fs::remove_all(dir);
}

// The title's Options: the sliders set the music, sound and speech volumes where they are clicked
// (snapped to tenths), the toggle turns the subtitles off, Back returns to the title, and Quit ends
// the run there and then.
TEST(PlaythroughTest, TheTitlesOptionsSetTheVolumesAndSubtitlesAndQuitEndsTheRun) {
    fwtest::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("fw_title_options_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    UserDataFolder userData(dir / "user");
    // The options menu is 560 x 360 in the middle of the screen; its sliders run from x = 400 to 880.
    std::ofstream(dir / "options.txt") << "f60 move 640 " << kTitleOptionsY << "\nf70 click 0\n"
                                       << "f120 move 520 440\nf121 click 0\n"  // music: a quarter
                                       << "f130 move 878 384\nf131 click 0\n"  // sound: full
                                       << "f140 move 400 328\nf141 click 0\n"  // speech: none
                                       << "f150 move 640 272\nf151 click 0\n"  // subtitles: off
                                       << "f160 move 640 216\nf161 click 0\n"  // back
                                       << "f220 move 590 " << kTitleQuitY << "\nf230 click 0\n"
                                       << "f400 move 0 0\n";
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.script = dir / "options.txt";
    options.captureFrames = {125};
    options.framesDir = dir;
    fw::Options::optionsData.reset();
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(options, said)) << said.str();
    std::int64_t frame = 0;
    bool backOnTitle = false;
    while (session.Step()) {
        ++frame;
        if (frame == 1) {
            ASSERT_TRUE(fw::Options::optionsData.has_value());
            EXPECT_TRUE(fw::Options::optionsData->showSubtitles) << "on by default";
        }
        if (frame == 200) {
            fw::PlayerMenus* menus = fw::KickStarter::playerMenus();
            ASSERT_NE(menus, nullptr);
            backOnTitle =
                menus->GetMenuWithName("Title")->IsOn() && !menus->GetMenuWithName("Options")->IsOn();
        }
    }
    EXPECT_TRUE(backOnTitle);
    EXPECT_LT(frame, 300) << "Quit ends the run";
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::ResetQuitRequest();
    ASSERT_TRUE(fw::Options::optionsData.has_value());
    EXPECT_NEAR(fw::Options::optionsData->musicVolume, 0.3f, 0.11f);
    EXPECT_FLOAT_EQ(fw::Options::optionsData->sfxVolume, 1.0f);
    EXPECT_FLOAT_EQ(fw::Options::optionsData->speechVolume, 0.0f);
    EXPECT_FALSE(fw::Options::optionsData->showSubtitles);
    EXPECT_EQ(SceneName(), "Title");
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    session.Close();
    fs::remove_all(dir);
}

// Escape skips the start cutscene and opens nothing with the same press; the next Escape opens the
// pause menu, whose Quit to title goes back to the title, whose New game starts the room again.
TEST(PlaythroughTest, ThePauseMenuQuitsToTheTitleAndNewGameStartsTheRoomAgain) {
    fwtest::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("fw_pause_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    UserDataFolder userData(dir / "user");
    std::ofstream(dir / "pause.txt") << "f60 move 640 " << kTitleNewGameY
                                     << "\nf70 click 0\nf140 tap escape\n"
                                     << "f200 tap escape\nf240 move 640 219\nf250 click 0\n"  // Quit to title
                                     << "f400 move 640 " << kTitleNewGameY
                                     << "\nf410 click 0\nf560 move 0 0\n";
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.script = dir / "pause.txt";
    fw::Options::optionsData.reset();
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(options, said)) << said.str();
    auto pauseOn = [] {
        fw::PlayerMenus* menus = fw::KickStarter::playerMenus();
        return menus && menus->GetMenuWithName("Pause")->IsOn();
    };
    std::int64_t frame = 0;
    while (session.Step()) {
        ++frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 141) {
            EXPECT_EQ(State(), fw::GameState::Normal) << "the start cutscene was skipped";
            EXPECT_FALSE(pauseOn()) << "the press that skipped opens nothing";
        } else if (frame == 190) {
            EXPECT_EQ(SceneName(), "Moor");
            EXPECT_EQ(State(), fw::GameState::Normal) << "the start cutscene was skipped";
            EXPECT_FALSE(pauseOn());
        } else if (frame == 230) {
            EXPECT_TRUE(pauseOn());
            EXPECT_EQ(State(), fw::GameState::Paused);
        } else if (frame == 380) {
            EXPECT_EQ(SceneName(), "Title");
            EXPECT_FALSE(pauseOn());
            EXPECT_NE(State(), fw::GameState::Paused);
        } else if (frame == 550) {
            EXPECT_EQ(SceneName(), "Moor");
            EXPECT_EQ(State(), fw::GameState::Cutscene) << "the start cutscene plays again";
        }
    }
    EXPECT_GE(frame, 550);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    session.Close();
    fs::remove_all(dir);
}

}  // namespace
