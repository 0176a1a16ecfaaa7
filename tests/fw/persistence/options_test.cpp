// The options component: per-profile preferences, profiles, the setters with their events and the
// mixer, and the option and profile steps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "fw/actions/action_parameter.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/options.h"
#include "fw/persistence/options_file_handler.h"
#include "fw/persistence/serializer.h"
#include "fw/persistence/steps/action_manage_profiles.h"
#include "fw/persistence/steps/action_option_set.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace fs = std::filesystem;
using fw::Options;
using fw::OptionsData;

namespace {

constexpr int kLinkedVar = 7;  // a global linked to the options
constexpr int kLabelVar = 8;   // a String global for profile labels
constexpr int kIndexVar = 9;   // an Integer global for profile indices

// A world with the persistent engine (StateHandler, RuntimeVariables, Options) and the game engine
// (EventManager), settings with profiles on, three languages, and options kept in `files`.
class OptionsTest : public fwtest::WorldTest {
  protected:
    // The handler and the variables manager must be in place before StartGame, because its
    // Initialise call loads the options and applies the linked variable. StartGame itself does not
    // register the variables manager again, so the one set here serves each later restart in a
    // test.
    void SetUp() override {
        WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        Options::optionsData.reset();
        settings = std::make_shared<fw::SettingsManager>();
        settings->useProfiles = true;
        settings->savePrefix = "Test";
        speech = std::make_shared<fw::SpeechManager>();
        speech->languages = {"English", "Italian", "French"};

        variables = std::make_shared<fw::VariablesManagerFields>();
        variables->vars.push_back(Var(fw::VariableType::Integer, kLinkedVar, fw::VarLink::OptionsData));
        variables->vars.push_back(Var(fw::VariableType::String, kLabelVar, fw::VarLink::None));
        variables->vars.push_back(Var(fw::VariableType::Integer, kIndexVar, fw::VarLink::None));
        fw::variables_core::SetManager(variables);

        // Profile 0 ends up under the name Test_ProfileData_0.savj in the in-memory file system.
        // Tests below that plant damaged records write to that name directly, so the prefix and
        // extension here must stay in step with them.
        UseHandler(std::make_shared<fw::OptionsFileHandler_SystemFile>("Test", ".savj", files, "data"));
        StartGame();
    }

    // The options record, the handler override and the managers are static, so they outlive the
    // fixture object. Without this clearing, the next test would start with this test's storage
    // and settings.
    void TearDown() override {
        Options::optionsFileHandlerOverride.reset();
        Options::optionsData.reset();
        fw::variables_core::SetManager(nullptr);
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::KickStarter::SetSpeechManager(nullptr);
        fw::KickStarter::ClearVariables();
        WorldTest::TearDown();
    }

    // The label follows from the ID, so variable 7 is called "Var7". Tests look variables up by
    // ID.
    static fw::GVar Var(fw::VariableType type, int id, fw::VarLink link) {
        fw::GVar v;
        v.type = type;
        v.id = id;
        v.label = "Var" + std::to_string(id);
        v.link = link;
        return v;
    }

    // This swaps the override but loads nothing. The new storage shows its effect at the next
    // StartGame, unlike Options::SetOptionsFileHandler, which reloads at once. Passing nullptr
    // removes the override.
    void UseHandler(std::shared_ptr<fw::iOptionsFileHandler> handler) {
        Options::optionsFileHandlerOverride = std::move(handler);
    }

    // A new run of the game: fresh objects, the options loaded as the persistent engine starts.
    void StartGame() {
        // A restart throws away the world, the managers and the record in memory, but keeps
        // `files`, which plays the part of the disk between runs. Whatever the options hold
        // afterwards was either read from there or rebuilt from the settings.
        world().Reset();
        fw::KickStarter::ClearVariables();  // also forgets the managers
        fw::KickStarter::SetSettingsManager(settings);
        fw::KickStarter::SetSpeechManager(speech);
        Options::optionsData.reset();
        engine::Object* persistent = world().CreateObject("PersistentEngine");
        auto* handler = persistent->AddComponent<fw::StateHandler>();
        runtime = persistent->AddComponent<fw::RuntimeVariables>();
        options = persistent->AddComponent<Options>();
        fw::KickStarter::SetPersistentEngine();
        engine::Object* gameEngine = world().CreateObject("GameEngine");
        gameEngine->AddComponent<fw::EventManager>();
        fw::KickStarter::SetGameEngine(gameEngine);
        // Initialise comes last because it triggers the loading, which needs the managers, the
        // components and the event manager created above.
        handler->Initialise(false);
    }

    // Reading goes through the current handler and not through Options::optionsData, so a test
    // sees what was really saved and not just what is in memory.
    std::string StoredText(int profileID) {
        return Options::OptionsFileHandler()->LoadOptions(profileID, false);
    }
    OptionsData Stored(int profileID) {
        fw::FileFormatHandler_Json json;
        // value() throws when the text gives no record, so a missing or unreadable profile fails
        // the test instead of comparing as a default record.
        return fw::Serializer::DeserializeOptionsData(StoredText(profileID), json).value();
    }
    // The pointer is dereferenced without a check, so the ID must be that of a variable registered
    // in SetUp.
    fw::GVar& Global(int id) { return *fw::GlobalVariables::GetVariable(id); }

