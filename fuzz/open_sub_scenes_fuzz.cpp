// The open sub-scenes of a player's record, read by the scene changer (by build index and by name).
// Beyond not crashing: only scenes of the build other than the active one open, each at most once,
// and what is open, written and read back, opens the same scenes again.
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/scenes/scene_changer.h"
#include "fw/scenes/sub_scene.h"

namespace {

// A build of four scenes, each with a checker; the first is open and active.
struct Setting {
    fuzz::FrameworkWorld world;
    fw::SceneChanger* changer = nullptr;

    Setting() {
        engine::World& w = engine::World::Instance();
        w.SetBuildList({"scenes/Hall.json", "scenes/Garden.json", "scenes/Cellar.json", "scenes/Attic.json"});
        w.SetSceneBuilder([](engine::Scene& scene) {
            engine::World::Instance()
                .CreateObject("GameEngine", &scene)
                ->AddComponent<fw::MultiSceneChecker>();
            return true;
        });
        // The persistent engine object survives the scene loads, as the game's does.
        w.DontDestroyOnLoad(world.persistent);
        changer = world.persistent->AddComponent<fw::SceneChanger>();
        w.LoadScene(0);
        w.RunFrame(0.02);
    }
    ~Setting() {
        engine::World& w = engine::World::Instance();
        w.SetSceneBuilder({});
        w.SetBuildList({});
    }

    std::vector<int> Open() const {
        std::vector<int> open;
        for (fw::SubScene* s : changer->SubScenes()) open.push_back(s->SceneIndex());
        return open;
    }
    void Load(const fw::SubScenesData& data) {
        changer->LoadPlayerData(data, true);
        for (int i = 0; i < 3; ++i) engine::World::Instance().RunFrame(0.02);
    }
};

void Check(Setting& setting, const fw::SubScenesData& data) {
    setting.Load(data);
    std::vector<int> open = setting.Open();
    std::vector<bool> seen(4, false);
    for (int index : open) {
        FUZZ_CHECK(index >= 1 && index <= 3, "opened scene " + std::to_string(index));
        FUZZ_CHECK(!seen[static_cast<std::size_t>(index)],
                   "scene " + std::to_string(index) + " opened twice");
        seen[static_cast<std::size_t>(index)] = true;
    }
    FUZZ_CHECK(engine::World::Instance().activeScene()->buildIndex() == 0, "the active scene changed");
    FUZZ_CHECK(engine::World::Instance().sceneCount() == 1 + static_cast<int>(open.size()),
               "a scene is open without being a listed sub-scene");
    setting.Load(setting.changer->SavePlayerData());
    FUZZ_CHECK(setting.Open() == open, "the written record does not reopen the same scenes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string text(fuzz::Text(data, size));
    {
        Setting setting;  // scenes named by build index
        Check(setting, {text, ""});
    }
    {
        Setting setting;
        auto settings = std::make_shared<fw::SettingsManager>();
        settings->referenceScenesInSave = fw::ChooseSceneBy::Name;
        fw::KickStarter::SetSettingsManager(settings);
        Check(setting, {"", text});
        fw::KickStarter::SetSettingsManager(nullptr);
    }
    return 0;
}
