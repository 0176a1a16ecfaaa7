// The bundled game started exactly as the player starts it (the play session, headless): the
// framework comes up with its real components, runs its on-start list, and logs no error. The only
// warnings allowed are those of subsystems the game does not have yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apps/common/play_session.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/scenes/scene_settings.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "log_capture.h"

namespace {

namespace fs = std::filesystem;

// Warnings the start-up gives for subsystems not in the game yet (characters, cameras).
const char* const kAllowedWarnings[] = {
    "No Player found - this can be assigned in the Settings Manager.",
    "No MainCamera found - please organise the scene at the top of the Scene Manager to create one.",
};

bool IsAllowed(const std::string& message) {
    for (const char* allowed : kAllowedWarnings)
        if (message.find(allowed) != std::string::npos) return true;
    return false;
}

TEST(BootTest, TheBundledGameStartsTheFrameworkThroughThePlayersPath) {
    fwtest::LogCapture log;
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.maxFrames = 30;
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(options, said)) << said.str();
    ASSERT_TRUE(fw::KickStarter::TestManagerPresence());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.Step());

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
    EXPECT_EQ(persistent->components().size(), 3u);  // as authored; a generated one has twelve
    EXPECT_NE(fw::KickStarter::runtimeVariables(), nullptr);
    EXPECT_NE(fw::KickStarter::actionListAssetManager(), nullptr);

    // Every built subsystem answers through its real component, not a null port.
    EXPECT_EQ(&fw::KickStarter::actionListPort(),
              static_cast<fw::ActionListPort*>(fw::KickStarter::actionListManager()));
    EXPECT_EQ(&fw::KickStarter::scenesPort(), static_cast<fw::ScenesPort*>(fw::KickStarter::sceneSettings()));
    EXPECT_EQ(&fw::KickStarter::inputPort(), static_cast<fw::InputPort*>(fw::KickStarter::playerInput()));
    EXPECT_EQ(&fw::KickStarter::localVariablesPort(),
              static_cast<fw::LocalVariablesPort*>(fw::KickStarter::localVariables()));
    fw::RuntimeVariables* runtime = fw::KickStarter::runtimeVariables();
    EXPECT_EQ(&fw::KickStarter::variablesPort(), static_cast<fw::VariablesPort*>(runtime));
    EXPECT_EQ(&fw::KickStarter::actionVariablesPort(), static_cast<fw::ActionVariablesPort*>(runtime));

    // The settings' on-start list ran once and set its variable.
    EXPECT_TRUE(handler->runAtLeastOnce);
    EXPECT_TRUE(fw::GlobalVariables::GetBooleanValue(0));
    EXPECT_EQ(handler->gameState(), fw::GameState::Normal);

    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (const auto& entry : log.entries()) {
        if (entry.level == engine::LogLevel::Warning) {
            EXPECT_TRUE(IsAllowed(entry.message)) << entry.message;
        }
    }
    for (const char* allowed : kAllowedWarnings)
        EXPECT_TRUE(log.Contains(allowed, engine::LogLevel::Warning));

    session.Close();
    EXPECT_EQ(fw::Resource::referencesAsset(), nullptr);
    EXPECT_EQ(fw::KickStarter::stateHandler(), nullptr);
}

}  // namespace
