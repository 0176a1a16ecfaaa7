// Variables coming to life: from the manager at start-up, from content (manager asset and scene
// files), and linked to an animator.
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/asset_cache.h"
#include "fw/content/content_classes.h"
#include "fw/content/game_folder.h"
#include "fw/content/json_document.h"
#include "fw/content/json_reader.h"
#include "fw/content/scene_file.h"
#include "fw/core/core_classes.h"
#include "fw/ui/menus/steps/menu_classes.h"
#include "fw/variables/link_variable_to_animator.h"
#include "fw/variables/steps/variable_classes.h"
#include "fw/variables/text_tokens.h"
#include "variables_fixture.h"

namespace {

using fw::GVar;
using fw::VariableType;
using vartest::EventLog;
using vartest::MakeVar;

// Fixture for tests that start the variables themselves. The manager and the KickStarter's
// variables are static state that would outlive a test, so both ends of the fixture reset them.
class StartupTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        // Components named by class in a content file can be read only once their classes are
        // registered. VariablesLoadFromContent relies on these three calls.
        fw::RegisterCoreClasses();
        fw::RegisterMenuClasses();
        fw::RegisterVariableClasses();
    }
    void TearDown() override {
        // The manager a test has set is let go before the variables are cleared and the world is
        // taken down, so the next test does not begin with its globals.
        fw::variables_core::SetManager(nullptr);
        fw::KickStarter::ClearVariables();
        WorldTest::TearDown();
    }
};

// Builds a manager with four globals, starts the persistent engine and checks what arrives at run
// time. Only variable 2 asks for its link to be updated on start. Variable 3 has a link but no
// such request, which is why the last logged event must belong to index 2.
TEST_F(StartupTest, ThePersistentEngineTakesTheManagersGlobals) {
    fwtest::LogCapture quiet;  // no PersistentEngine template in tests
    auto manager = std::make_shared<fw::VariablesManagerFields>();
    manager->vars.push_back(MakeVar(VariableType::Integer, 0));
    manager->vars.back().val = 5;
    manager->vars.push_back(MakeVar(VariableType::String, 1));
    manager->vars.back().textVal = "Hello";
    manager->vars.back().textValLineID = 3;
    manager->vars.push_back(MakeVar(VariableType::Integer, 2));
    manager->vars.back().link = fw::VarLink::CustomScript;
    manager->vars.back().updateLinkOnStart = true;
    manager->vars.push_back(MakeVar(VariableType::Integer, 3));
    manager->vars.back().link = fw::VarLink::OptionsData;
    fw::variables_core::SetManager(manager);

    engine::Object* gameEngine = world().CreateObject("GameEngine");
    gameEngine->AddComponent<fw::EventManager>();
    fw::KickStarter::SetGameEngine(gameEngine);

    // The log has to exist before SetPersistentEngine, because the download it looks for is raised
    // inside that call.
    EventLog log;
    fw::KickStarter::SetPersistentEngine();
    fw::RuntimeVariables* runtime = fw::KickStarter::runtimeVariables();
    ASSERT_NE(runtime, nullptr);
    // An ASSERT, as the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(runtime->globalVars.size(), 4u);
    EXPECT_EQ(runtime->globalVars[0].val, 5);
    EXPECT_EQ(manager->vars[0].val, 5);  // the asset is only read
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().event, "download");  // updateLinkOnStart
    // Comparing addresses proves that the event concerned the runtime copy of variable 2 and not
    // the one in the manager.
    EXPECT_EQ(log.entries.back().variable, &runtime->globalVars[2]);

    // Text given to parameters now has its tokens replaced.
    fw::ActionParameter parameter(0);
    parameter.parameterType = fw::ParameterType::String;
    // Global 0 holds 5, so the token becomes "5" while the value is being stored, and the field
    // already reads "5 coins".
    parameter.SetValue(std::string("[var:0] coins"));
    EXPECT_EQ(parameter.stringValue, "5 coins");
}

