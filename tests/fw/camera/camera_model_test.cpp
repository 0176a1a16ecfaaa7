// The main camera's blending, fading and shaking rules, the first-person and cursor-led cameras, the
// player start's camera, and the components that follow the cameras (sprite fades, visibility
// limited to cameras, alignment), each driven inside the fixture game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_test_support.h"
#include "engine/sprite.h"
#include "fw/camera/align_to_camera.h"
#include "fw/camera/first_person_camera.h"
#include "fw/camera/game_camera_data.h"
#include "fw/camera/limit_visibility.h"
#include "fw/camera/sprite_fader.h"
#include "fw/characters/player.h"
#include "fw/characters/player_start.h"

using cameratest::CameraGameTest;

namespace {

float AngleAboutY(const engine::Quaternion& q) {
    return engine::Quaternion::Angle(engine::Quaternion::Identity(), q);
}

}  // namespace

TEST(GameCameraDataTest, AMixBlendsPoseAndLensAndTakesTheProjectionFromTheTarget) {
    fw::GameCameraData from, to;
    from.position = {0, 0, -10};
    from.fieldOfView = 40;
    from.orthographicSize = 2;
    from.isOrthographic = false;
    to.position = {10, 4, -10};
    to.rotation = engine::Quaternion::Euler(0, 120, 0);
    to.fieldOfView = 80;
    to.orthographicSize = 6;
    to.isOrthographic = true;
    to.is2D = true;
    to.perspectiveOffset = {2, 2};

    // At or beyond the ends the mix is one of the two, exactly.
    EXPECT_EQ(from.CreateMix(to, -0.5f, false).position, from.position);
    EXPECT_EQ(from.CreateMix(to, 0.0f, false).fieldOfView, 40.0f);
    EXPECT_EQ(from.CreateMix(to, 1.0f, false).position, to.position);
    EXPECT_EQ(from.CreateMix(to, 1.5f, false).rotation, to.rotation);

    const fw::GameCameraData mid = from.CreateMix(to, 0.5f, false);
    EXPECT_EQ(mid.position, engine::Vector3(5, 2, -10));
    EXPECT_FLOAT_EQ(mid.fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(mid.orthographicSize, 4.0f);
    EXPECT_TRUE(mid.isOrthographic);
    EXPECT_TRUE(mid.is2D);
    EXPECT_EQ(mid.perspectiveOffset, engine::Vector2(1, 1));

    // A quarter of the way: spherical turns a quarter of the angle; normalised-linear does not.
    EXPECT_NEAR(AngleAboutY(from.CreateMix(to, 0.25f, false).rotation), 30.0f, 0.01f);
    const float nlerp = AngleAboutY(from.CreateMix(to, 0.25f, true).rotation);
    EXPECT_GT(std::fabs(nlerp - 30.0f), 1.0f);
    EXPECT_GT(nlerp, 0.0f);
    EXPECT_LT(nlerp, 60.0f);
}

TEST_F(CameraGameTest, AFadeRunsFromWhereTheViewIsToExactlyItsEnd) {
    main->FadeOut(1.0f);
    Run(25);
    EXPECT_NEAR(main->GetFadeAlpha(), 0.5f, 1e-4f);
    // Turned round half way, without forcing a full fade: it starts from half covered.
    main->FadeIn(1.0f, false);
    Run(12);
    EXPECT_NEAR(main->GetFadeAlpha(), 0.26f, 1e-4f);
    Run(13);
    EXPECT_FALSE(main->isFading());
    EXPECT_EQ(main->GetFadeAlpha(), 0.0f);
    // A fade-out forced to complete starts from clear; a fade of no time jumps to its end.
    main->FadeOut(0.5f, true);
    Run(25);
    EXPECT_EQ(main->GetFadeAlpha(), 1.0f);
    main->FadeIn(0.0f);
    EXPECT_EQ(main->GetFadeAlpha(), 0.0f);
    EXPECT_FALSE(main->isFading());
    // A curve reshapes the progress: here it holds the screen clear for the first half.
    const fw::AnimationCurve late(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    main->FadeOut(1.0f, true, fw::CameraFadePauseBehaviour::Cancel, &late);
    Run(20);
    EXPECT_NEAR(main->GetFadeAlpha(), 0.0f, 1e-4f);
    Run(30);
    EXPECT_EQ(main->GetFadeAlpha(), 1.0f);
}

TEST_F(CameraGameTest, APausedFadeIsCancelledHeldHiddenOrContinuedAsItAsks) {
    struct Case {
        fw::CameraFadePauseBehaviour behaviour;
        float whilePaused;  // alpha after ten paused frames
        bool drawnWhilePaused;
        float afterResuming;  // alpha five frames after the pause ends
    };
    const Case cases[] = {
        {fw::CameraFadePauseBehaviour::Cancel, 1.0f, true, 1.0f},
        {fw::CameraFadePauseBehaviour::Hold, 0.5f, true, 0.6f},
        {fw::CameraFadePauseBehaviour::Hide, 0.5f, false, 0.6f},
        {fw::CameraFadePauseBehaviour::Continue, 0.7f, true, 0.82f},
    };
    for (const Case& c : cases) {
        const std::string name(fw::EnumToName(c.behaviour));
        main->FadeOut(1.0f, true, c.behaviour);
        Run(25);
        State().SetEnforcePauseMode(true);
        Run(10);
        EXPECT_TRUE(State().IsPaused()) << name;
        EXPECT_NEAR(main->GetFadeAlpha(), c.whilePaused, 1e-3f) << name;
        EXPECT_EQ(DrawnCover() > 0.0f, c.drawnWhilePaused) << name;
        State().SetEnforcePauseMode(false);
        Run(6);  // the first frame only gives the clock back
        EXPECT_NEAR(main->GetFadeAlpha(), c.afterResuming, 0.021f) << name;
        main->FadeIn(0.0f);
    }
}

TEST_F(CameraGameTest, AShakeDiesAwayOverItsDurationAndStandsStillWhilePaused) {
    main->SetGameCamera(right);
    main->Shake(1.0f, 2.0f);
    float least = 1.0f;
    for (int i = 0; i < 99; ++i) {
        Run(1);
        least = std::min(least, main->shakeIntensity);
        if (i == 49) {
            EXPECT_NEAR(main->shakeIntensity, 0.5f, 0.011f);
        }
    }
    EXPECT_GE(least, 0.001f);
    EXPECT_TRUE(main->IsShaking());
    Run(2);
    EXPECT_FALSE(main->IsShaking());
    EXPECT_EQ(Pose(), engine::Vector3(10, 2, -10));

    // Paused half way: neither the intensity nor the view moves until the game resumes.
    main->Shake(1.0f, 2.0f, fw::CameraShakeEffect::TranslateAndRotate);
    Run(50);
    State().SetEnforcePauseMode(true);
    Run(2);
    const float held = main->shakeIntensity;
    for (int i = 0; i < 10; ++i) {
        Run(1);
        EXPECT_EQ(Pose(), engine::Vector3(10, 2, -10));
        EXPECT_EQ(main->object()->transform().rotation(), engine::Quaternion::Identity());
    }
    EXPECT_EQ(main->shakeIntensity, held);
    State().SetEnforcePauseMode(false);
    Run(3);
    EXPECT_LT(main->shakeIntensity, held);
    EXPECT_NE(Pose(), engine::Vector3(10, 2, -10));

    // A negative intensity stops it at once.
    main->Shake(-1.0f, 1.0f);
    EXPECT_FALSE(main->IsShaking());
    Run(1);
    EXPECT_EQ(Pose(), engine::Vector3(10, 2, -10));
}

TEST_F(CameraGameTest, AGameCameraLeansTowardTheCursorInGameplay) {
    auto* lean = static_cast<fw::CursorInfluenceCamera*>(right);
    lean->followCursor = true;
    main->SetGameCamera(right);
    const long long now = world().time().frameCount;
    Script("f" + std::to_string(now + 1) + " move 1280 360");
    Run(200);
    // Pointer at the right edge, centred vertically: the full horizontal influence, none upward.
    EXPECT_NEAR(lean->actualCursorOffset.x, 0.3f, 1e-3f);
    EXPECT_NEAR(lean->actualCursorOffset.y, 0.0f, 1e-3f);
    EXPECT_NEAR(Pose().x, 10.3f, 1e-3f);
    // In a cutscene the lean stays where it is.
    State().SetEnforceCutsceneMode(true);
    Script("f" + std::to_string(world().time().frameCount + 1) + " move 0 360");
    Run(20);
    EXPECT_NEAR(lean->actualCursorOffset.x, 0.3f, 1e-3f);
    State().SetEnforceCutsceneMode(false);
}

TEST_F(CameraGameTest, TheFirstPersonCameraTiltsWithinItsLimitsAndBobsWhileWalking) {
    // The player carries its head camera, which becomes the attached camera in first person.
    world().BeginConstruction();
    engine::Object* body = world().CreateObject("Walker");
    auto* player = body->AddComponent<fw::Player>();
    engine::Object* head = world().CreateObject("Head");
    head->transform().SetParent(&body->transform(), false);
    head->transform().localPosition = {0, 1.6f, 0};
    head->AddComponent<engine::Camera>();
    auto* fp = head->AddComponent<fw::FirstPersonCamera>();
    world().EndConstruction();
    fw::KickStarter::SetPlayer(player);
    main->SetFirstPerson();
    EXPECT_EQ(main->attachedCamera(), fp);
    EXPECT_EQ(main->lastNavCamera(), fp);
    Run(1);

    fw::FirstPersonMotion still;
    fp->SetPitch(80.0f, false);
    EXPECT_EQ(fp->GetTargetTilt(), 60.0f);
    float previous = fp->GetTilt();
    for (int i = 0; i < 100; ++i) {
        fp->_UpdateFPCamera(still);
        ASSERT_GE(fp->GetTilt(), previous);
        ASSERT_LE(fp->GetTilt(), 60.0f);
        previous = fp->GetTilt();
        Run(1);
    }
    EXPECT_FLOAT_EQ(fp->GetTilt(), 60.0f);
    EXPECT_FALSE(fp->IsTilting());
    fp->IncreasePitch(-10.0f);  // sensitivity 15 per unit: well past the lower limit
    EXPECT_EQ(fp->GetTilt(), -60.0f);
    fp->_UpdateFPCamera(still);
    EXPECT_NEAR(head->transform().localEulerAngles().x, 300.0f, 1e-3f);

    // Walking bobs the head about its resting height by up to bobbingAmount; in the air it rests.
    fw::FirstPersonMotion walking;
    walking.moveSpeed = 1.0f;
    float low = 10.0f, high = -10.0f;
    for (int i = 0; i < 200; ++i) {
        fp->_UpdateFPCamera(walking);
        low = std::min(low, head->transform().localPosition.y);
        high = std::max(high, head->transform().localPosition.y);
        Run(1);
    }
    EXPECT_GT(high - low, 0.3f);
    EXPECT_GE(low, 1.6f - 0.2f - 1e-4f);
    EXPECT_LE(high, 1.6f + 0.2f + 1e-4f);
    walking.grounded = false;
    fp->_UpdateFPCamera(walking);
    EXPECT_FLOAT_EQ(head->transform().localPosition.y, 1.6f);
    fw::KickStarter::SetPlayer(static_cast<fw::Player*>(nullptr));
}

TEST_F(CameraGameTest, APlayerStartFadesInOnItsCameraOrWarnsWhenItHasNone) {
    auto* withCamera = Find<fw::PlayerStart>("RightStart");
    withCamera->PlacePlayerAt();
    EXPECT_EQ(main->attachedCamera(), right);
    EXPECT_EQ(main->lastNavCamera(), right);
    EXPECT_EQ(Pose(), engine::Vector3(10, 2, -10));  // at once, no blend
    EXPECT_TRUE(main->isFading());
    EXPECT_EQ(main->fadeType, fw::FadeType::fadeIn);
    EXPECT_EQ(main->GetFadeAlpha(), 1.0f);

    fwtest::LogCapture log;
    Find<fw::PlayerStart>("BareStart")->PlacePlayerAt();
    EXPECT_TRUE(log.Contains("PlayerStart 'BareStart' has no Camera On Start", engine::LogLevel::Warning));
    EXPECT_EQ(main->attachedCamera(), right);
}

TEST_F(CameraGameTest, ASpriteFadeRunsFromItsCurrentAlphaToItsEnd) {
    auto* ghost = Find<fw::SpriteFader>("Ghost");
    auto* sprite = ghost->object()->GetComponent<engine::SpriteRenderer>();
    sprite->SetEnabled(false);

    // From hidden: shown at once, transparent, half way after half a second, opaque at the end.
    ghost->Fade(fw::FadeType::fadeIn, 1.0f);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(ghost->GetAlpha(), 0.0f);
    Run(25);
    EXPECT_TRUE(ghost->isFading);
    EXPECT_NEAR(ghost->GetAlpha(), 0.5f, 0.03f);
    Run(26);
    EXPECT_FALSE(ghost->isFading);
    EXPECT_EQ(ghost->GetAlpha(), 1.0f);

    // A fade-out begun at alpha 0.4 is already 60% done: it ends after 0.4 seconds.
    ghost->Fade(fw::FadeType::fadeOut, 1.0f, 0.4f);
    EXPECT_EQ(ghost->GetAlpha(), 0.4f);
    Run(10);
    EXPECT_NEAR(ghost->GetAlpha(), 0.2f, 0.03f);
    Run(11);
    EXPECT_EQ(ghost->GetAlpha(), 0.0f);
    EXPECT_FALSE(ghost->isFading);

    // No time: the end value at once.
    ghost->Fade(fw::FadeType::fadeIn, 0.0f);
    EXPECT_EQ(ghost->GetAlpha(), 1.0f);
    EXPECT_FALSE(ghost->isFading);

    // From a list, waiting for the fade to end.
    List("Vanish")->Interact();
    Run(20);
    EXPECT_TRUE(List("Vanish")->AreActionsRunning());
    EXPECT_NEAR(ghost->GetAlpha(), 0.2f, 0.05f);
    Run(6);
    EXPECT_FALSE(List("Vanish")->AreActionsRunning());
    EXPECT_EQ(ghost->GetAlpha(), 0.0f);
}

TEST_F(CameraGameTest, AnObjectLimitedToACameraHidesOnceTheBlendAwayFromItEnds) {
    auto* sign = Find<fw::LimitVisibility>("Signpost");
    auto* sprite = sign->object()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sign->IsVisible());  // the scene starts on the left camera

    main->SetGameCamera(right, 2.0f);
    Run(95);
    EXPECT_TRUE(sprite->enabled());
    Run(10);
    EXPECT_FALSE(sprite->enabled());

    main->SetGameCamera(left);
    EXPECT_TRUE(sprite->enabled());
    main->SetGameCamera(drag);  // away at once: hidden at once
    EXPECT_FALSE(sprite->enabled());

    // Locked off, it stays hidden whichever camera comes.
    sign->SetLockedOff(true);
    main->SetGameCamera(left);
    EXPECT_FALSE(sprite->enabled());
}

TEST_F(CameraGameTest, TheOlderSingleCameraLimitJoinsTheList) {
    world().BeginConstruction();
    engine::Object* post = world().CreateObject("OldSignpost");
    auto* sprite = post->AddComponent<engine::SpriteRenderer>();
    auto* limit = post->AddComponent<fw::LimitVisibility>();
    limit->limitToCamera = fw::SceneRef<fw::_Camera>(2002);  // the right camera, by its constant ID
    world().EndConstruction();
    ASSERT_EQ(limit->limitToCameras.size(), 1u);
    EXPECT_EQ(limit->limitToCameras.front().Resolve(), right);
    EXPECT_EQ(limit->limitToCamera.constantID(), 0);
    main->SetGameCamera(right);
    EXPECT_TRUE(sprite->enabled());
    main->SetGameCamera(drag);
    EXPECT_FALSE(sprite->enabled());

    // Enabled again, it is not listed twice.
    limit->limitToCamera = fw::SceneRef<fw::_Camera>(2002);
    limit->SetEnabled(false);
    limit->SetEnabled(true);
    EXPECT_EQ(limit->limitToCameras.size(), 1u);
}

TEST_F(CameraGameTest, AnAlignedObjectKeepsItsDistanceAndScreenSize) {
    world().BeginConstruction();
    engine::Object* board = world().CreateObject("Board");
    board->transform().localPosition = {10, 2, -5};
    board->transform().localScale = {2, 2, 1};
    auto* align = board->AddComponent<fw::AlignToCamera>();
    align->cameraToAlignTo.Bind(right->object());
    align->lockScale = true;
    world().EndConstruction();
    Run(1);
    EXPECT_FLOAT_EQ(align->distanceToCamera, 5.0f);  // taken from where it stood
    EXPECT_EQ(align->scaleFactor, engine::Vector2(0.4f, 0.4f));

    align->distanceToCamera = 10.0f;
    align->Align();
    EXPECT_EQ(board->transform().position(), engine::Vector3(10, 2, 0));
    EXPECT_EQ(board->transform().localScale, engine::Vector3(4, 4, 0));
}

TEST_F(CameraGameTest, ACrossfadeDrawsTheOldViewFadingOutOverTheNewCamera) {
    Run(1);
    const std::size_t drawn = world().lastFrame().vertexCount();
    ASSERT_GT(drawn, 0u);
    main->Crossfade(1.0f, right);
    EXPECT_EQ(main->attachedCamera(), right);  // at once
    EXPECT_TRUE(main->isCrossfading);
    Run(25);
    EXPECT_NEAR(main->GetFadeAlpha(), 0.5f, 0.03f);
    // The captured frame is drawn again on top, at the fade's alpha.
    EXPECT_EQ(world().lastFrame().vertexCount(), 2 * drawn);
    EXPECT_NEAR(world().lastFrame().batches().back().vertices.back().color.a, main->GetFadeAlpha(), 0.03f);
    Run(26);
    EXPECT_FALSE(main->isCrossfading);
    EXPECT_EQ(main->GetFadeAlpha(), 0.0f);
    EXPECT_EQ(world().lastFrame().vertexCount(), drawn);
}

TEST_F(CameraGameTest, AGameCameraWithoutAnEngineCameraSaysSo) {
    fwtest::LogCapture log;
    world().BeginConstruction();
    engine::Object* bare = world().CreateObject("Bare");
    bare->AddComponent<fw::GameCamera>();
    world().EndConstruction();
    EXPECT_TRUE(log.Contains("Bare has no Camera component!", engine::LogLevel::Warning));
    // Attaching it still works: the view takes its object's pose.
    bare->transform().localPosition = {1, 2, -3};
    main->SetGameCamera(bare->GetComponent<fw::GameCamera>());
    Run(1);
    EXPECT_EQ(Pose(), engine::Vector3(1, 2, -3));
}
