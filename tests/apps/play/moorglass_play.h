// What the Moorglass play tests read of a running game: the scene, the game state, the items, the
// variables, the music and what is being said, and a temporary folder for the player's own data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "apps/common/play_session.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "fw/audio/soundtrack.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/persistence/options.h"
#include "fw/scenes/scene_changer.h"
#include "fw/variables/runtime_variables.h"
#include "user_data_folder.h"

namespace moorglass {

namespace fs = std::filesystem;

enum class Var { WalkBegun = 0, FlaskTaken = 1, LanternLit = 2, DoorOpen = 3 };
enum Item { kWick = 0, kFlask = 1, kOiledWick = 2 };

// The title menu's buttons, pixels from the bottom of the screen (New game at x = 640, the shorter
// words a little to the left).
constexpr int kTitleNewGameY = 402;
constexpr int kTitleContinueY = 337;
constexpr int kTitleOptionsY = 210;
constexpr int kTitleQuitY = 147;

inline bool Global(Var v) {
    return fw::GlobalVariables::GetBooleanValue(static_cast<int>(v));
}

inline std::string SceneName() {
    engine::Scene* scene = fw::SceneChanger::CurrentScene();
    return scene ? scene->name() : "";
}

inline int Count(int item) {
    fw::RuntimeInventory* inventory = fw::KickStarter::runtimeInventory();
    return inventory ? inventory->GetCount(item) : -1;
}

inline bool Selected(int item) {
    fw::RuntimeInventory* inventory = fw::KickStarter::runtimeInventory();
    return inventory && inventory->SelectedInstance() && inventory->SelectedInstance()->itemID == item;
}

// The music track playing, -1 when none plays.
inline int MusicTrack() {
    fw::Music* music = fw::KickStarter::music();
    return music && music->IsPlaying() ? music->GetCurrentTrackID() : -1;
}

inline fw::GameState State() {
    fw::StateHandler* handler = fw::KickStarter::stateHandler();
    return handler ? handler->gameState() : fw::GameState::Paused;
}

// What the player says or hears at this moment ("" when nobody speaks).
inline std::string Spoken() {
    fw::Dialog* dialog = fw::KickStarter::dialog();
    return dialog && !dialog->speechList.empty() ? dialog->speechList.back()->displayText : "";
}

// The PNG the player wrote for frame `n` into `dir`.
inline engine::Image FrameAt(const fs::path& dir, std::int64_t n) {
    std::ostringstream name;
    name << "frame_" << std::setw(6) << std::setfill('0') << n << ".png";
    return engine::LoadImageFile((dir / name.str()).string());
}

// What must hold at chosen frames of a run.
using Checks = std::map<std::int64_t, std::function<void()>>;

// Plays `script` on the bundled game, headless, from the player's own start-up (the options start
// from the game's defaults), writing a PNG of each frame in `capture` into `framesDir` and running
// each check at its frame. The session is left open for the caller to look at and close. The number
// of frames played, or -1 (a failure recorded) when the game did not open.
inline std::int64_t PlayScript(apps::PlaySession& session, const fs::path& script, const fs::path& framesDir,
                               std::set<std::int64_t> capture, const Checks& checks) {
    apps::PlayOptions options;
    options.gameFolder = fs::path(FW_SOURCE_DIR) / "games/moorglass";
    options.headless = true;
    options.script = script;
    options.framesDir = framesDir;
    options.captureFrames = std::move(capture);
    fw::Options::optionsData.reset();
    std::ostringstream said;
    if (!session.Open(options, said)) {
        ADD_FAILURE() << said.str();
        return -1;
    }
    std::int64_t frame = 0;
    while (session.Step()) {
        ++frame;
        auto at = checks.find(frame);
        if (at == checks.end()) continue;
        SCOPED_TRACE("frame " + std::to_string(frame));
        at->second();
    }
    return frame;
}

using fwtest::UserDataFolder;

}  // namespace moorglass
