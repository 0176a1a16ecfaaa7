/*
 * Builds small object trees, drives them through frames and compares the lifecycle calls their
 * components receive with a written list. Recorder appends each call to the vector behind gCalls,
 * which the fixture owns, so a test clears that vector to drop the calls it has already checked or
 * does not care about. Destruction asked for from inside a callback is checked by counting
 * instead: Probe tallies disables and destroys per label while an action runs from within one of
 * them. Further tests cover handles, the order of type searches and the arithmetic of the
 * transform hierarchy.
 */
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/world.h"
#include "log_capture.h"
#include "world_fixture.h"

using namespace engine;

namespace {

// Null except while a LifecycleTest is running; Recorder then drops its notes instead of writing
// to a vector that no longer exists.
std::vector<std::string>* gCalls = nullptr;

// Records every lifecycle call as "<object>.<call>".
class Recorder : public Component {
  public:
    void Note(const char* what) {
        if (gCalls) gCalls->push_back(name() + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        gCalls = &calls;
    }
    void TearDown() override {
        // The base fixture goes first, while gCalls still points at a live vector, so a call made
        // during its teardown has somewhere to go.
        WorldTest::TearDown();
        gCalls = nullptr;
    }
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CallsComeInTheDocumentedOrder) {
    Object* a = world().CreateObject("a");
    // Outside a construction batch, adding a component to an active object wakes it before
    // AddComponent returns, so no frame is needed for these two calls.
    a->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls.clear();

    // 0.02 s frames: exactly one physics step per frame.
    world().RunFrame(0.02);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"}));
    calls.clear();

    // The inactive frame adds nothing to the list. Reactivating gives OnEnable but no second Awake
    // or Start, and Destroy lets the object live through one more full frame before OnDisable and
    // OnDestroy end it.
    a->SetActive(false);
    world().RunFrame(0.02);
    a->SetActive(true);
    world().Destroy(a);
    world().RunFrame(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update",
                                               "a.LateUpdate", "a.OnGUI", "a.OnDisable", "a.OnDestroy"}));
}

// Inside the batch AddComponent stays silent. EndConstruction then finishes Awake and OnEnable for
// a before it begins with b, rather than calling every Awake first.
TEST_F(LifecycleTest, ConstructionBatchWakesInCreationOrderAfterTheBatch) {
    world().BeginConstruction();
    Object* a = world().CreateObject("a");
    Object* b = world().CreateObject("b");
    a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    world().EndConstruction();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// Activating the parent wakes the whole subtree, parent before child. Awake depends only on the
// object being active, while OnEnable also needs the component to be enabled, which is why p gets
// one call and c gets two.
TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstActivatedAndDisabledComponentsOnlyAwake) {
    Object* parent = world().CreateObject("p");
    Object* child = world().CreateObject("c");
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    auto* disabled = parent->AddComponent<Recorder>();
    // This has to happen while the object is still inactive; on an active object, AddComponent
    // would already have called OnEnable.
    disabled->SetEnabled(false);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "c.Awake", "c.OnEnable"}));
    calls.clear();
    // Half of a 0.02 s physics step, so the expected list has no FixedUpdate. The disabled
    // component on p gets neither Start nor any per-frame call.
    world().RunFrame(0.01);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Start", "c.Update", "c.LateUpdate", "c.OnGUI"}));
}

TEST_F(LifecycleTest, HandlesReadNullAfterDestruction) {
    Object* o = world().CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    Handle<Object> ho = o;
    Handle<Recorder> hr = r;
    // A handle to the derived type converts to one of the base type, and the converted handle must
    // read null along with the others.
    Handle<Component> hc = hr;
    world().Destroy(o);
    EXPECT_TRUE(ho);  // deferred: still there until the end of the frame
    EXPECT_TRUE(o->destroyPending());
    world().RunFrame(0.01);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr);

    // The immediate form empties the handle before the call returns, with no frame in between.
    Object* p = world().CreateObject("p");
    Handle<Object> hp = p;
    world().DestroyImmediate(p);
    EXPECT_FALSE(hp);
}

// Destroys another object (immediately) from its Update, and creates a new one.
class Killer : public Component {
  public:
    // Held as a handle so that it reads null once the victim is gone; the second Update then skips
    // the destroy instead of using a stale pointer.
    Handle<Object> victim;
    int updates = 0;
    void Update() override {
        ++updates;
        if (victim) world().DestroyImmediate(victim.get());
        world().CreateObject("spawned")->AddComponent<Recorder>();
    }
};

// k is created before v and its Update runs first, so the pass still has v ahead of it when v is
// destroyed. v.Start is in the list because Start comes before the Updates.
TEST_F(LifecycleTest, DestructionAndCreationWhileAPassWalksItsObjects) {
    Object* k = world().CreateObject("k");
    Object* v = world().CreateObject("v");
    auto* killer = k->AddComponent<Killer>();
    v->AddComponent<Recorder>();
    killer->victim = v;
    calls.clear();
    world().RunFrame(0.01);
    // The victim dies before its Update; the object spawned during Update gets no call of this
    // frame's passes.
    EXPECT_EQ(calls, (std::vector<std::string>{"v.Start", "v.OnDisable", "v.OnDestroy", "spawned.Awake",
                                               "spawned.OnEnable"}));
    calls.clear();
    world().RunFrame(0.01);
    // Only the first entry is compared, because the killer spawns another object in this frame and
    // its waking calls land in the same list.
    EXPECT_EQ(calls.front(), "spawned.Start");
    EXPECT_EQ(killer->updates, 2);
}

