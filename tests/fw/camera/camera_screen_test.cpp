// The camera fixture's backdrop scene in written headless frames: a sky picture drawn by the
// background camera behind the scene's sprites, and black borders around the 16:9 playable area on a
// screen of another shape, where clicks do not reach the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "camera_test_support.h"
#include "counting_menus.h"
#include "engine/image.h"
#include "fw/camera/background_camera.h"
#include "fw/camera/background_image.h"
#include "fw/core/menus_port.h"

namespace {

using cameratest::CameraGameTest;

constexpr engine::Rgba8 kSky{0, 0, 255, 255}, kStone{0, 255, 0, 255}, kBorder{0, 0, 0, 255};

class BackdropTest : public CameraGameTest {
  protected:
    void SetUp() override {
        CameraGameTest::SetUp();
        savedScreen = world().screen();
        folder = std::filesystem::temp_directory_path() / "fw_camera_backdrop_test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        world().screen() = savedScreen;
        CameraGameTest::TearDown();
    }

    // Loads the backdrop on a screen of the given size and runs two frames.
    void LoadBackdrop(int width, int height) {
        world().screen().width = width;
        world().screen().height = height;
        world().LoadScene(1);
        Run(2);
        main = fw::KickStarter::mainCamera();
        ASSERT_NE(main, nullptr);
    }
    // Runs one frame and reads back the PNG the headless back end wrote for it.
    engine::Image WrittenFrame() {
        const auto next =
            static_cast<std::int64_t>(std::llround(backend->RealTime() / cameratest::kFrame)) + 1;
        backend->SetCaptureFrames({next}, folder);
        Run(1);
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(next));
        return engine::LoadImageFile((folder / name).string());
    }

    engine::Screen savedScreen;
    std::filesystem::path folder;
};

TEST_F(BackdropTest, TheSkyIsDrawnBehindTheSpritesOverTheWholeView) {
    fwtest::LogCapture log;
    LoadBackdrop(1280, 720);
    const engine::Image frame = WrittenFrame();
    ASSERT_EQ(frame.width(), 1280);
    ASSERT_EQ(frame.height(), 720);
    // The stone is one unit (72 pixels) square in the middle; the sky everywhere else, corner to
    // corner, where the main camera's own (white) clear colour would be without the background.
    EXPECT_EQ(frame.GetPixel(640, 360), kStone);
    EXPECT_EQ(frame.GetPixel(610, 330), kStone);
    for (auto [x, y] : {std::pair{0, 0}, {1279, 719}, {640, 300}, {100, 600}})
        EXPECT_EQ(frame.GetPixel(x, y), kSky) << x << ", " << y;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    // Turned off, the sky goes; the stone stays.
    auto* sky = world().Find("Sky")->GetComponent<fw::BackgroundImage>();
    sky->TurnOff();
    EXPECT_EQ(world().Find("Sky")->layer, fw::KickStarter::settingsManager()->deactivatedLayer);
    const engine::Image bare = WrittenFrame();
    EXPECT_NE(bare.GetPixel(100, 600), kSky);
    EXPECT_EQ(bare.GetPixel(640, 360), kStone);
    sky->TurnOn();
    EXPECT_EQ(WrittenFrame().GetPixel(100, 600), kSky);
}

TEST_F(CameraGameTest, ABackgroundImageWithoutABackgroundCameraSaysSoAndShowsNothing) {
    // The valley has no background camera.
    engine::Object* sky = world().CreateObject("Sky");
    auto* image = sky->AddComponent<fw::BackgroundImage>();
    fwtest::LogCapture log;
    image->TurnOn();
    EXPECT_TRUE(log.Contains("Cannot find BackgroundCamera", engine::LogLevel::Warning));
    EXPECT_EQ(sky->layer, fw::KickStarter::settingsManager()->backgroundImageLayer);
    EXPECT_FALSE(image->IsShowing());
    EXPECT_EQ(main->Camera()->clearFlags, engine::CameraClearFlags::SolidColor);
}

