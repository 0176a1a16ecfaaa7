// A test around one of the fixture games started as the player app starts a game: every authored
// class registered, the game folder loaded and installed, a headless back end stepping fixed frames,
// the first scene loaded and run for one frame; and all of it undone after the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "fw/content/game.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "world_fixture.h"

namespace fwtest {

class StartedGameTest : public WorldTest {
  protected:
    static constexpr double kFrame = 0.02;  // seconds a frame of the headless back end

    // Starts the game in `folder` on a screen of `width` x `height` pixels (200 x 200 shows a room
    // of 10 x 10 world units at 20 pixels to the unit). Call it through ASSERT_NO_FATAL_FAILURE: a
    // game that does not load fails the test.
    void StartGame(const std::string& folder, int width = 200, int height = 200) {
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
        apps::RegisterAllClasses();
        fw::ContentErrors errors;
        game = fw::Game::Load(folder, errors);
        ASSERT_TRUE(game && errors.empty()) << errors.ToString();
        fw::Resource::InstallGame(*game);
        game->Install(world());
        backend = std::make_unique<engine::HeadlessBackend>(kFrame);
        world().SetBackend(backend.get());
        world().screen().width = width;
        world().screen().height = height;
        world().LoadScene(0);
        world().RunFrame();
    }
    void TearDown() override {
        WorldTest::TearDown();
        fw::KickStarter::ClearVariables();
        fw::Resource::Clear();
        game.reset();
    }

    // Runs `n` frames of the back end's fixed step.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().RunFrame();
    }

    std::unique_ptr<fw::Game> game;
    std::unique_ptr<engine::HeadlessBackend> backend;
};

}  // namespace fwtest
