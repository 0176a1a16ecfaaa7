// The step that turns menus on and off and locks them, run against the runtime menus of a started
// scene.
#include <gtest/gtest.h>

#include "fw/ui/menus/steps/action_menu_state.h"
#include "log_capture.h"
#include "menus_test_support.h"

namespace {

using fw::AppearType;
using fw::MenuChangeType;

class ActionMenuStateTest : public menustest::MenusTest {
  protected:
    void Run(MenuChangeType change, const std::string& menu, bool fade = false) {
        fw::ActionMenuState step;
        step.changeType = change;
        step.menuToChange = menu;
        step.doFade = fade;
        EXPECT_EQ(step.Run(), 0.0f);
    }
};

TEST_F(ActionMenuStateTest, TurnsMenusOnAndOffAndALockedMenuStaysOff) {
    fw::Menu fading = MakeMenu(1, "Title", AppearType::Manual);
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
    Frames(2, kFrame);
    EXPECT_TRUE(bar.isLocked());
    EXPECT_FALSE(bar.IsOn());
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

}  // namespace
