// Characters walking along paths in the headless runner: arrival, turning, stopping, teleporting
// and the animation shown for each direction of travel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters_test_support.h"
#include "fw/characters/marker.h"
#include "fw/core/event_manager.h"

namespace {

// Drives players through a headless world frame by frame and checks where they end up and which
// animation they show. A typical test adds a player, gives it an order such as a move, a turn or a
// teleport, then calls Frames, during which the fixture's CharacterDriver runs the character
// passes. A frame is 0.02 seconds, so frame counts stand for fixed times. Where no walkable area
// exists the path is a straight line, which keeps the expected positions easy to work out.
class CharMovementTest : public chartest::CharactersTest {};

TEST_F(CharMovementTest, WalksRoundThePillarWithTheAnimationOfEachDirectionAndArrivesOnce) {
    fw::NavMeshSegment* room = AddRoom();
    fw::Player* player = AddPlayer("Player", {3, 4.9f, 0}, 0);
    int arrivals = 0;
    // Declared after the counter, so it is destroyed before the variable its callback refers to.
    // Counting, rather than setting a flag, also catches an arrival reported twice.
    auto subscription = fw::EventManager::OnCharacterEndPath.Subscribe([&](fw::Char* c, fw::Paths*) {
        EXPECT_EQ(c, player);
        ++arrivals;
    });

    // Starting at y = 4.9 instead of 5 avoids a tie: by (4, 4) and (6, 4) the way is about 1.35 +
    // 2 + 1.35 = 4.7 units, over the top of the pillar about 5.0.
    ASSERT_TRUE(player->MoveToPoint({7, 4.9f, 0}));
    // Round the pillar by its lower side: down-right to its corner, right along it, up-right.
    std::vector<std::string> shown;
    const fw::WalkableArea area = room->GetWalkableArea();
    for (int i = 0; i < 300; ++i) {
        Frames(1, kFrame);
        const engine::Vector3 p = player->transform().position();
        ASSERT_TRUE(area.IsWalkable({p.x, p.y})) << "frame " << i << " at " << p.x << ", " << p.y;
        const std::string& name = player->GetPlayingAnimationName();
        // Only changes are recorded, so hundreds of frames shrink to a few names, yet a wrong
        // direction shown for a single frame would still add an entry.
        if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Walk_DR", "Walk_R", "Walk_UR", "Idle_UR"}));
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_NEAR(player->transform().position().x, 7, 1e-4f);
    EXPECT_NEAR(player->transform().position().y, 4.9f, 1e-4f);
    auto* sprites = player->object()->GetComponent<engine::SpriteAnimator>();
    ASSERT_NE(sprites->currentAnimation(), nullptr);
    EXPECT_EQ(sprites->currentAnimation()->name, "Idle_UR");
}

TEST_F(CharMovementTest, WalksAtItsSpeedAndRunsFaster) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "run" : "walk");
        fw::Player* player = AddPlayer(run ? "Runner" : "Walker", {0, 0, 0}, run ? 1 : 0);
        player->walkSpeedScale = 2;
        player->runSpeedScale = 5;
        // The target is far enough away that the player is still moving when measured: even at 5
        // units per second it would need 20 seconds.
        ASSERT_TRUE(player->MoveToPoint({100, 0, 0}, run));  // no walkable area: a straight line
        Frames(50, kFrame);                                  // one second
        EXPECT_NEAR(player->transform().position().x, run ? 5 : 2, 0.05f);
        EXPECT_EQ(player->GetPlayingAnimationName(), run ? "Run_R" : "Walk_R");
        player->Halt();
        // The idle name is read after another character pass, and must keep the direction of the
        // walk that was cut short.
        Frames(1, kFrame);
        EXPECT_FALSE(player->IsMoving());
        EXPECT_EQ(player->GetPlayingAnimationName(), "Idle_R");
    }
}

TEST_F(CharMovementTest, NoPathLeavesTheCharacterWhereItIs) {
    engine::Object* o = world().CreateObject("NavMesh");
    auto* polygon = o->AddComponent<engine::PolygonCollider2D>();
    polygon->points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto* segment = o->AddComponent<fw::NavMeshSegment>();
    (void)segment;
    // Path 0 is the outline given through points; the second path is a hole in it and needs its
    // slot before it is filled. The hole reaches past y = 0 and y = 10, so no strip is left along
    // the edges to slip through.
    polygon->SetPathCount(2);
    polygon->SetPath(1, {{4, -1}, {6, -1}, {6, 11}, {4, 11}});  // a wall from side to side
    fw::Player* player = AddPlayer("Player", {1, 5, 0}, 0);
    EXPECT_FALSE(player->ComputePath({9, 5, 0}));
    EXPECT_FALSE(player->MoveToPoint({9, 5, 0}));
    EXPECT_FALSE(player->IsMoving());
    // Switching the area off lets the character walk straight through.
    o->SetActive(false);
    EXPECT_TRUE(player->MoveToPoint({9, 5, 0}));
}