    // One file system is shared by the handler and the test body, so a test can plant or read
    // files behind the options' back.
    std::shared_ptr<engine::MemoryFileSystem> files = std::make_shared<engine::MemoryFileSystem>();
    std::shared_ptr<fw::SettingsManager> settings;
    std::shared_ptr<fw::SpeechManager> speech;
    std::shared_ptr<fw::VariablesManagerFields> variables;
    fw::RuntimeVariables* runtime = nullptr;
    Options* options = nullptr;
};

TEST_F(OptionsTest, AFreshInstallStartsWithTheSettingsDefaultsSavedAtOnce) {
    settings->defaultLanguage = 2;
    settings->defaultShowSubtitles = true;
    settings->defaultSfxVolume = 0.3f;
    settings->defaultMusicVolume = 0.4f;
    settings->defaultSpeechVolume = 0.5f;
    // SetUp has already run a game and saved profile 0 with the earlier defaults. An empty file
    // system and a handler built on it are needed, or StartGame would load that record and the new
    // defaults would not be used.
    files = std::make_shared<engine::MemoryFileSystem>();
    UseHandler(std::make_shared<fw::OptionsFileHandler_SystemFile>("Test", ".savj", files, "data"));
    StartGame();

    ASSERT_TRUE(Options::optionsData);
    // The expected record begins as a plain OptionsData(0) and the whole records are compared, so
    // a field that the settings should not touch is checked as well. The one default language goes
    // to both text and voice.
    OptionsData expected(0);
    expected.language = expected.voiceLanguage = 2;
    expected.showSubtitles = true;
    expected.sfxVolume = 0.3f;
    expected.musicVolume = 0.4f;
    expected.speechVolume = 0.5f;
    EXPECT_EQ(*Options::optionsData, expected);
    EXPECT_TRUE(StoredText(0).starts_with("Json{"));
    EXPECT_EQ(Stored(0), expected);
    // Language indices count from 0, so index 2 of English, Italian, French is "French".
    EXPECT_EQ(Options::GetLanguageName(), "French");
}

// The same game run twice over a real per-user data folder, with options in stored preferences
// and in files.
TEST(OptionsRestart, OptionsAndLinkedVariablesSurviveARestartPerProfile) {
    for (bool inFiles : {false, true}) {
        SCOPED_TRACE(inFiles ? "system files" : "stored preferences");
        // mkdtemp replaces the X characters in place, so the template has to be a writable string
        // that is still alive during the call. The resulting folder is unique to each pass of the
        // loop.
        std::string tmpl = (fs::path(testing::TempDir()) / "fw-options-XXXXXX").string();
        fs::path folder = ::mkdtemp(tmpl.data());

        auto settings = std::make_shared<fw::SettingsManager>();
        settings->useProfiles = true;
        settings->savePrefix = "Moor glass";
        auto speech = std::make_shared<fw::SpeechManager>();
        speech->languages = {"English", "Italian", "French"};
        auto variables = std::make_shared<fw::VariablesManagerFields>();
        fw::GVar linked;
        linked.type = fw::VariableType::Integer;
        linked.id = kLinkedVar;
        linked.link = fw::VarLink::OptionsData;
        variables->vars.push_back(linked);
        fw::variables_core::SetManager(variables);

        // One run of the game: its own preferences or file system opened on the folder.
        auto run = [&](auto&& body) {
            // Storage is opened afresh for each run, so the second run can see only what the first
            // one left in the folder.
            auto prefs = std::make_unique<engine::Prefs>(folder);
            if (inFiles)
                Options::optionsFileHandlerOverride = std::make_shared<fw::OptionsFileHandler_SystemFile>(
                    "Moorglass", ".savj", std::make_shared<engine::DiskFileSystem>(folder), folder.string());
            else
                Options::optionsFileHandlerOverride =
                    std::make_shared<fw::OptionsFileHandler_Preferences>("Moor glass", *prefs);
            engine::World& world = engine::World::Instance();
            world.Reset();
            fw::KickStarter::ClearVariables();
            fw::KickStarter::SetSettingsManager(settings);
            fw::KickStarter::SetSpeechManager(speech);
            // Without this reset the second run could find the first run's record still in memory,
            // and the test would prove nothing about storage.
            Options::optionsData.reset();
            engine::Object* persistent = world.CreateObject("PersistentEngine");
            auto* handler = persistent->AddComponent<fw::StateHandler>();
            persistent->AddComponent<fw::RuntimeVariables>();
            persistent->AddComponent<Options>();
            fw::KickStarter::SetPersistentEngine();
            world.CreateObject("GameEngine")->AddComponent<fw::EventManager>();
            handler->Initialise(false);  // loads the options as the persistent engine starts
            body();
            // The preferences handler was built on *prefs, which is destroyed when this lambda
            // returns, so the override is dropped first.
            Options::optionsFileHandlerOverride.reset();
        };

        run([&] {
            Options::SetSFXVolume(0.25f);
            // A linked variable that is changed and uploaded (as the variable steps do) saves the options.
            fw::GlobalVariables::SetIntegerValue(kLinkedVar, 11);
            fw::GlobalVariables::GetVariable(kLinkedVar)->Upload(fw::VariableLocation::Global, nullptr);
            // Creating a profile also makes it the active one, so the language, music volume and
            // value 22 set below belong to profile 1, while 11 stays with profile 0.
            EXPECT_EQ(Options::CreateProfile("Second"), 1);
            Options::SetLanguage(2);
            Options::SetMusicVolume(0.1f);
            fw::GlobalVariables::SetIntegerValue(kLinkedVar, 22);
            // The value 22 was set without an Upload, so this explicit save is what puts the
            // linked variable into profile 1's record.
            Options::SavePrefs();
            // Going back to profile 0 before the run ends also tests that the active profile ID is
            // remembered, since the next run must start on 0 and not on 1.
            EXPECT_TRUE(Options::SwitchProfileID(0));
        });
        run([&] {
            EXPECT_EQ(Options::GetActiveProfileID(), 0);
            EXPECT_FLOAT_EQ(Options::GetSFXVolume(), 0.25f);
            // Language 2 was chosen while profile 1 was active, so profile 0 must still have
            // language 0.
            EXPECT_EQ(Options::GetLanguage(), 0);
            EXPECT_EQ(Options::GetProfileIDName(1), "Second");
            EXPECT_EQ(Options::GetNumProfiles(), 2);
            ASSERT_TRUE(Options::SwitchProfileID(1));
            EXPECT_EQ(Options::GetLanguage(), 2);
            EXPECT_FLOAT_EQ(Options::GetMusicVolume(), 0.1f);
            EXPECT_FLOAT_EQ(Options::GetSFXVolume(), 0.25f);  // copied when the profile was made
            // The linked global follows the active profile: it reads 22 on profile 1 and goes back
            // to 11 once profile 0 is loaded.
            EXPECT_EQ(fw::GlobalVariables::GetIntegerValue(kLinkedVar), 22);
            ASSERT_TRUE(Options::SwitchProfileID(0));
            EXPECT_EQ(fw::GlobalVariables::GetIntegerValue(kLinkedVar), 11);
        });

        fw::variables_core::SetManager(nullptr);
        fw::KickStarter::SetSettingsManager(nullptr);
        fw::KickStarter::SetSpeechManager(nullptr);
        fw::KickStarter::ClearVariables();
        Options::optionsData.reset();
        engine::World::Instance().Reset();
        fs::remove_all(folder);
    }
}

TEST_F(OptionsTest, ProfileIndicesIDsAndTheFirstEmptyID) {
    // Profiles 0, 1 and 3, with 1 active.
    ASSERT_EQ(Options::CreateProfile("One"), 1);
    ASSERT_EQ(Options::CreateProfile("Two"), 2);
    ASSERT_EQ(Options::CreateProfile("Three"), 3);
    // Profile 3 is active at this point because each creation switches to the new profile.
    // Deleting 2 therefore leaves a gap in the IDs without changing the active profile.
    Options::DeleteProfilePrefs(2);
    ASSERT_TRUE(Options::SwitchProfileID(1));

    EXPECT_EQ(Options::FindFirstEmptyProfileID(), 2);
    EXPECT_EQ(Options::GetNumProfiles(), 3);
    struct Case {
        int index;
        bool includeActive;
        int id;
    };
    // An index counts the existing profiles in ID order, while an ID is a fixed slot. With IDs 0,
    // 1 and 3, index 2 gives ID 3. Leaving out the active profile 1 shortens the list to 0 and 3,
    // so index 1 gives ID 3. Indices below 0 or past the end give -1.
    for (Case c : {Case{0, true, 0}, Case{1, true, 1}, Case{2, true, 3}, Case{3, true, -1}, Case{0, false, 0},
                   Case{1, false, 3}, Case{2, false, -1}, Case{-1, true, -1}}) {
        SCOPED_TRACE(std::to_string(c.index) + (c.includeActive ? " with active" : " without active"));
        EXPECT_EQ(Options::ProfileIndexToID(c.index, c.includeActive), c.id);
        EXPECT_EQ(Options::DoesProfileExist(c.index, c.includeActive), c.id >= 0);
    }
    EXPECT_TRUE(Options::DoesProfileExist(std::string("Three")));
    EXPECT_FALSE(Options::DoesProfileExist(std::string("Two")));
    // This lookup takes an index and GetProfileIDName takes an ID, which is why 2 finds "Three"
    // here but finds nothing two lines further down.
    EXPECT_EQ(Options::GetProfileName(2, true), "Three");
    EXPECT_EQ(Options::GetProfileIDName(1), "One");
    EXPECT_EQ(Options::GetProfileIDName(2), "");
    // A new profile takes the lowest free ID, so it fills the gap at 2. The default label counts
    // from 1, so ID 2 becomes "Profile 3".
    EXPECT_EQ(Options::CreateProfile(), 2);
    EXPECT_EQ(Options::optionsData->label, "Profile 3");
}

TEST_F(OptionsTest, CreatingAProfileWhenAllFiftyExistIsRefused) {
    // The custom name here and the volume set below on profile 49 make profile 0's text differ
    // from the active record. If the refused creation wrote over slot 0, the comparison of texts
    // would show it.
    Options::RenameProfileID("First", 0);
    for (int i = 1; i < Options::maxProfiles; ++i) ASSERT_EQ(Options::CreateProfile(), i);
    ASSERT_EQ(Options::GetNumProfiles(), Options::maxProfiles);
    Options::SetSFXVolume(0.2f);
    std::string profile0 = StoredText(0);

    fwtest::LogCapture log;
    EXPECT_EQ(Options::CreateProfile("Fifty-one"), -1);
    EXPECT_TRUE(log.Contains("all 50 profiles already exist", engine::LogLevel::Warning));
    EXPECT_EQ(StoredText(0), profile0);
    // The refusal must leave the active profile alone. It is still the last one created, ID 49,
    // whose default label is "Profile 50".
    EXPECT_EQ(Options::GetActiveProfileID(), 49);
    EXPECT_EQ(Options::optionsData->label, "Profile 50");
    EXPECT_FALSE(Options::DoesProfileExist(std::string("Fifty-one")));
}

TEST_F(OptionsTest, WithoutProfilesOnlyProfileZeroIsUsed) {
    // The switch is flipped after the game has started, so the options must look at the setting
    // when each call is made and not just at startup.
    settings->useProfiles = false;
    fwtest::LogCapture log;
    EXPECT_EQ(Options::CreateProfile("Other"), -1);
    EXPECT_EQ(Options::GetNumProfiles(), 1);
    // With profiles off a request for another ID leaves profile 0 active.
    Options::SetActiveProfileID(4);
    EXPECT_EQ(Options::GetActiveProfileID(), 0);
    EXPECT_EQ(Options::ProfileIndexToID(1, true), -1);
    Options::DeleteProfilePrefs(3);  // not profile 0: nothing is deleted
    EXPECT_TRUE(Options::DoesProfileIDExist(0));
    // Index 5 has no profile behind it, yet the name of the single profile is returned rather than
    // an empty text.
    EXPECT_EQ(Options::GetProfileName(5, true), "Profile 1");
}

TEST_F(OptionsTest, SwitchingLoadsTheProfileAppliesItsVariablesAndAnnounces) {
    Global(kLinkedVar).SetIntegerValue(5);
    // Profile 0 must hold 5 in storage before profile 1 is created, since the switch back at the
    // end expects to read it from there.
    Options::SavePrefs();
    ASSERT_EQ(Options::CreateProfile("B"), 1);
    Global(kLinkedVar).SetIntegerValue(9);
    // The value 9 gets no SavePrefs of its own. It must still reach profile 1's stored record,
    // which GetProfileVariable checks after the switch. The subtitles are turned on for profile 1
    // alone, so profile 0 should show them off.
    Options::SetSubtitles(true);

    std::vector<int> switched;
    auto sub = fw::EventManager::OnSwitchProfile.Subscribe([&](int id) { switched.push_back(id); });
    fwtest::LogCapture log;
    EXPECT_FALSE(Options::SwitchProfileID(4));
    EXPECT_TRUE(log.Contains("Cannot switch to profile ID 4, as it has not been created.",
                             engine::LogLevel::Warning));
    // Only indices 0 and 1 exist here, so index 2 fails. Both failed switches must leave profile 1
    // active and raise no event.
    EXPECT_FALSE(Options::SwitchProfile(2, true));
    EXPECT_TRUE(log.Contains("Profile switch failed - 2 doesn't exist"));
    EXPECT_EQ(Options::GetActiveProfileID(), 1);

    EXPECT_TRUE(Options::SwitchProfile(0, true));
    EXPECT_TRUE(log.Contains("Switched to profile 0: 'Profile 1'"));
    // One entry proves that the two failed switches were not announced and that the successful one
    // was announced once.
    EXPECT_EQ(switched, std::vector<int>{0});
    EXPECT_EQ(Global(kLinkedVar).IntegerValue(), 5);
    EXPECT_FALSE(Options::AreSubtitlesOn());
    // Another profile's stored value, without touching the live globals.
    std::optional<fw::GVar> other = Options::GetProfileVariable(1, kLinkedVar);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->IntegerValue(), 9);
    EXPECT_EQ(Global(kLinkedVar).IntegerValue(), 5);
    // A profile that does not exist and a variable that the profile does not hold both come back
    // as an empty optional.
    EXPECT_FALSE(Options::GetProfileVariable(3, kLinkedVar));
    EXPECT_FALSE(Options::GetProfileVariable(1, 99));
}