// Destroys its own object immediately in Update; returning from Update must be safe.
class SelfDestroyer : public Component {
  public:
    void Update() override {
        world().DestroyImmediate(object());
        touched = true;  // memory is kept until the end of the frame
    }
    bool touched = false;
};

TEST_F(LifecycleTest, SelfDestructionInsideAPassIsSafe) {
    // A handle rather than a pointer, so the test can still ask about the object after it has
    // destroyed itself.
    Handle<Object> h = world().CreateObject("s");
    h->AddComponent<SelfDestroyer>();
    world().RunFrame(0.01);
    EXPECT_FALSE(h);
    world().RunFrame(0.01);
}

// Counts OnDisable and OnDestroy per label and runs one action from inside one of them.
class Probe : public Component {
  public:
    struct Counts {
        int disables = 0;
        int destroys = 0;
    };
    // Used without a null check, so it must point at a live map whenever a Probe can be disabled
    // or destroyed.
    static inline std::map<std::string, Counts>* counts = nullptr;
    std::string label;
    std::function<void()> onDisable, onDestroy;
    void OnDisable() override {
        (*counts)[label].disables++;
        // The action is moved out of the member before it runs, so it fires at most once even if
        // it leads back into this callback. The count goes up first, so a repeated call would
        // still show as 2.
        if (auto act = std::exchange(onDisable, {})) act();
    }
    void OnDestroy() override {
        (*counts)[label].destroys++;
        if (auto act = std::exchange(onDestroy, {})) act();
    }
};

