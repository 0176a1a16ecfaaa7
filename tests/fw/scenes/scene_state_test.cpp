// The scenes fixture game with the real level storage: each room keeps its state when the player
// comes back, whichever way the change loads it, a reset room starts as authored, and a sub-scene
// keeps its state between being closed and opened again.
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "fw/scenes/sub_scene.h"
#include "fw/variables/local_variables.h"
#include "scenes_test_support.h"

namespace {

using scenestest::kCellar;
using scenestest::kGarden;
using scenestest::kHall;

class SceneStateTest : public scenestest::ScenesGameTest {
  protected:
    // The named object of the scene (its sub-scene objects may be switched off).
    engine::Object* In(const std::string& sceneName, const std::string& objectName) {
        for (engine::Object* o : world().AllObjects(true))
            if (o->name() == objectName && o->scene() && o->scene()->name() == sceneName) return o;
        return nullptr;
    }
    bool LampOn(const std::string& scene) {
        return In(scene, "Lamp")->GetComponent<engine::SpriteRenderer>()->enabled();
    }
    engine::Vector3 Crate(const std::string& scene) { return In(scene, "Crate")->transform().position(); }
    fw::GVar& Visits() { return fw::KickStarter::localVariables()->localVars[0]; }

    void GoTo(int scene, bool async, bool loadingScreen) {
        ChangeSettings([&](fw::SettingsManager& s) {
            s.useAsyncLoading = async;
            s.useLoadingScreen = loadingScreen;
        });
        ASSERT_TRUE(changer()->ChangeScene(scene, true));
        FramesUntil([&] { return active()->buildIndex() == scene && !changer()->IsLoading(); });
        Frames(2);
        ASSERT_EQ(active()->buildIndex(), scene);
    }
};

TEST_F(SceneStateTest, EachRoomIsAsThePlayerLeftItWhenThePlayerComesBack) {
    StartGame();
    In("Hall", "Lamp")->GetComponent<engine::SpriteRenderer>()->SetEnabled(false);
    In("Hall", "Crate")->transform().SetPosition({7, 7, 0});
    Visits().SetIntegerValue(3);

    GoTo(kGarden, false, false);
    EXPECT_TRUE(LampOn("Garden"));  // never visited: as authored
    EXPECT_EQ(Crate("Garden"), (engine::Vector3{1, 5, 0}));
    EXPECT_EQ(Visits().IntegerValue(), 0);
    In("Garden", "Crate")->transform().SetPosition({9, 9, 0});

    GoTo(kHall, true, false);
    EXPECT_FALSE(LampOn("Hall"));
    EXPECT_EQ(Crate("Hall"), (engine::Vector3{7, 7, 0}));
    EXPECT_EQ(Visits().IntegerValue(), 3);

    GoTo(kGarden, true, true);
    EXPECT_EQ(Crate("Garden"), (engine::Vector3{9, 9, 0}));
    EXPECT_TRUE(LampOn("Garden"));

    // A reset room starts again as authored; the other rooms keep their state.
    changer()->ResetCurrentScene();
    FramesUntil([&] { return !changer()->IsLoading(); });
    Frames(2);
    EXPECT_EQ(activeName(), "Garden");
    EXPECT_EQ(Crate("Garden"), (engine::Vector3{1, 5, 0}));
    GoTo(kHall, false, false);
    EXPECT_EQ(Crate("Hall"), (engine::Vector3{7, 7, 0}));
}

TEST_F(SceneStateTest, ASubSceneKeepsItsStateBetweenBeingClosedAndOpenedAgain) {
    StartGame();
    ASSERT_TRUE(changer()->AddSubScene(kCellar));
    Frames(2);
    ASSERT_NE(changer()->GetSubScene(kCellar), nullptr);
    In("Cellar", "Lamp")->GetComponent<engine::SpriteRenderer>()->SetEnabled(false);
    In("Cellar", "Crate")->transform().SetPosition({4, 4, 0});
    // The Hall's own state is not the sub-scene's.
    In("Hall", "Crate")->transform().SetPosition({2, 2, 0});

    ASSERT_TRUE(changer()->RemoveScene(kCellar));
    Frames(2);
    ASSERT_EQ(world().sceneCount(), 1);
    ASSERT_TRUE(changer()->AddSubScene("Cellar"));
    Frames(2);
    ASSERT_NE(changer()->GetSubScene(kCellar), nullptr);
    EXPECT_FALSE(LampOn("Cellar"));
    EXPECT_EQ(Crate("Cellar"), (engine::Vector3{4, 4, 0}));
    EXPECT_EQ(Crate("Hall"), (engine::Vector3{2, 2, 0}));
}

}  // namespace
