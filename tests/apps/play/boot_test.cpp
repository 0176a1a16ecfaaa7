// The bundled game started exactly as the player starts it (the play session, headless): the
// framework comes up with its real components, runs its on-start list, and logs no error. The only
// warnings allowed are those of subsystems the game does not have yet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/play_session.h"
#include "engine/camera.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/camera/main_camera.h"
#include "fw/characters/player.h"
#include "fw/characters/player_movement.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/interaction/player_interaction.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/options.h"
#include "fw/persistence/saves/save_system.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/scene_settings.h"
#include "fw/ui/player_cursor.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "log_capture.h"

namespace {

namespace fs = std::filesystem;

// An input script that chooses New game on the title screen, skips the moor's start cutscene when
// `skip` is set, then plays `rest`. Written to a file of its own in the temporary folder.
fs::path NewGameScript(const std::string& name, const std::string& rest, bool skip = false) {
    const fs::path path =
        fs::temp_directory_path() / ("fw_boot_" + name + "_" + std::to_string(::getpid()) + ".txt");
    std::ofstream out(path);
    out << "f60 move 640 402\nf70 click 0\n";  // New game, at the top of the title menu
    if (skip) out << "f140 tap escape\n";
    out << rest;
    return path;
}

// Steps the session until the moor is the running scene (the title's New game was chosen).
bool StepIntoTheMoor(apps::PlaySession& session) {
    for (int i = 0; i < 200; ++i) {
        if (!session.Step()) return false;
        engine::Scene* scene = fw::SceneChanger::CurrentScene();
        if (scene && scene->name() == "Moor" && fw::KickStarter::player()) return true;
    }
    return false;
}

TEST(BootTest, TheBundledGameStartsTheFrameworkThroughThePlayersPath) {
    fwtest::LogCapture log;
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.maxFrames = 300;
    apps::PlaySession session;
    std::ostringstream said;
    fw::Options::optionsData.reset();
    options.script = NewGameScript("boot", "");
    ASSERT_TRUE(session.Open(options, said)) << said.str();
    ASSERT_TRUE(fw::KickStarter::TestManagerPresence());
    ASSERT_TRUE(StepIntoTheMoor(session));

    // The kick-starter of the scene is live and registered with the persistent state handler.
    fw::KickStarter* kickStarter = fw::KickStarter::kickStarter();
    ASSERT_NE(kickStarter, nullptr);
    EXPECT_EQ(kickStarter->object()->name(), "GameEngine");
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->ActiveKickStarter(), kickStarter);
    EXPECT_TRUE(handler->IsFWEnabled());

    // The persistent engine object is the game's template, not one generated from scratch.
    engine::Object* persistent = fw::KickStarter::persistentEngine();
    ASSERT_NE(persistent, nullptr);
    EXPECT_EQ(persistent->name(), "PersistentEngine");
    EXPECT_EQ(persistent->components().size(), 9u);  // as authored; a generated one has twelve
    EXPECT_NE(fw::KickStarter::runtimeVariables(), nullptr);
    EXPECT_NE(fw::KickStarter::actionListAssetManager(), nullptr);
    ASSERT_NE(fw::KickStarter::sceneChanger(), nullptr);
    EXPECT_EQ(&fw::KickStarter::sceneChangerPort(),
              static_cast<fw::SceneChangerPort*>(fw::KickStarter::sceneChanger()));

