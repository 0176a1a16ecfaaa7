// A stand-in for the level storage, for a test to put on the persistent engine object and expect
// calls of.
#pragma once

#include <gmock/gmock.h>

#include "engine/component.h"
#include "engine/scene.h"
#include "fw/core/level_storage_port.h"

namespace fwtest {

class MockLevelStorage : public engine::Component, public fw::LevelStoragePort {
  public:
    MOCK_METHOD(void, StoreAllOpenLevelData, (), (override));
    MOCK_METHOD(void, StoreSubSceneData, (engine::Scene&), (override));
    MOCK_METHOD(void, ReturnCurrentLevelData, (), (override));
    MOCK_METHOD(void, ReturnSubSceneData, (engine::Scene&), (override));
    MOCK_METHOD(void, ClearCurrentLevelData, (), (override));
    MOCK_METHOD(void, ClearAllLevelData, (), (override));
};

}  // namespace fwtest
