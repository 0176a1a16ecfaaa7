// Shared pieces of the fuzz targets: a quiet log, a check that stops the run with a message, a
// scratch folder for readers that take files, and a headless world with the framework's engine
// objects for the readers of saved text.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/world.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_list_manager.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"

namespace fuzz {

// A broken promise of the reader under test: says which, then aborts so that libFuzzer keeps the
// input as a crash.
#define FUZZ_CHECK(condition, what)                                                                 \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", __FILE__, __LINE__, #condition, \
                         std::string(what).c_str());                                                \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)

// Readers log every fault they meet; at fuzzing rates that is noise and time. FW_FUZZ_LOG=1 in the
// environment keeps the log on standard error (useful when replaying one input).
inline void QuietLog() {
    static const bool once = [] {
        if (!std::getenv("FW_FUZZ_LOG")) engine::SetLogSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)once;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own under the temporary folder (shared memory when there is one, as
// the targets write a file per input), emptied by Clear.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name) {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        path_ = base / ("fw_fuzz_" + name + "_" + std::to_string(::getpid()));
        Clear();
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void Clear() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The world as a running game has it, for one input: the persistent engine object (state, run-time
// variables, the asset-run register) and the game engine object (events, the scene-list register,
// local variables), with an empty variables manager. The world is reset when it goes.
class FrameworkWorld {
  public:
    FrameworkWorld() {
        engine::World& world = engine::World::Instance();
        world.Reset();
        fw::KickStarter::ClearVariables();
        manager = std::make_shared<fw::VariablesManagerFields>();
        fw::variables_core::SetManager(manager);

        persistent = world.CreateObject("PersistentEngine");
        persistent->AddComponent<fw::StateHandler>();
        runtime = persistent->AddComponent<fw::RuntimeVariables>();
        assetRegister = persistent->AddComponent<fw::ActionListAssetManager>();
        fw::KickStarter::SetPersistentEngine();

        gameEngine = world.CreateObject("GameEngine");
        gameEngine->AddComponent<fw::EventManager>();
        sceneRegister = gameEngine->AddComponent<fw::ActionListManager>();
        locals = gameEngine->AddComponent<fw::LocalVariables>();
        fw::KickStarter::SetGameEngine(gameEngine);
    }
    ~FrameworkWorld() {
        fw::LoadableAssets::UnregisterAll();
        fw::variables_core::SetManager(nullptr);
        fw::KickStarter::ClearVariables();
        engine::World::Instance().Reset();
    }
    FrameworkWorld(const FrameworkWorld&) = delete;
    FrameworkWorld& operator=(const FrameworkWorld&) = delete;

    std::shared_ptr<fw::VariablesManagerFields> manager;
    engine::Object* persistent = nullptr;
    engine::Object* gameEngine = nullptr;
    fw::RuntimeVariables* runtime = nullptr;
    fw::ActionListAssetManager* assetRegister = nullptr;
    fw::ActionListManager* sceneRegister = nullptr;
    fw::LocalVariables* locals = nullptr;
};

}  // namespace fuzz