    // Every built subsystem answers through its real component, not a null port.
    EXPECT_EQ(&fw::KickStarter::actionListPort(),
              static_cast<fw::ActionListPort*>(fw::KickStarter::actionListManager()));
    EXPECT_EQ(&fw::KickStarter::scenesPort(), static_cast<fw::ScenesPort*>(fw::KickStarter::sceneSettings()));
    EXPECT_EQ(&fw::KickStarter::inputPort(), static_cast<fw::InputPort*>(fw::KickStarter::playerInput()));
    ASSERT_NE(fw::KickStarter::levelStorage(), nullptr);
    EXPECT_EQ(&fw::KickStarter::levelStoragePort(),
              static_cast<fw::LevelStoragePort*>(fw::KickStarter::levelStorage()));
    ASSERT_NE(fw::KickStarter::saveSystem(), nullptr);
    EXPECT_EQ(&fw::KickStarter::saveSystemPort(),
              static_cast<fw::SaveSystemPort*>(fw::KickStarter::saveSystem()));
    ASSERT_NE(fw::KickStarter::playerCursor(), nullptr);
    EXPECT_EQ(&fw::KickStarter::cursorPort(), static_cast<fw::CursorPort*>(fw::KickStarter::playerCursor()));
    EXPECT_EQ(&fw::KickStarter::localVariablesPort(),
              static_cast<fw::LocalVariablesPort*>(fw::KickStarter::localVariables()));
    fw::RuntimeVariables* runtime = fw::KickStarter::runtimeVariables();
    EXPECT_EQ(&fw::KickStarter::variablesPort(), static_cast<fw::VariablesPort*>(runtime));
    EXPECT_EQ(&fw::KickStarter::actionVariablesPort(), static_cast<fw::ActionVariablesPort*>(runtime));
    ASSERT_NE(fw::KickStarter::playerMovement(), nullptr);
    EXPECT_EQ(&fw::KickStarter::playerPort(),
              static_cast<fw::PlayerPort*>(fw::KickStarter::playerMovement()));
    ASSERT_NE(fw::KickStarter::runtimeInventory(), nullptr);
    EXPECT_EQ(&fw::KickStarter::inventoryPort(),
              static_cast<fw::InventoryPort*>(fw::KickStarter::runtimeInventory()));
    ASSERT_NE(fw::KickStarter::options(), nullptr);
    EXPECT_EQ(&fw::KickStarter::optionsPort(), static_cast<fw::OptionsPort*>(fw::KickStarter::options()));
    // The player's options were loaded (or made) as the persistent engine started.
    EXPECT_TRUE(fw::Options::optionsData.has_value());
    fw::MainCamera* mainCamera = fw::KickStarter::mainCamera();
    ASSERT_NE(mainCamera, nullptr);
    EXPECT_EQ(&fw::KickStarter::cameraPort(), static_cast<fw::CameraPort*>(mainCamera));
    ASSERT_NE(mainCamera->attachedCamera(), nullptr);
    EXPECT_EQ(mainCamera->attachedCamera()->object()->name(), "MoorCamera");
    EXPECT_EQ(engine::Camera::main(), mainCamera->Camera());
    ASSERT_NE(fw::KickStarter::playerInteraction(), nullptr);
    EXPECT_EQ(&fw::KickStarter::interactionPort(),
              static_cast<fw::InteractionPort*>(fw::KickStarter::playerInteraction()));

    // The scene's wanderer is the player, and walks as a character of the running game.
    fw::Player* player = fw::KickStarter::player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->object()->name(), "Wanderer");
    EXPECT_TRUE(handler->Characters().Contains(player));

    // The settings' on-start list ran once and set its variable; the moor's start cutscene runs.
    EXPECT_TRUE(handler->runAtLeastOnce);
    EXPECT_TRUE(fw::GlobalVariables::GetBooleanValue(0));
    EXPECT_EQ(handler->gameState(), fw::GameState::Cutscene);

    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Every subsystem the start-up asks for is there: no warning.
    for (const auto& entry : log.entries())
        EXPECT_NE(entry.level, engine::LogLevel::Warning) << entry.message;

    session.Close();
    EXPECT_EQ(fw::Resource::referencesAsset(), nullptr);
    EXPECT_EQ(fw::KickStarter::stateHandler(), nullptr);
}

