// Authored content through the game loader: a whole game folder is loaded and checked, and when it
// loads, its first scene is built and played for a few headless frames.
//
// The input is a folder in one text: the part before the first line "=== <content path>" is
// game.json, and each such line starts the file it names (the bytes up to the next one; pictures may
// be given as they are). Paths that are not well-formed content paths are left out.
//
// Beyond not crashing: the loader returns a game exactly when it reports no error.
#include <fstream>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "fw/content/game.h"
#include "fw/content/game_folder.h"
#include "fw/core/kick_starter.h"

namespace {

constexpr std::string_view kMarker = "=== ";
constexpr int kFrames = 4;
constexpr std::size_t kMaxFiles = 32;

void Write(const std::filesystem::path& folder, std::string_view path, std::string_view bytes) {
    std::filesystem::path file = folder / std::filesystem::path(std::string(path));
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lays the folder out as described above.
void Unpack(std::string_view input, const std::filesystem::path& folder) {
    std::string_view path = "game.json";
    std::size_t files = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t marker = start;
        while (true) {
            marker = input.find(kMarker, marker);
            if (marker == std::string_view::npos || marker == 0 || input[marker - 1] == '\n') break;
            ++marker;
        }
        std::size_t end = marker == std::string_view::npos ? input.size() : marker;
        std::string_view bytes = input.substr(start, end - start);
        if (!bytes.empty() && bytes.back() == '\n' && marker != std::string_view::npos)
            bytes.remove_suffix(1);
        if (fw::IsWellFormedContentPath(path) && files++ < kMaxFiles) Write(folder, path, bytes);
        if (marker == std::string_view::npos) break;
        std::size_t lineEnd = input.find('\n', marker);
        if (lineEnd == std::string_view::npos) lineEnd = input.size();
        path = input.substr(marker + kMarker.size(), lineEnd - marker - kMarker.size());
        start = std::min(lineEnd + 1, input.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static const bool registered = (apps::RegisterAllClasses(), true);
    (void)registered;
    // Removed again when the run ends normally (libFuzzer exits through exit()).
    static fuzz::ScratchFolder scratch("game");
    fuzz::ScratchFolder* folder = &scratch;
    folder->Clear();
    Unpack(fuzz::Text(data, size), folder->path());

    fw::ContentErrors errors;
    std::unique_ptr<fw::Game> game = fw::Game::Load(folder->path(), errors);
    FUZZ_CHECK((game != nullptr) == errors.empty(),
               game ? "a game came with errors:\n" + errors.ToString() : "no game and no error");
    if (!game) return 0;

    engine::World& world = engine::World::Instance();
    engine::HeadlessBackend backend(1.0 / 30.0);
    world.Reset();
    world.SetBackend(&backend);
    game->Install(world);
    world.LoadScene(0);
    for (int i = 0; i < kFrames; ++i) world.RunFrame();
    world.SendApplicationQuit();
    world.Reset();
    world.SetBackend(nullptr);
    world.SetSceneBuilder({});
    world.SetBuildList({});
    fw::KickStarter::ClearVariables();
    return 0;
}
