// PlayerCursor: which cursor is shown, drawn in headless frames at the pointer, and handed to the back
// end as a hardware cursor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fw/actions/action_list.h"
#include "fw/actions/steps/flow/action_pause.h"
#include "fw/ui/player_cursor.h"
#include "log_capture.h"
#include "ui_test_support.h"

namespace {

using fw::ShownCursor;
using uitest::Icon;
using uitest::Sheet;

// A still icon of one colour, 0.1 of the 200-pixel screen wide (20 pixels).
fw::CursorIconBase Solid(engine::Rgba8 colour, const char* name) {
    fw::CursorIconBase icon = Icon(Sheet(1, 1, 4, {colour}, name));
    icon.size = 0.1f;
    return icon;
}

// True when every pixel of `area` (GUI pixels) is `colour`.
bool Filled(const engine::Image& frame, engine::RectInt area, engine::Rgba8 colour) {
    // The comparison is exact and stops at the first pixel that differs. An area of zero width or
    // height counts as filled, so callers must pass a real size.
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (frame.GetPixel(x, y) != colour) return false;
    return true;
}

// The square the cursor covers and a one-pixel ring around it that it does not.
void ExpectCursorAt(const engine::Image& frame, int left, int top, int side, engine::Rgba8 colour) {
    // The square and its ring together pin both size and place. For 50, 40 and side 20 the ring is
    // rows 39 and 60 from x 49 to 70, plus columns 49 and 70 beside the square. A cursor one pixel
    // too large colours the ring, and one too small leaves black inside the square. The ring must
    // also lie within the frame, so the square has to stay a pixel away from the edges.
    EXPECT_TRUE(Filled(frame, {left, top, side, side}, colour)) << "cursor at " << left << ", " << top;
    EXPECT_TRUE(Filled(frame, {left - 1, top - 1, side + 2, 1}, uitest::kBlack)) << "above";
    EXPECT_TRUE(Filled(frame, {left - 1, top + side, side + 2, 1}, uitest::kBlack)) << "below";
    EXPECT_TRUE(Filled(frame, {left - 1, top, 1, side}, uitest::kBlack)) << "left";
    EXPECT_TRUE(Filled(frame, {left + side, top, 1, side}, uitest::kBlack)) << "right";
}

// Adds nothing to the fixture and gives these tests their own suite name. The tests keep their
// shared pointer to the cursor manager after Begin, so a later change to it reaches the running
// cursor.
class PlayerCursorTest : public uitest::CursorTest {};

TEST_F(PlayerCursorTest, DrawnAtThePointerWithItsClickOffset) {
    struct Case {
        engine::Vector2 clickOffset;
        int left, top;  // GUI pixels of the cursor's top-left corner for a pointer at GUI (50, 40)
    };
    // The offset is a fraction of the cursor's size measured from its centre, so the left edge is
    // 50 - (0.5 + x) * 20 and the top edge is 40 - (0.5 + y) * 20. For {0.5, 0.25} that gives 50 -
    // 20 = 30 and 40 - 15 = 25.
    for (const Case& c : {Case{{-0.5f, -0.5f}, 50, 40}, Case{{0, 0}, 40, 30}, Case{{0.5f, 0.25f}, 30, 25}}) {
        // The x offsets differ in the three cases, so this value is enough to tell which case
        // failed.
        SCOPED_TRACE(c.clickOffset.x);
        auto manager = std::make_shared<fw::CursorManager>();
        manager->pointerIcon =
            Icon(Sheet(2, 2, 4, {uitest::kRed, uitest::kGreen, uitest::kBlue, uitest::kYellow}), 2, 2, 4);
        manager->pointerIcon.size = 0.1f;
        manager->pointerIcon.clickOffset = c.clickOffset;
        Begin(manager);
        pointer = {50, 60};  // screen pixels, y from the bottom: GUI (50, 40)

        // Frame() runs a frame before it captures, so this check also starts the animation on its
        // first picture.
        ExpectCursorAt(Frame(), c.left, c.top, 20, uitest::kRed);
        EXPECT_FALSE(world().input().cursorVisible) << "the system cursor is not drawn over it";

        // Four frames a second at fifty frames a second: the second frame after 13 frames.
        for (int i = 0; i < 12; ++i) world().RunFrame();
        // Each frame of 0.02 s moves the animation on by 0.08 of a picture. Frame() runs the
        // thirteenth frame since the first capture, and 13 * 0.08 = 1.04 has just passed into the
        // second picture.
        ExpectCursorAt(Frame(), c.left, c.top, 20, uitest::kGreen);

        // The pointer moves 80 pixels right and 30 down. Screen y falls from 60 to 30, which
        // raises GUI y from 40 to 70, hence the plus sign on c.top below. One more frame is too
        // short to leave the green picture.
        pointer = {130, 30};  // GUI (130, 70)
        ExpectCursorAt(Frame(), c.left + 80, c.top + 30, 20, uitest::kGreen);
    }
}

TEST_F(PlayerCursorTest, WaitCursorWhileAListBlocksGameplay) {
    auto manager = std::make_shared<fw::CursorManager>();
    manager->pointerIcon = Solid(uitest::kRed, "pictures/pointer.png");
    manager->pointerIcon.clickOffset = {-0.5f, -0.5f};
    manager->waitIcon = Solid(uitest::kBlue, "pictures/wait.png");
    manager->waitIcon.clickOffset = {-0.5f, -0.5f};
    Begin(manager);
    pointer = {50, 60};
    ExpectCursorAt(Frame(), 50, 40, 20, uitest::kRed);

    // The list is filled before Interact starts it, and the pause inside it is what keeps gameplay
    // blocked while the next frame is captured.
    auto* cutscene = world().CreateObject("Cutscene")->AddComponent<fw::Cutscene>();
    auto wait = std::make_unique<fw::ActionPause>();
    wait->timeToPause = 0.2f;
    cutscene->actions.push_back(std::move(wait));
    cutscene->Interact();
    ExpectCursorAt(Frame(), 50, 40, 20, uitest::kBlue);
    EXPECT_EQ(cursor->GetShownCursor(), ShownCursor::Wait);

    // The pause of 0.2 s lasts about ten frames of 0.02 s. The limit of 15 leaves some slack and
    // ends the loop even if the list never finishes, in which case the assertion after it fails.
    for (int i = 0; i < 15 && stateHandler()->gameState() == fw::GameState::Cutscene; ++i) world().RunFrame();
    ASSERT_EQ(stateHandler()->gameState(), fw::GameState::Normal);
    ExpectCursorAt(Frame(), 50, 40, 20, uitest::kRed);
}

// The conditions are piled up instead of being reset between checks: walkable ground, hotspot
// icon, selected cursor and item stay set while the next one is added. Each check therefore shows
// that the newest condition wins over the earlier ones, and the end of the test takes them away
// again in turn.
TEST_F(PlayerCursorTest, ChoosesTheCursorForWhatIsGoingOn) {
    auto manager = std::make_shared<fw::CursorManager>();
    manager->pointerIcon = Solid(uitest::kRed, "pictures/pointer.png");
    manager->walkIcon = Solid(uitest::kGreen, "pictures/walk.png");
    fw::CursorIcon look;
    look.texture = Solid(uitest::kYellow, "pictures/look.png").texture;
    look.id = 2;
    look.label = "Look at";
    manager->cursorIcons = {look};
    // Without settings of its own, Begin would use MovementMethod::None. This test needs a
    // movement method because it checks the walk cursor.
    auto pointAndClick = std::make_shared<fw::SettingsManager>();
    pointAndClick->movementMethod = fw::MovementMethod::PointAndClick;
    Begin(manager, pointAndClick);
    std::vector<int> modes;
    // The callback writes to `modes` by reference. `modes` is declared first, so it outlives the
    // subscription.
    auto sub = fw::EventManager::OnChangeCursorMode.Subscribe([&](int id) { modes.push_back(id); });
    // Both icons are handed to the cursor by address, so they have to live as long as they are
    // set. They are cleared with nullptr before the test ends.
    fw::CursorIconBase item = Solid(uitest::kWhite, "pictures/key.png");
    fw::CursorIconBase hotspot = Solid(uitest::kBlue, "pictures/door.png");

    // Runs a frame before asking, so that the answer takes in the change made just before the
    // call.
    auto shown = [&] {
        world().RunFrame();
        return cursor->GetShownCursor();
    };
    EXPECT_EQ(shown(), ShownCursor::Main);
    cursor->SetOverWalkableGround(true);
    EXPECT_EQ(shown(), ShownCursor::Walk);
    stateHandler()->SetMovementSystem(false);
    EXPECT_EQ(shown(), ShownCursor::Main) << "no walking while movement is locked";
    stateHandler()->SetMovementSystem(true);
    cursor->SetHotspotIcon(&hotspot);
    EXPECT_EQ(shown(), ShownCursor::Hotspot);

    fwtest::LogCapture log;
    // An unknown ID is refused with false and a warning, and it leaves no entry in `modes`.
    EXPECT_FALSE(cursor->SetSelectedCursorID(9));
    EXPECT_TRUE(log.Contains("no cursor icon with ID 9", engine::LogLevel::Warning));
    EXPECT_TRUE(cursor->SetSelectedCursorID(2));
    // Selecting the same ID again still succeeds but is not announced a second time, as the single
    // 2 in `modes` shows later.
    EXPECT_TRUE(cursor->SetSelectedCursorID(2));
    EXPECT_EQ(shown(), ShownCursor::Interaction);
    EXPECT_EQ(cursor->GetShownIcon()->texture.path(), "pictures/look.png");
    cursor->SetItemIcon(&item);
    EXPECT_EQ(shown(), ShownCursor::Item);

    // The item, the selected cursor and the hotspot icon are all still set here, so the pause mode
    // has to override each of them.
    stateHandler()->SetEnforcePauseMode(true);
    EXPECT_EQ(shown(), ShownCursor::Main) << "menus are used with the main cursor";
    stateHandler()->SetEnforcePauseMode(false);
    stateHandler()->SetEnforceCutsceneMode(true);
    EXPECT_EQ(shown(), ShownCursor::Main) << "no wait icon: the main cursor";
    stateHandler()->SetEnforceCutsceneMode(false);

    cursor->SetItemIcon(nullptr);
    // -1 belongs to no icon in the manager, yet it is accepted: it clears the selection and is
    // announced like any other change.
    EXPECT_TRUE(cursor->SetSelectedCursorID(-1));
    EXPECT_EQ(modes, (std::vector<int>{2, -1}));
    cursor->SetHotspotIcon(nullptr);
    // The ground flag set near the start was never cleared, so the walk cursor comes back once
    // everything above it is gone.
    EXPECT_EQ(shown(), ShownCursor::Walk);

    cursor->SetCursorVisibility(false);
    EXPECT_EQ(shown(), ShownCursor::None);
    // Hiding the cursor hides the system cursor too, instead of letting it stand in for the
    // picture.
    EXPECT_FALSE(world().input().cursorVisible);
    cursor->SetCursorVisibility(true);
    EXPECT_EQ(shown(), ShownCursor::Walk);
}

TEST_F(PlayerCursorTest, LockedCursorIsNotDrawnAndToggles) {
    auto manager = std::make_shared<fw::CursorManager>();
    manager->pointerIcon = Solid(uitest::kRed, "pictures/pointer.png");
    Begin(manager);
    pointer = {50, 60};
    // No click offset is set, and the result is that of a zero offset: the 20-pixel picture is
    // centred on GUI (50, 40), so its corner is at 40, 30.
    ExpectCursorAt(Frame(), 40, 30, 20, uitest::kRed);

    cursor->SetCursorLock(true);
    EXPECT_TRUE(cursor->IsCursorLocked());
    EXPECT_TRUE(Filled(Frame(), {0, 0, 200, 100}, uitest::kBlack));
    EXPECT_EQ(cursor->GetShownCursor(), ShownCursor::None);
    EXPECT_EQ(world().input().cursorLockState, engine::CursorLockMode::Locked);

    // Toggling a locked cursor unlocks it, and it is drawn again in the very next frame.
    cursor->ToggleCursor();
    ExpectCursorAt(Frame(), 40, 30, 20, uitest::kRed);
    EXPECT_FALSE(cursor->IsCursorLocked());

    // Without a picture the system's own cursor stands in.
    manager->pointerIcon = fw::CursorIconBase{};
    // Begin builds a new world, so `cursor` now points to a new component. The same manager is
    // used again, this time with an empty icon.
    Begin(manager);
    EXPECT_TRUE(Filled(Frame(), {0, 0, 200, 100}, uitest::kBlack));
    EXPECT_TRUE(world().input().cursorVisible);

    // Touch screens have no cursor.
    auto touch = std::make_shared<fw::SettingsManager>();
    touch->inputMethod = fw::InputMethod::TouchScreen;
    // The picture is put back first, so that the empty frame below can be blamed on the touch
    // input and not on a missing texture.
    manager->pointerIcon = Solid(uitest::kRed, "pictures/pointer.png");
    Begin(manager, touch);
    EXPECT_TRUE(Filled(Frame(), {0, 0, 200, 100}, uitest::kBlack));
    EXPECT_EQ(cursor->GetShownCursor(), ShownCursor::None);
}

// The back end should be called when the picture changes and not in every frame. The call counts
// below are running totals, so each step is checked by how much the total grows.
TEST_F(PlayerCursorTest, HardwareCursorGetsEachFrameOnce) {
    auto manager = std::make_shared<fw::CursorManager>();
    manager->cursorRendering = fw::CursorRendering::Hardware;
    manager->pointerIcon = Icon(Sheet(2, 1, 8, {uitest::kRed, uitest::kGreen}), 2, 1, 2);
    manager->pointerIcon.clickOffset = {-0.5f, 0.25f};
    Begin(manager);
    // The raw texture pointer is compared by address and never followed. The matching entry in the
    // back end's calls keeps the texture alive.
    struct Announced {
        const engine::Texture* texture;
        engine::Vector2 clickOffset;
    };
    std::vector<Announced> announced;
    auto sub = fw::EventManager::OnSetHardwareCursor.Subscribe(
        [&](const engine::Texture* t, engine::Vector2 offset) {
            announced.push_back({t, offset});
        });

    EXPECT_TRUE(Filled(Frame(), {0, 0, 200, 100}, uitest::kBlack)) << "nothing drawn into the frame";
    ASSERT_EQ(backend->calls.size(), 1u);
    ASSERT_TRUE(backend->calls[0].texture);
    EXPECT_EQ(backend->calls[0].texture->image().GetPixel(0, 0), uitest::kRed);
    // The sheet is 16 pixels wide, so a width of 8 shows that a single frame was cut out of it for
    // the back end.
    EXPECT_EQ(backend->calls[0].texture->width(), 8);
    // (0.5 - 0.5) * 8 = 0 across and (0.5 + 0.25) * 8 = 6 down. The event carries the unconverted
    // offset instead.
    EXPECT_EQ(backend->calls[0].hotSpot, (engine::Vector2{0, 6})) << "texture pixels from the top left";
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].texture, backend->calls[0].texture.get());
    EXPECT_EQ(announced[0].clickOffset, (engine::Vector2{-0.5f, 0.25f}));
    EXPECT_TRUE(world().input().cursorVisible);

    // At 0.08 of a picture per frame, 13 frames cross one picture boundary. The other frames add
    // no call.
    for (int i = 0; i < 13; ++i) world().RunFrame();
    ASSERT_EQ(backend->calls.size(), 2u) << "once more for the second frame of the animation";
    EXPECT_EQ(backend->calls[1].texture->image().GetPixel(0, 0), uitest::kGreen);
    EXPECT_EQ(announced.size(), 2u);

    manager->cursorRendering = fw::CursorRendering::Software;
    world().RunFrame();
    ASSERT_EQ(backend->calls.size(), 3u);
    // A null texture is how the hardware picture is given up, and listeners of the event are told
    // in the same way.
    EXPECT_FALSE(backend->calls[2].texture) << "back to the system cursor's own picture";
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[2].texture, nullptr);

    manager->cursorRendering = fw::CursorRendering::Hardware;
    world().RunFrame();
    EXPECT_EQ(backend->calls.size(), 4u);
    // No frame runs after this, so the hardware picture has to be released while the component is
    // being disabled.
    cursor->SetEnabled(false);
    EXPECT_EQ(backend->calls.size(), 5u);
    EXPECT_FALSE(backend->calls.back().texture);
}

