// A test that runs one of the fixture games: every class registered as the player app registers
// them, the game installed, its first scene loaded and started, and everything undone afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "apps/common/game_loading.h"
#include "engine/object.h"
#include "fw/content/game.h"
#include "fw/content/scene_ref.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/loadable_templates.h"
#include "fw/persistence/save_format.h"
#include "fw/persistence/serializer.h"
#include "world_fixture.h"

namespace fwtest {

// The object with this constant ID, and a component of it.
inline engine::Object* Obj(int id) {
    return fw::FindObjectByConstantID(id);
}
template <class T>
T* Get(int id) {
    engine::Object* o = Obj(id);
    return o ? o->GetComponent<T>() : nullptr;
}

// One row of a table of remembered components: what a test changes, and what it then expects
// after the scene is stored and restored.
struct ComponentCase {
    const char* name;
    std::function<void()> change;
    std::function<void()> check;
};

class FixtureGameTest : public WorldTest {
  protected:
    // Loads and installs the fixture game in tests/fixtures/`folder` (its templates too).
    void LoadFixtureGame(const std::string& folder) {
        fw::KickStarter::ClearVariables();
        apps::RegisterAllClasses();
        fw::ContentErrors errors;
        game = fw::Game::Load(std::string(FW_FIXTURES_DIR) + "/" + folder, errors);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        fw::LoadableTemplates::InstallGame(*game);
        game->Install(world());
    }
    // Loads the first scene, lets it start, and takes the level storage.
    void StartFirstScene() {
        world().LoadScene(0);
        Frames(2);
        storage = fw::KickStarter::levelStorage();
        ASSERT_NE(storage, nullptr);
    }
    void TearDown() override {
        fw::SetSaveFileFormatHandler(nullptr);
        fw::KickStarter::ClearVariables();
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::LoadableTemplates::Clear();
        fw::Resource::Clear();
        WorldTest::TearDown();
        game.reset();
    }

    void UseFormat(const std::string& method) {
        fw::SetSaveFileFormatHandler(
            std::shared_ptr<fw::iFileFormatHandler>(fw::MakeFileFormatHandler(method)));
    }
    // The stored records written into a save text in the save format and read back from it.
    void RoundTripRecords() {
        fw::iFileFormatHandler& format = *fw::SaveFileFormatHandler();
        auto read =
            fw::ExtractSceneData(fw::MergeSaveText(fw::SaveData{}, storage->allLevelData, format), format);
        ASSERT_TRUE(read);
        storage->allLevelData = *read;
    }
    // The first scene built again from its file, then restored from its stored record.
    void RebuildFirstScene() {
        world().LoadScene(0);
        Frames(2);
        storage->ReturnCurrentLevelData();
        Frames(1);  // deletions happen at the end of the frame
    }

    std::unique_ptr<fw::Game> game;
    fw::LevelStorage* storage = nullptr;
};

}  // namespace fwtest
