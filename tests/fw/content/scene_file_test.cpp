// Scene files: objects and components created through the engine, references bound before Awake.
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "fw/content/scene_file.h"
#include "test_classes.h"
#include "world_fixture.h"

namespace contenttest {
namespace {

// Each test gets its own folder, registry, error list and cache. The classes are registered before
// the cache is built on them, and Read then goes through that cache, so a scene can name any class
// from RegisterTestClasses.
class SceneFileTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterTestClasses(classes);
        // The list is static and outlives a test; names left from an earlier one would break the
        // exact comparison of the wake order.
        Probe::AwakeOrder().clear();
        std::string why;
        cache = std::make_unique<fw::AssetCache>(*fw::GameFolder::Open(root.path(), why), classes);
    }

    // Goes through a real file, which is why expected errors start with "s.json". Each call
    // overwrites that file and reports into the fixture's one error list, so a test reading
    // several scenes has to reset the list itself.
    std::unique_ptr<fw::SceneContent> Read(std::string_view text) {
        root.Write("s.json", text);
        return fw::ReadSceneFile("s.json", *cache, errors);
    }

    fw::ClassRegistry classes;
    fw::ContentErrors errors;
    TempFolder root;
    // Declared last so that it is destroyed first, before the folder and the registry it was built
    // from.
    std::unique_ptr<fw::AssetCache> cache;
};

TEST_F(SceneFileTest, ObjectsAreBuiltAndWokenTogetherWithReferencesBound) {
    // The numbers in "target" and "partner" are constant IDs, not positions: Hall has 1, Door 2
    // and Cellar 3. Hall's probe points forward to objects that come later in the text, Cellar's
    // points back to Hall, so binding cannot depend on file order.
    auto scene = Read(R"({"objects": [
      {"name": "Hall",
       "components": [{"class": "ConstantID", "constantID": 1},
                      {"class": "Probe", "label": "hall", "target": 2, "partner": 3}],
       "children": [
         {"name": "Door", "tag": "Hotspot", "layer": 8,
          "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
          "components": [{"class": "ConstantID", "constantID": 2}]},
         {"name": "Ghost", "active": false, "components": [{"class": "Probe", "label": "ghost"}]}
       ]},
      {"name": "Cellar",
       "components": [{"class": "ConstantID", "constantID": 3}, {"class": "Probe", "label": "cellar", "target": 1}]}
    ]})");
    // Fatal checks, because the scene is dereferenced below and a null one would crash the test
    // instead of failing it.
    ASSERT_TRUE(scene);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_TRUE(world().AllObjects().empty());  // reading alone creates nothing in the world

    scene->Instantiate(world(), *world().activeScene());

    engine::Object* hall = world().Find("Hall");
    engine::Object* door = world().Find("Hall/Door");
    engine::Object* cellar = world().Find("Cellar");
    ASSERT_TRUE(hall && door && cellar);
    // Hall, Door, Ghost and Cellar: the inactive Ghost counts as well.
    EXPECT_EQ(world().AllObjects().size(), 4u);
    EXPECT_EQ(door->transform().parent(), &hall->transform());
    EXPECT_EQ(door->tag, "Hotspot");
    EXPECT_EQ(door->layer, 8);
    EXPECT_EQ(door->transform().localPosition, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(door->transform().localScale, (engine::Vector3{2, 2, 2}));
    // The dot product of two unit quaternions is 1 for equal rotations, so a bound just below 1
    // leaves room for rounding; 0.99999 allows about half a degree of difference.
    EXPECT_GT(engine::Quaternion::Dot(door->transform().localRotation, engine::Quaternion::Euler(0, 90, 0)),
              0.99999f);
    EXPECT_FALSE(hall->transform().Find("Ghost")->object().activeSelf());

    auto* hallProbe = hall->GetComponent<Probe>();
    auto* cellarProbe = cellar->GetComponent<Probe>();
    ASSERT_TRUE(hallProbe && cellarProbe);
    // An untyped SceneRef yields the object that carries the ID, while SceneRef<Probe> yields the
    // Probe on that object: 2 becomes Door itself, 3 becomes the component on Cellar.
    EXPECT_EQ(hallProbe->target.get(), door);
    EXPECT_EQ(hallProbe->partner.get(), cellarProbe);
    EXPECT_EQ(cellarProbe->target.get(), hall);
    // Awake came once the whole scene existed, with references already bound, in file order; the
    // probe on the inactive object was not woken.
    EXPECT_TRUE(hallProbe->targetBoundAtAwake);
    // Hall's probe wakes first, so a count of four here already includes Cellar, which is written
    // after it.
    EXPECT_EQ(hallProbe->objectsAtAwake, 4);
    EXPECT_EQ(Probe::AwakeOrder(), (std::vector<std::string>{"hall", "cellar"}));
    EXPECT_EQ(fw::FindObjectByConstantID(3), cellar);
}

