// Paths and the "Lock to Path" step: the point of a path nearest a point, walking along it between
// two points, a player locked to a path walking only along it, and the lock kept in its saved data.
#include <gtest/gtest.h>

#include <vector>

#include "characters_test_support.h"
#include "fw/characters/paths.h"
#include "fw/characters/steps/action_player_lock_path.h"
#include "fw/content/constant_id.h"
#include "log_capture.h"

namespace {

class PathsTest : public chartest::CharactersTest {
  protected:
    // An L: from (0, 0) right to (4, 0), then up to (4, 4).
    fw::Paths* AddPath() {
        engine::Object* o = world().CreateObject("Path");
        o->AddComponent<fw::ConstantID>()->constantID = 77;
        auto* path = o->AddComponent<fw::Paths>();
        path->nodes = {{4, 0, 0}, {4, 4, 0}};
        return path;
    }
};

TEST_F(PathsTest, NearestPointsAndWalksAlongTheLine) {
    fw::Paths* path = AddPath();
    struct Row {
        engine::Vector2 point;
        float along;
    };
    const Row rows[] = {{{2, -1}, 2}, {{5, 2}, 6}, {{-3, 0}, 0}, {{9, 9}, 8}, {{3, 1}, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x << ", " << row.point.y);
        EXPECT_NEAR(path->NearestDistanceAlong(row.point), row.along, 1e-5f);
    }
    EXPECT_EQ(path->PointAt(6), (engine::Vector2{4, 2}));
    EXPECT_EQ(path->PointAt(20), (engine::Vector2{4, 4}));
    EXPECT_EQ(path->WalkBetween(1, 6), (std::vector<engine::Vector2>{{1, 0}, {4, 0}, {4, 2}}));
    EXPECT_EQ(path->WalkBetween(6, 1), (std::vector<engine::Vector2>{{4, 2}, {4, 0}, {1, 0}}));
    EXPECT_EQ(path->WalkBetween(1, 3), (std::vector<engine::Vector2>{{1, 0}, {3, 0}}));
}

TEST_F(PathsTest, ALockedPlayerWalksOnlyAlongItsPathUntilFreed) {
    fw::Paths* path = AddPath();
    fw::Player* anna = AddPlayer("Anna", {1, 1, 0}, 0);
    fw::KickStarter::SetPlayer(anna);
    fw::ActionPlayerLockPath lock;
    lock.movePath.Bind(path->object());
    lock.AssignValues(nullptr);
    lock.Run();
    EXPECT_EQ(anna->LockedPath(), path);
    EXPECT_EQ(anna->transform().position(), (engine::Vector3{1, 0, 0}));  // put on the path

    ASSERT_TRUE(anna->MoveAlongLockedPath({6, 3, 0}, false));
    Frames(300, kFrame);
    EXPECT_NEAR(anna->transform().position().x, 4, 1e-4f);
    EXPECT_NEAR(anna->transform().position().y, 3, 1e-4f);

    // Saved and loaded, the lock stays (by the path's constant ID).
    const fw::PlayerCharacterData saved = anna->SaveData();
    EXPECT_TRUE(saved.playerLockedPath);
    EXPECT_EQ(saved.playerActivePath, 77);
    fw::Player* copy = AddPlayer("Copy", {0, 0, 0}, 1);
    copy->LoadData(saved);
    EXPECT_EQ(copy->LockedPath(), path);

    fw::ActionPlayerLockPath unlock;
    unlock.lockToPath = false;
    unlock.AssignValues(nullptr);
    unlock.Run();
    EXPECT_EQ(anna->LockedPath(), nullptr);
    EXPECT_FALSE(anna->MoveAlongLockedPath({0, 0, 0}, false));
    EXPECT_FALSE(anna->SaveData().playerLockedPath);

    // No path to lock to, or a saved path that is gone: a warning and no lock.
    fwtest::LogCapture log;
    fw::ActionPlayerLockPath none;
    none.AssignValues(nullptr);
    none.Run();
    EXPECT_TRUE(log.Contains("no path is set", engine::LogLevel::Warning));
    world().DestroyImmediate(path->object());
    copy->LoadData(saved);
    EXPECT_EQ(copy->LockedPath(), nullptr);
    EXPECT_TRUE(log.Contains("Constant ID = 77", engine::LogLevel::Warning));
}

}  // namespace
