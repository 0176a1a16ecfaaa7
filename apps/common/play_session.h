// The play app's options and its run loop, kept in a library so that tests can drive them.
//
//   moorglass <game folder> [--headless] [--script FILE] [--frames N,M,...] [--frames-dir DIR]
//             [--max-frames N] [--frame-time SECONDS] [--fullscreen] [--width W --height H]
//
// Without --headless the desktop back end opens a window; when no window can be opened the run
// falls back to headless and says so. A headless run lasts until its input script has been played
// (plus one frame) or --max-frames frames have run (default 600 without a script), or until the
// game quits. --frames writes those frames (1-based) as PNG files into --frames-dir.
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

  private:
    PlayOptions options_;
    std::unique_ptr<fw::Game> game_;
    std::unique_ptr<engine::Backend> backend_;
    engine::HeadlessBackend* headless_ = nullptr;
    engine::SdlBackend* sdl_ = nullptr;
    std::int64_t limit_ = 0;
    bool scriptDoneLastFrame_ = false;
    bool open_ = false;
};

// Loads the game folder and plays it. Returns the exit status: 0 after a normal end, 1 when the
// game could not start (the reason is written to `out`, in the words of `fwtool validate`).
int RunPlay(const PlayOptions& options, std::ostream& out);

}  // namespace apps