TEST_F(BackdropTest, AShakenSkyMovesWithinTheViewAndSettles) {
    LoadBackdrop(1280, 720);
    auto* sky = world().Find("Sky")->GetComponent<fw::BackgroundImage>();
    engine::Camera* display = fw::BackgroundCamera::Instance()->Camera();
    sky->Shake(5.0f, 0.5f);
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Run(1);
        largest = std::max(largest, display->backgroundOffset.x);
        // Up to a fifth of the intensity, in hundredths of the view's height.
        ASSERT_LE(display->backgroundOffset.x, 720.0f * 0.01f * 5.0f * 0.2f + 1e-3f);
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_EQ(sky->shakeIntensity, 0.0f);
    EXPECT_EQ(display->backgroundOffset, (engine::Vector2{}));
}

TEST_F(BackdropTest, AScreenOfAnotherShapeIsLetterboxedAndItsBordersTakeNoClicks) {
    // 4:3 for a 16:9 game: 120-pixel bands above and below.
    LoadBackdrop(1280, 960);
    EXPECT_EQ(main->GetPlayableScreenArea(), (engine::Rect{0, 120, 1280, 720}));
    const engine::Image frame = WrittenFrame();
    for (auto [x, y] : {std::pair{640, 0}, {0, 119}, {1279, 840}, {640, 959}})
        EXPECT_EQ(frame.GetPixel(x, y), kBorder) << x << ", " << y;
    // The view keeps its shape inside: the stone in the middle, 72 pixels a unit, the sky about it.
    EXPECT_EQ(frame.GetPixel(640, 480), kStone);
    EXPECT_EQ(frame.GetPixel(640, 440), kSky);
    EXPECT_EQ(frame.GetPixel(0, 120), kSky);
    EXPECT_EQ(frame.GetPixel(1279, 839), kSky);

    // A click on the bottom border reaches the input but not the scene; one in the view does both.
    fw::PlayerInput* input = fw::KickStarter::playerInput();
    ASSERT_NE(input, nullptr);
    const long long now = world().time().frameCount;
    Script("f" + std::to_string(now + 1) + " move 640 60\nf" + std::to_string(now + 2) + " click 0\nf" +
           std::to_string(now + 40) + " move 640 500\nf" + std::to_string(now + 41) + " click 0");
    bool borderClickSeen = false, viewClickSeen = false;
    for (int i = 0; i < 50; ++i) {
        Run(1);
        if (input->GetMouseState(false) != fw::MouseState::SingleClick) continue;
        const bool inView = input->GetMousePosition().y > 120.0f;
        EXPECT_EQ(input->GetMouseState(true), inView ? fw::MouseState::SingleClick : fw::MouseState::Normal);
        (inView ? viewClickSeen : borderClickSeen) = true;
    }
    EXPECT_TRUE(borderClickSeen);
    EXPECT_TRUE(viewClickSeen);
}

TEST_F(BackdropTest, AControllerCursorKeepsToTheLetterboxedArea) {
    LoadBackdrop(1280, 960);
    auto edited = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    edited->inputMethod = fw::InputMethod::KeyboardOrController;
    fw::KickStarter::SetSettingsManager(edited);
    engine::InputMap map = world().input().inputMap();
    engine::InputAxisDef vertical;
    vertical.name = "CursorVertical";
    vertical.type = engine::AxisType::JoystickAxis;
    vertical.axis = 1;
    vertical.sensitivity = 1;
    map.axes.push_back(vertical);
    world().input().SetInputMap(map);

    // Pushed fully down and then up, for long enough to cross the whole screen each way.
    const long long now = world().time().frameCount;
    Script("f" + std::to_string(now + 1) + " axis 1 1 -1\nf" + std::to_string(now + 120) + " axis 1 1 1");
    fw::PlayerInput* input = fw::KickStarter::playerInput();
    input->cursorMoveSpeed = 2;  // 30 pixels a frame
    Run(110);
    EXPECT_FLOAT_EQ(input->GetMousePosition().y, 120.0f);
    Run(120);
    EXPECT_FLOAT_EQ(input->GetMousePosition().y, 840.0f);
}