// Whatever a component destroys from inside its own OnDisable or OnDestroy (its object, a relative,
// a sibling component, itself), every component is disabled once and destroyed once, and nothing
// walks a component list that is being changed.
TEST_F(LifecycleTest, DestroyImmediateFromInsideOnDisableOrOnDestroyDestroysEachComponentOnce) {
    // One parent with two probes and one child with two probes, the smallest tree that offers a
    // sibling component, a child and a parent as targets.
    struct Family {
        Object *parent, *child;
        Probe *p1, *p2, *c1, *c2;
    };
    enum class During { OnDisable, OnDestroy };
    struct Case {
        const char* name;
        std::function<void(World&, Family&)> start;  // the first destroy
        // A pointer to member, because the table is built before any object exists; it is resolved
        // against the Family of the running case.
        Probe* Family::*actor;
        During during;
        std::function<void(World&, Family&)> inside;  // the destroy asked for from inside
    };
    // These helpers turn a member pointer into an action that looks up its target only when
    // called, so the same table entry works on each case's fresh objects.
    auto object = [](Object* Family::*o) { return [o](World& w, Family& f) { w.DestroyImmediate(f.*o); }; };
    auto component = [](Probe* Family::*c) { return [c](World& w, Family& f) { w.DestroyImmediate(f.*c); }; };
    auto deferred = [](Object* Family::*o) { return [o](World& w, Family& f) { w.Destroy(f.*o); }; };
    // Each row gives the first destroy, the probe that reacts, the callback it reacts in and what
    // it destroys from there. In the first row, destroying the parent reaches p1's OnDestroy,
    // which asks for the child in the middle of the parent's own teardown; c1 and c2 must still
    // count one disable and one destroy each.
    const Case cases[] = {
        {"parent's OnDestroy destroys its child", object(&Family::parent), &Family::p1, During::OnDestroy,
         object(&Family::child)},
        {"child's OnDestroy destroys its parent", object(&Family::child), &Family::c1, During::OnDestroy,
         object(&Family::parent)},
        {"child's OnDestroy destroys the parent being destroyed", object(&Family::parent), &Family::c1,
         During::OnDestroy, object(&Family::parent)},
        {"OnDestroy destroys its own object", object(&Family::parent), &Family::p1, During::OnDestroy,
         object(&Family::parent)},
        {"OnDestroy destroys a sibling", object(&Family::parent), &Family::p1, During::OnDestroy,
         component(&Family::p2)},
        {"OnDisable destroys a sibling", object(&Family::parent), &Family::p1, During::OnDisable,
         component(&Family::p2)},
        {"OnDisable destroys a child's component", object(&Family::parent), &Family::p2, During::OnDisable,
         component(&Family::c1)},
        {"OnDestroy destroys itself", object(&Family::parent), &Family::p1, During::OnDestroy,
         component(&Family::p1)},
        {"deferred: OnDisable destroys a sibling", deferred(&Family::parent), &Family::c1, During::OnDisable,
         component(&Family::c2)},
        {"component alone: OnDestroy destroys a sibling", component(&Family::p1), &Family::p1,
         During::OnDestroy, component(&Family::p2)},
        {"component alone: OnDisable destroys its object", component(&Family::p1), &Family::p1,
         During::OnDisable, object(&Family::parent)},
        {"component alone: OnDestroy destroys its object's parent", component(&Family::c1), &Family::c1,
         During::OnDestroy, object(&Family::parent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        std::map<std::string, Probe::Counts> counts;
        Probe::counts = &counts;
        Family f{};
        f.parent = world().CreateObject("parent");
        f.child = world().CreateObject("child");
        f.child->transform().SetParent(&f.parent->transform());
        auto probe = [](Object* o, const char* label) {
            auto* p = o->AddComponent<Probe>();
            p->label = label;
            return p;
        };
        f.p1 = probe(f.parent, "p1");
        f.p2 = probe(f.parent, "p2");
        f.c1 = probe(f.child, "c1");
        f.c2 = probe(f.child, "c2");
        // Many cases have destroyed the parent by the time of the final cleanup. The handle then
        // yields null, where f.parent would be a stale pointer.
        Handle<Object> parent = f.parent;
        World& w = world();
        auto inside = [&w, &f, act = c.inside] { act(w, f); };
        (c.during == During::OnDisable ? (f.*c.actor)->onDisable : (f.*c.actor)->onDestroy) = inside;
        // Some cases remove only part of the family: destroying p1 with p2 as its target leaves
        // the parent, the child, c1 and c2 for the cleanup that follows.
        c.start(world(), f);
        // Then everything that is left goes.
        world().DestroyImmediate(parent.get());
        // In the deferred case the cleanup has already taken the parent while its Destroy was
        // still pending, so the end of this frame must not destroy it a second time.
        Frames(1);
        EXPECT_FALSE(parent);
        for (const char* label : {"p1", "p2", "c1", "c2"}) {
            // Indexing the map creates a zero entry for a label that was never counted, so a
            // missed callback fails here as 0 just as a repeated one fails as 2.
            EXPECT_EQ(counts[label].disables, 1) << label;
            EXPECT_EQ(counts[label].destroys, 1) << label;
        }
        EXPECT_TRUE(world().AllObjects().empty());
        // Cleared before the map goes out of scope at the end of this iteration.
        Probe::counts = nullptr;
    }
}

TEST_F(LifecycleTest, FindOfTypeFollowsPersistentSetThenSceneOrderThenCreation) {
    world().SetBuildList({"one", "two"});
    world().LoadScene(0);
    world().RunFrame(0.01);
    // Additive loading keeps "one" in place, so both scenes can be looked up below.
    world().LoadScene(1, LoadSceneMode::Additive);
    world().RunFrame(0.01);
    Scene* one = world().GetSceneByName("one");
    Scene* two = world().GetSceneByName("two");
    ASSERT_TRUE(one && two);
    // Created in the reverse of the expected order (two, one, persistent), so a search that
    // followed creation order alone would fail.
    auto* inTwo = world().CreateObject("t", two)->AddComponent<Recorder>();
    auto* inOne = world().CreateObject("o", one)->AddComponent<Recorder>();
    auto* kept = world().CreateObject("k", two)->AddComponent<Recorder>();
    // Takes k out of scene "two" and into the persistent set, which puts it first although it was
    // created after t and o.
    world().DontDestroyOnLoad(kept->object());
    Object* hidden = world().CreateObject("h", one);
    auto* inactive = hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    EXPECT_EQ(world().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{kept, inOne, inTwo}));
    EXPECT_EQ(world().FindObjectsOfType<Recorder>(true),
              (std::vector<Recorder*>{kept, inOne, inactive, inTwo}));
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), kept);
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPoseAndRefusesCycles) {
    Object* p = world().CreateObject("p");
    Object* c = world().CreateObject("c");
    p->transform().localPosition = {10, 0, 0};
    p->transform().localScale = {2, 2, 2};
    // Set in world space before parenting. SetParent keeps that pose, so the local position
    // becomes (12 - 10) / 2 = 1 and 4 / 2 = 2.
    c->transform().SetPosition({12, 4, 0});
    c->transform().SetParent(&p->transform());
    EXPECT_NEAR(c->transform().localPosition.x, 1, 1e-5);
    EXPECT_NEAR(c->transform().localPosition.y, 2, 1e-5);
    EXPECT_NEAR(c->transform().position().x, 12, 1e-5);
    // The child's scaled offset (2, 4) turns by 90 degrees into (-4, 2), which puts it at (10 - 4,
    // 2) in the world while its local position stays the same.
    p->transform().localRotation = Quaternion::Euler(0, 0, 90);
    EXPECT_NEAR(c->transform().position().x, 10 - 4, 1e-4);
    EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
    fwtest::LogCapture log;
    // c is already a child of p, so this would close a loop. The request is refused with a warning
    // and the hierarchy stays as it was, which the path lookup "p/c" confirms.
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_TRUE(log.Contains("own descendant", LogLevel::Warning));
    EXPECT_EQ(world().Find("p/c"), c);
    EXPECT_EQ(c->scene(), p->scene());
}

}  // namespace