TEST_F(SceneFileTest, EachBrokenSceneGivesItsExactError) {
    struct Case {
        const char* text;
        std::vector<std::string> errors;
    };
    // The second case uses an ID that exists, but its object has no Probe, so the typed reference
    // fails where an untyped one would bind. The speaker case shows that references inside nested
    // steps are checked too. For a repeated ID the error sits at the later use and names the
    // earlier one. StepSay is a registered name, but of the Step family, so it is refused as a
    // component.
    const Case cases[] = {
        {R"({"objects": [{"components": [{"class": "Probe", "target": 99}]}]})",
         {"s.json:/objects/0/components/0/target: expected the constant ID of an object in this scene, found "
          "99"}},
        {R"({"objects": [{"name": "Door", "components": [{"class": "ConstantID", "constantID": 2}]},
                         {"components": [{"class": "Probe", "partner": 2}]}]})",
         {R"(s.json:/objects/1/components/0/partner: expected the constant ID of an object with a Probe component, found 2 ("Door" has none))"}},
        {R"({"objects": [{"components": [{"class": "Probe", "steps": [{"class": "StepSay", "speaker": 77}]}]}]})",
         {"s.json:/objects/0/components/0/steps/0/speaker: expected the constant ID of an object in this "
          "scene, "
          "found 77"}},
        {R"({"objects": [{"name": "Hall", "components": [{"class": "ConstantID", "constantID": 1}],
                          "children": [{"components": [{"class": "ConstantID", "constantID": 1}]}]}]})",
         {R"(s.json:/objects/0/children/0/components/0/constantID: expected a constant ID unique to one object, found 1 (also used by "Hall" at /objects/0/components/0))"}},
        {R"({"objects": [{"components": [{"class": "ConstantID", "constantID": -5}]}]})",
         {"s.json:/objects/0/components/0/constantID: expected a constant ID of 0 or more, found -5"}},
        {R"({"objects": [{"components": [null]}]})",
         {"s.json:/objects/0/components/0: expected a component object, found null"}},
        {R"({"objects": [{"layer": 40}]})",
         {"s.json:/objects/0/layer: expected a layer number from 0 to 31, found 40"}},
        {R"({"objects": [{"components": [{"class": "StepSay"}]}]})",
         {R"(s.json:/objects/0/components/0/class: expected a Component class, found "StepSay" (a Step class))"}},
    };
    for (const auto& c : cases) {
        // All cases share the fixture's list; starting it anew keeps the lines of an earlier case
        // out of this comparison.
        errors = fw::ContentErrors();
        Read(c.text);
        EXPECT_EQ(Lines(errors), c.errors) << c.text;
    }
}

TEST_F(SceneFileTest, AnObjectMayCarrySeveralComponentsWithTheSameID) {
    // The counterpart of the repeated ID case above: an ID must be unique among objects, not among
    // components, so two ConstantIDs on one object may agree.
    Read(R"({"objects": [{"components": [{"class": "ConstantID", "constantID": 4},
                                         {"class": "ConstantID", "constantID": 4}]}]})");
    EXPECT_TRUE(errors.empty()) << errors.ToString();
}

}  // namespace
}  // namespace contenttest
