// ActionEndGame: quitting sets the application's quit request; restarting starts the game over and
// opens the chosen scene (by name or build index) afresh, without storing the scene being left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "flow_fixture.h"
#include "fw/actions/steps/flow/action_end_game.h"
#include "fw/core/event_manager.h"
#include "fw/core/scene_changer_port.h"

namespace fwtest {
namespace {

// Records the scene changes asked of it.
class RecordingSceneChanger : public engine::Component, public fw::SceneChangerPort {
  public:
    // Not owned. It must be set before any scene change is asked for, because Record writes
    // through it without a check.
    std::vector<std::string>* said = nullptr;

    void ScheduleForDeletion(engine::Object&) override {}
    engine::Vector3 GetStartPosition(engine::Vector3 at) override { return at; }
    bool ChangeScene(int index, bool saveRoomData, bool forceReload, bool doOverlay) override {
        // The # prefix keeps a change by build index apart from a change by name in the shared
        // log.
        return Record("#" + std::to_string(index), saveRoomData, forceReload, doOverlay);
    }
    bool ChangeScene(const std::string& name, bool saveRoomData, bool forceReload, bool doOverlay) override {
        return Record(name, saveRoomData, forceReload, doOverlay);
    }

  private:
    bool Record(const std::string& scene, bool save, bool reload, bool overlay) {
        // Each flag adds its word only when it is set, so an exact match on "change to Moor
        // reloading" also proves that neither saving nor overlaying was asked for.
        said->push_back("change to " + scene + (save ? " saving" : "") + (reload ? " reloading" : "") +
                        (overlay ? " overlaid" : ""));
        return true;
    }
};

class EndGameTest : public FlowTest {
  protected:
    // The configure callback runs before the list starts; whatever it leaves alone keeps the
    // step's default.
    void RunEndGame(const std::function<void(fw::ActionEndGame&)>& configure) {
        Steps s;
        configure(*Add<fw::ActionEndGame>(s));
        MakeList("End", std::move(s))->Interact();
    }
};

TEST_F(EndGameTest, RestartingRunsTheRestartThenOpensTheChosenSceneAfresh) {
    struct Case {
        fw::ChooseSceneBy by;
        int number;
        const char* name;
        const char* change;
    };
    // Both rows fill in a number and a name, so the recorded change shows which of the two the
    // step used.
    const Case cases[] = {
        {fw::ChooseSceneBy::Name, 5, "Moor", "change to Moor reloading"},
        {fw::ChooseSceneBy::Number, 2, "Moor", "change to #2 reloading"},
    };
    std::vector<std::string> said;
    persistent->AddComponent<RecordingSceneChanger>()->said = &said;
    // The restart event writes to the same vector as the scene changer, so the comparison below
    // also checks that the restart comes before the scene change.
    auto restarted = fw::EventManager::OnRestartGame.Subscribe([&] { said.push_back("restart"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        said.clear();
        // Set to true first so that the later check can see the restart clear it.
        fw::KickStarter::stateHandler()->runAtLeastOnce = true;
        RunEndGame([&](fw::ActionEndGame& step) {
            step.endGameType = fw::EndGameType::RestartGame;
            step.chooseSceneBy = c.by;
            step.sceneNumber = c.number;
            step.sceneName = c.name;
        });
        EXPECT_EQ(said, (std::vector<std::string>{"restart", c.change}));
        EXPECT_FALSE(fw::KickStarter::stateHandler()->runAtLeastOnce) << "the on-start list may run again";
        EXPECT_FALSE(engine::Application::quitRequested());
    }
}

TEST_F(EndGameTest, QuittingAsksTheApplicationToEndAndChangesNoScene) {
    std::vector<std::string> said;
    persistent->AddComponent<RecordingSceneChanger>()->said = &said;
    // Nothing is configured, which makes this a check that a step left at its defaults quits.
    RunEndGame([](fw::ActionEndGame&) {});
    EXPECT_TRUE(engine::Application::quitRequested());
    // The request is static state of the application and would otherwise still be set for the
    // tests that follow.
    engine::Application::ResetQuitRequest();
    EXPECT_TRUE(said.empty());
}

}  // namespace
}  // namespace fwtest
