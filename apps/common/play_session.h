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
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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

// Loads the game folder and plays it. Returns the exit status: 0 after a normal end, 1 when the
// game could not start (the reason is written to `out`, in the words of `fwtool validate`).
int RunPlay(const PlayOptions& options, std::ostream& out);

}  // namespace apps
