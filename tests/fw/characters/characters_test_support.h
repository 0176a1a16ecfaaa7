// Shared set-up for the character tests: a headless world with a game engine object carrying the
// NavigationManager and PlayerMovement, a room with a pillar as its walkable area, and players with
// an eight-direction sprite animator.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "fw/characters/nav_mesh.h"
#include "fw/characters/player.h"
#include "fw/characters/player_movement.h"
#include "fw/core/kick_starter.h"
#include "world_fixture.h"

namespace chartest {

// Calls the character passes as the state handler does: frame, physics step and late frame.
class CharacterDriver : public engine::Component {
  public:
    void Update() override {
        for (fw::Char* c : world().FindObjectsOfType<fw::Char>()) c->_Update(world().time().deltaTime);
    }
    void FixedUpdate() override {
        for (fw::Char* c : world().FindObjectsOfType<fw::Char>()) c->_FixedUpdate();
    }
    void LateUpdate() override {
        for (fw::Char* c : world().FindObjectsOfType<fw::Char>()) c->_LateUpdate();
    }
};

inline const std::vector<std::string>& Suffixes() {
    static const std::vector<std::string> all{"D", "DL", "L", "UL", "U", "UR", "R", "DR"};
    return all;
}

class CharactersTest : public fwtest::WorldTest {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        fwtest::WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        gameEngine = world().CreateObject("GameEngine");
        navigation = gameEngine->AddComponent<fw::NavigationManager>();
        movement = gameEngine->AddComponent<fw::PlayerMovement>();
        fw::KickStarter::SetGameEngine(gameEngine);
        world().CreateObject("CharacterDriver")->AddComponent<CharacterDriver>();
    }
    void TearDown() override {
        fw::KickStarter::SetPlayer(static_cast<fw::Player*>(nullptr));
        fw::KickStarter::ClearVariables();
        fw::KickStarter::SetSettingsManager(nullptr);
        fwtest::WorldTest::TearDown();
    }

    // A 10 x 10 room from (0, 0) with a 2 x 2 pillar from (4, 4).
    fw::NavMeshSegment* AddRoom() {
        engine::Object* o = world().CreateObject("NavMesh");
        auto* polygon = o->AddComponent<engine::PolygonCollider2D>();
        polygon->points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        auto* segment = o->AddComponent<fw::NavMeshSegment>();
        polygon->SetPathCount(2);
        polygon->SetPath(1, {{4, 4}, {6, 4}, {6, 6}, {4, 6}});
        return segment;
    }

    // A player with Idle, Walk, Run and Talk animations in eight directions, facing at once.
    fw::Player* AddPlayer(const std::string& name, engine::Vector3 position, int id) {
        engine::Object* o = world().CreateObject(name);
        o->transform().SetPosition(position);
        auto* sprites = o->AddComponent<engine::SpriteAnimator>();
        int frame = 0;
        for (const char* base : {"Idle", "Walk", "Run", "Talk"}) {
            for (const std::string& suffix : Suffixes()) {
                sprites->animations.push_back(
                    engine::SpriteAnimation::FromIndices(std::string(base) + "_" + suffix, {frame++}, 8));
            }
        }
        auto* player = o->AddComponent<fw::Player>();
        player->ID = id;
        player->spriteDirectionData = fw::SpriteDirectionData(true, true);
        player->turnSpeed = 1e6f;
        return player;
    }

    engine::Object* gameEngine = nullptr;
    fw::NavigationManager* navigation = nullptr;
    fw::PlayerMovement* movement = nullptr;
};

}  // namespace chartest