// A game folder on disk that lives as long as the object. Its files are gone once the test's scope
// ends, also when an ASSERT leaves the test early.
class TempGame {
  public:
    TempGame() {
        std::random_device seed;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() / ("fw_vars_" + std::to_string(seed()));
        // Makes the root as well as its scenes folder. An output stream creates no folders, so
        // Write can reach just these two unless more are made here.
        std::filesystem::create_directories(root_ / "scenes");
    }
    ~TempGame() {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing. An exception leaving a
        // destructor would end the whole test program.
        std::filesystem::remove_all(root_, ignored);
    }
    void Write(const std::string& relative, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file can be read as soon as Write returns.
        std::ofstream(root_ / relative) << text;
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// First reads the manager from JSON and starts the globals, then reads a scene from a folder and
// checks its local and component variables through text tokens.
TEST_F(StartupTest, VariablesLoadFromContent) {
    fwtest::LogCapture quiet;  // no PersistentEngine template in tests
    // The manager asset's fields.
    fw::ContentErrors errors;
    nlohmann::json doc;
    ASSERT_TRUE(fw::ParseContentJson(R"({
        "vars": [{"label": "Coins", "id": 0, "type": "Integer", "val": 3},
                 {"label": "Mood", "id": 1, "type": "PopUp", "popUpID": 1, "val": 1}],
        "varPresets": [{"label": "Rich", "ID": 0, "presetValues": [{"id": 0, "val": 1000}]}],
        "popUpLabelData": [{"id": 1, "labels": ["calm", "cross"]}]
    })",
                                     "managers/variables.json", {}, errors, doc));
    fw::ReadContext context{fw::ClassRegistry::Global(), errors, "managers/variables.json"};
    auto manager = std::make_shared<fw::VariablesManagerFields>();
    fw::ReadInto(doc, *manager, context);
    // Reading collects its errors in the list, so the test has to look there. The first entry is
    // printed to explain a failure.
    ASSERT_TRUE(errors.list().empty()) << errors.list().front().ToString();
    fw::variables_core::SetManager(manager);
    fw::KickStarter::SetPersistentEngine();
    // Coins gives "3". Mood holds 1 and uses label set 1, whose labels are calm (0) and cross (1),
    // hence "cross".
    EXPECT_EQ(fw::AdvGame::ConvertTokens("[var:0] [var:1]"), "3 cross");

    // A scene with its locals (one refers to an object of the scene) and a component's variables.
    TempGame game;
    // The number 12 ties the scene together: Chest carries it as its constant ID, the local
    // variable Favourite refers to it, and the compvar token below uses it to find Chest's
    // variables.
    game.Write("scenes/Village.json", R"({"objects": [
        {"name": "GameEngine", "components": [
            {"class": "EventManager"},
            {"class": "LocalVariables", "localVars": [
                {"label": "Visits", "id": 0, "type": "Integer", "val": 2},
                {"label": "Favourite", "id": 1, "type": "SceneObject", "sceneObjectVal": 12}]}]},
        {"name": "Chest", "components": [
            {"class": "ConstantID", "constantID": 12},
            {"class": "Variables", "vars": [{"label": "Gold", "id": 0, "type": "Float", "floatVal": 1.25}]}]}
    ]})");
    fw::ClassRegistry& classes = fw::ClassRegistry::Global();  // the scene's classes
    fw::RegisterContentClasses(classes);
    std::string whyNot;
    auto folder = fw::GameFolder::Open(game.root(), whyNot);
    ASSERT_TRUE(folder) << whyNot;
    fw::AssetCache assets(*folder, classes);
    fw::ContentErrors sceneErrors;
    auto scene = fw::ReadSceneFile("scenes/Village.json", assets, sceneErrors);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(sceneErrors.list().empty()) << sceneErrors.list().front().ToString();
    scene->Instantiate(world(), *world().activeScene());
    // The GameEngine object comes from the scene file, so it can be looked up only after
    // Instantiate. The local variables read below sit on it.
    fw::KickStarter::SetGameEngine(world().Find("GameEngine"));

    // Visits is 2, Favourite prints the name of the object with ID 12, and compvar:12:0 reads
    // variable 0 on that object, 1.25.
    EXPECT_EQ(fw::AdvGame::ConvertTokens("[localvar:0] [localvar:1] [compvar:12:0]"), "2 Chest 1.25");
    fw::LocalVariables::AssignFromPreset(0);  // no local preset 0: nothing
    // Global preset 0 holds 1000 for variable 0, so Coins goes from 3 to 1000.
    fw::KickStarter::runtimeVariables()->AssignFromPreset(0);
    EXPECT_EQ(fw::GlobalVariables::GetIntegerValue(0), 1000);
}