TEST_F(OptionsTest, RenamingTheActiveAnotherAndAMissingProfile) {
    ASSERT_EQ(Options::CreateProfile(), 1);
    // Profile 1 is active, so its label has to change both in memory and in storage. The rename of
    // profile 0 further down concerns an inactive profile, whose new label is read back from
    // storage.
    Options::RenameProfileID("Active", 1);
    EXPECT_EQ(Options::optionsData->label, "Active");
    EXPECT_EQ(Stored(1).label, "Active");
    // The marks "|" and ":" separate fields in other saved texts, so this name checks that a label
    // containing them comes back unchanged.
    Options::RenameProfile("Zero|with:marks", 0, true);
    EXPECT_EQ(Stored(0).label, "Zero|with:marks");
    EXPECT_EQ(Options::GetProfileIDName(0), "Zero|with:marks");

    fwtest::LogCapture log;
    Options::RenameProfileID("Nobody", 6);
    EXPECT_TRUE(log.Contains("Cannot rename profile 6 as it does not exist!", engine::LogLevel::Warning));
    Options::RenameProfile("Nobody", 5, true);
    EXPECT_TRUE(log.Contains("Invalid profile index: 5", engine::LogLevel::Warning));
    // Renaming a missing profile must not bring it into being as a side effect.
    EXPECT_FALSE(Options::DoesProfileIDExist(6));
}

