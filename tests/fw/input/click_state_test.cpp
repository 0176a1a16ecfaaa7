// The click state machine driven by scripted input: the mouse state of each frame for clicks, double
// clicks, right clicks, holds and releases, on mouse and keyboard, on a controller and on a touch
// screen (including interaction when the finger is lifted), and what a hold drags.
#include <algorithm>

#include <gtest/gtest.h>

#include "input_test_support.h"

using fw::DragState;
using fw::InputMethod;
using fw::InputSettings;
using fw::MouseState;
using inputtest::InputTest;
using inputtest::Ref;
using inputtest::Stub;

namespace {

// With clickDelay 0.5 and doubleClickDelay 0.9, k frames after a click clickTime is 0.5 - 0.2k
// (open again from k = 3) and doubleClickTime 0.9 - 0.2k (closed from k = 5).
TEST_F(InputTest, ClickTimeline) {
    struct Row {
        const char* name;
        const char* script;
        const char* expected;  // mouse state after each frame, from frame 1
        float timeScale = 1.0f;
        const char* dragOverride = "";
    };
    const Row rows[] = {
        {"single click", "f2 click 0", "NSNN"},
        {"double click", "f2 click 0\nf5 click 0", "NSNNDN"},
        {"second press while the cool-down runs", "f2 click 0\nf4 click 0", "NSNNN"},
        {"second press after the double-click window", "f2 click 0\nf8 click 0", "NSNNNNNSN"},
        {"right click", "f2 click 1", "NRNN"},
        {"hold and let go", "f2 press 0\nf6 release 0", "NSHHHLN"},
        {"a short hold ends without letting go", "f2 press 0\nf4 release 0", "NSHNN"},
        {"a press right after letting go clicks", "f2 press 0\nf6 release 0\nf7 click 0", "NSHHHLSN"},
        {"a press right after a right click clicks", "f2 click 1\nf3 click 0", "NRSN"},
        {"the primary button of the input map", "f2 tap space\nf5 tap space", "NSNNDN"},
        {"the secondary button of the input map", "f2 tap b", "NRN"},
        {"clicks time out while the game is frozen", "f2 click 0\nf5 click 0\nf11 click 0", "NSNNDNNNNNSN",
         0.0f},
        {"with a drag override only its button holds", "f2 press 0\nf5 release 0", "NSNNNN", 1.0f, "Drag"},
        {"the drag override's press only starts the drag", "f2 down left shift\nf5 up left shift", "NNHHLN",
         1.0f, "Drag"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Begin();
        input->dragOverrideInput = row.dragOverride;
        world().time().SetTimeScale(row.timeScale);
        Script(row.script);
        EXPECT_EQ(Timeline(static_cast<int>(std::string(row.expected).size())), row.expected);
    }
}

TEST_F(InputTest, TheClickHistoryAndItsResets) {
    Begin();
    Script("f2 click 0\nf5 click 0");
    Timeline(2);
    EXPECT_FALSE(input->LastClickWasDouble());
    EXPECT_TRUE(input->ClickedRecently());
    EXPECT_FALSE(input->CanClick());
    EXPECT_FALSE(input->CanDoubleClick());
    Timeline(3);
    EXPECT_EQ(input->mouseState, MouseState::DoubleClick);
    EXPECT_TRUE(input->LastClickWasDouble());
    input->ResetMouseClick();  // a consumer has used it
    EXPECT_EQ(input->GetMouseState(false), MouseState::Normal);

    // Without the double-click window the second press is a single click again.
    Begin();
    Script("f2 click 0\nf5 click 0");
    Timeline(2);
    input->ResetDoubleClick();
    EXPECT_EQ(Timeline(3), "NNS");
    EXPECT_FALSE(input->LastClickWasDouble());

    // A restarted cool-down refuses the next press.
    Timeline(3);
    EXPECT_TRUE(input->CanClick());
    input->ResetClick();
    EXPECT_FALSE(input->CanClick());
    Script("f9 click 0");
    EXPECT_EQ(Timeline(1), "N");
}

// On a touch screen that interacts when the finger is lifted, the scene sees one SingleClick, in the
// frame the finger lifts; menus (forScene false) still see the touch.
TEST_F(InputTest, TouchUpInteraction) {
    struct Row {
        const char* name;
        const char* script;
        const char* raw;
        const char* scene;
        bool touchUp = true;
        fw::MovementMethod movement = fw::MovementMethod::PointAndClick;
        bool itemHovered = false;
    };
    const char* tap = "f2 touch down 0 100 100\nf4 touch up 0 100 100";
    const Row rows[] = {
        {"a tap shorter than the click delay", tap, "NSHNN", "NNHSN"},
        {"a tap within one frame", "f2 touch down 0 100 100\nf2 touch up 0 100 100", "NSNN", "NNSN"},
        {"a touch past the click delay is let go, not clicked",
         "f2 touch down 0 100 100\nf6 touch up 0 100 100", "NSHHHLN", "NNHHHLN"},
        {"without touch-up interaction", tap, "NSHNN", "NSHNN", false},
        {"in first person", tap, "NSHNN", "NSHNN", true, fw::MovementMethod::FirstPerson},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputSettings s;
        s.inputMethod = InputMethod::TouchScreen;
        s.offsetTouchCursor = true;
        s.touchUpInteractScene = row.touchUp;
        s.movementMethod = row.movement;
        s.inventoryDragDrop = true;
        Begin(s);
        Script(row.script);
        std::string raw, scene;
        for (std::size_t f = 0; f < std::string(row.raw).size(); ++f) {
            world().RunFrame();
            raw += inputtest::Letter(input->GetMouseState(false));
            scene += inputtest::Letter(input->GetMouseState(true));
        }
        EXPECT_EQ(raw, row.raw);
        EXPECT_EQ(scene, row.scene);
    }
}

// A release is a tap when the touch was shorter than touchThreshold (0.2 s by default), whatever the
// click cool-down: the scene sees one SingleClick for an ordinary tap.
TEST_F(InputTest, TouchUpTapsOfOrdinaryLengthsReachTheScene) {
    struct Row {
        int milliseconds;
        bool tap;
    };
    for (Row row : {Row{50, true}, Row{100, true}, Row{150, true}, Row{250, false}}) {
        SCOPED_TRACE(row.milliseconds);
        InputSettings s;
        s.inputMethod = InputMethod::TouchScreen;
        s.offsetTouchCursor = true;
        s.touchUpInteractScene = true;
        Begin(s);
        const int frames = row.milliseconds / 50;  // frames last 50 ms
        Script("f2 touch down 0 100 100\nf" + std::to_string(2 + frames) + " touch up 0 100 100");
        std::string scene;
        for (int f = 0; f < frames + 4; ++f) {
            world().RunFrame();
            scene += inputtest::Letter(input->GetMouseState(true));
        }
        EXPECT_EQ(std::count(scene.begin(), scene.end(), 'S'), row.tap ? 1 : 0) << scene;
    }
}

TEST_F(InputTest, TheTouchPlacesOrDragsTheCursor) {
    InputSettings s;
    s.inputMethod = InputMethod::TouchScreen;
    Begin(s);
    Script("f2 touch down 0 100 200\nf3 touch move 0 140 170\nf4 touch up 0 140 170");
    Timeline(2);
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{100, 200}));
    EXPECT_EQ(input->dragStartPosition, (engine::Vector2{100, 720 - 200}));
    Timeline(1);
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{140, 170}));
    EXPECT_EQ(input->GetDragVector(), (engine::Vector2{0, 0}));  // still within the tap threshold
    Timeline(1);
    EXPECT_EQ(input->touchTime, 0.0f);

    // With an offset cursor the finger drags the cursor from where it is, once past the threshold.
    s.offsetTouchCursor = true;
    Begin(s);
    input->touchThreshold = 0.08f;
    Script(
        "f2 touch down 0 100 200\nf3 touch move 0 110 200\nf4 touch move 0 130 190\nf5 touch up 0 130 190");
    Timeline(2);
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{640, 360}));  // stays in the middle
    Timeline(1);
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{640, 360}));  // a tap so far
    Timeline(1);
    EXPECT_EQ(input->GetMousePosition(), (engine::Vector2{660, 350}));
    EXPECT_EQ(input->GetDragVector(), (engine::Vector2{20, 10}));
}

