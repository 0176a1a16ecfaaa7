// Level storage through the levels fixture game: its hall is changed, stored, rebuilt from its file
// by the engine's scene loading and restored, in each save format; objects deleted and made while
// playing; savePrevented; constant-ID lookups with the annex open as a sub-scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "fixture_game_test.h"
#include "fw/actions/action_list.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/characters/character_classes.h"
#include "fw/characters/player.h"
#include "fw/content/content_classes.h"
#include "fw/content/game.h"
#include "fw/content/scene_ref.h"
#include "fw/core/core_classes.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/inventory/container.h"
#include "fw/inventory/steps/inventory_classes.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/loadable_templates.h"
#include "fw/persistence/remember/remember_animator.h"
#include "fw/persistence/remember/remember_character.h"
#include "fw/persistence/remember/remember_classes.h"
#include "fw/persistence/remember/remember_object.h"
#include "fw/persistence/remember/remember_variables.h"
#include "fw/persistence/remember_transform.h"
#include "fw/persistence/save_format.h"
#include "fw/persistence/serializer.h"
#include "fw/persistence/steps/persistence_classes.h"
#include "fw/scenes/scene_classes.h"
#include "fw/scenes/scene_settings.h"
#include "fw/ui/ui_classes.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/steps/variable_classes.h"
#include "fw/variables/variables.h"
#include "log_capture.h"

namespace {

using engine::Vector3;

// Builds a new controller on each call. RememberAnimator's case depends on its names and on the
// layer order: Base is layer 0 and Arms layer 1, the indices passed to Play and SetLayerWeight.
std::shared_ptr<const engine::AnimatorController> LeverController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Lever";
    c->parameters = {{"Speed", engine::AnimatorControllerParameterType::Float},
                     {"Open", engine::AnimatorControllerParameterType::Bool},
                     {"Count", engine::AnimatorControllerParameterType::Int},
                     {"Kick", engine::AnimatorControllerParameterType::Trigger}};
    engine::AnimatorControllerLayer base;
    base.name = "Base";
    base.states = {{"Idle", "", 1, 1, true, {}}, {"Opened", "", 2, 1, true, {}}};
    engine::AnimatorControllerLayer arms;
    arms.name = "Arms";
    arms.states = {{"Rest", "", 1, 1, true, {}}, {"Wave", "", 1, 1, false, {}}};
    c->layers = {base, arms};
    return c;
}

using fwtest::Get;
using fwtest::Obj;

// Runs each test in the started hall of the levels game. The usual course is to change objects,
// store the scene, call RebuildHall and look the objects up again by constant ID, since the
// rebuild replaces them and old pointers must not be used.
class LevelsTest : public fwtest::FixtureGameTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadFixtureGame("levels");
        // Animator controllers are not authored in scene files: the lever gets its own on each build.
        loaded_ = world().OnSceneLoaded([](engine::Scene& scene, engine::LoadSceneMode) {
            // Only root objects are searched, so an animator on a child would be left without a
            // controller.
            for (engine::Object* root : scene.GetRootGameObjects())
                if (auto* animator = root->GetComponent<engine::Animator>())
                    animator->SetController(LeverController());
        });
        // Comes after the listener is registered, because this loads the hall for the first time.
        // The same listener then serves each later rebuild.
        StartFirstScene();
    }
    void TearDown() override {
        // The listener goes first, while the world is still up; the base class then takes the game
        // and the world down.
        world().RemoveListener(loaded_);
        FixtureGameTest::TearDown();
    }

    void RebuildHall() { RebuildFirstScene(); }
    // Objects with this name in the active scene that are not being destroyed.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (engine::Object* o : world().AllObjects(true))
            if (o->name() == name && !o->destroyPending()) ++n;
        return n;
    }
    // Makes a copy as the game would while playing. Callers read its constant ID straight after
    // this returns, with no frame in between, so OnSpawn is called here and not left for later.
    engine::Object* SpawnLantern(Vector3 at) {
        // Relies on the lantern being the first of the fixture game's loadable templates.
        const fw::ObjectTemplate& lantern = fw::LoadableTemplates::All().front();
        engine::Object* made = lantern.instantiate(*world().activeScene());
        made->GetComponent<fw::RememberTransform>()->OnSpawn();
        made->transform().SetPosition(at);
        return made;
    }

    engine::ListenerId loaded_ = 0;
};

