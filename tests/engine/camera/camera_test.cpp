// Camera conversions and camera selection.
#include "engine/camera.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world.h"
#include "world_fixture.h"

using namespace engine;

namespace {

// Checks a camera's point conversions against each other, against its own matrices and against
// positions worked out by hand, then which cameras the static lookups return. The fixture pins the
// screen to 1280 x 720, so the expected pixels follow from the camera's rect and view size. Round
// trips run as a parameterised test over both projections, while fixed points, rays and camera
// selection have plain tests. Vectors are compared component by component, each within an absolute
// tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The tests change the world's own screen, so SetUp keeps a copy and TearDown writes it back
// before the base fixture is torn down. Pixel values in the tests hold for 1280 x 720 alone.
class CameraTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedScreen = world().screen();
        world().screen().width = 1280;
        world().screen().height = 720;
    }
    void TearDown() override {
        world().screen() = savedScreen;
        WorldTest::TearDown();
    }
    // The camera is a component of a new object, so tests reach the object through it to
    // deactivate or destroy it. The default tag keeps the camera out of Camera::main().
    Camera* MakeCamera(const std::string& name = "camera", const std::string& tag = "Untagged") {
        Object* o = world().CreateObject(name);
        o->tag = tag;
        return o->AddComponent<Camera>();
    }
    Screen savedScreen;
};

struct ConversionCase {
    const char* name;
    bool orthographic;
    Rect viewport;
    Vector3 position;
    Vector3 euler;
};

class CameraConversionTest : public CameraTest, public ::testing::WithParamInterface<ConversionCase> {};

// Both the orthographic size and the field of view are set, and the case's projection flag decides
// which one matters.
TEST_P(CameraConversionTest, ConversionsRoundTripAndAgreeWithTheMatrices) {
    const ConversionCase& p = GetParam();
    Camera* cam = MakeCamera();
    cam->orthographic = p.orthographic;
    cam->orthographicSize = 3;
    cam->fieldOfView = 50;
    cam->rect = p.viewport;
    cam->transform().localPosition = p.position;
    cam->transform().SetEulerAngles(p.euler);

    // The camera matrix stands on the right because it is applied to the point first, then the
    // projection.
    const Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 4}, {-3, 1, 12}, {0.25f, 0.5f, 7}};
    // Inside this loop `world` is the point and hides the fixture's world() accessor.
    for (const Vector3& world : points) {
        SCOPED_TRACE(::testing::Message() << "point " << world.x << "," << world.y << "," << world.z);
        const Vector3 screen = cam->WorldToScreenPoint(world);
        const Vector3 viewport = cam->WorldToViewportPoint(world);
        ExpectNear(cam->ScreenToWorldPoint(screen), world);
        ExpectNear(cam->ViewportToWorldPoint(viewport), world);
        // The tolerances match in size: 1e-5 of a 1280 pixel width is about 0.013 pixel, near the
        // 1e-2 allowed for the way back.
        ExpectNear(cam->ScreenToViewportPoint(screen), viewport, 1e-5f);
        ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f);

        // z is the depth along the view, which the camera matrix gives directly.
        const Vector3 inCamera = cam->worldToCameraMatrix().MultiplyPoint(world);
        EXPECT_NEAR(viewport.z, inCamera.z, 1e-3f);
        EXPECT_NEAR(inCamera.z, Vector3::Dot(world - cam->transform().position(), cam->transform().forward()),
                    1e-3f);

        // The projection matrix puts the point at the same place in normalised device coordinates.
        const Vector4 clip = viewProj * Vector4{world.x, world.y, world.z, 1};
        // Device coordinates run from -1 to 1 after the division by w, so (n + 1) / 2 maps them to
        // the viewport's 0 to 1; the centre, 0, gives 0.5.
        EXPECT_NEAR((clip.x / clip.w + 1) / 2, viewport.x, 1e-4f);
        EXPECT_NEAR((clip.y / clip.w + 1) / 2, viewport.y, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraConversionTest,
    ::testing::Values(
        ConversionCase{"OrthoFull", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}},
        ConversionCase{"OrthoPartTurned", true, {0.25f, 0.1f, 0.5f, 0.6f}, {2, -1, -10}, {10, 20, 30}},
        ConversionCase{"PerspectiveFull", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}},
        ConversionCase{"PerspectivePartTurned", false, {0.5f, 0, 0.5f, 0.5f}, {1, 2, -12}, {-8, 15, 5}}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST_F(CameraTest, KnownPointsLandWhereTheViewportAndSizeSay) {
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->transform().localPosition = {0, 0, -10};

    // Full screen: 5 units above the centre is the top edge, y measured from the bottom.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {640, 360, 10});
    // Size 5 is half the height, so 10 units fill 720 pixels at 72 each: 360 + 5 * 72 = 720.
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {640, 720, 10});
    ExpectNear(cam->WorldToScreenPoint({-5.0f * 1280 / 720, -5, 3}), {0, 0, 13});

    // Right half of the screen: the centre moves and the aspect narrows the view.
    cam->rect = {0.5f, 0, 0.5f, 1};
    // Half of 1280 is 640, for both the left edge and the width.
    EXPECT_EQ(cam->pixelRect(), (Rect{640, 0, 640, 720}));
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {960, 360, 10});
    // The half width is now 5 * 640 / 720, about 4.44 units or 320 pixels, which leads from the
    // centre at 960 to the edge at 1280.
    ExpectNear(cam->WorldToScreenPoint({5.0f * 640 / 720, 0, 0}), {1280, 360, 10});

    // A viewport reaching off screen is cut to it.
    cam->rect = {0.75f, -0.5f, 1, 1};
    // Uncut, the rectangle would span x 960 to 2240 and y -360 to 360; the screen leaves 320 x 360
    // of it.
    EXPECT_EQ(cam->pixelRect(), (Rect{960, 0, 320, 360}));

    // Perspective, 90 degrees: a point as high above the axis as it is deep sits on the top edge.
    cam->rect = {0, 0, 1, 1};
    cam->orthographic = false;
    cam->fieldOfView = 90;
    ExpectNear(cam->WorldToViewportPoint({0, 4, -6}), {0.5f, 1, 4});
    ExpectNear(cam->WorldToViewportPoint({4.0f * 1280 / 720, 0, -6}), {1, 0.5f, 4});
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -20}).z, 0);
}

