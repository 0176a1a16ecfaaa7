/*
 * Steps 3D and 2D rigid bodies through a test world and compares their motion with results worked
 * out by hand. A test creates a body, sets fields or queues pushes and moves, runs Steps, where a
 * frame is exactly one physics step of 0.02 s, and then reads the body back. Pushes act at the
 * step and not at the call, so the order of pushing, stepping and checking matters. Table tests
 * reset the world at the start of a case, so bodies must be created again after it.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "log_capture.h"
#include "physics_test_util.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

class BodyTest : public physics_test::PhysicsTest {
  protected:
    // The position is set before the component is added, so the body starts there. The object has
    // no parent, so its local and world positions agree.
    Rigidbody* Body(Vector3 at = {}) {
        Object* o = world().CreateObject("body");
        o->transform().localPosition = at;
        return o->AddComponent<Rigidbody>();
    }
    // Takes a Vector3 although the body moves in the plane, so that a test can give it a depth and
    // check that z survives the steps.
    Rigidbody2D* Body2D(Vector3 at = {}) {
        Object* o = world().CreateObject("body2d");
        o->transform().localPosition = at;
        return o->AddComponent<Rigidbody2D>();
    }
};

// Semi-implicit Euler from rest: after n steps of dt the fall is a * dt^2 * n (n + 1) / 2.
float Fallen(float a, int n, float dt = 0.02f) {
    // Step k moves the body by k * a * dt^2, because velocity is updated before position, and 1 +
    // 2 + ... + n gives n (n + 1) / 2. For a = 9.81 and n = 50 that is 9.81 * 0.0004 * 1275 =
    // 5.003.
    return a * dt * dt * static_cast<float>(n * (n + 1)) / 2;
}

TEST_F(BodyTest, GravityFallFollowsThePhysicsSteps) {
    struct Case {
        const char* name;
        int frames;
        double dt;
        int steps;
    };
    // The three cases cover the same second, so they must run the same 50 steps however it is cut
    // into frames. A frame of 1/60 s is shorter than a step, so some frames run none; a frame of
    // 0.1 s runs five.
    for (const Case& c :
         {Case{"one step per frame", 50, 0.02, 50}, Case{"60 frames of 1/60 s", 60, 1.0 / 60, 50},
          Case{"frames longer than a step", 10, 0.1, 50}}) {
        SCOPED_TRACE(c.name);
        world().Reset();
        Rigidbody* body = Body({0, 10, 0});
        Frames(c.frames, c.dt);
        EXPECT_NEAR(body->position().y, 10 - Fallen(9.81f, c.steps), 1e-3f);
        EXPECT_NEAR(body->velocity.y, -9.81f * 0.02f * static_cast<float>(c.steps), 1e-3f);
    }
    // One second of fall is close to the exact g t^2 / 2.
    world().Reset();
    Rigidbody* body = Body();
    Steps(50);
    // The 3% tolerance covers the integration error: 50 steps fall 5.003 m where the exact formula
    // gives 4.905 m, which is 2% more.
    EXPECT_NEAR(-body->position().y, 0.5f * 9.81f, 0.5f * 9.81f * 0.03f);

    world().Reset();
    // This setting is shared by the whole process; the fixture's TearDown puts the usual value
    // back.
    Physics::gravity = {0, 0, -2};
    body = Body();
    Rigidbody* floating = Body();
    floating->useGravity = false;
    Steps(10);
    ExpectNear(body->position(), {0, 0, -Fallen(2, 10)});
    ExpectNear(floating->position(), {0, 0, 0});
}

TEST_F(BodyTest, ForceModesChangeVelocityOverTheNextStepOnly) {
    struct Case {
        ForceMode mode;
        float linear;   // velocity after one step from a push of 10 on a 2 kg body
        float angular;  // angular velocity from a torque of 10 with inertia 2, capped at 7
    };
    // The push of 10 becomes 10 / 2 * 0.02 = 0.1 as a force, 10 * 0.02 = 0.2 as an acceleration,
    // 10 / 2 = 5 as an impulse and 10 as a velocity change. Inertia 2 gives the same numbers for
    // the spin, except that the last one meets the cap of 7.
    for (const Case& c : {Case{ForceMode::Force, 0.1f, 0.1f}, Case{ForceMode::Acceleration, 0.2f, 0.2f},
                          Case{ForceMode::Impulse, 5, 5}, Case{ForceMode::VelocityChange, 10, 7}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        world().Reset();
        Rigidbody* b = Body();
        b->mass = 2;
        b->inertiaTensor = {2, 2, 2};
        b->useGravity = false;
        // Without this the spin would decay, and the check after the second step could not expect
        // the same value.
        b->angularDrag = 0;
        b->AddForce({10, 0, 0}, c.mode);
        b->AddTorque({0, 0, 10}, c.mode);
        EXPECT_EQ(b->velocity.x, 0);  // nothing happens before the step
        Steps(1);
        EXPECT_NEAR(b->velocity.x, c.linear, 1e-5f);
        EXPECT_NEAR(b->position().x, c.linear * 0.02f, 1e-5f);
        EXPECT_NEAR(b->angularVelocity.z, c.angular, 1e-5f);
        Steps(1);  // forces were used up
        EXPECT_NEAR(b->velocity.x, c.linear, 1e-5f);
        EXPECT_NEAR(b->angularVelocity.z, c.angular, 1e-5f);
    }
}

// NaN or infinity handed to a body is refused with a warning and changes nothing: the body moves
// exactly as a twin that was never given it, and what it was given before still acts.
TEST_F(BodyTest, NonFiniteForcesTorquesAndMovesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs a 3D call with a 2D one, so that a row checks the same refusal on both kinds of body.
    struct Case {
        const char* name;
        std::function<void(Rigidbody&, float bad)> push3;
        std::function<void(Rigidbody2D&, float bad)> push2;
    };
    const Case cases[] = {
        {"AddForce",
         [](Rigidbody& b, float v) {
             // Only one component is bad. The whole vector must be dropped, because applying the
             // finite 1 would already part the body from its twin.
             b.AddForce({1, v, 0});
         },
         [](Rigidbody2D& b, float v) {
             b.AddForce({v, 1});
         }},
        {"AddForce as an impulse",
         [](Rigidbody& b, float v) {
             b.AddForce({0, 0, v}, ForceMode::Impulse);
         },
         [](Rigidbody2D& b, float v) {
             b.AddForce({1, v}, ForceMode2D::Impulse);
         }},
        {"AddForce as acceleration and velocity change",
         [](Rigidbody& b, float v) {
             b.AddForce({v, 0, 0}, ForceMode::Acceleration);
             b.AddForce({v, 0, 0}, ForceMode::VelocityChange);
         },
         [](Rigidbody2D& b, float v) {
             b.AddForce({v, v});
         }},
        {"AddTorque",
         [](Rigidbody& b, float v) {
             b.AddTorque({0, v, 0});
             b.AddTorque({v, 0, 0}, ForceMode::Impulse);
         },
         [](Rigidbody2D& b, float v) {
             b.AddTorque(v);
             b.AddTorque(v, ForceMode2D::Impulse);
         }},
        {"AddForceAtPosition: the force",
         [](Rigidbody& b, float v) {
             b.AddForceAtPosition({v, 0, 0}, {0, 1, 0});
         },
         [](Rigidbody2D& b, float v) {
             b.AddForceAtPosition({0, v}, {1, 0});
         }},
        {"AddForceAtPosition: the position",
         [](Rigidbody& b, float v) {
             // The force itself is finite here. Keeping its linear part and dropping only the
             // torque would still show up as a difference in velocity.
             b.AddForceAtPosition({1, 0, 0}, {0, v, 0});
         },
         [](Rigidbody2D& b, float v) {
             b.AddForceAtPosition({0, 1}, {v, 0});
         }},
        {"MovePosition and MoveRotation",
         [](Rigidbody& b, float v) {
             b.MovePosition({v, 0, 0});
             b.MoveRotation({0, 0, v, 1});
         },
         [](Rigidbody2D& b, float v) {
             b.MovePosition({0, v});
             b.MoveRotation(v);
         }},
    };
    for (const Case& c : cases) {
        for (float bad : {nan, kInfinity, -kInfinity}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(bad));
            world().Reset();
            Rigidbody* body = Body();
            Rigidbody* twin = Body();
            Rigidbody2D* flat = Body2D();
            Rigidbody2D* flatTwin = Body2D();
            // Body and twin get the same finite pushes before the bad one, so a refusal that also
            // emptied the queue of pending forces would be noticed.
            for (Rigidbody* b : {body, twin}) {
                b->AddForce({0, 3, 0});
                b->AddTorque({0, 0, 2});
            }
            for (Rigidbody2D* b : {flat, flatTwin}) {
                b->AddForce({2, 0});
                b->AddTorque(30);
            }
            // Starts capturing only after the valid pushes, so the warnings counted below come
            // from the bad calls and the steps.
            fwtest::LogCapture log;
            c.push3(*body, bad);
            c.push2(*flat, bad);
            // One warning is due from the 3D body and one from the 2D body; rows that make two
            // calls on a body may log more.
            EXPECT_GE(log.Count(LogLevel::Warning), 2);
            EXPECT_TRUE(log.Contains("must be a finite number", LogLevel::Warning));
            Steps(2);
            // Exact equality is fair here: both bodies start at the same place, have no colliders
            // and go through the same arithmetic with the same inputs.
            EXPECT_EQ(body->velocity, twin->velocity);
            EXPECT_EQ(body->angularVelocity, twin->angularVelocity);
            EXPECT_EQ(body->position(), twin->position());
            EXPECT_EQ(body->rotation(), twin->rotation());
            // Gravity alone would give -9.81 * 0.04 = -0.392 after two steps, so anything above
            // that proves the upward push of 3 was kept.
            EXPECT_GT(body->velocity.y, -9.81f * 0.04f);  // the earlier push still acted
            EXPECT_EQ(flat->velocity, flatTwin->velocity);
            EXPECT_EQ(flat->angularVelocity, flatTwin->angularVelocity);
            EXPECT_EQ(flat->position(), flatTwin->position());
            EXPECT_EQ(flat->rotation(), flatTwin->rotation());
            EXPECT_GT(flat->velocity.x, 0);
        }
    }
}

// Finite pushes whose sum would overflow are refused too, rather than making an infinite force.
TEST_F(BodyTest, ForcesWhoseSumWouldOverflowAreRefused) {
    Rigidbody* b = Body();
    b->useGravity = false;
    // VelocityChange is independent of mass and step length, so the number is queued at full size.
    // Two of them make 6e38, beyond the largest float of about 3.4e38.
    b->AddForce({3e38f, 0, 0}, ForceMode::VelocityChange);
    fwtest::LogCapture log;
    b->AddForce({3e38f, 0, 0}, ForceMode::VelocityChange);
    EXPECT_TRUE(log.Contains("must be a finite number", LogLevel::Warning));
    Steps(1);
    // The first push stands alone: the refused one neither replaced nor cancelled it.
    EXPECT_FLOAT_EQ(b->velocity.x, 3e38f);
}

TEST_F(BodyTest, DragAndSpinIntegrateAsDocumented) {
    Rigidbody* b = Body();
    b->useGravity = false;
    b->drag = 5;
    b->velocity = {10, 0, 0};
    Steps(3);
    // A step divides the velocity by 1 + drag * dt = 1 + 5 * 0.02 = 1.1, so three steps leave 10 /
    // 1.331 = 7.51.
    EXPECT_NEAR(b->velocity.x, 10 / std::pow(1.1f, 3.0f), 1e-4f);

    // A steady spin of 1 rad/s about z turns the body 1 rad in a second, x towards y.
    Rigidbody* spinner = Body();
    spinner->useGravity = false;
    spinner->angularDrag = 0;
    spinner->angularVelocity = {0, 0, 1};
    Steps(50);
    ExpectNear(spinner->transform().right(), {std::cos(1.0f), std::sin(1.0f), 0}, 1e-3f);

    // A push upwards at +x turns the body the same way.
    Rigidbody* pushed = Body({5, 0, 0});
    pushed->useGravity = false;
    // The push acts 1 m to the +x side of the centre, and x cross y is +z, so it gives a positive
    // spin. The bound of 0.9 below leaves room for angular drag, which this body keeps at its
    // default.
    pushed->AddForceAtPosition({0, 1, 0}, {6, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(pushed->angularVelocity.z, 0.9f);
    EXPECT_NEAR(pushed->velocity.y, 1, 1e-5f);
}

TEST_F(BodyTest, ConstraintsFreezeTheirAxesOnly) {
    Rigidbody* b = Body();
    b->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationZ;
    b->velocity = {1, 0, 0};
    // Pushes the free x axis and the frozen z axis together, to show that freezing one leaves the
    // other turning.
    b->AddTorque({5, 0, 5}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(b->position().y, 0);  // gravity had no effect
    EXPECT_NEAR(b->position().x, 0.2f, 1e-5f);
    EXPECT_EQ(b->angularVelocity.z, 0);
    EXPECT_GT(b->angularVelocity.x, 4);
    ExpectNear(b->transform().right(), {1, 0, 0}, 1e-5f);  // turning about x leaves x alone

    Rigidbody* still = Body({3, 3, 3});
    still->constraints = RigidbodyConstraints::FreezeAll;
    still->AddForce({100, 100, 100}, ForceMode::Impulse);
    still->AddTorque({100, 100, 100}, ForceMode::Impulse);
    Steps(5);
    // Tolerance 0 asks for an exact match, so even a tiny drift from gravity or the impulses would
    // fail.
    ExpectNear(still->position(), {3, 3, 3}, 0);
    EXPECT_EQ(still->rotation(), Quaternion::Identity());
}

TEST_F(BodyTest, KinematicBodiesMoveOnlyWhenTold) {
    Rigidbody* b = Body({1, 2, 3});
    b->isKinematic = true;
    // Neither a set velocity nor an impulse may move a kinematic body; the zero tolerance below
    // checks both at once.
    b->velocity = {5, 0, 0};
    b->AddForce({100, 0, 0}, ForceMode::Impulse);
    Steps(5);
    ExpectNear(b->position(), {1, 2, 3}, 0);

    b->MovePosition({4, 0, 0});
    b->MoveRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(b->position(), {1, 2, 3}, 0);  // applied at the step
    Steps(1);
    ExpectNear(b->position(), {4, 0, 0}, 0);
    // Compares by angle because a quaternion and its negation are the same rotation, so comparing
    // components could fail on a correct result.
    EXPECT_LT(Quaternion::Angle(b->rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    // A second step shows that the move is used up once and the body does not carry on past its
    // target.
    Steps(1);
    ExpectNear(b->position(), {4, 0, 0}, 0);

    // Switched off, a dynamic body stays put as well.
    Rigidbody* off = Body();
    // Covers both switches, the component's own and the object's. Left on, gravity would drop a
    // body by 9.81 * 0.0004 * 15 = 0.059 in these five steps.
    off->SetEnabled(false);
    Rigidbody* inactive = Body();
    inactive->object()->SetActive(false);
    Steps(5);
    ExpectNear(off->position(), {0, 0, 0}, 0);
    ExpectNear(inactive->position(), {0, 0, 0}, 0);
}

TEST_F(BodyTest, Rigidbody2DFallsTurnsAndFreezesInThePlane) {
    Rigidbody2D* b = Body2D({0, 0, 7});
    b->gravityScale = 0.5f;
    Steps(20);
    // Half gravity over 20 steps: 4.905 * 0.0004 * 210 = 0.412 m down.
    EXPECT_NEAR(b->position().y, -Fallen(0.5f * 9.81f, 20), 1e-4f);
    EXPECT_EQ(b->transform().position().z, 7);  // depth is kept

    Rigidbody2D* spun = Body2D();
    spun->gravityScale = 0;
    spun->angularDrag = 0;
    spun->AddTorque(2, ForceMode2D::Impulse);  // inertia 1: 2 rad/s
    Steps(25);
    // The impulse gives radians per second, but a 2D body reports degrees: 2 rad/s reads as 114.6,
    // and half a second of it turns the body 57.3 degrees.
    EXPECT_NEAR(spun->angularVelocity, 2 * kRad2Deg, 1e-3f);
    EXPECT_NEAR(spun->rotation(), 2 * kRad2Deg * 0.5f, 1e-2f);

    Rigidbody2D* frozen = Body2D();
    // Gravity stays on for this body, so the frozen y axis has something to hold against while x
    // moves 10 * 0.02 = 0.2.
    frozen->constraints = RigidbodyConstraints2D::FreezeRotation | RigidbodyConstraints2D::FreezePositionY;
    frozen->velocity = {1, 0};
    frozen->AddTorque(5, ForceMode2D::Impulse);
    Steps(10);
    EXPECT_EQ(frozen->rotation(), 0);
    EXPECT_EQ(frozen->position().y, 0);
    EXPECT_NEAR(frozen->position().x, 0.2f, 1e-5f);

    Rigidbody2D* moved = Body2D({0, 0, -1});
    moved->isKinematic = true;
    moved->MovePosition({2, 3});
    moved->MoveRotation(30);
    Steps(1);
    EXPECT_EQ(moved->position(), (Vector2{2, 3}));
    EXPECT_NEAR(moved->rotation(), 30, 1e-3f);
    // The move names only x and y, so the depth given at creation has to remain.
    EXPECT_EQ(moved->transform().position().z, -1);
}

}  // namespace
