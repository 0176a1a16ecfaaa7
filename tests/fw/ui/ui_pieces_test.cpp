// The smaller cursor pieces: FWScreen's safe area, icons drawn into rectangles, the click marker, the
// arrows of an arrow prompt, and the bundled game's authored cursors.
#include <gtest/gtest.h>

#include <memory>

#include "engine/draw_list.h"
#include "engine/software_renderer.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/content/asset_cache.h"
#include "fw/content/class_registry.h"
#include "fw/content/content_classes.h"
#include "fw/ui/arrow.h"
#include "fw/ui/click_marker.h"
#include "fw/ui/fw_screen.h"
#include "ui_test_support.h"

namespace {

using uitest::Icon;
using uitest::Sheet;

// Shares the cursor fixture because the pieces read the world, the settings and the game state
// that Begin sets up.
class UiPiecesTest : public uitest::CursorTest {};

TEST_F(UiPiecesTest, SafeAreaFollowsTheSettings) {
    struct Case {
        bool haveSettings;
        bool relyOnSafeArea;
        engine::Rect deviceArea;
        engine::Rect expected;
    };
    // The device's area counts when settings exist, ask for it, and the area is not empty. The
    // other three rows each break one of these conditions and fall back to the whole 200 x 100
    // screen.
    const Case cases[] = {
        {true, true, {10, 5, 180, 90}, {10, 5, 180, 90}},
        {true, false, {10, 5, 180, 90}, {0, 0, 200, 100}},
        {true, true, {}, {0, 0, 200, 100}},  // a device without a safe area
        {false, true, {10, 5, 180, 90}, {0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        auto settings = std::make_shared<fw::SettingsManager>();
        settings->relyOnSafeArea = c.relyOnSafeArea;
        // Begin picks MovementMethod::None just for settings it creates itself, so it has to be
        // set here too.
        settings->movementMethod = fw::MovementMethod::None;
        Begin(std::make_shared<fw::CursorManager>(), settings);
        if (!c.haveSettings) {
            // The settings are held in two places, the registered references and KickStarter, and
            // both are emptied so that neither can supply them.
            fw::Resource::Clear();
            fw::KickStarter::SetSettingsManager(nullptr);
        }
        // Set after Begin, which resets the world and prepares the screen anew for each case.
        world().screen().safeArea = c.deviceArea;
        EXPECT_EQ(fw::FWScreen::safeArea(), c.expected);
        // Width and height stay those of the full screen in each case, whatever the safe area is.
        EXPECT_EQ(fw::FWScreen::width(), 200);
        EXPECT_EQ(fw::FWScreen::height(), 100);
    }
}

TEST_F(UiPiecesTest, DrawAsInteractionShowsTheCurrentFrameOnlyWhileActive) {
    Begin(std::make_shared<fw::CursorManager>());
    // No frame runs in this test, so the time step that moves the animation on is set by hand.
    world().time().deltaTime = 0.02f;
    fw::CursorIconBase icon =
        Icon(Sheet(2, 2, 4, {uitest::kRed, uitest::kGreen, uitest::kBlue, uitest::kYellow}), 2, 2, 4);
    // Draws into a fresh list and image on each call, then samples the middle of the rectangle, 10
    // + 8 / 2 = 14 on both axes.
    auto drawn = [&](bool isActive) {
        engine::DrawList list;
        icon.DrawAsInteraction(list, {10, 10, 8, 8}, isActive);
        engine::Image image(40, 40, uitest::kBlack);
        engine::RenderDrawList(list, image);
        return image.GetPixel(14, 14);
    };
    icon.Reset();
    // Halfway through the third picture: the small step made while drawing stays below 3, so blue
    // is still the one shown.
    icon.frameIndex = 2.5f;
    EXPECT_EQ(drawn(true), uitest::kBlue);
    EXPECT_EQ(drawn(false), uitest::kRed) << "an inactive icon restarts";
    // The inactive draw changed the icon itself and not just the picture drawn, so the next active
    // draw starts from the first frame.
    EXPECT_EQ(icon.frameIndex, 0.0f);

    fw::CursorIconBase still = Icon(Sheet(1, 1, 4, {uitest::kGreen}));
    engine::DrawList list;
    still.DrawAsInteraction(list, {0, 0, 4, 4}, false);
    fw::CursorIconBase none;
    none.DrawAsInteraction(list, {0, 0, 4, 4}, true);
    // A quad is two triangles of three vertices. The still icon is drawn although it is inactive,
    // and the icon without a texture adds nothing although it is active.
    EXPECT_EQ(list.vertexCount(), 6u) << "one quad for the still icon, nothing without a texture";
}

TEST_F(UiPiecesTest, ClickMarkerShrinksSlowlyAtFirstThenGoes) {
    Begin(std::make_shared<fw::CursorManager>());
    engine::Object* marker = world().CreateObject("Marker");
    marker->transform().localScale = {2, 2, 2};
    marker->AddComponent<fw::ClickMarker>();
    // The marker removes its own object, so the raw pointer must not be used after that. The
    // handle gives null instead, which is what the last check relies on.
    engine::Handle<engine::Object> handle(marker);

    // 0.02 s frames. About a quarter of the way through, eased in, the marker has lost a sixteenth
    // of its size (a linear shrink would have lost a quarter); about three quarters through, a half.
    for (int i = 0; i < 7; ++i) world().RunFrame();
    ASSERT_TRUE(handle.get());
    const float early = handle->transform().localScale.x;
    // Starting from 2, losing a sixteenth leaves 1.875. A linear shrink would be near 1.5 and fall
    // below this bound.
    EXPECT_GT(early, 1.8f);
    EXPECT_LT(early, 1.95f);
    EXPECT_EQ(handle->transform().localScale, (engine::Vector3{early, early, early}));
    for (int i = 0; i < 12; ++i) world().RunFrame();
    ASSERT_TRUE(handle.get());
    // 7 + 12 = 19 frames have run, or 0.38 s. Half of the starting size of 2 is 1, which lies
    // between the two bounds.
    EXPECT_GT(handle->transform().localScale.x, 0.8f);
    EXPECT_LT(handle->transform().localScale.x, 1.1f);
    // Brings the total to 29 frames, or 0.58 s.
    for (int i = 0; i < 10; ++i) world().RunFrame();
    EXPECT_FALSE(handle.get()) << "gone after its life time";
}

TEST_F(UiPiecesTest, ArrowsDrawAndRunTheirLists) {
    Begin(std::make_shared<fw::CursorManager>());
    fw::Arrow arrow;
    engine::DrawList list;
    arrow.Draw(list);
    EXPECT_TRUE(list.empty()) << "no texture, nothing drawn";
    auto picture = Sheet(1, 1, 2, {uitest::kGreen});
    arrow.texture.Set("pictures/arrow.png", picture);
    // The rectangle covers pixels 5 to 14 on each axis, so (14, 14) is the last one painted and
    // (15, 15) is the first outside.
    arrow.rect = {5, 5, 10, 10};
    arrow.Draw(list);
    engine::Image image(20, 20, uitest::kBlack);
    engine::RenderDrawList(list, image);
    EXPECT_EQ(image.GetPixel(5, 5), uitest::kGreen);
    EXPECT_EQ(image.GetPixel(14, 14), uitest::kGreen);
    EXPECT_EQ(image.GetPixel(15, 15), uitest::kBlack);

    arrow.Run(fw::ActionListSource::InScene);
    arrow.Run(fw::ActionListSource::AssetFile);
    world().RunFrame();
    EXPECT_EQ(stateHandler()->gameState(), fw::GameState::Normal) << "nothing linked, nothing runs";

    auto* cutscene = world().CreateObject("Cutscene")->AddComponent<fw::Cutscene>();
    auto wait = std::make_unique<fw::ActionPause>();
    wait->timeToPause = 1;
    cutscene->actions.push_back(std::move(wait));
    // The arrow is linked to the object that carries the cutscene. Run has to start the list at
    // once, since no frame passes before the state is checked.
    arrow.linkedCutscene.Bind(cutscene->object());
    arrow.Run(fw::ActionListSource::InScene);
    EXPECT_EQ(stateHandler()->gameState(), fw::GameState::Cutscene);
    // Returns the game to Normal, so that the Cutscene state seen at the end can come from the
    // asset's list alone.
    cutscene->Kill();
    EXPECT_EQ(stateHandler()->gameState(), fw::GameState::Normal);

    auto asset = std::make_shared<fw::ActionListAsset>();
    auto assetWait = std::make_unique<fw::ActionPause>();
    assetWait->timeToPause = 1;
    asset->actions.push_back(std::move(assetWait));
    arrow.linkedActionList.Set("lists/Arrow.json", asset);
    arrow.Run(fw::ActionListSource::AssetFile);
    // Running an asset creates a runtime instance of it, and the asset keeps track of that
    // instance.
    EXPECT_EQ(asset->GetRuntimeInstances().size(), 1u);
    EXPECT_EQ(stateHandler()->gameState(), fw::GameState::Cutscene);
}

// Needs no world: it reads the real game folder through the content classes, so a mistake in the
// authored data fails here.
TEST(GameCursors, BundledGameCursorManagerLoadsWithSheetsThatFitTheirLayout) {
    fw::ClassRegistry classes;
    fw::RegisterContentClasses(classes);
    std::string why;
    auto folder = fw::GameFolder::Open(std::string(FW_SOURCE_DIR) + "/games/moorglass", why);
    ASSERT_TRUE(folder) << why;
    // The folder is moved into the cache and must not be used afterwards.
    fw::AssetCache cache(std::move(*folder), classes);
    fw::ContentErrors errors;
    // The static cast does no check at run time. It is valid because the request names
    // CursorManager as the type to load.
    auto asset = std::static_pointer_cast<fw::CursorManager>(cache.RequestJsonAsset(
        "managers/cursor.json", fw::TypeOf<fw::CursorManager>(), {"game.json", "/references"}, errors));
    // The request is followed by loading what is still pending, so the errors and the icons'
    // textures are looked at after this call.
    cache.LoadPending(errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_TRUE(asset);
    for (const fw::CursorIconBase* icon : {&asset->pointerIcon, &asset->waitIcon, &asset->walkIcon}) {
        ASSERT_TRUE(icon->texture) << icon->texture.path();
        // A sheet must divide evenly into its grid, since a remainder would put frame edges
        // between pixels.
        EXPECT_EQ(icon->texture->width() % icon->numCols, 0);
        EXPECT_EQ(icon->texture->height() % icon->numRows, 0);
        EXPECT_EQ(icon->texture->width() / icon->numCols, 16) << "16-pixel frames";
        // An animation may leave cells at the end of its sheet unused, but it cannot have more
        // frames than cells.
        EXPECT_LE(icon->numFrames, icon->numCols * icon->numRows);
    }
    EXPECT_TRUE(asset->pointerIcon.isAnimated);
    EXPECT_EQ(asset->pointerIcon.clickOffset, (engine::Vector2{-0.5f, -0.5f})) << "the arrow's tip";
}

}  // namespace