// A ray is right if each point along it projects back to the pixel it was made from, in both
// projections.
TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    Camera* cam = MakeCamera();
    cam->rect = {0.1f, 0.2f, 0.6f, 0.7f};
    cam->nearClipPlane = 0.5f;
    cam->transform().localPosition = {3, 1, -8};
    cam->transform().SetEulerAngles({12, -25, 7});
    const Vector3 screenPoints[] = {
        {400, 300, 0}, {200, 600, 0}, {cam->pixelRect().center().x, cam->pixelRect().center().y, 0}};

    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        for (const Vector3& s : screenPoints) {
            const Ray ray = cam->ScreenPointToRay(Vector2{s.x, s.y});
            // A unit direction makes GetPoint(d) lie d world units from the origin.
            EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
            ExpectNear(cam->WorldToScreenPoint(ray.origin), {s.x, s.y, 0.5f}, 1e-2f);
            for (float d : {1.0f, 10.0f, 100.0f}) {
                const Vector3 p = cam->WorldToScreenPoint(ray.GetPoint(d));
                EXPECT_NEAR(p.x, s.x, 2e-2f);
                EXPECT_NEAR(p.y, s.y, 2e-2f);
                EXPECT_GT(p.z, 0.5f);
            }
            if (ortho) ExpectNear(ray.direction, cam->transform().forward(), 1e-5f);
        }
    }
    // The centre of the camera's rectangle looks straight ahead.
    cam->orthographic = false;
    const Vector2 centre = cam->pixelRect().center();
    ExpectNear(cam->ScreenPointToRay(centre).direction, cam->transform().forward(), 1e-5f);
    ExpectNear(cam->ViewportPointToRay({0.5f, 0.5f, 0}).origin,
               cam->transform().position() + cam->transform().forward() * 0.5f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera("untagged");
    EXPECT_EQ(Camera::main(), nullptr);

    Camera* off = MakeCamera("off", "MainCamera");
    off->SetEnabled(false);
    Camera* hidden = MakeCamera("hidden", "MainCamera");
    hidden->object()->SetActive(false);
    Camera* first = MakeCamera("first", "MainCamera");
    Camera* second = MakeCamera("second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // The list takes untagged cameras too, but neither the disabled one nor the one on an inactive
    // object.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first, second}));

    // Find order puts the objects that survive scene changes first.
    world().DontDestroyOnLoad(second->object());
    EXPECT_EQ(Camera::main(), second);

    off->SetEnabled(true);
    world().DestroyImmediate(second->object());
    EXPECT_EQ(Camera::main(), off);
    hidden->object()->SetActive(true);
    // Cameras that come back take their place by creation order instead of joining at the end,
    // which is also why `off` became main ahead of `first`.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, off, hidden, first}));
}

}  // namespace