TEST_F(CharMovementTest, TurnsOverTimeOrAtOnce) {
    fw::Player* player = AddPlayer("Player", {0, 0, 0}, 0);
    // The fixture's turn speed is so high that turns finish at once; this one is slow enough to be
    // caught halfway. Angles grow from down (0) through left (90) and up (180).
    player->turnSpeed = 90;                 // degrees per second
    player->TurnToFace({-5, 0, 0}, false);  // left: 90 degrees from facing down
    EXPECT_TRUE(player->IsTurning());
    // Half a second at 90 degrees per second gives 45. The 30 frames after it allow another 54,
    // more than the 45 still to go, so the turn must stop at its target and not overshoot.
    Frames(25, kFrame);
    EXPECT_NEAR(player->GetAngle(), 45, 0.5f);
    Frames(30, kFrame);
    EXPECT_FALSE(player->IsTurning());
    EXPECT_EQ(player->GetSpriteDirection(), "L");
    player->TurnToFace({0, 5, 0}, true);
    EXPECT_EQ(player->GetSpriteDirection(), "U");
    EXPECT_FALSE(player->IsTurning());
    // The short way round: from up (180) to down-right (315) turns through right, not left.
    player->SetAngle(315, false);
    // A tenth of a second turns 9 degrees: to 189 by the short way (135 degrees in all), or to 171
    // by the long way (225), so comparing with 180 tells the two apart.
    Frames(5, kFrame);
    EXPECT_GT(player->GetAngle(), 180);
}

TEST_F(CharMovementTest, TeleportAndHaltStopWithoutReportingArrival) {
    fw::Player* player = AddPlayer("Player", {0, 0, 0}, 0);
    int arrivals = 0;
    auto subscription =
        fw::EventManager::OnCharacterEndPath.Subscribe([&](fw::Char*, fw::Paths*) { ++arrivals; });
    ASSERT_TRUE(player->MoveToPoint({10, 0, 0}));
    Frames(10, kFrame);
    player->Teleport({3, 3, 1});
    EXPECT_FALSE(player->IsMoving());
    // These frames would carry the player away from (3, 3) if the old path had survived the
    // teleport.
    Frames(10, kFrame);
    EXPECT_EQ(player->transform().position(), (engine::Vector3{3, 3, 1}));
    // The target's depth of 0 differs on purpose from the player's 1, which lets the last check
    // see whose depth is kept.
    ASSERT_TRUE(player->MoveToPoint({10, 3, 0}));
    Frames(5, kFrame);
    player->Halt();
    const engine::Vector3 stopped = player->transform().position();
    Frames(20, kFrame);
    EXPECT_EQ(player->transform().position(), stopped);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(stopped.z, 1);  // walking keeps the character's depth
}

TEST_F(CharMovementTest, WalksToAMarker) {
    AddRoom();
    fw::Player* player = AddPlayer("Player", {1, 1, 0}, 0);
    engine::Object* m = world().CreateObject("Marker");
    m->transform().SetPosition({8, 8, 0});
    auto* marker = m->AddComponent<fw::Marker>();
    // The straight line from (1, 1) to (8, 8) crosses the pillar, so reaching the marker needs a
    // real path round it.
    ASSERT_TRUE(player->MoveToMarker(*marker));
    Frames(400, kFrame);
    EXPECT_NEAR(player->transform().position().x, 8, 1e-4f);
    EXPECT_NEAR(player->transform().position().y, 8, 1e-4f);
}

TEST_F(CharMovementTest, APhysicsBodyIsMovedOnThePhysicsStep) {
    fw::Player* player = AddPlayer("Player", {0, 0, 0}, 0);
    auto* body = player->object()->AddComponent<engine::Rigidbody2D>();
    (void)body;
    // With a body attached, the walk also relies on the driver's FixedUpdate pass; two seconds of
    // frames leave room for one unit of travel.
    ASSERT_TRUE(player->MoveToPoint({1, 0, 0}));
    Frames(100, kFrame);
    EXPECT_NEAR(player->transform().position().x, 1, 1e-3f);
}

}  // namespace

namespace {

class CharExtrasTest : public chartest::CharactersTest {};

TEST_F(CharExtrasTest, TalkingShowsTheTalkAnimationWhileStandingOnly) {
    fw::Player* player = AddPlayer("Player", {0, 0, 0}, 0);
    player->TurnToFace({-1, 0, 0}, true);
    player->isTalking = true;
    Frames(1, kFrame);
    EXPECT_EQ(player->GetPlayingAnimationName(), "Talk_L");
    // The talking flag stays set here, so this shows that walking takes precedence over it.
    ASSERT_TRUE(player->MoveToPoint({-5, 0, 0}));
    Frames(1, kFrame);
    EXPECT_EQ(player->GetPlayingAnimationName(), "Walk_L");
    // An animator without direction variants plays the plain name.
    player->walkAnimSprite = "Shuffle";
    // No "Shuffle_L" exists, which forces the fallback. The player must still be on its way to x =
    // -5 in the next frame, as the walk name matters only while it moves.
    player->object()->GetComponent<engine::SpriteAnimator>()->animations.push_back(
        engine::SpriteAnimation::FromIndices("Shuffle", {0}, 8));
    Frames(1, kFrame);
    EXPECT_EQ(player->GetPlayingAnimationName(), "Shuffle");
}

TEST_F(CharExtrasTest, WalkableAreasIgnoreCollisionsWithSolidCollidersOnly) {
    fw::NavMeshSegment* room = AddRoom();
    engine::Object* crate = world().CreateObject("Crate");
    auto* solid = crate->AddComponent<engine::BoxCollider2D>();
    engine::Object* zone = world().CreateObject("Zone");
    auto* trigger = zone->AddComponent<engine::BoxCollider2D>();
    trigger->isTrigger = true;
    // The colliders, and the trigger flag in particular, are set up before this call so that it
    // can tell the two kinds apart.
    room->IgnoreNavMeshCollisions();
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(room->Collider(), solid));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(room->Collider(), trigger));
}

}  // namespace
