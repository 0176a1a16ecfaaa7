#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics.h"
#include "log_capture.h"
#include "physics_test_util.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

class HingeTest : public physics_test::PhysicsTest {
  protected:
    // A 2 m lever lying along +x from a pivot at the origin, hinged about z: gravity pulls it down
    // (negative angles).
    HingeJoint* Lever(bool gravity = true) {
        Object* o = world().CreateObject("lever");
        o->transform().localPosition = {1, 0, 0};
        body = o->AddComponent<Rigidbody>();
        body->useGravity = gravity;
        body->angularDrag = 0;
        HingeJoint* hinge = o->AddComponent<HingeJoint>();
        hinge->anchor = {-1, 0, 0};
        hinge->axis = {0, 0, 1};
        return hinge;
    }
    // The lever must only turn about the hinge: its anchor stays put and its z axis stays z.
    void ExpectOnTheHinge(HingeJoint* hinge, Vector3 pivot = {}) {
        ExpectNear(body->transform().TransformPoint(hinge->anchor), pivot, 1e-4f);
        ExpectNear(body->transform().forward(), {0, 0, 1}, 1e-4f);
    }
    Rigidbody* body = nullptr;
};

TEST_F(HingeTest, LimitsHoldTheFallingLeverAtItsStop) {
    HingeJoint* hinge = Lever();
    hinge->useLimits = true;
    hinge->limits = {-30, 30, 0};
    float lowest = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        float a = hinge->angle();
        lowest = std::min(lowest, a);
        ASSERT_GE(a, -30.001f) << "step " << i;
        ASSERT_LE(a, 30.001f) << "step " << i;
        ExpectOnTheHinge(hinge);
    }
    EXPECT_NEAR(lowest, -30, 1e-3f);
    EXPECT_NEAR(hinge->angle(), -30, 1e-3f);  // resting on the stop
    EXPECT_NEAR(hinge->velocity(), 0, 1e-3f);
    ExpectNear(body->position(), {std::cos(30 * kDeg2Rad), -std::sin(30 * kDeg2Rad), 0}, 1e-4f);
}

TEST_F(HingeTest, AFreeLeverSwingsLikeAPendulumWithoutLeavingItsCircle) {
    HingeJoint* hinge = Lever();
    float lowest = 0, fastest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        lowest = std::min(lowest, hinge->angle());
        fastest = std::max(fastest, std::fabs(hinge->velocity()));
        ExpectOnTheHinge(hinge);
        ASSERT_NEAR(Vector3::Distance(body->position(), {0, 0, 0}), 1, 1e-4f);
    }
    EXPECT_LT(lowest, -150);  // with no drag it swings well up the other side
    // At the bottom the 1 m drop has become spin: m g r = I w^2 / 2 with I = 1 (own) + m r^2 = 2.
    EXPECT_NEAR(fastest, std::sqrt(9.81f) * kRad2Deg, 0.03f * std::sqrt(9.81f) * kRad2Deg);
}

TEST_F(HingeTest, AngularDragBringsTheLeverToRestHangingDown) {
    HingeJoint* hinge = Lever();
    body->angularDrag = 5;
    Steps(500);
    EXPECT_NEAR(hinge->angle(), -90, 0.5f);
    EXPECT_NEAR(hinge->velocity(), 0, 0.5f);
    ExpectNear(body->position(), {0, -1, 0}, 1e-2f);
}

TEST_F(HingeTest, SpringAndMotorDriveTheAngle) {
    HingeJoint* hinge = Lever(false);
    hinge->useSpring = true;
    hinge->spring = {20, 5, 45};
    Steps(300);
    EXPECT_NEAR(hinge->angle(), 45, 0.5f);
    EXPECT_NEAR(hinge->velocity(), 0, 0.5f);
    ExpectOnTheHinge(hinge);

    world().Reset();
    hinge = Lever(false);
    hinge->useMotor = true;
    hinge->motor = {90, 100, false};
    hinge->useLimits = true;
    hinge->limits = {-60, 60, 0};
    Steps(10);
    EXPECT_NEAR(hinge->velocity(), 90, 0.5f);
    EXPECT_GT(hinge->angle(), 10);
    Steps(50);
    EXPECT_NEAR(hinge->angle(), 60, 1e-3f);  // the motor pushes against the stop
    ExpectOnTheHinge(hinge);
}

TEST_F(HingeTest, TheHingeMovesWithItsConnectedBody) {
    Object* frameObject = world().CreateObject("frame");
    Rigidbody* frame = frameObject->AddComponent<Rigidbody>();
    frame->isKinematic = true;
    HingeJoint* hinge = Lever(false);
    hinge->connectedBody = frame;
    Steps(1);

    frame->MovePosition({0, 5, 0});
    frame->MoveRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    // The frame moves first (it was created first); the lever follows on the same step.
    ExpectNear(body->transform().TransformPoint(hinge->anchor), {0, 5, 0});
    ExpectNear(body->position(), {0, 5, -1});
    EXPECT_NEAR(hinge->angle(), 0, 1e-3f);
}

TEST_F(HingeTest, KinematicOrBodilessJointsDoNothing) {
    HingeJoint* hinge = Lever();
    body->isKinematic = true;
    Steps(20);
    ExpectNear(body->position(), {1, 0, 0}, 0);
    EXPECT_EQ(hinge->angle(), 0);

    fwtest::LogCapture capture;
    Object* loose = world().CreateObject("loose");
    loose->AddComponent<HingeJoint>();
    loose->SetActive(false);
    loose->SetActive(true);
    Steps(2);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("needs a Rigidbody", LogLevel::Warning));
}

}  // namespace