TEST_F(InputTest, AControllerMovesTheCursorAndClicksWithItsButtons) {
    InputSettings s;
    s.inputMethod = InputMethod::KeyboardOrController;
    Begin(s);
    engine::InputMap map = world().input().inputMap();
    engine::InputAxisDef horizontal;
    horizontal.name = "CursorHorizontal";
    horizontal.type = engine::AxisType::JoystickAxis;
    horizontal.sensitivity = 1;
    map.axes.push_back(horizontal);
    world().input().SetInputMap(map);
    input->cursorMoveSpeed = 2;

    // Pushed fully right: 2 x 0.05 s x 300 = 30 pixels a frame from the middle, held at the edge.
    Script("f1 axis 1 0 1\nf3 tap space\nf30 axis 1 0 0");
    EXPECT_EQ(Timeline(4), "NNSN");
    EXPECT_FLOAT_EQ(input->GetMousePosition().x, 640 + 4 * 30);
    EXPECT_FLOAT_EQ(input->GetMousePosition().y, 360);
    Timeline(30);
    EXPECT_FLOAT_EQ(input->GetMousePosition().x, 1280);
}

// What a hold drags is chosen once, from what lies under the cursor, and kept while it is held.
TEST_F(InputTest, AHoldDragsWhatLiesUnderTheCursor) {
    struct Row {
        const char* name;
        DragState expected;
        bool menu = false, item = false, draggable = false, arrows = false, camera = false;
        fw::MovementMethod movement = fw::MovementMethod::PointAndClick;
    };
    const Row rows[] = {
        {"nothing", DragState::None},
        {"the player, with drag movement", DragState::Player, false, false, false, false, false,
         fw::MovementMethod::Drag},
        {"arrows on screen", DragState::ScreenArrows, false, false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputSettings s;
        s.inventoryDragDrop = true;
        s.movementMethod = row.movement;
        Begin(s);
        Stub* arrows = world().CreateObject("Arrows")->AddComponent<Stub>();
        if (row.arrows) input->activeArrows = Ref<fw::ArrowPrompt>(arrows);

        Script("f1 move 200 100\nf2 press 0\nf4 move 230 140\nf6 release 0");
        Timeline(3);
        EXPECT_EQ(input->GetDragState(), row.expected);
        EXPECT_FALSE(input->draggableIsHeld);

        // Moving the held cursor makes the drag vector (y from the top); an item is dragged once moved.
        Timeline(1);
        EXPECT_EQ(input->GetDragVector(), (engine::Vector2{30, -40}));
        EXPECT_EQ(input->GetDragState(), row.expected);
        Timeline(3);
        EXPECT_EQ(input->GetDragState(), DragState::None);
        EXPECT_EQ(input->GetDragVector(), (engine::Vector2{0, 0}));
    }
}

}  // namespace
