/*
 * Checks how a world loads and unloads scenes, frame by frame. The fixture installs a scene
 * builder that gives a new scene one root object with a logging component, and adds listeners that
 * write to the same list, so a test can compare the exact order of awakenings, destructions and
 * notifications. Load requests only queue work, so tests call Frames to have it carried out and
 * then look at the log, the scene count and the active scene.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "log_capture.h"
#include "world_fixture.h"

using namespace engine;

namespace {

// Reads the scene name inside both callbacks, so the scene must still be reachable from the object
// while OnDestroy runs.
class Marker : public Component {
  public:
    // Shared by all markers, since the builder adds them without handing them a log. Null means
    // nothing is recorded.
    static inline std::vector<std::string>* log = nullptr;
    void Awake() override {
        if (log) log->push_back("awake:" + object()->scene()->name());
    }
    void OnDestroy() override {
        if (log) log->push_back("destroy:" + object()->scene()->name());
    }
};

class SceneTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        Marker::log = &events;
        // The position in this list is the build index: title is 0, moor 1 and inn 2. Requests
        // then use either that index or the bare name without folder and extension.
        world().SetBuildList({"scenes/title.json", "scenes/moor.json", "scenes/inn.json"});
        world().SetSceneBuilder([this](Scene& s) {
            // Recorded before the failure check, so a build that fails is counted as well.
            built.push_back(s.buildIndex());
            if (s.name() == "broken") return false;
            // The scene is passed explicitly because CreateObject without one uses the active
            // scene, which during an additive load is still the old one.
            world().CreateObject("root of " + s.name(), &s)->AddComponent<Marker>();
            return true;
        });
        world().OnSceneLoaded([this](Scene& s, LoadSceneMode m) {
            events.push_back("loaded:" + s.name() + (m == LoadSceneMode::Single ? ":single" : ":additive"));
        });
        world().OnSceneUnloaded([this](Scene& s) { events.push_back("unloaded:" + s.name()); });
        world().OnActiveSceneChanged([this](Scene*, Scene& s) { events.push_back("active:" + s.name()); });
    }
    void TearDown() override {
        // The static pointer outlives the fixture, so it must be cleared before the events list
        // goes away. Doing it before the base tear-down also keeps markers destroyed there from
        // logging.
        Marker::log = nullptr;
        WorldTest::TearDown();
    }
    std::vector<int> built;
    std::vector<std::string> events;
};

TEST_F(SceneTest, LoadsHappenAtTheStartOfTheNextFrame) {
    EXPECT_TRUE(world().LoadScene("title"));
    // A true result means only that the request was accepted; the builder has not run yet.
    EXPECT_TRUE(built.empty());
    Frames(1);
    EXPECT_EQ(built, (std::vector<int>{0}));
    EXPECT_EQ(world().activeScene()->name(), "title");
    EXPECT_EQ(events, (std::vector<std::string>{"awake:title", "active:title", "loaded:title:single"}));
    events.clear();

    ASSERT_TRUE(world().LoadScene(2, LoadSceneMode::Additive));
    Frames(1);
    EXPECT_EQ(world().sceneCount(), 2);
    EXPECT_EQ(world().activeScene()->name(), "title");
    // No "active" entry here, because an additive load leaves the active scene as it was.
    EXPECT_EQ(events, (std::vector<std::string>{"awake:inn", "loaded:inn:additive"}));
    events.clear();

    ASSERT_TRUE(world().LoadScene("moor"));
    Frames(1);
    // A single load first empties the world, here the later scene before the earlier one, and each
    // scene's objects are destroyed before its unload notice. Only then does the new scene awaken.
    EXPECT_EQ(events,
              (std::vector<std::string>{"destroy:inn", "unloaded:inn", "destroy:title", "unloaded:title",
                                        "awake:moor", "active:moor", "loaded:moor:single"}));
    EXPECT_EQ(world().sceneCount(), 1);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
    fwtest::LogCapture log;
    EXPECT_FALSE(world().LoadScene("nowhere"));
    // The list has three entries, so 7 lies past its end and -1 below before its start. Each of
    // the three refusals logs one error.
    EXPECT_FALSE(world().LoadScene(7));
    EXPECT_EQ(world().LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    world().LoadScene("title");
    Frames(1);
    auto op = world().LoadSceneAsync("moor");
    ASSERT_TRUE(op);
    // Cleared before any frame runs, so the load cannot activate on its own. Progress then goes
    // 0.3, 0.6, 0.9 and stays at 0.9 for the remaining frames.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_NEAR(progress[0], 0.3f, 1e-6);
    EXPECT_NEAR(progress[1], 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_FLOAT_EQ(progress[4], 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world().activeScene()->name(), "title");
    bool completed = false;
    op->OnCompleted([&](AsyncOperation& o) { completed = o.isDone() && !o.failed(); });
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world().activeScene()->name(), "moor");
}

TEST_F(SceneTest, DiscardedLoadNeverBuildsAndFreesTheQueue) {
    world().LoadScene("title");
    Frames(1);
    auto held = world().LoadSceneAsync("moor");
    held->allowSceneActivation = false;
    Frames(4);
    auto next = world().LoadSceneAsync("inn", LoadSceneMode::Additive);
    Frames(2);
    EXPECT_FALSE(next->isDone());  // waits behind the held load
    EXPECT_TRUE(world().DiscardPendingLoad(held));
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(held->failed());
    Frames(4);
    EXPECT_TRUE(next->isDone());
    // Index 1 is absent: the discarded load never reached the builder, while the one queued behind
    // it did.
    EXPECT_EQ(built, (std::vector<int>{0, 2}));
}

TEST_F(SceneTest, PersistentObjectsSurviveAndObjectsMoveBetweenScenes) {
    world().LoadScene("title");
    Frames(1);
    Object* keeper = world().CreateObject("keeper");
    world().DontDestroyOnLoad(keeper);
    // Handles turn false once their object is destroyed, so they can be tested after an unload,
    // where a raw pointer could not.
    Handle<Object> kept = keeper;
    world().LoadScene("inn", LoadSceneMode::Additive);
    Frames(1);
    Object* mover = world().CreateObject("mover");
    EXPECT_EQ(mover->scene()->name(), "title");
    // Moved out of title before title is unloaded, which is why it survives that unload but not
    // the later single load of moor, which removes inn.
    EXPECT_TRUE(world().MoveObjectToScene(mover, world().GetSceneByName("inn")));
    Handle<Object> moved = mover;
    auto unload = world().UnloadSceneAsync(world().GetSceneByName("title"));
    ASSERT_TRUE(unload);
    Frames(1);
    EXPECT_TRUE(unload->isDone());
    // The active scene was the one unloaded, so the remaining scene takes over.
    EXPECT_EQ(world().activeScene()->name(), "inn");
    EXPECT_TRUE(moved);
    world().LoadScene("moor");
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(moved);
    EXPECT_EQ(kept->scene(), world().persistentScene());
    fwtest::LogCapture log;
    EXPECT_EQ(world().UnloadSceneAsync(world().activeScene()), nullptr);  // the last loaded scene
}

TEST_F(SceneTest, FailedBuildLeavesNothingHalfLoaded) {
    // "broken" has to be in the build list, or the request would be refused at once and never
    // reach the builder that returns false for it.
    world().SetBuildList({"title", "broken"});
    world().LoadScene("title");
    Frames(1);
    fwtest::LogCapture log;
    auto op = world().LoadSceneAsync("broken", LoadSceneMode::Additive);
    Frames(4);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(world().sceneCount(), 1);
    EXPECT_TRUE(log.Contains("could not be loaded", LogLevel::Error));
}

// A load asked for while scene requests are carried out waits for the next frame's pass, whoever
// asks: the scene builder (which would otherwise chain without end), a load or unload listener, or
// an unload's completion callback.
TEST_F(SceneTest, LoadsRequestedDuringTheLoadPassWaitForTheNextFrame) {
    struct Case {
        const char* name;
        // Installs the asker (which calls `ask`) and makes the first request.
        std::function<void(World&, std::function<void()> ask)> setUp;
    };
    const Case cases[] = {
        {"scene builder",
         [](World& w, std::function<void()> ask) {
             // Replaces the builder, so every build asks again, including the build of each inn
             // that was asked for.
             w.SetSceneBuilder([ask](Scene&) {
                 ask();
                 return true;
             });
             w.LoadScene("title");
         }},
        {"OnSceneLoaded listener",
         [](World& w, std::function<void()> ask) {
             w.OnSceneLoaded([ask](Scene&, LoadSceneMode) { ask(); });
             w.LoadScene("title");
         }},
        {"OnSceneUnloaded listener",
         [](World& w, std::function<void()> ask) {
             w.CreateObject("in the first scene");
             w.OnSceneUnloaded([ask](Scene&) { ask(); });
             w.LoadScene("title");  // replaces the first scene
         }},
        {"unload completion callback",
         [](World& w, std::function<void()> ask) {
             w.CreateObject("in the first scene");
             // A second scene is needed first, because unloading the only loaded scene is refused.
             // The frame run here completes that load, so the unload is the only request left for
             // the measured frame.
             w.LoadScene("title", LoadSceneMode::Additive);
             w.RunFrame(1.0 / 60);
             w.UnloadSceneAsync(w.GetSceneAt(0))->OnCompleted([ask](AsyncOperation&) { ask(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listeners below capture this pass's locals by reference, so each case has to start
        // from a reset world.
        world().Reset();
        world().SetSceneBuilder({});
        std::vector<std::string> loaded;
        world().OnSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
        int asked = 0;
        // Each ask requests one more "inn"; a few are enough to show a chain.
        c.setUp(world(), [&] {
            // Counts every ask but makes at most three requests, so a chain within one frame would
            // show up in the counts yet still end.
            if (asked++ < 3) world().LoadScene("inn", LoadSceneMode::Additive);
        });
        // Drops the title entry that the last case logs while setting up.
        loaded.clear();
        Frames(1);
        int inns = static_cast<int>(std::count(loaded.begin(), loaded.end(), "inn"));
        EXPECT_EQ(inns, 0) << "a load asked for during the pass ran in the same frame";
        // Exactly one ask proves the callback really fired in this frame, so the zero above is not
        // just a case that never asked.
        EXPECT_EQ(asked, 1);
        Frames(1);
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "inn"), 1);
    }
}

// The last-scene rule counts scenes already due to unload as gone.
TEST_F(SceneTest, UnloadingEveryRemainingSceneInOneFrameKeepsTheLastOne) {
    world().LoadScene("title");
    world().LoadScene("inn", LoadSceneMode::Additive);
    Frames(1);
    ASSERT_EQ(world().sceneCount(), 2);
    fwtest::LogCapture log;
    auto first = world().UnloadSceneAsync(world().GetSceneByName("title"));
    ASSERT_TRUE(first);
    // Asking again for the same scene gives the same unload, not a second one.
    EXPECT_EQ(world().UnloadSceneAsync(world().GetSceneByName("title")), first);
    // Both scenes are still present, but title is already due to go, which makes inn the last one.
    // The refusal gives null and a warning.
    EXPECT_EQ(world().UnloadSceneAsync(world().GetSceneByName("inn")), nullptr);
    EXPECT_TRUE(log.Contains("last loaded scene", LogLevel::Warning));
    Frames(1);
    EXPECT_TRUE(first->isDone());
    ASSERT_EQ(world().sceneCount(), 1);
    EXPECT_EQ(world().activeScene()->name(), "inn");
    // The refused unload left inn whole, with the single root its builder made.
    EXPECT_EQ(world().activeScene()->rootCount(), 1);
}

}  // namespace
