// A test fixture around the process's world: reset before and after each test, stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include "engine/world.h"

namespace fwtest {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::World::Instance().Reset(); }
    void TearDown() override {
        engine::World::Instance().SetBackend(nullptr);
        engine::World::Instance().Reset();
        engine::World::Instance().SetBuildList({});
        engine::World::Instance().SetSceneBuilder({});
    }
    engine::World& world() { return engine::World::Instance(); }
    // Runs `n` frames of `dt` real seconds each.
    void Frames(int n = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world().RunFrame(dt);
    }
};

}  // namespace fwtest
