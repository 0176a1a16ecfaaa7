/*
 * Fires rays, swept spheres and circles, and overlap shapes at colliders placed by hand, and
 * checks which collider is reported, where, and in what order. A test places shapes, calls a
 * static query on Physics or Physics2D or one on the collider itself, and compares the answer with
 * geometry worked out on paper. Table rows store functions that build their shapes, because the
 * world is reset before a row runs. The query flags some tests change are shared by the process;
 * the base fixture's TearDown restores them.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "physics_test_util.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

// Adds nothing to the base fixture except a suite name of its own for these tests.
class QueryTest : public physics_test::PhysicsTest {};

// A free function cannot reach the fixture's world(), so it goes through World::Instance(), which
// lets the table lambdas build shapes without capturing the test. The values are local ones and
// equal the world ones until a parent is set.
Object* Place(Vector3 position, Quaternion rotation = Quaternion::Identity(),
              Vector3 scale = Vector3::One()) {
    Object* o = World::Instance().CreateObject("shape");
    o->transform().localPosition = position;
    o->transform().localRotation = rotation;
    o->transform().localScale = scale;
    return o;
}

// The radius is in local units, so the object's scale still multiplies it.
SphereCollider* SphereAt(Vector3 p, float r = 0.5f, Vector3 scale = Vector3::One()) {
    auto* c = Place(p, Quaternion::Identity(), scale)->AddComponent<SphereCollider>();
    c->radius = r;
    return c;
}

const float kRoot2 = std::sqrt(2.0f);

// ---- 3D rays: one table across shapes, transforms and masks ----

struct Ray3Case {
    const char* name;
    // Runs after the reset, so a row sees only the shapes it built itself.
    std::function<void()> build;
    Vector3 origin, direction;
    float maxDistance;
    int mask;
    bool hit;
    // Distance and normal are compared only for rows that expect a hit; rows that expect a miss
    // fill them with zeros.
    float distance;
    Vector3 normal;
};

TEST_F(QueryTest, RaycastTableAgainstEachShape) {
    // Distances run from the origin to the near surface. The plain sphere gives 5 - 0.5 = 4.5, so
    // a limit of 4.4 just misses it; scale (1, 2, 1) doubles the radius and gives 4.0. The slanted
    // ray (0.1, 0, 1) meets the box face z = 4 at x = 0.4, which is 4 * sqrt(1.01) along the ray.
    const int all = Physics::DefaultRaycastLayers;
    auto sphere = [] { SphereAt({0, 0, 5}); };
    // Returns a builder that holds the layer by value, because the outer call has long returned
    // when the row is built.
    auto sphereOnLayer = [](int layer) { return [layer] { SphereAt({0, 0, 5})->object()->layer = layer; }; };
    // clang-format off
    const std::vector<Ray3Case> cases = {
        {"sphere ahead", sphere, {0, 0, 0}, {0, 0, 1}, kInfinity, all, true, 4.5f, {0, 0, -1}},
        {"sphere beyond max distance", sphere, {0, 0, 0}, {0, 0, 1}, 4.4f, all, false, 0, {}},
        {"sphere radius scales by the largest axis", [] { SphereAt({0, 0, 5}, 0.5f, {1, 2, 1}); },
         {0, 0, 0}, {0, 0, 1}, kInfinity, all, true, 4.0f, {0, 0, -1}},
        {"direction need not be unit length", sphere,
         {0, 0, 0}, {0, 0, 10}, kInfinity, all, true, 4.5f, {0, 0, -1}},
        {"ray starting inside is not reported", sphere, {0, 0, 5}, {0, 0, 1}, kInfinity, all, false, 0, {}},
        {"ray passing beside", sphere, {0.6f, 0, 0}, {0, 0, 1}, kInfinity, all, false, 0, {}},
        {"ray pointing away", sphere, {0, 0, 0}, {0, 0, -1}, kInfinity, all, false, 0, {}},
        {"box turned about z swaps its extents",
         [] { Place({5, 0, 0}, Quaternion::Euler(0, 0, 90))->AddComponent<BoxCollider>()->size = {4, 1, 1}; },
         {0, 0, 0}, {1, 0, 0}, kInfinity, all, true, 4.5f, {-1, 0, 0}},
        {"box face hit at a slant", [] { Place({0, 0, 5})->AddComponent<BoxCollider>()->size = {2, 2, 2}; },
         {0, 0, 0}, {0.1f, 0, 1}, kInfinity, all, true, 4.0f * std::sqrt(1.01f), {0, 0, -1}},
        {"box under a turned, scaled parent",
         [] {
             // The child's local (0, 0, 1) is doubled to (0, 0, 2), and the turn of 90 degrees
             // about y carries it to (2, 0, 0). The near face of the doubled box is then at x = 1.
             Object* parent = Place({0, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
             Object* child = Place({0, 0, 1});
             // Passing false keeps the child's local values, so the parent's turn and scale apply
             // to it.
             child->transform().SetParent(&parent->transform(), false);
             child->AddComponent<BoxCollider>();  // world: centre (2,0,0), size 2
         },
         {0, 0, 0}, {1, 0, 0}, kInfinity, all, true, 1.0f, {-1, 0, 0}},
        {"capsule side",
         [] {
             // Direction 0 lays the capsule along x. Height 4 with radius 0.5 leaves a core from
             // -1.5 to 1.5, so the ray at x = 1.4 still meets the straight side and not a cap.
             auto* c = Place({0, 0, 5})->AddComponent<CapsuleCollider>();
             c->direction = 0;
             c->height = 4;
         },
         {1.4f, 0, 0}, {0, 0, 1}, kInfinity, all, true, 4.5f, {0, 0, -1}},
        {"capsule cap, height scaled along its axis",
         [] { Place({0, 0, 5}, Quaternion::Identity(), {1, 2, 1})->AddComponent<CapsuleCollider>(); },
         {0, 1.9f, 0}, {0, 0, 1}, kInfinity, all, true, 4.7f, {0, 0.8f, -0.6f}},
        {"capsule radius scales by its largest cross axis, short capsules are spheres",
         [] { Place({0, 0, 5}, Quaternion::Identity(), {2, 1, 3})->AddComponent<CapsuleCollider>(); },
         {0, 0, 0}, {0, 0, 1}, kInfinity, all, true, 3.5f, {0, 0, -1}},
        {"layer outside the mask", sphereOnLayer(8),
         {0, 0, 0}, {0, 0, 1}, kInfinity, ~(1 << 8), false, 0, {}},
        {"layer in the mask", sphereOnLayer(8),
         {0, 0, 0}, {0, 0, 1}, kInfinity, 1 << 8, true, 4.5f, {0, 0, -1}},
        {"default mask skips the Ignore Raycast layer", sphereOnLayer(2),
         {0, 0, 0}, {0, 0, 1}, kInfinity, all, false, 0, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        // Must follow the reset, which would otherwise remove the shape just built.
        c.build();
        auto hit = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.hit);
        // A row that expects no hit ends here, since an empty result has nothing to read.
        if (!hit) continue;
        // In the capsule cap row, height 2 doubled puts the core's end at y = 1.5. The ray at y =
        // 1.9 passes 0.4 above it, so the surface lies sqrt(0.5^2 - 0.4^2) = 0.3 in front of z =
        // 5, at distance 4.7. In the row after it the radius grows to 0.5 * 3 = 1.5, more than
        // half the height, which leaves a sphere hit at 3.5.
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        ExpectNear(hit->normal, c.normal);
        // Distance is in world units and not in multiples of the direction, hence the normalizing:
        // for direction (0, 0, 10) the point is at z = 4.5, not 45.
        ExpectNear(hit->point, c.origin + c.direction.Normalized() * c.distance);
        ASSERT_TRUE(hit->collider);
    }
}

TEST_F(QueryTest, RaycastAllSortsByDistanceThenCreationOrder) {
    // The farthest sphere is created first, so results left in creation order would fail.
    auto* far = SphereAt({0, 0, 9});
    auto* nearA = SphereAt({0, 0, 3});
    auto* nearB = SphereAt({0, 0, 3});  // same place: creation order decides
    auto* mid = Place({0, 0, 6})->AddComponent<BoxCollider>();
    auto hits = Physics::RaycastAll(Vector3{0, 0, 0}, Vector3{0, 0, 1});
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider.get(), nearA);
    EXPECT_EQ(hits[1].collider.get(), nearB);
    EXPECT_EQ(hits[2].collider.get(), mid);
    EXPECT_EQ(hits[3].collider.get(), far);
    EXPECT_EQ(Physics::Raycast(Vector3{0, 0, 0}, Vector3{0, 0, 1})->collider.get(), nearA);
    // Linecast stops at its end point.
    EXPECT_EQ(Physics::Linecast({0, 0, 0}, {0, 0, 2}), std::nullopt);
    // Running the line backwards from z = 10 meets the far sphere first, at z = 9.5.
    EXPECT_EQ(Physics::Linecast({0, 0, 10}, {0, 0, 0})->collider.get(), far);
}

TEST_F(QueryTest, TriggersDisabledAndInactiveColliders) {
    // The trigger stands in front of the solid sphere, so the nearest hit tells at once whether
    // triggers were counted.
    auto* trigger = SphereAt({0, 0, 3});
    trigger->isTrigger = true;
    auto* solid = SphereAt({0, 0, 6});
    Vector3 o{0, 0, 0}, d{0, 0, 1};

    EXPECT_EQ(Physics::Raycast(o, d)->collider.get(), trigger);
    EXPECT_EQ(
        Physics::Raycast(o, d, kInfinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)
            ->collider.get(),
        solid);
    // The shared flag decides only when a call does not say: the plain Raycast now skips the
    // trigger, while an explicit Collide further down still finds it.
    Physics::queriesHitTriggers = false;
    EXPECT_EQ(Physics::Raycast(o, d)->collider.get(), solid);
    EXPECT_EQ(
        Physics::Raycast(o, d, kInfinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide)
            ->collider.get(),
        trigger);
    // Overlap queries follow the same flag as rays.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.1f).size(), 0u);
    Physics::queriesHitTriggers = true;

    trigger->SetEnabled(false);
    EXPECT_EQ(Physics::Raycast(o, d)->collider.get(), solid);
    trigger->SetEnabled(true);
    solid->object()->SetActive(false);
    // With the solid's object inactive, only the trigger is left to count.
    EXPECT_EQ(Physics::RaycastAll(o, d).size(), 1u);
    solid->object()->SetActive(true);
    // Takes effect at once, without a step in between. The trigger pointer must not be used after
    // this.
    world().DestroyImmediate(trigger->object());
    EXPECT_EQ(Physics::Raycast(o, d)->collider.get(), solid);
}

TEST_F(QueryTest, SphereCastMeetsFacesEdgesAndRoundShapes) {
    Place({0, 0, 5})->AddComponent<BoxCollider>()->size = {2, 2, 2};

    auto face = Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(face);
    // The distance is how far the sphere's centre travels: the face is at z = 4 and the radius is
    // 0.5, so the centre stops at 3.5 while the contact point is on the face.
    EXPECT_NEAR(face->distance, 3.5f, 1e-4f);
    ExpectNear(face->point, {0, 0, 4});
    ExpectNear(face->normal, {0, 0, -1});

    // Passing 0.3 outside the box's x = 1 edge: the sphere touches the edge, not a face.
    auto edge = Physics::SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(edge);
    // The centre is 0.3 to the side of the edge, so contact comes when it is sqrt(0.5^2 - 0.3^2) =
    // 0.4 in front of it, at z = 3.6. The normal points from the edge to the centre: (0.3, 0,
    // -0.4) / 0.5.
    EXPECT_NEAR(edge->distance, 3.6f, 1e-4f);
    ExpectNear(edge->point, {1, 0, 4});
    ExpectNear(edge->normal, {0.6f, 0, -0.8f});
    // Here the gap to the edge is 0.6, more than the radius.
    EXPECT_FALSE(Physics::SphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}));

    // A cast that starts overlapping the box does not report it.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 3.7f}, 0.5f, {0, 0, 1}));

    world().Reset();
    SphereAt({0, 0, 5}, 1);
    auto round = Physics::SphereCast({0, 0.9f, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(round);
    // Centre distance 1.5 at the hit: dz = sqrt(1.5^2 - 0.9^2) = 1.2.
    EXPECT_NEAR(round->distance, 3.8f, 1e-4f);
    // The offset between the centres at contact, (0, 0.9, -1.2), divided by its length of 1.5.
    ExpectNear(round->normal, {0, 0.6f, -0.8f});
    ExpectNear(round->point, Vector3{0, 0, 5} + round->normal * 1.0f);

    world().Reset();
    auto* capsule = Place({0, 0, 5})->AddComponent<CapsuleCollider>();
    capsule->direction = 0;
    capsule->height = 6;  // core from x = -2.5 to 2.5
    auto side = Physics::SphereCast({2, 0, 0}, 0.25f, {0, 0, 1});
    ASSERT_TRUE(side);
    // The cast at x = 2 lies within the core's length, so the side is hit: 5 - 0.5 - 0.25 = 4.25.
    // The limit of 4.0 below stops short of that.
    EXPECT_NEAR(side->distance, 4.25f, 1e-4f);
    ExpectNear(side->point, {2, 0, 4.5f});
    EXPECT_EQ(Physics::SphereCastAll({2, 0, 0}, 0.25f, {0, 0, 1}, 4.0f).size(), 0u);
}

// ---- 3D overlaps ----

struct OverlapCase {
    const char* name;
    std::function<void()> build;
    // Kept as a function so that the query runs after build has put the collider in place.
    std::function<std::vector<Collider*>()> query;
    bool overlaps;
};

TEST_F(QueryTest, OverlapTableAcrossShapePairs) {
    auto box = [](Vector3 p, Quaternion q = Quaternion::Identity()) {
        Place(p, q)->AddComponent<BoxCollider>();
    };
    // These builders, like the rows that use the turned rotation, capture local variables by
    // reference. That holds because the table is used up inside this same test.
    auto unitBox = [&] { box({0, 0, 0}); };
    auto diamond = [&] { box({0, 0, 0}, Quaternion::Euler(0, 0, 45)); };
    auto capsule = [] { Place({0, 0, 0})->AddComponent<CapsuleCollider>(); };
    // Used where only the angle decides. Seen along the diagonal, the turned query box at (0.9,
    // 0.9) begins 0.5 short of its centre at 1.273, at 0.773, past the unit box's corner at 0.707.
    // The thin box at (0.8, 0.8) lies wholly above y = 0.75, but turned it reaches down the
    // diagonal to about (0.45, 0.45), inside the box. These numbers depend on the 3D box query
    // taking half extents.
    const Quaternion turned = Quaternion::Euler(0, 0, 45);
    // clang-format off
    const std::vector<OverlapCase> cases = {
        {"sphere reaching a box corner", unitBox,  // the corner is 0.866 away
         [] { return Physics::OverlapSphere({1, 1, 1}, 0.87f); }, true},
        {"sphere short of a box corner", unitBox,
         [] { return Physics::OverlapSphere({1, 1, 1}, 0.85f); }, false},
        {"sphere against a turned box", diamond,  // the diamond's tip is at 0.707
         [] { return Physics::OverlapSphere({0.9f, 0, 0}, 0.25f); }, true},
        {"sphere near a capsule's side", capsule,
         [] { return Physics::OverlapSphere({0.9f, 0.4f, 0}, 0.45f); }, true},
        {"sphere above a capsule's cap", capsule,
         [] { return Physics::OverlapSphere({0.5f, 1.5f, 0}, 0.2f); }, false},
        // Bounds overlap but the boxes do not: only the separating axis test tells.
        {"box query beside a turned box", diamond,
         [] { return Physics::OverlapBox({0.9f, 0.9f, 0}, {0.25f, 0.25f, 0.25f}); }, false},
        {"turned box query beside a box's corner", unitBox,
         [&] { return Physics::OverlapBox({0.9f, 0.9f, 0}, {0.5f, 0.5f, 0.5f}, turned); }, false},
        {"thin box query beside a box", unitBox,
         [] { return Physics::OverlapBox({0.8f, 0.8f, 0}, {0.5f, 0.05f, 0.5f}); }, false},
        {"the same query turned onto the box", unitBox,
         [&] { return Physics::OverlapBox({0.8f, 0.8f, 0}, {0.5f, 0.05f, 0.5f}, turned); }, true},
        {"capsule query along a box edge", unitBox,
         [] { return Physics::OverlapCapsule({0.7f, -2, 0}, {0.7f, 2, 0}, 0.25f); }, true},
        {"capsule query clear of a box", unitBox,
         [] { return Physics::OverlapCapsule({0.8f, -2, 0}, {0.8f, 2, 0}, 0.25f); }, false},
        {"capsule query against a capsule", capsule,
         [] { return Physics::OverlapCapsule({-2, 1.2f, 0}, {2, 1.2f, 0}, 0.3f); }, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        c.build();
        // A row builds one collider, so the result must hold exactly one entry or none; a
        // duplicate would fail too.
        EXPECT_EQ(c.query().size(), c.overlaps ? 1u : 0u);
    }
}

TEST_F(QueryTest, OverlapResultsComeInCreationOrderAndHonourMasks) {
    auto* a = SphereAt({0, 0, 0});
    auto* b = Place({0.5f, 0, 0})->AddComponent<BoxCollider>();
    auto* c = SphereAt({-0.5f, 0, 0});
    c->object()->layer = 5;
    // Creation order decides and not distance: the box in the middle of the list is no closer than
    // the sphere after it.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1), (std::vector<Collider*>{a, b, c}));
    // The mask has bit 5 cleared, which leaves out the third collider only; the mask of bit 5
    // alone below finds just that one.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, ~(1 << 5)), (std::vector<Collider*>{a, b}));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1, 1 << 5));
    EXPECT_FALSE(Physics::CheckSphere({0, 5, 0}, 1));
}

TEST_F(QueryTest, ClosestPointBoundsAndPerColliderRaycast) {
    auto* box = Place({10, 0, 0}, Quaternion::Euler(0, 0, 90))->AddComponent<BoxCollider>();
    box->size = {4, 1, 1};  // turned: 1 wide in x, 4 tall in y
    // The quarter turn puts the long side of 4 along y, so the top face is at y = 2.
    ExpectNear(box->ClosestPoint({10, 5, 0}), {10, 2, 0});
    // Only x lies outside the box and is pulled in to 10 + 0.5; y and z are within the extents and
    // stay as given.
    ExpectNear(box->ClosestPoint({13, 1, 0.2f}), {10.5f, 1, 0.2f});
    ExpectNear(box->ClosestPoint({10.1f, 0.3f, 0}), {10.1f, 0.3f, 0});  // inside: itself
    // Bounds follow the world axes, so the sizes in x and y come out swapped.
    ExpectNear(box->bounds().size(), {1, 4, 1});
    ExpectNear(box->bounds().center, {10, 0, 0});

    auto* sphere = SphereAt({0, 0, 0}, 1);
    ExpectNear(sphere->ClosestPoint({0, 3, 0}), {0, 1, 0});
    auto* capsule = Place({0, 0, 20})->AddComponent<CapsuleCollider>();
    // The default capsule reaches 1 up from its centre and 0.5 to the side, which the two closest
    // points confirm.
    ExpectNear(capsule->ClosestPoint({0, 5, 20}), {0, 1, 20});
    ExpectNear(capsule->ClosestPoint({2, 0, 20}), {0.5f, 0, 20});

    // The collider's own raycast ignores layers and the trigger flag.
    sphere->object()->layer = 2;
    // Together with layer 2 and the flag below, this hides the sphere from a default
    // Physics::Raycast, so a hit can only come from the collider's own test.
    sphere->isTrigger = true;
    Physics::queriesHitTriggers = false;
    auto hit = sphere->Raycast(Ray{{0, -5, 0}, {0, 1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4, 1e-4f);
    EXPECT_EQ(hit->collider.get(), sphere);
    // The surface is 4 away, from y = -5 to y = -1, so a limit of 3.9 is just too short.
    EXPECT_FALSE(sphere->Raycast(Ray{{0, -5, 0}, {0, 1, 0}}, 3.9f));
}

// ---- 2D ----

struct Ray2Case {
    const char* name;
    // Deferred as in the 3D table, so that the shape is built in a freshly reset world.
    std::function<void()> build;
    Vector2 origin, direction;
    float maxDistance;
    int mask;
    bool hit;
    float distance;
    Vector2 normal;
};

// The points are local to the object. They form the first path, and a caller can add further paths
// afterwards to cut holes.
PolygonCollider2D* Polygon(Vector3 at, std::vector<Vector2> points) {
    auto* p = Place(at)->AddComponent<PolygonCollider2D>();
    p->points = std::move(points);
    return p;
}

// An L shape: the notch is the top right quarter of a 2 x 2 square.
const std::vector<Vector2> kL{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST_F(QueryTest, Raycast2DTableAgainstEachShape) {
    // Unlike in 3D, a ray that starts inside a shape is a hit at distance 0. The turned square has
    // its corner at 5 - sqrt(2), and its 45 degree edge recedes by 0.2 at y = 0.2, giving 3.786.
    // The circle scaled by 3 has radius 1.5 and is hit at 3.5; the one offset to y = 3 starts at y
    // = 2.5, which is 7.5 from y = -5.
    const int all = Physics2D::DefaultRaycastLayers;
    auto square = [] { Place({5, 0, 0})->AddComponent<BoxCollider2D>()->size = {2, 2}; };
    // Shifted by 3, the outer edge is at x = 3. From x = 6 at height 1.5 the ray crosses the empty
    // notch and meets the inner edge at x = 1 + 3 = 4, at distance 2; treating the shape as its
    // convex hull would report a hit earlier.
    auto lShape = [] { Polygon({3, 0, 0}, kL); };
    // clang-format off
    const std::vector<Ray2Case> cases = {
        {"box ahead", square, {0, 0}, {1, 0}, kInfinity, all, true, 4, {-1, 0}},
        {"box beyond max distance", square, {0, 0}, {1, 0}, 3.9f, all, false, 0, {}},
        {"box turned 45 degrees: slanted edge",
         [] { Place({5, 0, 0}, Quaternion::Euler(0, 0, 45))->AddComponent<BoxCollider2D>()->size = {2, 2}; },
         {0, 0.2f}, {1, 0}, kInfinity, all, true, 5 - kRoot2 + 0.2f, {-1 / kRoot2, 1 / kRoot2}},
        {"circle scaled by the larger of x and y",
         [] { Place({5, 0, 0}, Quaternion::Identity(), {3, 1, 1})->AddComponent<CircleCollider2D>(); },
         {0, 0}, {1, 0}, kInfinity, all, true, 3.5f, {-1, 0}},
        {"circle with an offset", [] { Place({5, 0, 0})->AddComponent<CircleCollider2D>()->offset = {0, 3}; },
         {5, -5}, {0, 1}, kInfinity, all, true, 7.5f, {0, -1}},
        {"concave polygon, outer edge", lShape, {0, 1.5f}, {1, 0}, kInfinity, all, true, 3, {-1, 0}},
        {"concave polygon, into the notch", lShape, {6, 1.5f}, {-1, 0}, kInfinity, all, true, 2, {1, 0}},
        {"polygon hole: from inside the hole outwards",
         [] {
             auto* p = Polygon({0, 0, 0}, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
             // The second path has to exist before it can be set. Lying within the first, it makes
             // a hole, so a ray from the origin starts outside the solid part and meets the hole's
             // edge at x = 1.
             p->SetPathCount(2);
             p->SetPath(1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
         },
         {0, 0}, {1, 0}, kInfinity, all, true, 1, {-1, 0}},
        {"start inside: distance 0, normal back along the ray", square,
         {5, 0.5f}, {0, 1}, kInfinity, all, true, 0, {0, -1}},
        {"zero direction: a point query inside", square, {4.5f, 0}, {0, 0}, 0, all, true, 0, {0, 0}},
        {"zero direction: a point query outside", square, {3.5f, 0}, {0, 0}, 0, all, false, 0, {}},
        {"layer outside the mask", square, {0, 0}, {1, 0}, kInfinity, ~1, false, 0, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        c.build();
        auto hit = Physics2D::Raycast(c.origin, c.direction, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
        // For rows with distance 0 the expected point is the origin of the ray itself.
        Vector2 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
        EXPECT_NEAR(hit->point.x, expectedPoint.x, 1e-4f);
        EXPECT_NEAR(hit->point.y, expectedPoint.y, 1e-4f);
    }
}

// Directions need not be unit length: any finite, non-zero length is a direction, however short or
// long; NaN or infinite ones give no hit (in 2D, not even the zero-direction point query).
TEST_F(QueryTest, RayDirectionsOfAnyFiniteLengthAndNonFiniteOnes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float length;  // of the direction, along +x
        bool hit;
    };
    // The extreme lengths break a plain normalization in float: squaring 1e20 or 3e38 overflows to
    // infinity, and squaring 1e-30 underflows to zero. The hit and its distance must come out the
    // same as for a unit direction.
    const Case cases[] = {
        {"very short", 1e-6f, true},    {"tiny", 1e-30f, true}, {"very long", 1e20f, true},
        {"huge", 3e38f, true},          {"zero", 0, false},     {"NaN", nan, false},
        {"infinite", kInfinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        // The 3D targets stand on +x and +y and the 2D ones on -x and -y, 5 away in both worlds.
        // The world queries use the x axis and the colliders' own raycasts use the y axis.
        SphereAt({5, 0, 0});
        auto* sphere = SphereAt({0, 5, 0});
        Place({-5, 0, 0})->AddComponent<BoxCollider2D>();
        auto* circle = Place({0, -5, 0})->AddComponent<CircleCollider2D>();
        Vector3 d{c.length, 0, 0};
        auto hit3 = Physics::Raycast({0, 0, 0}, d);
        EXPECT_EQ(hit3.has_value(), c.hit);
        // The row's length must not leak into the result: the sphere's surface is 5 - 0.5 away
        // whatever the direction's size.
        if (hit3) {
            EXPECT_NEAR(hit3->distance, 4.5f, 1e-4f);
        }
        EXPECT_EQ(Physics::SphereCast({0, 0, 0}, 0.1f, d).has_value(), c.hit);
        EXPECT_EQ(sphere->Raycast(Ray{{0, 0, 0}, {0, c.length, 0}}).has_value(), c.hit);

        auto hit2 = Physics2D::Raycast({0, 0}, {-c.length, 0});
        // A zero 2D direction is the point query, which misses from the origin.
        EXPECT_EQ(hit2.has_value(), c.hit);
        if (hit2) {
            EXPECT_NEAR(hit2->distance, 4.5f, 1e-4f);
        }
        EXPECT_EQ(Physics2D::CircleCast({0, 0}, 0.1f, {-c.length, 0}).has_value(), c.hit);
        EXPECT_EQ(circle->Raycast(Ray{{0, 0, 0}, {0, -c.length, 0}}).has_value(), c.hit);
        // From inside a collider a NaN direction must not turn into the zero-direction point query.
        bool nonFinite = !std::isfinite(c.length);
        // The origin is inside the box this time, so the zero row counts as a hit here although
        // its own flag says false. Only NaN and infinity must give nothing.
        EXPECT_EQ(Physics2D::Raycast({-5, 0}, {c.length, 0}).has_value(), !nonFinite);
        EXPECT_EQ(circle->Raycast(Ray{{0, -5, 0}, {c.length, 0, 0}}).has_value(), !nonFinite);
    }
}

// A collider whose world shape is not finite (its object at a NaN or infinite position, or an
// infinite scale) is hit by no query.
TEST_F(QueryTest, CollidersWithNonFiniteShapesAreNeverHit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 scale;
    };
    const Case cases[] = {
        {"NaN position", {nan, 0, 0}, {1, 1, 1}},
        {"infinite position", {0, kInfinity, 0}, {1, 1, 1}},
        {"infinite scale", {0, 0, 0}, {kInfinity, 1, 1}},
        {"NaN scale", {0, 0, 0}, {1, nan, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        // The three shapes share one object setup, so the queries below test the same bad
        // transform against each kind of geometry.
        std::vector<Collider*> colliders = {
            Place(c.position, Quaternion::Identity(), c.scale)->AddComponent<SphereCollider>(),
            Place(c.position, Quaternion::Identity(), c.scale)->AddComponent<BoxCollider>(),
            Place(c.position, Quaternion::Identity(), c.scale)->AddComponent<CapsuleCollider>(),
        };
        for (Collider* collider : colliders) {
            // Dereferencing makes typeid give the collider's actual class, so a failure names the
            // shape and not just the base type.
            SCOPED_TRACE(typeid(*collider).name());
            EXPECT_FALSE(Physics::Raycast({0, 0, -10}, {0, 0, 1}));
            EXPECT_FALSE(Physics::Raycast({0.3f, 0.2f, 0.1f}, {1, 1, 1}));
            EXPECT_TRUE(Physics::RaycastAll({0, 0, -10}, {0, 0, 1}).empty());
            EXPECT_FALSE(Physics::SphereCast({0, 0, -10}, 1, {0, 0, 1}));
            // A radius this large would take in a finite shape near the origin, so an empty result
            // shows that the shape was ruled out and not merely out of reach.
            EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1e30f).empty());
            EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {1e30f, 1e30f, 1e30f}).empty());
            EXPECT_FALSE(collider->Raycast(Ray{{0, 0, -10}, {0, 0, 1}}));
            EXPECT_FALSE(collider->OverlapPoint(Vector3{0, 0, 0}));
            // Removes the collider just checked, so the next pass queries only those that remain.
            // Its pointer stays in the list but is not used again.
            world().DestroyImmediate(collider->object());
        }
        std::vector<Collider*> flat = {
            Place(c.position, Quaternion::Identity(), c.scale)->AddComponent<BoxCollider2D>(),
            Place(c.position, Quaternion::Identity(), c.scale)->AddComponent<CircleCollider2D>(),
            Polygon(c.position, kL),
        };
        // Polygon takes no scale, so the last entry gets the row's scale here, before a query
        // runs.
        flat.back()->transform().localScale = c.scale;
        for (Collider* collider : flat) {
            SCOPED_TRACE(typeid(*collider).name());
            // One origin would lie inside a unit shape at the centre and the other well to its
            // left, so both the starting-inside case and an ordinary approach are tried.
            for (Vector2 origin : {Vector2{0, 0}, Vector2{-10, 0.5f}}) {
                EXPECT_FALSE(Physics2D::Raycast(origin, {1, 0}));
                // A zero direction turns the ray into a point query, a separate route to a false
                // hit.
                EXPECT_FALSE(Physics2D::Raycast(origin, {0, 0}));
                EXPECT_FALSE(Physics2D::CircleCast(origin, 1, {1, 0}));
            }
            EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), nullptr);
            EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1e30f), nullptr);
            EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {1e30f, 1e30f}, 0), nullptr);
            EXPECT_FALSE(collider->Raycast(Ray{{-10, 0.5f, 0}, {1, 0, 0}}));
            EXPECT_FALSE(collider->OverlapPoint(Vector2{0.5f, 0.5f}));
            world().DestroyImmediate(collider->object());
        }
    }
}

TEST_F(QueryTest, StartingInsideFollowsTheFlag) {
    // The ray starts at this circle's centre, so whether it is reported depends on the flag alone.
    auto* inner = Place({0, 0, 0})->AddComponent<CircleCollider2D>();
    auto* outer = Place({3, 0, 0})->AddComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0})->collider.get(), inner);
    Physics2D::queriesStartInColliders = false;
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0})->collider.get(), outer);
    // The flag also filters the list form: the outer circle is the only entry left.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}).size(), 1u);
}

TEST_F(QueryTest, CircleCastMeetsEdgesAndCorners) {
    Place({5, 0, 0})->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto face = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0});
    ASSERT_TRUE(face);
    EXPECT_NEAR(face->distance, 3.5f, 1e-4f);
    EXPECT_NEAR(face->point.x, 4, 1e-4f);
    // The centroid is the circle's centre at contact, one radius short of the contact point at x =
    // 4.
    EXPECT_NEAR(face->centroid.x, 3.5f, 1e-4f);
    EXPECT_NEAR(face->normal.x, -1, 1e-4f);

    // 0.3 above the corner (4, 1): the circle touches the corner.
    auto corner = Physics2D::CircleCast({0, 1.3f}, 0.5f, {1, 0});
    ASSERT_TRUE(corner);
    // As in the 3D edge case, a height of 0.3 above the corner leaves 0.4 along x, so the centre
    // stops at 3.6 and the normal is (-0.4, 0.3) / 0.5.
    EXPECT_NEAR(corner->distance, 3.6f, 1e-4f);
    EXPECT_NEAR(corner->point.x, 4, 1e-4f);
    EXPECT_NEAR(corner->point.y, 1, 1e-4f);
    EXPECT_NEAR(corner->normal.x, -0.8f, 1e-4f);
    EXPECT_NEAR(corner->normal.y, 0.6f, 1e-4f);
    // At y = 1.6 the circle's lowest point is at 1.1 and clears the top of the box.
    EXPECT_FALSE(Physics2D::CircleCast({0, 1.6f}, 0.5f, {1, 0}));

    world().Reset();
    Place({5, 0, 0})->AddComponent<CircleCollider2D>();
    auto round = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0});
    ASSERT_TRUE(round);
    // Both radii count: 5 - 0.5 - 0.5 = 4.
    EXPECT_NEAR(round->distance, 4, 1e-4f);
    EXPECT_NEAR(round->point.x, 4.5f, 1e-4f);
}

TEST_F(QueryTest, Overlap2DPointCircleAndBox) {
    auto* ring = Polygon({0, 0, 0}, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
    // Makes a square ring: solid between 1 and 2 from the centre, with a hole inside.
    ring->SetPathCount(2);
    ring->SetPath(1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    auto* circle = Place({3, 0, 0})->AddComponent<CircleCollider2D>();
    auto* turned = Place({0, 5, 0}, Quaternion::Euler(0, 0, 45))->AddComponent<BoxCollider2D>();

    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);  // in the hole
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), ring);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), ring);  // on the boundary
    EXPECT_TRUE(ring->OverlapPoint(Vector2{-1.5f, 1.5f}));
    EXPECT_FALSE(ring->OverlapPoint(Vector2{0.5f, 0.5f}));

    // The query spans x from 2.2 to 2.6: past the ring, which ends at 2, but into the circle,
    // which starts at 2.5. With radius 0.5 it reaches back to 1.9 and finds both, listed in
    // creation order.
    EXPECT_EQ(Physics2D::OverlapCircleAll({2.4f, 0}, 0.2f), (std::vector<Collider*>{circle}));
    EXPECT_EQ(Physics2D::OverlapCircleAll({2.4f, 0}, 0.5f), (std::vector<Collider*>{ring, circle}));
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.5f), nullptr);  // inside the hole, clear of its edges
    // The hole's edge is 1 away, so a radius of 1.1 touches the ring although the centre is in
    // empty space.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1.1f), ring);

    // The diamond's corners reach 0.707 along the axes; a small box near its side misses unless turned.
    EXPECT_EQ(Physics2D::OverlapBox({0.6f, 5.6f}, {0.3f, 0.3f}, 0), nullptr);
    // The 2D query takes full sizes, not half extents. Turned by 45 degrees, its long side points
    // at the diamond: the centre is 0.849 away and reaches back 0.6 to 0.249, well inside the face
    // at 0.5. The small upright box above gets only to 0.636.
    EXPECT_EQ(Physics2D::OverlapBox({0.6f, 5.6f}, {1.2f, 0.1f}, 45), turned);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 5}, ~0), (std::vector<Collider*>{turned}));
    turned->object()->layer = 4;
    // The mask has just bit 4 cleared, so the point that found the diamond a moment ago now finds
    // nothing.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5}, ~(1 << 4)), nullptr);

    // The shape is flat, so the z of the query point is handed back unchanged.
    ExpectNear(ring->ClosestPoint(Vector3{5, 0, 7}), {2, 0, 7});
    ExpectNear(ring->ClosestPoint(Vector3{0.2f, 0, 0}), {1, 0, 0});  // out of the hole to its edge
}

TEST_F(QueryTest, TwoDimensionalAndThreeDimensionalWorldsStayApart) {
    Place({0, 0, 5})->AddComponent<BoxCollider>();
    auto* flat = Place({0, 5, 0})->AddComponent<BoxCollider2D>();
    // The ray runs straight through the place of the 2D box, so a hit would mean that the 3D query
    // sees 2D colliders.
    EXPECT_FALSE(Physics::Raycast(Vector3{0, 0, 0}, Vector3{0, 1, 0}));
    EXPECT_EQ(Physics::OverlapSphere({0, 5, 0}, 1).size(), 0u);
    // The 3D box covers the origin when seen along z. If 2D queries counted it, this ray would
    // start inside it and report a hit.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, -1}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5}), flat);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);  // the 3D box at the origin's xy does not count
    EXPECT_TRUE(flat->is2D());
}

}  // namespace