// A click on the moor beyond the lantern, in a headless run started as the player starts one: the
// wanderer walks there the way round in front of the lantern (which blocks the path behind it),
// facing and animating the way it goes, and stands idle facing left when it arrives.
TEST(BootTest, AScriptedClickOnTheMoorWalksTheWandererThereRoundTheLantern) {
    fwtest::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("fw_boot_walk_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The moor's camera shows 100 pixels to the world unit about the origin: (190, 80) is (-4.5, -2.8).
    const fs::path script = NewGameScript("walk", "f200 move 190 80\nf200 click 0\nf700 move 190 80\n", true);
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.script = script;
    options.maxFrames = 680;
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(options, said)) << said.str();
    ASSERT_TRUE(StepIntoTheMoor(session));
    fw::Player* player = fw::KickStarter::player();
    ASSERT_NE(player, nullptr);
    const engine::Vector3 start = player->transform().position();

    float lowest = start.y;
    std::vector<std::string> animations;
    while (session.Step()) {
        lowest = std::min(lowest, player->transform().position().y);
        const std::string& shown = player->GetPlayingAnimationName();
        if (animations.empty() || animations.back() != shown) animations.push_back(shown);
    }
    EXPECT_NEAR(player->transform().position().x, -4.5f, 1e-3f);
    EXPECT_NEAR(player->transform().position().y, -2.8f, 1e-3f);
    EXPECT_LT(lowest, -3.19f) << "the path goes round in front of the lantern";
    ASSERT_FALSE(animations.empty());
    EXPECT_EQ(animations.front(), "Idle_D");
    EXPECT_EQ(animations.back(), "Idle_L");
    EXPECT_NE(std::find(animations.begin(), animations.end(), "Walk_DL"), animations.end());
    EXPECT_NE(std::find(animations.begin(), animations.end(), "Walk_L"), animations.end());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    session.Close();
    fs::remove_all(dir);
    fs::remove(script);
}

// Frame 5 of a headless run of the bundled game with the pointer moved to (x, y) (pixels from the
// bottom left) on the first frame, read back from the PNG the run writes.
engine::Image HeadlessFrameWithPointerAt(int x, int y) {
    const fs::path dir = fs::temp_directory_path() / ("fw_boot_cursor_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "pointer.txt";
    // The run ends a frame after the script's last event, so the pointer is set again after frame 5.
    std::ofstream(script) << "f0 move " << x << ' ' << y << "\nf8 move " << x << ' ' << y << "\n";

    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.script = script;
    options.captureFrames = {5};
    options.framesDir = dir;
    options.maxFrames = 6;  // the run stops here, before the script's end
    {
        apps::PlaySession session;
        std::ostringstream said;
        EXPECT_TRUE(session.Open(options, said)) << said.str();
        while (session.Step()) {
        }
    }
    engine::Image frame = engine::LoadImageFile((dir / "frame_000005.png").string());
    fs::remove_all(dir);
    return frame;
}

// Whether any pixel of the square of `side` GUI pixels whose top-left corner is (left, top) differs
// between the two frames.
bool DiffersIn(const engine::Image& a, const engine::Image& b, int left, int top, int side) {
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return true;
    return false;
}

// The game's animated pointer is drawn with its tip at the scripted pointer and nowhere else: two
// runs with the pointer in different places differ only around the two pointer positions.
TEST(BootTest, HeadlessFramesShowTheGamesCursorAtTheScriptedPointer) {
    const engine::Image first = HeadlessFrameWithPointerAt(400, 300);
    const engine::Image second = HeadlessFrameWithPointerAt(900, 200);
    ASSERT_GT(first.width(), 0);
    ASSERT_EQ(first.width(), second.width());
    ASSERT_EQ(first.height(), second.height());
    const int h = first.height();
    // GUI pixels from the top: the tips are at (400, h - 300) and (900, h - 200). The pointer's
    // picture is 2.5% of the screen wide and lies below and to the right of its tip.
    const int side = static_cast<int>(first.width() * 0.025f) + 2;
    struct Tip {
        int x, y;
    };
    const Tip tips[] = {{400, h - 300}, {900, h - 200}};
    for (const Tip& tip : tips) {
        EXPECT_TRUE(DiffersIn(first, second, tip.x, tip.y, side)) << "a cursor at " << tip.x << ", " << tip.y;
        EXPECT_FALSE(DiffersIn(first, second, tip.x - side - 2, tip.y - side - 2, side))
            << "above left of the tip";
    }
    int outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < first.width(); ++x) {
            bool nearTip = false;
            for (const Tip& tip : tips)
                nearTip =
                    nearTip || (x >= tip.x - 1 && x < tip.x + side && y >= tip.y - 1 && y < tip.y + side);
            if (!nearTip && first.GetPixel(x, y) != second.GetPixel(x, y)) ++outside;
        }
    EXPECT_EQ(outside, 0) << "pixels that differ away from both pointers";
}

}  // namespace
