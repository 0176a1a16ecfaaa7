// The step that turns menus on and off and locks them, run against the runtime menus of a started
// scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/ui/menus/menu_elements.h"
#include "fw/ui/menus/steps/action_menu_state.h"
#include "log_capture.h"
#include "menus_test_support.h"

namespace {

using fw::AppearType;
using fw::MenuChangeType;

// Each test authors menus in the manager, starts the scene, then applies one change at a time
// through the step and reads the result back from the runtime menus. Some effects are checked
// straight after the step, while others need frames in between, because fades and appear rules act
// as the scene runs. The last test also draws the button and sends it clicks, so a change of
// clickability is seen in colour and behaviour as well as in its flag.
class ActionMenuStateTest : public menustest::MenusTest {
  protected:
    void Run(MenuChangeType change, const std::string& menu, bool fade = false,
             const std::string& element = "") {
        fw::ActionMenuState step;
        step.changeType = change;
        step.menuToChange = menu;
        step.elementToChange = element;
        step.doFade = fade;
        // Zero is expected for every change, including the fading turn-off and the misspelt names,
        // so the step never asks its caller to wait.
        EXPECT_EQ(step.Run(), 0.0f);
    }
};

TEST_F(ActionMenuStateTest, TurnsMenusOnAndOffAndALockedMenuStaysOff) {
    fw::Menu fading = MakeMenu(1, "Title", AppearType::Manual);
    // A fade time is needed for the turn-off below to be caught while still fading.
    fading.fadeSpeed = 0.2f;
    manager->menus.push_back(std::move(fading));
    manager->menus.push_back(MakeMenu(2, "Bar", AppearType::DuringGameplay));
    Start();
    fw::Menu& title = Runtime("Title");
    fw::Menu& bar = Runtime("Bar");
    EXPECT_FALSE(title.IsOn());
    EXPECT_TRUE(bar.IsOn()) << "shown by its appear rule";

    Run(MenuChangeType::TurnOnMenu, "Title");
    EXPECT_TRUE(title.IsOn());
    Run(MenuChangeType::TurnOffMenu, "Title", true);
    EXPECT_TRUE(title.IsFadingOut()) << "fading out as the menu does";
    Frames(40, kFrame);
    EXPECT_FALSE(title.IsEnabled());

    // Locking takes a menu off and keeps it off, whatever its appear rule says; unlocking lets the
    // rule show it again.
    Run(MenuChangeType::LockMenu, "Bar");
    // These frames give the DuringGameplay rule its chance to show the menu again; without them
    // the check would not prove that the lock holds.
    Frames(2, kFrame);
    EXPECT_TRUE(bar.isLocked());
    EXPECT_FALSE(bar.IsOn());
    // Title is already off and has no rule to show it, so only the lock can make the next turn-on
    // fail.
    Run(MenuChangeType::LockMenu, "Title");
    Run(MenuChangeType::TurnOnMenu, "Title");
    EXPECT_FALSE(title.IsEnabled()) << "a locked menu is not turned on";
    Run(MenuChangeType::UnlockMenu, "Bar");
    Frames(2, kFrame);
    EXPECT_FALSE(bar.isLocked());
    EXPECT_TRUE(bar.IsOn());
}

TEST_F(ActionMenuStateTest, AnUnknownMenuIsNamedInAWarningAndNothingChanges) {
    manager->menus.push_back(MakeMenu(1, "Title", AppearType::Manual));
    Start();
    fwtest::LogCapture log;
    Run(MenuChangeType::TurnOnMenu, "Titel");
    EXPECT_TRUE(log.Contains("Cannot find any menu of name 'Titel'", engine::LogLevel::Warning));
    EXPECT_FALSE(Runtime("Title").IsEnabled());
}

// A button made unclickable is greyed out (its unclickable colour, no highlight under the pointer) and
// a click on it does nothing; made clickable again, it highlights and clicks as before.
TEST_F(ActionMenuStateTest, AnElementMadeUnclickableIsGreyedOutAndTakesNoClick) {
    fw::Menu title = MakeMenu(1, "Title", AppearType::Manual);
    // This reference is still read after the menu has been moved into the manager, so the element
    // must keep its address through that move.
    auto& button = AddElement<fw::MenuButton>(title, 0, "Continue");
    // The click's effect is to turn the menu off, so the menu's state tells whether a click was
    // taken.
    button.buttonClickType = fw::ButtonClickType::TurnOffMenu;
    button.sizeType = fw::FW_SizeType::AbsolutePixels;
    button.slotSize = {120, 30};
    button.fontColor = {1, 1, 1, 1};
    button.fontHighlightColor = {1, 0.8f, 0, 1};
    button.unclickableFontColor = {0.4f, 0.4f, 0.4f, 1};
    manager->menus.push_back(std::move(title));
    Start();
    fw::Menu& menu = Runtime("Title");
    fw::MenuElement& element = *menu.GetElementWithName("Continue");
    Run(MenuChangeType::TurnOnMenu, "Title");
    Frames(1, kFrame);
    const engine::Rect slot = menu.SlotRect(element, 0);
    // The colours of the text drawn for the slot with the pointer over it.
    auto hoveredTextColours = [&] {
        engine::DrawList list;
        element.Display(list, slot, 0, 0, 1.0f, 1.0f, true);
        std::vector<engine::Color> colours;
        // One colour is kept per textured batch, so comparing with a one-entry list also demands
        // that the text is drawn in a single batch.
        for (const engine::DrawBatch& batch : list.batches())
            if (batch.texture && !batch.vertices.empty()) colours.push_back(batch.vertices.front().color);
        return colours;
    };
    auto click = [&] {
        // The pointer gets a frame over the slot before the button press is set and the input
        // checked by hand.
        PointAt({slot.x + 5, slot.y + 5});
        Frames(1, kFrame);
        input->mousePosition = pointer;
        input->mouseState = fw::MouseState::SingleClick;
        menus->CheckForInput();
        Frames(1, kFrame);
    };

    Run(MenuChangeType::MakeElementUnclickable, "Title", false, "Continue");
    EXPECT_FALSE(element.isClickable);
    EXPECT_EQ(hoveredTextColours(), (std::vector<engine::Color>{button.unclickableFontColor}));
    click();
    EXPECT_TRUE(menu.IsOn()) << "the click was not taken";

    Run(MenuChangeType::MakeElementClickable, "Title", false, "Continue");
    EXPECT_EQ(hoveredTextColours(), (std::vector<engine::Color>{button.fontHighlightColor}));
    click();
    EXPECT_FALSE(menu.IsEnabled());

    fwtest::LogCapture log;
    // The menu is off by now but is still found: the warning is about the element.
    Run(MenuChangeType::MakeElementUnclickable, "Title", false, "Contine");
    EXPECT_TRUE(
        log.Contains("Cannot find any element of name 'Contine' in menu 'Title'", engine::LogLevel::Warning));
    EXPECT_TRUE(element.isClickable);
}

}  // namespace
