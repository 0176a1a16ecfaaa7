// Paths across walkable areas: straight lines, detours round obstacles, targets and starts off the
// ground, and places that cannot be reached.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fw/characters/walkable_area.h"

namespace {

using engine::Vector2;

// A 10 x 10 room with a 2 x 2 pillar in the middle (wound the other way round from the room).
fw::WalkableArea Room() {
    fw::WalkableArea area;
    area.outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    area.holes = {{{4, 4}, {4, 6}, {6, 6}, {6, 4}}};
    return area;
}

// The same room cut in two by a wall reaching past both of its sides.
fw::WalkableArea DividedRoom() {
    fw::WalkableArea area;
    area.outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    area.holes = {{{4, -1}, {6, -1}, {6, 11}, {4, 11}}};
    return area;
}

fw::WalkableArea Island() {
    fw::WalkableArea area;
    area.outer = {{20, 0}, {25, 0}, {25, 5}, {20, 5}};
    return area;
}

TEST(WalkablePath, FindsTheShortestPathOrNone) {
    struct Case {
        std::string name;
        std::vector<fw::WalkableArea> areas;
        Vector2 from, to;
        std::optional<std::vector<Vector2>> expected;
    };
    const std::vector<Case> cases = {
        {"straight line", {Room()}, {1, 1}, {9, 1}, std::vector<Vector2>{{1, 1}, {9, 1}}},
        {"round the pillar by its nearer side",
         {Room()},
         {1, 4.5f},
         {9, 4.5f},
         std::vector<Vector2>{{1, 4.5f}, {4, 4}, {6, 4}, {9, 4.5f}}},
        {"along the pillar's edge is walkable",
         {Room()},
         {4, 3},
         {4, 7},
         std::vector<Vector2>{{4, 3}, {4, 7}}},
        {"target inside the pillar: its nearest edge point",
         {Room()},
         {1, 5},
         {5, 5.5f},
         std::vector<Vector2>{{1, 5}, {4, 6}, {5, 6}}},
        {"target outside the room: the nearest point of the room",
         {Room()},
         {1, 1},
         {12, 1},
         std::vector<Vector2>{{1, 1}, {10, 1}}},
        {"start outside the room: from its nearest point",
         {Room()},
         {-2, 1},
         {9, 1},
         std::vector<Vector2>{{0, 1}, {9, 1}}},
        {"cut off by a wall: no path", {DividedRoom()}, {1, 5}, {9, 5}, std::nullopt},
        {"target on another area: no path", {Room(), Island()}, {1, 1}, {22, 2}, std::nullopt},
        {"start nearer another area walks on that one",
         {Room(), Island()},
         {19, 2},
         {24, 2},
         std::vector<Vector2>{{20, 2}, {24, 2}}},
        {"no areas: straight line", {}, {1, 1}, {5, 8}, std::vector<Vector2>{{1, 1}, {5, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = fw::FindWalkablePath(c.areas, c.from, c.to);
        ASSERT_EQ(path.has_value(), c.expected.has_value());
        if (!path) continue;
        ASSERT_EQ(path->size(), c.expected->size());
        for (std::size_t i = 0; i < path->size(); ++i) {
            EXPECT_NEAR((*path)[i].x, (*c.expected)[i].x, 1e-4f) << "node " << i;
            EXPECT_NEAR((*path)[i].y, (*c.expected)[i].y, 1e-4f) << "node " << i;
        }
    }
}

TEST(WalkablePath, EveryLegOfADetourStaysOnTheGround) {
    // An L-shaped corridor and a pillar: the path must bend at the inner corner and miss the pillar.
    fw::WalkableArea area;
    area.outer = {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}};
    area.holes = {{{0.5f, 4}, {1.5f, 4}, {1.5f, 5}, {0.5f, 5}}};
    const auto path = fw::FindWalkablePath({area}, {9, 1}, {1, 9});
    ASSERT_TRUE(path);
    float length = 0;
    for (std::size_t i = 0; i + 1 < path->size(); ++i) {
        EXPECT_TRUE(area.IsSegmentWalkable((*path)[i], (*path)[i + 1])) << "leg " << i;
        length += Vector2::Distance((*path)[i], (*path)[i + 1]);
    }
    EXPECT_GT(path->size(), 2u);
    EXPECT_LT(length, 17.0f);  // no wandering: the direct line is about 11.3 and any detour is short
}

TEST(WalkableArea, WalkableGroundAndItsEdges) {
    const fw::WalkableArea room = Room();
    EXPECT_TRUE(room.IsWalkable({1, 1}));
    EXPECT_TRUE(room.IsWalkable({0, 5}));  // the room's edge
    EXPECT_TRUE(room.IsWalkable({4, 5}));  // the pillar's edge
    EXPECT_FALSE(room.IsWalkable({5, 5}));
    EXPECT_FALSE(room.IsWalkable({11, 5}));
    EXPECT_FALSE(room.IsSegmentWalkable({4, 4}, {6, 6}));  // corner to corner through the pillar
    EXPECT_FALSE(fw::WalkableArea{}.IsWalkable({0, 0}));
    EXPECT_TRUE(fw::IsOnWalkableGround({}, {100, 100}));
}

}  // namespace
