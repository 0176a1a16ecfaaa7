// The camera fixture game, started the way a player starts it: the main camera follows its attached
// game camera, blends to another one, shakes and fades from a blocking list, blacks out when the
// list is skipped, pans a drag camera within its limits, moves parallax layers with it, and keeps
// its state in the player record.
#include <gtest/gtest.h>

#include <string>

#include "camera_test_support.h"

using cameratest::CameraGameTest;

TEST_F(CameraGameTest, TheMainCameraStartsOnItsAttachedCameraAndIsTheOnlyOneDrawing) {
    fwtest::LogCapture log;
    world().LoadScene(0);
    Run(2);
    main = fw::KickStarter::mainCamera();
    left = Find<fw::_Camera>("LeftCamera");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->attachedCamera(), left);
    EXPECT_FALSE(log.Contains("No MainCamera found"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(engine::Camera::main(), main->Camera());
    EXPECT_EQ(fw::KickStarter::CameraMain(), main->Camera());
    // Game cameras only lend their lens: their own engine cameras are off.
    EXPECT_FALSE(left->Camera()->enabled());
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
}

TEST_F(CameraGameTest, ACutsceneBlendsToTheNextCameraAndEndsExactlyOnIt) {
    List("Tour")->Interact();
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].from, left);
    EXPECT_EQ(switched[0].to, right);
    EXPECT_FLOAT_EQ(switched[0].time, 2.0f);
    EXPECT_TRUE(main->IsInTransition());

    // Linear over two seconds: half way after one second, from (0, 0) size 5 to (10, 2) size 3.
    Run(50);
    EXPECT_TRUE(State().IsInCutscene());
    EXPECT_NEAR(Pose().x, 5.0f, 0.11f);
    EXPECT_NEAR(Pose().y, 1.0f, 0.03f);
    EXPECT_NEAR(Size(), 4.0f, 0.03f);

    // In the frame the timer runs out the camera stands on the target, not on the last blend.
    int frames = 0;
    while (main->IsInTransition() && frames < 100) {
        Run(1);
        ++frames;
    }
    ASSERT_FALSE(main->IsInTransition());
    EXPECT_EQ(main->mainCameraMode, fw::MainCameraMode::NormalSnap);
    EXPECT_FLOAT_EQ(main->CurrentFrameCameraData().position.x, 10.0f);
    EXPECT_FLOAT_EQ(main->CurrentFrameCameraData().position.y, 2.0f);
    EXPECT_FLOAT_EQ(Size(), 3.0f);
    EXPECT_EQ(switched.size(), 1u);
}

TEST_F(CameraGameTest, ACutsceneShakesThenFadesOutAndInWaitingForEachStep) {
    List("Tour")->Interact();
    while (!main->IsShaking() && List("Tour")->AreActionsRunning()) Run(1);
    ASSERT_EQ(shaken.size(), 1u);
    EXPECT_FLOAT_EQ(shaken[0].intensity, 1.0f);
    EXPECT_FLOAT_EQ(shaken[0].duration, 1.0f);

    // The shake moves the view about its pose by at most half its intensity, dying away linearly.
    float furthest = 0.0f;
    for (int i = 0; i < 25; ++i) {
        Run(1);
        const engine::Vector3 off = Pose() - engine::Vector3(10, 2, -10);
        furthest = std::max(furthest, off.Magnitude());
        EXPECT_LE(off.Magnitude(), 0.5f + 1e-4f);
    }
    EXPECT_GT(furthest, 0.0f);
    EXPECT_NEAR(main->shakeIntensity, 0.5f, 0.03f);
    EXPECT_FALSE(main->isFading());

    // Then the fade-out, waited for: covered half way after half a second, fully at its end.
    while (!main->isFading()) Run(1);
    EXPECT_FALSE(main->IsShaking());
    EXPECT_EQ(Pose(), engine::Vector3(10, 2, -10));
    Run(25);
    EXPECT_NEAR(main->GetFadeAlpha(), 0.5f, 0.03f);
    EXPECT_NEAR(DrawnCover(), main->GetFadeAlpha(), 0.03f);
    while (main->fadeType == fw::FadeType::fadeOut && main->isFading()) Run(1);
    EXPECT_EQ(main->GetFadeAlpha(), 1.0f);
    EXPECT_TRUE(State().IsInCutscene());

    // The fade-in follows and the list ends with a clear view and the game back in gameplay.
    while (List("Tour")->AreActionsRunning()) Run(1);
    Run(1);
    EXPECT_EQ(main->GetFadeAlpha(), 0.0f);
    EXPECT_FALSE(State().IsInCutscene());
    EXPECT_EQ(DrawnCover(), -1.0f);
}

TEST_F(CameraGameTest, SkippingAFadeEndsItAndBlacksTheScreenOutForFourFrames) {
    List("FadeIn")->Interact();
    Run(5);
    ASSERT_TRUE(main->isFading());
    EXPECT_GT(DrawnCover(), 0.5f);
    Script("f0 tap escape");
    // The skip frame and the three after it are covered, and in a cutscene meanwhile; the fade
    // itself went straight to its end.
    std::string covered, cutscene;
    for (int i = 0; i < 6; ++i) {
        Run(1);
        covered += DrawnCover() == 1.0f ? 'X' : '.';
        cutscene += State().IsInCutscene() ? 'C' : '.';
    }
    EXPECT_EQ(covered, "XXXX..");
    EXPECT_EQ(cutscene, "CCCC..");
    EXPECT_FALSE(List("FadeIn")->AreActionsRunning());
    EXPECT_EQ(main->GetFadeAlpha(), 0.0f);
}