TEST_F(BackdropTest, ThePlayableAreaFollowsTheSettingsAndTheMenuConversionsUseIt) {
    LoadBackdrop(1600, 900);
    auto edited = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    fw::SettingsManager& settings = *edited;
    fw::KickStarter::SetSettingsManager(edited);
    struct Case {
        const char* name;
        fw::AspectRatioEnforcement enforcement;
        float wanted, max;
        engine::Rect area;
    };
    const Case cases[] = {
        {"none: the whole screen", fw::AspectRatioEnforcement::NoneEnforced, 1.5f, 2.0f, {0, 0, 1600, 900}},
        {"fixed 4:3 is pillarboxed",
         fw::AspectRatioEnforcement::Fixed,
         4.0f / 3.0f,
         2.0f,
         {200, 0, 1200, 900}},
        {"a range that holds the screen", fw::AspectRatioEnforcement::Range, 1.5f, 2.0f, {0, 0, 1600, 900}},
        {"a range below the screen", fw::AspectRatioEnforcement::Range, 1.0f, 1.5f, {125, 0, 1350, 900}},
        {"a range above the screen", fw::AspectRatioEnforcement::Range, 2.0f, 2.5f, {0, 50, 1600, 800}},
        {"a reversed range keeps the wanted",
         fw::AspectRatioEnforcement::Range,
         2.0f,
         1.0f,
         {0, 50, 1600, 800}},
    };
    for (const Case& c : cases) {
        settings.aspectRatioEnforcement = c.enforcement;
        settings.wantedAspectRatio = c.wanted;
        settings.maxAspectRatio = c.max;
        Run(1);
        EXPECT_EQ(main->GetPlayableScreenArea(), c.area) << c.name;
        const engine::Rect relative = main->GetPlayableScreenArea(true);
        EXPECT_NEAR(main->Camera()->rect.x, relative.x, 1e-6f) << c.name;
        EXPECT_NEAR(main->Camera()->rect.width, relative.width, 1e-6f) << c.name;
        EXPECT_EQ(fw::BackgroundCamera::Instance()->Camera()->rect, main->Camera()->rect) << c.name;
    }

    // Pillarboxed at 4:3 (x 200..1400): conversions between the screen, GUI and the area.
    settings.aspectRatioEnforcement = fw::AspectRatioEnforcement::Fixed;
    settings.wantedAspectRatio = 4.0f / 3.0f;
    Run(1);
    EXPECT_FALSE(main->IsPointInCamera({199, 450}));
    EXPECT_TRUE(main->IsPointInCamera({200, 450}));
    EXPECT_FALSE(main->IsPointInCamera({1400, 450}));
    EXPECT_EQ(main->ConvertToMenuSpace({300, 800}), (engine::Vector2{100, 100}));
    EXPECT_EQ(main->ConvertRelativeScreenSpaceToUI({0.5f, 0.25f}), (engine::Vector2{800, 675}));
    // A menu laid out for the whole screen's right half fills the area's right half.
    EXPECT_EQ(main->LimitMenuToAspect({800, 0, 800, 450}), (engine::Rect{800, 0, 600, 450}));
}

TEST_F(BackdropTest, MenusAreLaidOutAgainOnceWhenTheScreenOrThePlayableAreaChanges) {
    LoadBackdrop(1600, 900);
    engine::Object* persistent = fw::KickStarter::persistentEngine();
    ASSERT_NE(persistent, nullptr);
    // The counter takes the place of the game's (empty) menus.
    if (auto* menusComponent = dynamic_cast<engine::Component*>(&fw::KickStarter::menusPort()))
        world().DestroyImmediate(menusComponent);
    auto* menus = persistent->AddComponent<fwtest::CountingMenus>();
    ASSERT_EQ(&fw::KickStarter::menusPort(), menus);
    Run(3);
    EXPECT_EQ(menus->recalculated, 0) << "nothing changed";

    // The window is resized: one new layout, not one a frame.
    world().screen().width = 1280;
    world().screen().height = 960;
    Run(3);
    EXPECT_EQ(menus->recalculated, 1);

    // The game asks for another shape on the same screen.
    auto edited = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    edited->aspectRatioEnforcement = fw::AspectRatioEnforcement::Fixed;
    edited->wantedAspectRatio = 4.0f / 3.0f;
    fw::KickStarter::SetSettingsManager(edited);
    Run(3);
    EXPECT_EQ(main->GetPlayableScreenArea(), (engine::Rect{0, 0, 1280, 960}));
    EXPECT_EQ(menus->recalculated, 2);
}

}  // namespace