TEST_F(OptionsTest, DeletingTheActiveProfileMakesTheLowestRemainingActive) {
    ASSERT_EQ(Options::CreateProfile("B"), 1);
    ASSERT_EQ(Options::CreateProfile("C"), 2);
    // Profile 2 is active, being the latest one created, so this first deletion hits an inactive
    // profile. The next one removes the active profile while only 1 is left to take over.
    Options::DeleteProfilePrefs(0);
    EXPECT_EQ(Options::GetActiveProfileID(), 2);  // not the active one: it stays
    Options::DeleteProfilePrefs(2);
    EXPECT_EQ(Options::GetActiveProfileID(), 1);
    EXPECT_EQ(Options::optionsData->label, "B");
    // Deleting the last one leaves a fresh profile 0.
    Options::DeleteProfilePrefs(1);
    // There is never a state without a record: with no profile left, ID 0 is made again with its
    // default label.
    EXPECT_EQ(Options::GetActiveProfileID(), 0);
    EXPECT_EQ(Options::GetNumProfiles(), 1);
    EXPECT_EQ(Options::optionsData->label, "Profile 1");
}

TEST_F(OptionsTest, VolumeSettersClampSaveAndAnnounce) {
    std::vector<std::pair<fw::SoundType, float>> announced;
    auto sub = fw::EventManager::OnChangeVolume.Subscribe(
        [&](fw::SoundType t, float v) { announced.emplace_back(t, v); });
    struct Case {
        float given;
        float stored;
    };
    // Values are clamped to the range 0 to 1, so -0.5 is stored as 0 and 1.7 as 1. The last case
    // sets 1 when 1 is already stored, and three events are still expected, so setting an
    // unchanged volume is announced too.
    for (Case c : {Case{0.3f, 0.3f}, Case{-0.5f, 0.0f}, Case{1.7f, 1.0f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.given);
        announced.clear();
        Options::SetSFXVolume(c.given);
        Options::SetMusicVolume(c.given);
        Options::SetSpeechVolume(c.given);
        EXPECT_FLOAT_EQ(Options::GetSFXVolume(), c.stored);
        EXPECT_FLOAT_EQ(Stored(0).musicVolume, c.stored);
        EXPECT_FLOAT_EQ(Stored(0).speechVolume, c.stored);
        ASSERT_EQ(announced.size(), 3u);
        // Events arrive in the order of the setter calls, so entry 1 is the music volume. It must
        // carry the clamped value and not the one given.
        EXPECT_EQ(announced[1].first, fw::SoundType::Music);
        EXPECT_FLOAT_EQ(announced[1].second, c.stored);
    }
    Options::SetSFXVolume(0.4f);
    announced.clear();
    fwtest::LogCapture log;
    // NaN compares false with both limits and could pass through a plain clamp, so values that are
    // not finite are refused with a warning. The music volume is already 1, so reading it cannot
    // tell a refused infinity from a clamped one. The missing event and the warning count do that.
    Options::SetSFXVolume(std::numeric_limits<float>::quiet_NaN());
    Options::SetVolume(fw::SoundType::Music, std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(announced.empty());
    EXPECT_FLOAT_EQ(Stored(0).sfxVolume, 0.4f);
    EXPECT_FLOAT_EQ(Options::GetMusicVolume(), 1.0f);

    // A scene initialising announces the stored volumes again.
    fw::KickStarter::eventManager()->Call_OnInitialiseScene();
    // The list was cleared before the two refused calls and they added nothing, so these three
    // entries come from the scene event alone. Speech is still 1 from the last case of the loop.
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[0], std::make_pair(fw::SoundType::SFX, 0.4f));
    EXPECT_EQ(announced[2], std::make_pair(fw::SoundType::Speech, 1.0f));
}

TEST_F(OptionsTest, LanguageSettersRejectLanguagesTheGameDoesNotHave) {
    std::vector<int> text, voice;
    auto a = fw::EventManager::OnChangeLanguage.Subscribe([&](int l) { text.push_back(l); });
    auto b = fw::EventManager::OnChangeVoiceLanguage.Subscribe([&](int l) { voice.push_back(l); });
    Options::SetLanguage(2);
    EXPECT_EQ(Stored(0).language, 2);
    EXPECT_EQ(Options::GetVoiceLanguage(), 2);  // voice follows text
    // Three languages make 0 to 2 the valid range, so 3 is the first index past the end. Each pass
    // has its own log capture, which is why the count is two and does not add up over the loop.
    for (int bad : {3, -1, 1000}) {
        fwtest::LogCapture log;
        Options::SetLanguage(bad);
        Options::SetVoiceLanguage(bad);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << bad;
    }
    EXPECT_EQ(Stored(0).language, 2);
    EXPECT_EQ(Stored(0).voiceLanguage, 2);
    EXPECT_EQ(text, std::vector<int>{2});

    // From here on the voice no longer follows the text language, so the two can differ.
    speech->separateVoiceAndTextLanguages = true;
    Options::SetVoiceLanguage(1);
    EXPECT_EQ(Options::GetLanguage(), 2);
    EXPECT_EQ(Options::GetVoiceLanguageName(), "Italian");
    // The single entry shows that the earlier SetLanguage(2), though it moved the voice language
    // too, raised no voice event, and that the refused indices raised none either.
    EXPECT_EQ(voice, std::vector<int>{1});
    Options::SetVoiceLanguage(5);
    EXPECT_EQ(Stored(0).voiceLanguage, 1);
}

TEST_F(OptionsTest, StoredLanguagesTheGameDoesNotHaveAreResetOnLoading) {
    OptionsData bad(0);
    bad.language = 7;
    bad.voiceLanguage = 7;
    // SavePrefsToID writes the record as given, past the checks in the setters, which is how an
    // invalid index gets into storage here.
    ASSERT_TRUE(Options::SavePrefsToID(0, bad));
    fwtest::LogCapture log;
    StartGame();
    EXPECT_TRUE(log.Contains("Language set to an invalid index - reverting to original language.",
                             engine::LogLevel::Warning));
    EXPECT_EQ(Options::GetLanguage(), 0);
    EXPECT_EQ(Options::GetVoiceLanguage(), 0);
    // The repaired language is written back as well as corrected in memory, so the next start
    // finds a valid record.
    EXPECT_EQ(Stored(0).language, 0);
}

TEST_F(OptionsTest, UnreadableOptionsAreRebuiltAndKeptBeside) {
    settings->defaultMusicVolume = 0.2f;
    struct Case {
        const char* name;
        std::string text;
    };
    // Each pass plants its text under the same file name and restarts. The first is Json cut off
    // in the middle, and the other two carry the prefix of another format. All three must lead to
    // a rebuilt profile 0.
    for (const Case& c :
         {Case{"broken", "Json{\"language\": 1, \"sfxVol"},
          Case{"other format", "XML<?xml version=\"1.0\"?><OptionsData><language>2</language>"},
          Case{"binary", "Binary AAEAAAD/////AQAAAAAAAAAMAgAAAA=="}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files->WriteFileAtomic("Test_ProfileData_0.savj", c.text));
        fwtest::LogCapture log;
        StartGame();
        EXPECT_TRUE(log.Contains("Error retrieving OptionsData for profile #0 - rebuilding..\nException: ",
                                 engine::LogLevel::Warning));
        EXPECT_EQ(*Options::optionsData, Options::GenerateDefaultOptionsData(0));
        // The default music volume was changed after the first start, so finding 0.2 in storage
        // shows that the rebuild used the current settings and was saved.
        EXPECT_FLOAT_EQ(Stored(0).musicVolume, 0.2f);
    }
    // Each broken text is kept, none overwriting an earlier one.
    EXPECT_EQ(files->ReadFile("Test_ProfileData_0.savj.corrupt"), "Json{\"language\": 1, \"sfxVol");
    // The first copy gets the plain ".corrupt" ending, and later ones add a number that counts up
    // from 1.
    EXPECT_EQ(files->ReadFile("Test_ProfileData_0.savj.corrupt.1"),
              "XML<?xml version=\"1.0\"?><OptionsData><language>2</language>");
    EXPECT_EQ(files->ReadFile("Test_ProfileData_0.savj.corrupt.2"),
              "Binary AAEAAAD/////AQAAAAAAAAAMAgAAAA==");
}

TEST_F(OptionsTest, UnreadableOptionsInPreferencesAreKeptUnderAnotherKey) {
    std::string tmpl = (fs::path(testing::TempDir()) / "fw-optprefs-XXXXXX").string();
    fs::path folder = ::mkdtemp(tmpl.data());
    {
        engine::Prefs prefs(folder);
        auto handler = std::make_shared<fw::OptionsFileHandler_Preferences>("Test", prefs);
        // The damaged text is planted under the handler's own key before StartGame, so the load
        // runs into it.
        prefs.SetString(handler->GetPrefKeyName(0), "{{{");
        UseHandler(handler);
        StartGame();
        EXPECT_EQ(prefs.GetString(handler->GetPrefKeyName(0) + ".corrupt"), "{{{");
        EXPECT_TRUE(Stored(0) == Options::GenerateDefaultOptionsData(0));
        // The fixture must let go of the handler before this scope ends and destroys prefs. It has
        // to come after the Stored call, which reads through that handler.
        UseHandler(nullptr);
    }
    fs::remove_all(folder);
}

TEST_F(OptionsTest, StoredVolumesOutOfRangeAreRepairedOnLoading) {
    // The planted ID 3 disagrees with the slot it lies in. The slot wins, so the loaded record has
    // ID 0, while the valid label is kept. The volumes 4.5 and -2 are clamped to 1 and 0.
    ASSERT_TRUE(files->WriteFileAtomic(
        "Test_ProfileData_0.savj", "Json{\"sfxVolume\":4.5,\"musicVolume\":-2,\"label\":\"Mine\",\"ID\":3}"));
    StartGame();
    EXPECT_FLOAT_EQ(Options::GetSFXVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Options::GetMusicVolume(), 0.0f);
    EXPECT_EQ(Options::optionsData->label, "Mine");
    EXPECT_EQ(Options::optionsData->ID, 0);
}

TEST_F(OptionsTest, ReplacingTheStorageReloadsAtOnceAndDefaultPrefsAreProfileZero) {
    auto other = std::make_shared<engine::MemoryFileSystem>();
    ASSERT_TRUE(
        other->WriteFileAtomic("Other_ProfileData_0.savj", "Json{\"language\":1,\"label\":\"Elsewhere\"}"));
    Options::SetOptionsFileHandler(
        std::make_shared<fw::OptionsFileHandler_SystemFile>("Other", ".savj", other, ""));
    EXPECT_EQ(Options::optionsData->label, "Elsewhere");
    EXPECT_EQ(Options::GetLanguage(), 1);

    ASSERT_EQ(Options::CreateProfile("Second"), 1);
    Options::SetSubtitles(true);
    // The whole active record is copied, label included, and only its ID is changed to 0. That is
    // why profile 0 is called "Second" at the end and no longer "Elsewhere".
    Options::SaveDefaultPrefs();  // the active record becomes profile 0's
    EXPECT_TRUE(Stored(0).showSubtitles);
    EXPECT_EQ(Stored(0).ID, 0);
    // Turning subtitles off in profile 1 makes the two records differ, so finding them on after
    // LoadDefaultPrefs proves that profile 0 was loaded.
    Options::SetSubtitles(false);
    Options::LoadDefaultPrefs();
    EXPECT_EQ(Options::GetActiveProfileID(), 0);
    EXPECT_TRUE(Options::AreSubtitlesOn());
    EXPECT_EQ(Options::optionsData->label, "Second");
}

TEST_F(OptionsTest, MixerGroupsTakeTheVolumesAsAttenuation) {
    engine::AudioMixer& mixer = world().audio();
    for (const char* name : {"SFX", "Music", "Speech"}) {
        // The exposed names, such as "SFXVolume", are the ones the volume setters write to, so
        // they have to exist before the mixer mode is used.
        engine::MixerGroupId g = mixer.CreateGroup(name);
        ASSERT_TRUE(mixer.ExposeParameter(std::string(name) + "Volume", g));
    }
    settings->volumeControl = fw::VolumeControl::AudioMixerGroups;
    float db = 0;
    Options::SetSFXVolume(0.5f);
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", &db));
    // A linear volume v becomes 20 * log10(v) decibels, so 0.5 gives about -6.02.
    EXPECT_NEAR(db, -6.0206f, 1e-3);
    Options::SetMusicVolume(0.0f);
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", &db));
    // The logarithm of 0 has no finite value, so silence is mapped to the mixer's lowest level.
    EXPECT_FLOAT_EQ(db, engine::kMinVolumeDb);
    Options::SetSpeechVolume(3.0f);
    ASSERT_TRUE(mixer.GetFloat("SpeechVolume", &db));
    // The volume 3 is clamped to 1 before it is converted, and 20 * log10(1) is 0 dB, so the group
    // is not amplified.
    EXPECT_FLOAT_EQ(db, 0.0f);

    // A scene initialising re-applies the stored volumes.
    mixer.SetFloat("SFXVolume", 0.0f);
    fw::KickStarter::eventManager()->Call_OnInitialiseScene();
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", &db));
    EXPECT_NEAR(db, -6.0206f, 1e-3);
}

TEST_F(OptionsTest, SaveLabelsAreStoredEscaped) {
    std::vector<fw::SaveFile> slots;
    slots.emplace_back(0, 0, "Autosave", "", nullptr, "", 0);
    slots.emplace_back(3, 0, "Bridge: night|2", "", nullptr, "", 0);
    Options::UpdateSaveLabels(slots);
    // In the joined text ":" separates a save ID from its label and "|" separates the entries. The
    // second label contains both marks and must go in as "Bridge*COLON* night*PIPE*2", or it would
    // be split in the wrong places.
    EXPECT_EQ(Stored(0).saveFileNames, "0:Autosave|3:" + slots[1].GetSafeLabel());
    EXPECT_EQ(slots[1].GetSafeLabel().find('|'), std::string::npos);
}

TEST_F(OptionsTest, ProfileStepsCreateSwitchRenameAndDelete) {
    Global(kLabelVar).SetStringValue("Ada");
    // The step is given a variable and not a text: the label "Ada" is read from the String global.
    // As with the other steps, AssignValues runs before Run, with nullptr when there are no
    // parameters.
    auto create = fw::ActionManageProfiles::CreateNew_CreateProfile(kLabelVar);
    create->AssignValues(nullptr);
    create->Run();
    EXPECT_EQ(Options::GetActiveProfileID(), 1);
    EXPECT_EQ(Options::optionsData->label, "Ada");

    Global(kIndexVar).SetIntegerValue(0);
    auto toFirst = fw::ActionManageProfiles::CreateNew_SwitchActiveProfile(
        fw::DeleteProfileType::SlotIndexFromVariable, kIndexVar);
    toFirst->AssignValues(nullptr);
    toFirst->Run();
    EXPECT_EQ(Options::GetActiveProfileID(), 0);

    Global(kLabelVar).SetStringValue("Grace");
    // Profile 0 is active, and index 1 reaches profile 1, so the step counts the active profile
    // among the indices.
    auto rename =
        fw::ActionManageProfiles::CreateNew_RenameProfile(kLabelVar, fw::DeleteProfileType::SetSlotIndex, 1);
    rename->AssignValues(nullptr);
    rename->Run();
    EXPECT_EQ(Options::GetProfileIDName(1), "Grace");

    // The profile ID taken from a parameter.
    std::vector<fw::ActionParameter> params(1);
    params[0].ID = 0;
    params[0].parameterType = fw::ParameterType::Integer;
    params[0].intValue = 1;
    auto toID =
        fw::ActionManageProfiles::CreateNew_SwitchActiveProfile(fw::DeleteProfileType::SetProfileID, 0);
    // The step was built with the fixed ID 0, which is already active. Ending on profile 1 shows
    // that the parameter's value replaced the fixed one.
    toID->profileIndexParameterID = 0;
    toID->AssignValues(&params);
    toID->Run();
    EXPECT_EQ(Options::GetActiveProfileID(), 1);

    auto remove = fw::ActionManageProfiles::CreateNew_DeleteProfile(fw::DeleteProfileType::ActiveProfile);
    remove->AssignValues(nullptr);
    remove->Run();
    EXPECT_FALSE(Options::DoesProfileIDExist(1));
    EXPECT_EQ(Options::GetActiveProfileID(), 0);

    fwtest::LogCapture log;
    // Neither profile 12 nor variable 99 exists. Each step should log one warning and change
    // nothing, so the active profile 0 keeps its default label.
    auto missing = fw::ActionManageProfiles::CreateNew_DeleteProfile(fw::DeleteProfileType::SetProfileID, 12);
    missing->AssignValues(nullptr);
    missing->Run();
    auto noVar = fw::ActionManageProfiles::CreateNew_RenameProfile(99, fw::DeleteProfileType::ActiveProfile);
    noVar->AssignValues(nullptr);
    noVar->Run();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_EQ(Options::optionsData->label, "Profile 1");
}

TEST_F(OptionsTest, OptionStepSetsLanguagesSubtitlesAndVolumes) {
    // The languages must be allowed to differ, or a text-only change would carry the voice along.
    speech->separateVoiceAndTextLanguages = true;
    auto textOnly = fw::ActionOptionSet::CreateNew_Language(1, fw::SplitLanguageType::TextOnly);
    textOnly->AssignValues(nullptr);
    textOnly->Run();
    EXPECT_EQ(Options::GetLanguage(), 1);
    EXPECT_EQ(Options::GetVoiceLanguage(), 0);
    // Without a split type the step sets text and voice together, even though they are separate
    // now.
    auto both = fw::ActionOptionSet::CreateNew_Language(2);
    both->AssignValues(nullptr);
    both->Run();
    EXPECT_EQ(Options::GetLanguage(), 2);
    EXPECT_EQ(Options::GetVoiceLanguage(), 2);

    auto subtitles = fw::ActionOptionSet::CreateNew_Subtitles(true);
    subtitles->AssignValues(nullptr);
    subtitles->Run();
    EXPECT_TRUE(Stored(0).showSubtitles);

    std::vector<fw::ActionParameter> params(1);
    params[0].ID = 4;
    params[0].parameterType = fw::ParameterType::Float;
    params[0].floatValue = 1.5f;
    auto music = fw::ActionOptionSet::CreateNew_Volume(fw::OptionSetMethod::MusicVolume, 0.5f);
    // The parameter is matched by its ID 4, although it sits at position 0 in the list. Its 1.5
    // replaces the fixed 0.5 and is then clamped to 1, so a result of 0.5 would mean that the
    // parameter was ignored.
    music->volumeParameterID = 4;
    music->AssignValues(&params);
    music->Run();
    EXPECT_FLOAT_EQ(Stored(0).musicVolume, 1.0f);
}

}  // namespace