TEST_F(CameraGameTest, DraggingPansTheDragCameraWithinItsLimits) {
    main->SetGameCamera(drag);
    Run(1);
    // The pointer pressed in the middle and held 600 pixels to its left: the view travels right.
    const long long now = world().time().frameCount;
    Script("f" + std::to_string(now + 1) + " move 640 360\nf" + std::to_string(now + 2) + " press 0\nf" +
           std::to_string(now + 3) + " move 40 360");
    float last = 0.0f, fastest = 0.0f, stepNearLimit = -1.0f;
    for (int i = 0; i < 800; ++i) {
        Run(1);
        const float x = drag->GetPosition().x;
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, last - 1e-5f);
        if (x > 9.5f && stepNearLimit < 0.0f) stepNearLimit = x - last;
        fastest = std::max(fastest, x - last);
        last = x;
    }
    EXPECT_EQ(fw::KickStarter::playerInput()->GetDragState(), fw::DragState::_Camera);
    EXPECT_GT(last, 9.8f);
    ASSERT_GT(stepNearLimit, 0.0f);
    EXPECT_LT(stepNearLimit, fastest * 0.2f);  // slowed as it came near the limit
    EXPECT_NEAR(Pose().x, last, 1e-4f);
    EXPECT_EQ(drag->GetPosition().y, 0.0f);  // the locked axis never moves
    EXPECT_EQ(Pose().y, 0.0f);
}

TEST_F(CameraGameTest, ParallaxLayersMoveWithTheCameraInProportionToTheirDepth) {
    fw::Parallax2D* hills = Find<fw::Parallax2D>("Hills");
    ASSERT_NE(hills, nullptr);
    struct Case {
        fw::_Camera* camera;
        float x;
    };
    // Start x 1, depth 0.5, offset 0.25.
    drag->SetPosition({4.0f, 0.0f});
    for (const Case& c : {Case{left, 1.25f}, Case{right, 6.25f}, Case{drag, 3.25f}}) {
        main->SetGameCamera(c.camera);
        Run(1);
        EXPECT_FLOAT_EQ(hills->object()->transform().localPosition.x, c.x) << c.camera->object()->name();
        EXPECT_FLOAT_EQ(hills->object()->transform().localPosition.y, -2.0f);  // not scrolling
    }

    // A layer that follows another object, its offset held within limits: the right camera stands
    // 2 up, limited to 1, at depth -1.
    fw::Parallax2D* clouds = Find<fw::Parallax2D>("Clouds");
    EXPECT_EQ(clouds->object()->transform().localPosition, engine::Vector3(0, 4, 0));
}

TEST_F(CameraGameTest, TheCameraStateRoundTripsThroughThePlayerRecord) {
    main->SetGameCamera(right);
    main->SetLastNavCamera(left);
    main->SetLastNavCamera(right);
    main->Shake(0.8f, 2.0f, fw::CameraShakeEffect::Translate);
    Run(50);
    fw::PlayerData record;
    main->SaveData(record);
    fw::FileFormatHandler_Json json;
    const std::string text = json.SerializeObject(record);
    EXPECT_EQ(record.gameCamera, 2002);
    EXPECT_EQ(record.lastNavCamera, 2002);
    EXPECT_EQ(record.lastNavCamera2, 2001);
    EXPECT_NEAR(record.shakeDuration, 1.0f, 0.03f);

    // A new start of the scene, loaded from the saved text.
    Clean();
    fw::Resource::InstallGame(*game);
    world().LoadScene(0);
    Run(1);
    main = fw::KickStarter::mainCamera();
    ASSERT_NE(main, nullptr);
    auto read = json.DeserializeObject<fw::PlayerData>(text);
    ASSERT_TRUE(read);
    main->LoadData(*read, true);
    EXPECT_EQ(main->attachedCamera(), Find<fw::_Camera>("RightCamera"));
    EXPECT_EQ(main->lastNavCamera(), Find<fw::_Camera>("RightCamera"));
    EXPECT_EQ(main->lastNavCamera2(), Find<fw::_Camera>("LeftCamera"));
    EXPECT_EQ(Pose(), engine::Vector3(10, 2, -10));
    EXPECT_TRUE(main->IsShaking());
    EXPECT_EQ(main->shakeEffect, fw::CameraShakeEffect::Translate);
    EXPECT_NEAR(main->shakeIntensity, record.shakeIntensity, 1e-5f);

    // Without a camera in the record the pose itself comes back; a shake of an unknown kind is
    // left out rather than guessed at.
    fw::PlayerData loose;
    loose.gameCamera = 9999;
    loose.mainCameraLocX = 3;
    loose.mainCameraLocY = -1;
    loose.mainCameraLocZ = -8;
    loose.mainCameraRotY = 90;
    loose.shakeIntensity = 1;
    loose.shakeDuration = 1;
    loose.shakeEffect = 7;
    main->LoadData(loose, true);
    Run(1);
    EXPECT_EQ(main->attachedCamera(), nullptr);
    EXPECT_EQ(Pose(), engine::Vector3(3, -1, -8));
    EXPECT_NEAR(main->object()->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(main->IsShaking());
}
