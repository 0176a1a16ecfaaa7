// What the Moorglass play tests read of a running game: the scene, the game state, the items, the
// variables, the music and what is being said, and a temporary folder for the player's own data.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

#include "engine/image.h"
#include "engine/scene.h"
#include "fw/audio/soundtrack.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/scenes/scene_changer.h"
#include "fw/variables/runtime_variables.h"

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

// Points the player's data folder (the options, the preferences, the saves) at `folder` for as long
// as it lives, so that a run starts from the game's defaults and leaves the user's own data alone.
class UserDataFolder {
  public:
    explicit UserDataFolder(const fs::path& folder) {
        if (const char* was = std::getenv("FW_USER_DATA_DIR")) previous_ = was;
        ::setenv("FW_USER_DATA_DIR", folder.c_str(), 1);
    }
    ~UserDataFolder() {
        if (previous_)
            ::setenv("FW_USER_DATA_DIR", previous_->c_str(), 1);
        else
            ::unsetenv("FW_USER_DATA_DIR");
    }
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

  private:
    std::optional<std::string> previous_;
};

}  // namespace moorglass