// The state handler's passes drive the cursor through its port; the cursor-system lock skips both
// the choosing and the drawing, and lifting it brings the cursor back where the pointer now is.
TEST_F(PlayerCursorTest, StateHandlerDrivesTheCursorUnlessTheCursorSystemIsLocked) {
    auto manager = std::make_shared<fw::CursorManager>();
    manager->pointerIcon = Solid(uitest::kRed, "pictures/pointer.png");
    manager->pointerIcon.clickOffset = {-0.5f, -0.5f};
    Begin(manager);
    // The cast gives both sides the same base type, so the comparison is of the CursorPort part of
    // the component.
    EXPECT_EQ(&fw::KickStarter::cursorPort(), static_cast<fw::CursorPort*>(cursor));
    pointer = {50, 60};
    ExpectCursorAt(Frame(), 50, 40, 20, uitest::kRed);

    stateHandler()->SetCursorSystem(false);
    // The pointer moves after the lock is set, so a cursor that still followed it would report
    // (130, 30) below.
    pointer = {130, 30};
    const engine::Image locked = Frame();
    EXPECT_TRUE(Filled(locked, {0, 0, 200, 100}, uitest::kBlack)) << "nothing drawn while locked";
    EXPECT_EQ(cursor->GetCursorPosition(), (engine::Vector2{50, 60})) << "not updated while locked";

    stateHandler()->SetCursorSystem(true);
    // 100 - 30 = 70, so the cursor appears directly at the new place, one frame after the lock is
    // lifted.
    ExpectCursorAt(Frame(), 130, 70, 20, uitest::kRed);
}

}  // namespace