// ---- Every remembered component × the three formats ----

std::vector<fwtest::ComponentCase> ComponentCases() {
    // Each change and check finds its objects by ID when it runs. A pointer kept from change would
    // dangle in check, because the hall is rebuilt in between.
    return {
        {"RememberName and RememberTag on one object",
         [] {
             // Free text with the save text's own separators in it.
             Obj(10)->SetName("Old sign: || closed|ROOMDELIMITER|");
             // The name and the tag are remembered by two components under the same constant ID,
             // so each must pick out its own record.
             Obj(10)->tag = "Finish";
         },
         [] {
             EXPECT_EQ(Obj(10)->name(), "Old sign: || closed|ROOMDELIMITER|");
             EXPECT_EQ(Obj(10)->tag, "Finish");
         }},
        {"RememberCollider", [] { Get<engine::BoxCollider2D>(11)->SetEnabled(false); },
         [] { EXPECT_FALSE(Get<engine::BoxCollider2D>(11)->enabled()); }},
        {"RememberVisibility",
         [] {
             auto* r = Get<engine::SpriteRenderer>(12);
             r->SetEnabled(false);
             // These fractions are exact in binary floating point, so the check can compare the
             // colour with plain equality.
             r->color = {1, 0.25f, 0, 0.5f};
         },
         [] {
             auto* r = Get<engine::SpriteRenderer>(12);
             EXPECT_FALSE(r->enabled());
             EXPECT_EQ(r->color, (engine::Color{1, 0.25f, 0, 0.5f}));
         }},
        {"RememberContainer",
         [] {
             auto* chest = Get<fw::Container>(13);
             // The check counts on five of item 0 being authored in the chest: 5 - 2 = 3. Item 1
             // starts at none and ends at one.
             chest->Remove(0, 2);
             chest->Add(1, 1);
         },
         [] {
             auto* chest = Get<fw::Container>(13);
             EXPECT_EQ(chest->GetCount(0), 3);
             EXPECT_EQ(chest->GetCount(1), 1);
         }},
        {"RememberNPC",
         [] {
             auto* guard = Get<fw::NPC>(14);
             guard->Teleport({4, -1, 0});
             guard->walkSpeedScale = 3.5f;
             guard->speechLabel = "Halt";
         },
         [] {
             auto* guard = Get<fw::NPC>(14);
             EXPECT_EQ(guard->object()->transform().position(), (Vector3{4, -1, 0}));
             EXPECT_EQ(guard->walkSpeedScale, 3.5f);
             EXPECT_EQ(guard->speechLabel, "Halt");
         }},
        {"RememberVariables", [] { Get<fw::Variables>(15)->vars[0].SetIntegerValue(7); },
         [] {
             auto* counter = Get<fw::Variables>(15);
             EXPECT_EQ(counter->vars[0].val, 7);
             // The value alone could come from elsewhere; the flag shows that the component itself
             // took in saved data.
             EXPECT_TRUE(counter->loadedSavedData);
         }},
        {"RememberAnimator",
         [] {
             auto* a = Get<engine::Animator>(16);
             a->SetFloat("Speed", 2.5f);
             a->SetBool("Open", true);
             a->SetInteger("Count", -4);
             // Layer 1 is given its own weight and state, so a restore that handled only the base
             // layer would fail.
             a->SetLayerWeight(1, 0.25f);
             a->Play("Opened", 0, 0.5f);
             a->Play("Wave", 1, 0.75f);
         },
         [] {
             auto* a = Get<engine::Animator>(16);
             EXPECT_EQ(a->GetFloat("Speed"), 2.5f);
             EXPECT_TRUE(a->GetBool("Open"));
             EXPECT_EQ(a->GetInteger("Count"), -4);
             EXPECT_EQ(a->GetLayerWeight(1), 0.25f);
             EXPECT_TRUE(a->IsInState("Opened", 0));
             // A frame of animation has run since the restore.
             EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.05);
             EXPECT_TRUE(a->IsInState("Wave", 1));
         }},
        {"RememberActionListParameters", [] { Get<fw::ActionList>(17)->parameters[0].intValue = 9; },
         [] { EXPECT_EQ(Get<fw::ActionList>(17)->parameters[0].intValue, 9); }},
        {"the scene settings' cutscene on start",
         [] {
             auto& ref = fw::KickStarter::sceneSettings()->cutsceneOnStart;
             // The reference is given both the ID and the object. After the rebuild the old object
             // is gone, so the check passes only if the reference is bound to the new object 17.
             ref.SetConstantID(17);
             ref.Bind(Obj(17));
         },
         [] {
             const auto& ref = fw::KickStarter::sceneSettings()->cutsceneOnStart;
             // A failed ASSERT returns from this lambda only, so a null reference is not followed
             // and the remaining cases still run.
             ASSERT_TRUE(ref);
             EXPECT_EQ(ref->object(), Obj(17));
         }},
        {"RememberTransform",
         [] {
             auto& t = Obj(20)->transform();
             t.SetPosition({5, 6, 0});
             t.SetEulerAngles({0, 0, 90});
             t.localScale = {2, 2, 1};
         },
         [] {
             const auto& t = Obj(20)->transform();
             // Position and rotation are compared with a tolerance, as they may pass through
             // parent and quaternion arithmetic; the local scale is set directly and compared
             // exactly.
             EXPECT_LT((t.position() - Vector3{5, 6, 0}).Magnitude(), 1e-4f);
             EXPECT_NEAR(t.eulerAngles().z, 90, 1e-3);
             EXPECT_EQ(t.localScale, (Vector3{2, 2, 1}));
         }},
    };
}

