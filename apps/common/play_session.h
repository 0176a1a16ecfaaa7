// The play app's options and its run loop, kept in a library so that tests can drive them.
//
//   moorglass <game folder> [--headless] [--script FILE] [--frames N,M,...] [--frames-dir DIR]
//             [--max-frames N] [--frame-time SECONDS] [--fast] [--fullscreen] [--width W --height H]
//
// Without --headless the desktop back end opens a window; when no window can be opened the run
// falls back to headless and says so. A headless run lasts until its input script has been played
// (plus one frame) or --max-frames frames have run (default 600 without a script), or until the
// game quits. --frames writes those frames (1-based) as PNG files into --frames-dir.
// A script also plays in a window: every frame then lasts --frame-time, as headless, so the run
// reaches the same states at the same frames; the window shows it in real time (as fast as it can
// draw with --fast) and the player's own keys, mouse and controllers are not read, and it ends as a
// headless run does. Without a script a window run lasts until the game or the window quits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/backends/headless/input_script.h"
#include "fw/content/game.h"

namespace engine {
class HeadlessBackend;
class SdlBackend;
}  // namespace engine

namespace apps {

struct PlayOptions {
    std::filesystem::path gameFolder;
    bool headless = false;
    std::filesystem::path script;
    std::set<std::int64_t> captureFrames;
    std::filesystem::path framesDir = ".";
    std::optional<std::int64_t> maxFrames;
    double frameTime = 1.0 / 60.0;
    bool fast = false;
    bool fullScreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
};

// Parses the command line (without the program name). Returns an error message, or nothing.
std::optional<std::string> ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options);
std::string PlayUsage();

// One run of a game: loaded, installed and started by Open, advanced a frame at a time by Step,
// ended by Close (or the destructor). RunPlay is Open, Step until it returns false, then Close;
// tests drive a session the same way and look at the running game in between.
class PlaySession {
  public:
    PlaySession() = default;
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;
    ~PlaySession();

    // Loads the game folder (installing its References asset and PersistentEngine template), picks
    // the back end and asks for the first scene. False, with the reason written to `out` (in the
    // words of `fwtool validate` for content errors), when the game cannot start.
    bool Open(const PlayOptions& options, std::ostream& out);
    // Runs one frame. False once the run is over: the frame limit, the end of the input script (plus
    // one frame), or the game or window asking to quit.
    bool Step();
    // Sends the quit notification, saves the preferences and takes the game down. Safe to repeat.
    void Close();

    fw::Game* game() const { return game_.get(); }
    // The back end the run plays through (the desktop one, or headless when no window opened).
    engine::Backend* backend() const { return backend_.get(); }

  private:
    PlayOptions options_;
    std::unique_ptr<fw::Game> game_;
    std::unique_ptr<engine::Backend> backend_;
    engine::HeadlessBackend* headless_ = nullptr;
    engine::SdlBackend* sdl_ = nullptr;
    // The input script, when it plays through the desktop back end.
    engine::ScriptPlayer windowScript_;
    std::int64_t limit_ = 0;
    bool scriptDoneLastFrame_ = false;
    bool open_ = false;
};

// Loads the game folder and plays it. Returns the exit status: 0 after a normal end, 1 when the
// game could not start (the reason is written to `out`, in the words of `fwtool validate`).
int RunPlay(const PlayOptions& options, std::ostream& out);

}  // namespace apps