// Follows values both ways between two component variables and an animator: up on start, down on
// reading, up on request, and no longer once a link is disabled.
TEST_F(StartupTest, AnimatorLink) {
    fwtest::LogCapture logs;
    engine::Object* gameEngine = world().CreateObject("GameEngine");
    gameEngine->AddComponent<fw::EventManager>();
    fw::KickStarter::SetGameEngine(gameEngine);

    // Built as one batch, as a scene is, so that every field is set before anything wakes.
    world().BeginConstruction();
    engine::Object* rig = world().CreateObject("Rig");
    auto* animator = rig->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters.push_back({"Speed", engine::AnimatorControllerParameterType::Float, 0, 0, false});
    // Open starts as true in the animator while its variable is left at false, so the check after
    // the first frame shows which side won.
    controller->parameters.push_back({"Open", engine::AnimatorControllerParameterType::Bool, 0, 0, true});
    animator->SetController(controller);
    auto* variables = rig->AddComponent<fw::Variables>();
    variables->vars.push_back(MakeVar(VariableType::Float, 0, "Speed"));
    variables->vars.back().link = fw::VarLink::CustomScript;
    variables->vars.back().floatVal = 2.5f;
    variables->vars.push_back(MakeVar(VariableType::Boolean, 1, "Open"));
    variables->vars.back().link = fw::VarLink::CustomScript;
    auto* speed = rig->AddComponent<fw::LinkVariableToAnimator>();
    speed->sharedVariableName = "Speed";
    auto* open = rig->AddComponent<fw::LinkVariableToAnimator>();
    open->sharedVariableName = "Open";
    world().EndConstruction();
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 0);

    Frames(1);  // the Variables component starts and uploads its values
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(animator->GetBool("Open"));  // the variable's value went to the animator

    animator->SetFloat("Speed", 4.0f);
    EXPECT_EQ(variables->GetVariable("Speed")->floatVal, 4.0f);  // reading downloads
    // The other direction: the variable is changed first, and the upload then hands its value to
    // the animator through the link.
    variables->vars[1].SetBooleanValue(true);
    variables->vars[1].Upload(fw::VariableLocation::Component, variables);
    EXPECT_TRUE(animator->GetBool("Open"));

    // Disabled links stop listening.
    speed->SetEnabled(false);
    animator->SetFloat("Speed", 9.0f);
    // Still 4, the value of the last download. With the link disabled, the animator's 9 no longer
    // reaches the variable.
    EXPECT_EQ(variables->GetVariable("Speed")->floatVal, 4.0f);
}

// Sets up links that each lack one thing they need and expects the matching warning. Nothing is
// batched here, so a link wakes and checks itself inside AddComponent, before any field can be
// set.
TEST_F(StartupTest, AnimatorLinkWarnings) {
    fwtest::LogCapture logs;
    engine::Object* bare = world().CreateObject("Bare");
    bare->AddComponent<fw::LinkVariableToAnimator>();
    EXPECT_TRUE(logs.Contains("No Variables component found for Link Variable To Animator on Bare",
                              engine::LogLevel::Warning));

    engine::Object* noAnimator = world().CreateObject("NoAnimator");
    noAnimator->AddComponent<fw::Variables>();
    noAnimator->AddComponent<fw::LinkVariableToAnimator>();
    EXPECT_TRUE(logs.Contains("No Animator component found for Link Variable To Animator on NoAnimator",
                              engine::LogLevel::Warning));

    engine::Object* rig = world().CreateObject("Rig");
    rig->AddComponent<engine::Animator>();
    auto* variables = rig->AddComponent<fw::Variables>();
    variables->vars.push_back(MakeVar(VariableType::Integer, 0, "Step"));
    rig->AddComponent<fw::LinkVariableToAnimator>();
    EXPECT_TRUE(logs.Contains("No shared variable name set for Link Variable To Animator on Rig",
                              engine::LogLevel::Warning));
    // This link wakes without a name. Switching it off, naming it and switching it on again makes
    // it repeat its checks, now with "Jump", which no variable here has.
    auto* missing = rig->AddComponent<fw::LinkVariableToAnimator>();
    missing->SetEnabled(false);
    missing->sharedVariableName = "Jump";
    missing->SetEnabled(true);
    EXPECT_TRUE(logs.Contains("Variable Jump was not found for Link Variable To Animator on Rig",
                              engine::LogLevel::Warning));
    // Step does exist on this object, but its link was never set to CustomScript, so the search
    // succeeds and the later check on the link fails.
    auto* unlinked = rig->AddComponent<fw::LinkVariableToAnimator>();
    unlinked->SetEnabled(false);
    unlinked->sharedVariableName = "Step";
    unlinked->SetEnabled(true);
    EXPECT_TRUE(
        logs.Contains("The component variable Step must have its 'Link to' field set to 'Custom Script' in "
                      "order to link it to an Animator",
                      engine::LogLevel::Warning));
}

}  // namespace