// The parameter is the name of the save format, as UseFormat takes it.
class ComponentsTest : public LevelsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ComponentsTest, EveryRememberedComponentKeepsItsStateAcrossARebuild) {
    // The format must be installed before storing: the components write their records with the
    // installed handler, and RoundTripRecords reads them back with it.
    UseFormat(GetParam());
    auto cases = ComponentCases();
    // All changes are made before a single store, so the records lie side by side and a component
    // that took another's record would show up in the checks.
    for (const auto& c : cases) c.change();
    fw::KickStarter::localVariables()->localVars[0].SetIntegerValue(3);

    storage->StoreCurrentLevelData();
    // Replaces the stored records with those read back from the text, so the restore can use only
    // what the format carried.
    RoundTripRecords();
    RebuildHall();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
    // The scene's local variables are stored with the scene as well, so they are changed and
    // checked beside the cases.
    EXPECT_EQ(fw::KickStarter::localVariables()->localVars[0].val, 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, ComponentsTest, ::testing::Values("Json", "XML", "Binary"));

TEST_F(LevelsTest, AnUnvisitedSceneAndARebuildWithoutARecordStartAsAuthored) {
    Obj(10)->SetName("Old sign");
    storage->ReturnCurrentLevelData();  // no record: nothing happens
    // The changed name stays: without a record the call does not put the authored state back
    // either. Only the rebuild from the scene file does that.
    EXPECT_EQ(Obj(10)->name(), "Old sign");
    RebuildHall();
    EXPECT_EQ(Obj(10)->name(), "Sign");
    EXPECT_TRUE(storage->allLevelData.empty());
}

// ---- Presence: deletion and objects made while playing ----

TEST_F(LevelsTest, ADeletedObjectStaysDeletedAndASpawnedOneComesBack) {
    world().Destroy(Obj(21));  // the vase
    engine::Object* first = SpawnLantern({7, 0, 0});
    engine::Object* second = SpawnLantern({8, 0, 0});
    Frames(1);  // the copies start
    // Only the first copy's flame is switched off. The change sits on a child, so it comes back
    // only if the child regains its ID.
    first->transform().Find("Flame")->object().GetComponent<engine::SpriteRenderer>()->SetEnabled(false);

    // Every ID component of the two copies (and of their children) has an ID of its own, none of
    // them authored.
    auto ids = [](engine::Object* root) {
        std::vector<int> out;
        for (auto* c : root->GetComponentsInChildren<fw::ConstantID>(true)) out.push_back(c->constantID);
        return out;
    };
    std::set<int> distinct;
    for (engine::Object* root : {first, second})
        for (int id : ids(root)) {
            EXPECT_TRUE(fw::ConstantIDManager::IsRuntimeID(id)) << id;
            // The set merges equal IDs, so an ID shared between the two copies would bring the
            // count below 2 x 3 = 6.
            distinct.insert(id);
        }
    // The lantern's two ID components share its ID and each child has its own: three per copy.
    EXPECT_EQ(distinct.size(), 6u);
    // The IDs are kept as plain numbers because the rebuild destroys both copies; afterwards the
    // ID is what tells one lantern from the other.
    const int firstID = first->GetComponent<fw::RememberTransform>()->constantID;
    const int secondID = second->GetComponent<fw::RememberTransform>()->constantID;
    EXPECT_NE(firstID, secondID);
    const int firstFlame =
        first->transform().Find("Flame")->object().GetComponent<fw::ConstantID>()->constantID;
    const int firstHandle =
        first->transform().Find("Handle")->object().GetComponent<fw::ConstantID>()->constantID;
    EXPECT_NE(firstFlame, firstID);
    EXPECT_NE(firstHandle, firstFlame);

    storage->StoreCurrentLevelData();
    RebuildHall();
    // The scene file builds the vase again on the rebuild, so its absence here is the work of the
    // restore.
    EXPECT_EQ(Obj(21), nullptr);
    // No scene file holds these copies; they are made again from the template their records name.
    EXPECT_EQ(CountNamed("Lantern"), 2);
    engine::Object* back = Obj(firstID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "Lantern");
    EXPECT_LT((back->transform().position() - Vector3{7, 0, 0}).Magnitude(), 1e-4f);
    // The children take the same IDs again, so their own records find them.
    auto& flame = back->transform().Find("Flame")->object();
    EXPECT_EQ(flame.GetComponent<fw::ConstantID>()->constantID, firstFlame);
    EXPECT_FALSE(flame.GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_EQ(back->transform().Find("Handle")->object().GetComponent<fw::ConstantID>()->constantID,
              firstHandle);
    ASSERT_NE(Obj(secondID), nullptr);
    EXPECT_LT((Obj(secondID)->transform().position() - Vector3{8, 0, 0}).Magnitude(), 1e-4f);

    // Storing and rebuilding again neither loses nor doubles them, and a later copy gets new IDs.
    storage->StoreCurrentLevelData();
    // This time the stored copies are ones the restore made, not ones from SpawnLantern, so they
    // must have kept what is needed to be brought back again.
    RebuildHall();
    EXPECT_EQ(CountNamed("Lantern"), 2);
    engine::Object* third = SpawnLantern({9, 0, 0});
    for (int id : ids(third)) {
        EXPECT_NE(id, firstID);
        EXPECT_NE(id, firstFlame);
        EXPECT_NE(id, secondID);
    }
}

TEST_F(LevelsTest, CopiesMadeAfterALoadedSaveTakeIDsClearOfTheSavesCopies) {
    // A save from another run holds a lantern copy with a run-time ID; this run has made none yet.
    fw::SingleLevelData hall;
    // Must match the active scene's name, or the rebuild would find no record for the hall.
    hall.sceneName = "Hall";
    fw::TransformData lantern;
    // Run-time IDs are negative and go downwards in blocks. This one stands three blocks below
    // zero, where a run that has made no copies would not yet have reached.
    lantern.objectID = -3 * fw::ConstantIDManager::kRuntimeIDBlockSize;
    // Together with the template ID this marks the object as one to be made from a template if the
    // scene lacks it.
    lantern.bringBack = true;
    lantern.linkedTemplateID = 500;
    lantern.LocX = 2;
    hall.allTransformData.push_back(lantern);
    // The records go in before the lantern is made, since the new ID has to take account of them.
    storage->ReplaceAllLevelData({hall});

    engine::Object* made = SpawnLantern({0, 0, 0});
    const int madeID = made->GetComponent<fw::RememberTransform>()->constantID;
    // The new ID must lie at least one whole block below the saved one. With a block of 100, say,
    // the saved ID is -300 and the bound -399, so -400 is the highest ID that passes.
    EXPECT_LT(madeID, lantern.objectID - fw::ConstantIDManager::kRuntimeIDBlockSize + 1);
    // The new copy has served its purpose; the lantern looked up after the rebuild is the one from
    // the record.
    world().Destroy(made);
    RebuildHall();
    ASSERT_NE(Obj(lantern.objectID), nullptr);
    EXPECT_EQ(Obj(lantern.objectID)->transform().position().x, 2);
}

TEST_F(LevelsTest, ARecordWithoutATemplateIsWarnedAboutAndSkipped) {
    fwtest::LogCapture logs;
    SpawnLantern({1, 1, 0});
    storage->StoreCurrentLevelData();
    // Cleared after storing, so the record names a template that can no longer be found when the
    // hall is restored.
    fw::LoadableTemplates::Clear();
    RebuildHall();
    EXPECT_EQ(CountNamed("Lantern"), 0);
    EXPECT_TRUE(logs.Contains("Could not find a loadable template with ID", engine::LogLevel::Warning));
}

TEST_F(LevelsTest, ARememberedTransformIsPutBackUnderItsParent) {
    fwtest::LogCapture logs;
    engine::Transform& statue = Obj(20)->transform();
    statue.SetParent(&Obj(13)->transform(), true);  // onto the chest
    // Set after the parent, as a world position, so the restore has to get both the parent and the
    // place under it right.
    statue.SetPosition({5, 5, 0});
    storage->StoreCurrentLevelData();
    RebuildHall();
    ASSERT_NE(Obj(20)->transform().parent(), nullptr);
    EXPECT_EQ(&Obj(20)->transform().parent()->object(), Obj(13));
    EXPECT_LT((Obj(20)->transform().position() - Vector3{5, 5, 0}).Magnitude(), 1e-4f);

    // Taken off again, it is stored without a parent; a parent without an ID cannot be stored.
    Obj(20)->transform().SetParent(nullptr, true);
    storage->StoreCurrentLevelData();
    RebuildHall();
    EXPECT_EQ(Obj(20)->transform().parent(), nullptr);
    // The plinth is made without a ConstantID component, so a record has nothing by which to name
    // it as the parent.
    Obj(20)->transform().SetParent(&world().CreateObject("Plinth")->transform(), true);
    storage->StoreCurrentLevelData();
    EXPECT_TRUE(logs.Contains("Could not save Statue's parent since it has no Constant ID",
                              engine::LogLevel::Warning));
}

// ---- savePrevented ----

TEST_F(LevelsTest, SavePreventedKeepsTheAuthoredState) {
    // The crate's transform and name are not to be saved: its records carry the flag.
    Get<fw::RememberTransform>(22)->SetSavePrevented(true);
    // The flag belongs to each component, not to the object, so the transform and the name are
    // each set.
    Get<fw::RememberName>(22)->SetSavePrevented(true);
    Obj(22)->transform().SetPosition({9, 9, 0});
    Obj(22)->SetName("Broken crate");
    storage->StoreCurrentLevelData();

    RebuildHall();
    engine::Object* crate = Obj(22);
    ASSERT_NE(crate, nullptr) << "a savePrevented object is kept, not deleted";
    EXPECT_EQ(crate->name(), "Crate");
    // Neither the move nor the new name came through, though both were made before the store.
    EXPECT_EQ(crate->transform().position(), (Vector3{3, 0, 0}));
    // The flag is adopted, so later records carry it too.
    EXPECT_TRUE(crate->GetComponent<fw::RememberTransform>()->SavePrevented());
    EXPECT_TRUE(crate->GetComponent<fw::RememberName>()->SavePrevented());
    // The flag is not set again in this round: the authored name returns only because the rebuilt
    // component took the flag from its record.
    crate->SetName("Broken again");
    storage->StoreCurrentLevelData();
    RebuildHall();
    EXPECT_EQ(Obj(22)->name(), "Crate");
}

TEST_F(LevelsTest, ADisabledComponentIsNotStoredAndKeepsItsAuthoredState) {
    Get<engine::BoxCollider2D>(11)->SetEnabled(false);
    // It is the remembering component that is switched off here; the line above only makes a
    // change that it would otherwise have stored.
    Get<fw::RememberCollider>(11)->SetEnabled(false);
    storage->StoreCurrentLevelData();
    const fw::SingleLevelData* data = storage->GetLevelData();
    ASSERT_NE(data, nullptr);
    // Holds for the whole object: no script record of any kind may carry ID 11.
    for (const auto& record : data->allScriptData) EXPECT_NE(record.objectID, 11);
    RebuildHall();
    EXPECT_TRUE(Get<engine::BoxCollider2D>(11)->enabled());
}

// ---- Records ----

TEST_F(LevelsTest, RecordsAreKeptOnePerSceneAndCleared) {
    Obj(10)->SetName("First");
    storage->StoreCurrentLevelData();
    Obj(10)->SetName("Second");
    storage->StoreAllOpenLevelData();
    // The second store replaced the first record of the hall instead of adding another.
    ASSERT_EQ(storage->allLevelData.size(), 1u);
    // The scene's name and its index lead to the same record, not to two equal ones.
    EXPECT_EQ(storage->GetLevelData("Hall"), storage->GetLevelData(0));

    // Drops only the sign's data. The rest of the hall's record stays, so the rebuild still
    // restores the scene but leaves the sign as authored.
    storage->RemoveDataFromCurrentLevelData(10);
    RebuildHall();
    EXPECT_EQ(Obj(10)->name(), "Sign");
    EXPECT_EQ(Obj(20)->transform().position(), (Vector3{0, 2, 0}));

    Obj(20)->transform().SetPosition({1, 1, 0});
    storage->StoreCurrentLevelData();
    storage->ClearCurrentLevelData();
    EXPECT_TRUE(storage->allLevelData.empty());
    storage->StoreCurrentLevelData();
    // A component without an ID is left out, with a warning.
    fwtest::LogCapture logs;
    // The component is added without an ID being set, so a record for it would carry ID 0, which
    // the loop below rules out.
    world().CreateObject("Rug")->AddComponent<fw::RememberName>();
    storage->StoreCurrentLevelData();
    EXPECT_TRUE(logs.Contains("'Rug' was not saved because its ConstantID number has not been set",
                              engine::LogLevel::Warning));
    for (const auto& record : storage->GetLevelData()->allScriptData) EXPECT_NE(record.objectID, 0);

    // A restart of the persistent engine forgets every scene.
    fw::KickStarter::stateHandler()->Initialise(false);
    EXPECT_TRUE(storage->allLevelData.empty());
}

// ---- Sub-scenes and constant-ID lookups ----

TEST_F(LevelsTest, LookupsPreferTheSceneAskedForWhileASubSceneIsOpen) {
    // Loaded additively, so the hall stays open and remains the active scene. Both scenes have a
    // sign with ID 10, while ID 30 is found only in the annex.
    world().LoadScene(1, engine::LoadSceneMode::Additive);
    Frames(2);
    engine::Scene* hall = world().GetSceneByName("Hall");
    engine::Scene* annex = world().GetSceneByName("Annex");
    ASSERT_TRUE(hall && annex);
    fw::ConstantIDManager& ids = fw::KickStarter::stateHandler()->ConstantIDs();
    engine::Object* hallSign = world().Find("Sign");
    engine::Object* annexSign = world().Find("Annex sign");
    // The hall's sign registers again, after the annex's.
    hallSign->SetActive(false);
    // With the hall's sign now last in the order of registration, a lookup that ignored the scene
    // and took the first match would return the annex's sign.
    hallSign->SetActive(true);

    struct Case {
        int id;
        engine::Scene* scene;
        // False limits the search to the given scene; true only puts that scene first and falls
        // back on others. For ID 30 asked for in the hall, that is null against the annex's shelf.
        bool sceneOnlyPrioritises;
        engine::Object* expected;
    };
    engine::Object* shelf = world().Find("Shelf");
    for (const Case& c :
         {Case{10, hall, false, hallSign}, Case{10, annex, false, annexSign}, Case{30, hall, false, nullptr},
          Case{30, hall, true, shelf}, Case{30, annex, false, shelf}}) {
        fw::ConstantID* found = ids.GetConstantID(c.id, *c.scene, c.sceneOnlyPrioritises);
        EXPECT_EQ(found ? found->object() : nullptr, c.expected) << c.id << " in " << c.scene->name();
    }
    // By ID alone: the active scene first while a sub-scene is open, else the first registered.
    EXPECT_EQ(ids.GetConstantID(10, false)->object(), annexSign);
    // The hall is the active scene, so its sign is found although it registered last.
    EXPECT_EQ(fw::ConstantID::GetComponent<fw::RememberName>(10)->object(), hallSign);
    // Two in the annex, its sign and its shelf; the next line also gives two, but those are the
    // signs of the two scenes.
    EXPECT_EQ(fw::ConstantID::GetComponents<fw::RememberName>(*annex).size(), 2u);
    EXPECT_EQ(fw::ConstantID::GetComponents<fw::RememberName>(10).size(), 2u);

    // A sub-scene is stored before it closes and restored when added again.
    shelf->SetName("Empty shelf");
    storage->StoreAllOpenLevelData();
    ASSERT_EQ(storage->allLevelData.size(), 2u);
    EXPECT_EQ(storage->allLevelData[0].sceneName, "Hall");  // the active scene first
    EXPECT_EQ(storage->allLevelData[1].sceneName, "Annex");
    storage->StoreSubSceneData(*annex);
    // Storing the annex again replaces its record, so there is still one for each scene.
    EXPECT_EQ(storage->allLevelData.size(), 2u);
    world().UnloadSceneAsync(annex);
    Frames(2);
    // The shelf must leave the lookup with its scene; an entry left behind would point to a
    // destroyed object.
    EXPECT_EQ(ids.GetConstantID(30, *hall, false), nullptr);
    EXPECT_EQ(ids.GetConstantID(10, *hall, false)->object(), hallSign);
    world().LoadScene(1, engine::LoadSceneMode::Additive);
    Frames(2);
    // The earlier pointer belonged to the unloaded scene, so the newly loaded one has to be looked
    // up.
    annex = world().GetSceneByName("Annex");
    storage->ReturnSubSceneData(*annex);
    EXPECT_EQ(Get<fw::RememberName>(30)->object()->name(), "Empty shelf");
    EXPECT_EQ(hallSign->name(), "Sign");  // the hall's sign, with the same ID, is untouched
}

// ---- Scene-independent objects and the player ----

TEST_F(LevelsTest, PersistentAndPlayerComponentsNeedTheirIDRetained) {
    fwtest::LogCapture logs;
    engine::Object* kept = world().CreateObject("Banner");
    auto* keptName = kept->AddComponent<fw::RememberName>();
    keptName->constantID = 40;
    // Without this the object would be left out of the persistent data, as happens to the flag
    // below.
    keptName->retainInTemplate = true;
    world().DontDestroyOnLoad(kept);
    engine::Object* loose = world().CreateObject("Flag");
    loose->AddComponent<fw::RememberName>()->constantID = 41;
    world().DontDestroyOnLoad(loose);
    engine::Object* hero = world().CreateObject("Hero");
    hero->AddComponent<fw::Player>();
    engine::Object* hat = world().CreateObject("Hat");
    // As a child of the player the hat belongs to the player's data, and it persists along with
    // the hero, its root.
    hat->transform().SetParent(&hero->transform());
    auto* hatName = hat->AddComponent<fw::RememberName>();
    hatName->constantID = 42;
    hatName->retainInTemplate = true;
    world().DontDestroyOnLoad(hero);

    fw::MainData main = storage->SavePersistentData({});
    ASSERT_EQ(main.persistentScriptData.size(), 1u);  // the player's hat is not among them
    EXPECT_EQ(main.persistentScriptData[0].objectID, 40);
    EXPECT_TRUE(logs.Contains("'Flag' because its setting 'Retain in prefab?' is not checked",
                              engine::LogLevel::Warning));
    fw::PlayerData player = storage->SavePlayerData(*hero->GetComponent<fw::Player>(), {});
    ASSERT_EQ(player.playerScriptData.size(), 1u);

    // Changed after both saves, so the loads have something to undo. No scene is rebuilt here: the
    // loads act on the same living objects.
    kept->SetName("Torn banner");
    hat->SetName("Lost hat");
    storage->LoadPersistentData(main);
    storage->LoadPlayerData(*hero->GetComponent<fw::Player>(), player);
    EXPECT_EQ(kept->name(), "Banner");
    EXPECT_EQ(hat->name(), "Hat");
}

// ---- Records read by the wrong component ----

TEST_F(LevelsTest, AComponentRefusesAnotherComponentsRecord) {
    for (const char* method : {"Json", "XML", "Binary"}) {
        SCOPED_TRACE(method);
        fw::SetSaveFileFormatHandler(
            std::shared_ptr<fw::iFileFormatHandler>(fw::MakeFileFormatHandler(method)));
        // Name and tag component sit on the same object and share ID 10, so the ID cannot tell
        // their records apart; only the kind of record can.
        std::string nameText = Get<fw::RememberName>(10)->SaveData();
        Get<fw::RememberTag>(10)->LoadData(nameText);
        EXPECT_EQ(Obj(10)->tag, "Untagged");
        // Text that is no record at all is also ignored: the tag keeps its value and the test goes
        // on.
        Get<fw::RememberTag>(10)->LoadData("not a record");
        EXPECT_EQ(Obj(10)->tag, "Untagged");
    }
}

}  // namespace
