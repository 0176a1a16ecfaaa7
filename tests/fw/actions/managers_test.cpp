// What the runner reads from the manager assets: the step-type registry of the actions manager
// (type labels, the first step of a new list) and the settings' comment logging.
#include <gtest/gtest.h>

#include "actions_fixture.h"
#include "fw/actions/action_templates.h"
#include "fw/actions/actions_manager.h"
#include "fw/core/managers/settings_manager.h"
#include "log_capture.h"

namespace fwtest {
namespace {

class ManagersTest : public ActionsTest {};

TEST_F(ManagersTest, TheStepTypeRegistryNamesStepsAndStartsNewLists) {
    fw::ActionTemplate step;
    EXPECT_EQ(step.TypeLabel(), "Custom: Template");  // without an actions manager
    fw::Cutscene* list = MakeList("List", {});
    fwtest::LogCapture log;
    list->Initialise();
    EXPECT_TRUE(list->actions.empty());
    EXPECT_TRUE(log.Contains("Cannot create Action - no Actions Manager found.", engine::LogLevel::Error));

    auto actions = std::make_shared<fw::ActionsManager>();
    fw::ActionType type;
    type.fileName = "ActionTemplate";
    type.category = fw::ActionCategory::Engine;
    type.title = "Blank step";
    actions->AllActions.push_back(type);
    actions->defaultClassName = "ActionTemplate";
    fw::KickStarter::SetActionsManager(actions);
    EXPECT_EQ(step.TypeLabel(), "Engine: Blank step");
    EXPECT_EQ(fw::ActionCheckTemplate().TypeLabel(), "Custom: Check template");  // not listed
    list->Initialise();
    ASSERT_EQ(list->actions.size(), 1u);
    EXPECT_NE(dynamic_cast<fw::ActionTemplate*>(list->actions[0].get()), nullptr);
}

TEST_F(ManagersTest, CommentsAreLoggedAsTheSettingsSay) {
    struct Case {
        fw::ActionCommentLogging logging;
        bool shown;
        bool logged;
    } cases[] = {
        {fw::ActionCommentLogging::Never, true, false},
        {fw::ActionCommentLogging::OnlyIfVisible, false, false},
        {fw::ActionCommentLogging::OnlyIfVisible, true, true},
        {fw::ActionCommentLogging::Always, false, true},
    };
    auto settings = std::make_shared<fw::SettingsManager>();
    fw::KickStarter::SetSettingsManager(settings);
    for (const Case& c : cases) {
        settings->actionCommentLogging = c.logging;
        auto step = std::make_unique<FixedStep>();
        step->comment = "Lantern lit";
        step->showComment = c.shown;
        step->SetOutput(Stop());
        std::vector<std::unique_ptr<fw::Action>> steps;
        steps.push_back(std::move(step));
        fw::Cutscene* list = MakeList("Comments", std::move(steps));
        fwtest::LogCapture log;
        list->Interact();
        EXPECT_EQ(log.Contains("Lantern lit"), c.logged) << static_cast<int>(c.logging) << " " << c.shown;
        world().DestroyImmediate(list->object());
    }
}

}  // namespace
}  // namespace fwtest
