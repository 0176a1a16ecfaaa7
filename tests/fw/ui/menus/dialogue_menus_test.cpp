// Subtitle menus, the conversation list and the timer bar in the quayside fixture game, started as
// any game starts and played from scripted input: using the sailor makes the player and him speak
// (the subtitles name the speaker, show the line and his portrait, and a click skips), then his
// conversation lists its options, which are chosen with the pointer and with number keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "fw/characters/player.h"
#include "fw/content/game.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/conversation.h"
#include "fw/dialogue/dialog.h"
#include "fw/input/player_input.h"
#include "fw/persistence/options.h"
#include "fw/scenes/scene_changer.h"
#include "fw/ui/menus/menu_dialog_list.h"
#include "fw/ui/menus/menu_profiles_list.h"
#include "fw/ui/menus/menu_timer.h"
#include "fw/ui/menus/player_menus.h"
#include "log_capture.h"
#include "started_game.h"

namespace {

// Options kept in memory, so that the profiles of one test do not reach another.
class MemoryOptions : public fw::iOptionsFileHandler {
  public:
    bool SaveOptions(int id, const std::string& text, bool) override {
        texts[id] = text;
        return true;
    }
    std::string LoadOptions(int id, bool) override { return texts.count(id) ? texts[id] : std::string(); }
    void DeleteOptions(int id) override { texts.erase(id); }
    int GetActiveProfile() override { return active; }
    void SetActiveProfile(int id) override { active = id; }
    bool DoesProfileExist(int id) override { return texts.count(id) > 0; }

    std::map<int, std::string> texts;
    int active = 0;
};

class DialogueMenusTest : public fwtest::StartedGameTest {
  protected:
    void SetUp() override {
        fwtest::StartedGameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartGame(FW_FIXTURES_DIR "/menus_dialogue"));
        // Each test starts from the settings' options (subtitles on), whatever others stored.
        fw::Options::SetOptionsFileHandler(std::make_shared<MemoryOptions>());
        anna = world().Find("Anna")->GetComponent<fw::Player>();
        brine = world().Find("Brine")->GetComponent<fw::NPC>();
        chat = world().Find("Chat")->GetComponent<fw::Conversation>();
        menus = fw::KickStarter::playerMenus();
        dialog = fw::KickStarter::dialog();
        ASSERT_TRUE(anna && brine && chat && menus && dialog);
        subtitles = menus->GetMenuWithName("Subtitles");
        options = menus->GetMenuWithName("Options");
        ASSERT_TRUE(subtitles && options);
        list = dynamic_cast<fw::MenuDialogList*>(options->GetElementWithName("List"));
        timer = dynamic_cast<fw::MenuTimer*>(options->GetElementWithName("Time"));
        ASSERT_TRUE(list && timer);
    }
    void TearDown() override {
        fw::Options::optionsFileHandlerOverride.reset();  // without loading from the stored options
        fwtest::StartedGameTest::TearDown();
    }

    // Runs the input script, its times counted in frames from the next one.
    void Play(const std::string& lines) {
        std::string script;
        const int base = world().time().frameCount + 1;
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(start, end - start);
            start = end + 1;
            if (line.empty()) continue;
            const std::size_t space = line.find(' ');
            script +=
                "f" + std::to_string(base + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
        }
        std::vector<std::string> bad;
        backend->SetScript(engine::InputScript::Parse(script, &bad));
        ASSERT_TRUE(bad.empty()) << bad.front();
    }
    // A click at a GUI point (y from the top) on the next frame.
    void ClickGui(engine::Vector2 gui) {
        const engine::Vector2 at = world().screen().GuiToScreen(gui);
        Play("0 move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n0 click 0\n");
    }
    void ClickOption(int slot) {
        const engine::Rect r = options->SlotRect(*list, slot);
        ClickGui({r.x + r.width / 2, r.y + r.height / 2});
    }
    std::string Text(const std::string& menu, const std::string& element, int slot = 0) {
        std::string text;
        EXPECT_TRUE(menus->GetElementText(menu, element, slot, false, text)) << element;
        return text;
    }
    std::vector<std::string> OptionLabels() {
        std::vector<std::string> labels;
        for (int slot = 0; slot < list->numSlots; ++slot) labels.push_back(list->GetLabel(slot, 0));
        return labels;
    }
    bool GuiDrew(const std::shared_ptr<const engine::Texture>& texture) {
        const auto& batches = world().gui().batches();
        return std::any_of(batches.begin(), batches.end(),
                           [&](const engine::DrawBatch& b) { return b.texture == texture; });
    }
    // Frames until `done` holds (at most `limit`); false when it never did.
    template <class F>
    bool FramesUntil(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world().RunFrame();
        }
        return done();
    }
    std::string LiveLine() const {
        fw::Speech* speech = dialog->GetLatestSpeech();
        return speech ? speech->FullText() : std::string();
    }

    fw::Player* anna = nullptr;
    fw::NPC* brine = nullptr;
    fw::Conversation* chat = nullptr;
    fw::PlayerMenus* menus = nullptr;
    fw::Dialog* dialog = nullptr;
    fw::Menu* subtitles = nullptr;
    fw::Menu* options = nullptr;
    fw::MenuDialogList* list = nullptr;
    fw::MenuTimer* timer = nullptr;
};

TEST_F(DialogueMenusTest, UsingTheSailorShowsSkippableSubtitlesThenOptionsChosenByPointerAndKeys) {
    fwtest::LogCapture log;
    EXPECT_TRUE(subtitles->IsOff());
    Play("0 move 160 120\n0 click 0\n");  // Brine, at (8, 6)
    ASSERT_TRUE(FramesUntil([&] { return LiveLine() == "Hello there."; }));
    Frames(2);
    EXPECT_TRUE(subtitles->IsOn());
    EXPECT_EQ(Text("Subtitles", "Speaker"), "Anna");
    const std::string partial = Text("Subtitles", "Line");
    EXPECT_LT(partial.size(), std::string("Hello there.").size());  // still scrolling
    EXPECT_EQ(partial, std::string("Hello there.").substr(0, partial.size()));

    const float partialWidth = subtitles->GetElementWithName("Line")->SlotPixelSize().x;

    // A first click completes the scroll, a second (after the threshold) ends the line.
    Frames(12);
    ClickGui({100, 100});
    Frames(2);
    EXPECT_GT(subtitles->GetElementWithName("Line")->SlotPixelSize().x, partialWidth);  // grew with its text
    EXPECT_EQ(Text("Subtitles", "Line"), "Hello there.");
    EXPECT_EQ(LiveLine(), "Hello there.");
    Frames(12);
    ClickGui({100, 100});
    ASSERT_TRUE(FramesUntil([&] { return LiveLine() == "Ahoy."; }, 10));
    Frames(2);
    EXPECT_EQ(Text("Subtitles", "Speaker"), "Brine");
    EXPECT_TRUE(GuiDrew(brine->portraitIcon.texture.shared()));

    // The conversation opens: its options are listed with their numbers, and the bar runs.
    ASSERT_TRUE(FramesUntil([&] { return options->IsOn(); }));
    Frames(2);
    EXPECT_TRUE(subtitles->IsOff());
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"1. Who are you?", "2. Any news?", "3. Goodbye"}));
    Frames(25);
    EXPECT_GT(timer->progress, 0.9f);
    EXPECT_LT(timer->progress, 1.0f);

    // The pointer chooses the first option: the reply plays, then the options come back.
    ClickOption(0);
    ASSERT_TRUE(FramesUntil([&] { return LiveLine() == "Brine, of the Gull."; }));
    EXPECT_TRUE(options->IsOff());  // no options while the reply runs
    EXPECT_EQ(list->ShownConversation(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return options->IsOn() && list->numSlots == 3; }));
    EXPECT_TRUE(chat->OptionHasBeenChosen(0));

    // The number key 2 chooses the second.
    Play("0 tap 2\n");
    ASSERT_TRUE(FramesUntil([&] { return LiveLine() == "A storm is coming."; }));
    ASSERT_TRUE(FramesUntil([&] { return options->IsOn() && list->numSlots == 3; }));

    // "Goodbye" ends the conversation once its reply is over.
    ClickOption(2);
    ASSERT_TRUE(FramesUntil([&] { return LiveLine() == "Fair winds."; }));
    ASSERT_TRUE(FramesUntil([&] { return !dialog->IsAnySpeechPlaying(); }));
    Frames(3);
    EXPECT_TRUE(options->IsOff());
    EXPECT_TRUE(subtitles->IsOff());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// Which lines a subtitle menu takes: by speaker, by blocking, by distance to the player (Brine is
// about 7.2 units from Anna), and whether the player's options want subtitles.
TEST_F(DialogueMenusTest, ASubtitleMenuShowsOnlyTheLinesItsFiltersAndTheOptionsAccept) {
    const fw::Menu authored = *subtitles;
    struct Case {
        const char* name;
        std::function<void(fw::Menu&)> setUp;
        const char* speaker;  // "" for narration
        bool background;
        bool subtitlesOn;
        bool shown;
    };
    using fw::SpeechMenuType;
    const std::vector<Case> cases = {
        {"any line", [](fw::Menu&) {}, "Brine", false, true, true},
        {"characters only, narration", [](fw::Menu& m) { m.speechMenuType = SpeechMenuType::CharactersOnly; },
         "", false, true, false},
        {"narration only, narration", [](fw::Menu& m) { m.speechMenuType = SpeechMenuType::NarrationOnly; },
         "", false, true, true},
        {"narration only, a character", [](fw::Menu& m) { m.speechMenuType = SpeechMenuType::NarrationOnly; },
         "Brine", false, true, false},
        {"named speaker",
         [](fw::Menu& m) {
             m.speechMenuType = SpeechMenuType::SpecificCharactersOnly;
             m.limitToCharacters = "Brine";
         },
         "Brine", false, true, true},
        {"another speaker",
         [](fw::Menu& m) {
             m.speechMenuType = SpeechMenuType::SpecificCharactersOnly;
             m.limitToCharacters = "Brine";
         },
         "Anna", false, true, false},
        {"\"Player\" names the player",
         [](fw::Menu& m) {
             m.speechMenuType = SpeechMenuType::SpecificCharactersOnly;
             m.limitToCharacters = "Gull;Player";
         },
         "Anna", false, true, true},
        {"all except the player",
         [](fw::Menu& m) {
             m.speechMenuType = SpeechMenuType::AllExceptSpecificCharacters;
             m.limitToCharacters = "Player";
         },
         "Anna", false, true, false},
        {"blocking only, background line",
         [](fw::Menu& m) { m.speechMenuLimit = fw::SpeechMenuLimit::BlockingOnly; }, "Brine", true, true,
         false},
        {"background only, background line",
         [](fw::Menu& m) { m.speechMenuLimit = fw::SpeechMenuLimit::BackgroundOnly; }, "Brine", true, true,
         true},
        {"too far from the player",
         [](fw::Menu& m) {
             m.speechProximityLimit = fw::SpeechProximityLimit::LimitByDistanceToPlayer;
             m.speechProximityDistance = 3;
         },
         "Brine", false, true, false},
        {"near enough to the player",
         [](fw::Menu& m) {
             m.speechProximityLimit = fw::SpeechProximityLimit::LimitByDistanceToPlayer;
             m.speechProximityDistance = 8;
         },
         "Brine", false, true, true},
        {"subtitles off", [](fw::Menu&) {}, "Brine", false, false, false},
        {"subtitles off, forced by the menu", [](fw::Menu& m) { m.forceSubtitles = true; }, "Brine", false,
         false, true},
    };
    ASSERT_TRUE(fw::Options::optionsData);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *subtitles = authored;
        c.setUp(*subtitles);
        fw::Options::optionsData->showSubtitles = c.subtitlesOn;
        fw::Char* speaker = std::string(c.speaker) == "Anna"    ? static_cast<fw::Char*>(anna)
                            : std::string(c.speaker) == "Brine" ? static_cast<fw::Char*>(brine)
                                                                : nullptr;
        ASSERT_TRUE(dialog->StartDialog(speaker, "Steady as she goes.", c.background));
        Frames(2);
        EXPECT_EQ(subtitles->IsOn(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Text("Subtitles", "Speaker"), c.speaker);
        }
        dialog->KillDialog(true, true);
        Frames(1);
        EXPECT_TRUE(subtitles->IsOff());
    }
}

TEST_F(DialogueMenusTest, OneMenuPerSpeechGivesEachLineItsOwnDuplicate) {
    subtitles->oneMenuPerSpeech = true;
    dialog->StartDialog(anna, "Fine weather.", true);
    std::shared_ptr<fw::Speech> second = dialog->StartDialog(brine, "For now.", true);
    Frames(2);
    EXPECT_TRUE(subtitles->IsOff());  // the original only gives rise to duplicates
    auto speakers = [&] {
        std::vector<std::string> names;
        for (const auto& dup : menus->dupSpeechMenus) {
            EXPECT_TRUE(dup->isDuplicate);
            if (dup->IsOn()) names.push_back(dup->GetElementWithName("Speaker")->GetLabel(0, 0));
        }
        return names;
    };
    EXPECT_EQ(speakers(), (std::vector<std::string>{"Anna", "Brine"}));
    Frames(10);
    EXPECT_EQ(menus->dupSpeechMenus.size(), 2u);  // no more duplicates for the same lines

    dialog->KillDialog(dialog->speechList.front().get());
    Frames(2);
    EXPECT_EQ(speakers(), (std::vector<std::string>{"Brine"}));
    EXPECT_EQ(menus->dupSpeechMenus.size(), 1u);
    EXPECT_EQ(menus->dupSpeechMenus.front()->speech, second);
}

// An ended line fades out with its text still shown; killing lines with forceMenusOff turns their
// subtitles off at once.
TEST_F(DialogueMenusTest, KilledLinesFadeTheirSubtitlesOutUnlessMenusAreForcedOff) {
    subtitles->fadeSpeed = 0.5f;
    dialog->StartDialog(brine, "Mind the ropes.");
    Frames(60);
    ASSERT_TRUE(subtitles->IsOn());
    dialog->KillDialog(true, false);
    Frames(2);
    EXPECT_TRUE(subtitles->IsFadingOut());
    EXPECT_EQ(Text("Subtitles", "Line"), "Mind the ropes.");
    Frames(30);
    EXPECT_TRUE(subtitles->IsOff());

    dialog->StartDialog(brine, "And the nets.");
    Frames(60);
    ASSERT_TRUE(subtitles->IsOn());
    dialog->KillDialog(true, true);
    EXPECT_TRUE(subtitles->IsOff());
    EXPECT_EQ(subtitles->speech, nullptr);

    // Only the subtitles of killed lines go: Anna's line keeps its menu.
    subtitles->fadeSpeed = 0.0f;
    dialog->StartDialog(anna, "Aye.", true);
    dialog->StartDialog(brine, "Hm.");
    Frames(2);
    dialog->KillDialog(true, true, fw::SpeechMenuLimit::BlockingOnly);
    EXPECT_TRUE(subtitles->IsOn());
    Frames(1);
    EXPECT_EQ(Text("Subtitles", "Speaker"), "Anna");
}

TEST_F(DialogueMenusTest, ASpeechLabelTakesTheSpeakersColourWhenAsked) {
    const engine::Color red{1, 0, 0, 1};
    brine->speechColor = red;
    auto drewRed = [&] {
        for (const engine::DrawBatch& batch : world().gui().batches())
            for (const engine::Vertex& vertex : batch.vertices)
                if (vertex.color == red) return true;
        return false;
    };
    dialog->StartDialog(brine, "Red sky at night.");
    Frames(2);
    EXPECT_FALSE(drewRed());
    dynamic_cast<fw::MenuLabel*>(subtitles->GetElementWithName("Line"))->useCharacterColour = true;
    Frames(1);
    EXPECT_TRUE(drewRed());
}

TEST_F(DialogueMenusTest, TheOptionListShowsItsSlotsFromTheOffsetWithTheirIndexNumbers) {
    chat->Interact();
    Frames(2);
    ASSERT_TRUE(options->IsOn());
    list->maxSlots = 2;
    list->PreDisplay(0);
    EXPECT_EQ(list->MaxSlotsForOffset(), 1);
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"1. Who are you?", "2. Any news?"}));
    list->offset = 1;
    list->PreDisplay(0);
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"2. Any news?", "3. Goodbye"}));
    list->indexPrefixDisplay = fw::IndexPrefixDisplay::DisplayIndex;
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"1. Any news?", "2. Goodbye"}));

    // An option switched off leaves the slots; the offset is kept within range.
    chat->TurnOptionOff(1);
    list->PreDisplay(0);
    EXPECT_EQ(list->offset, 0);
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"1. Any news?", "2. Goodbye"}));

    list->indexPrefixDisplay = fw::IndexPrefixDisplay::GlobalIndex;
    list->fixedOption = true;
    list->optionToShow = 2;
    list->PreDisplay(0);
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"2. Goodbye"}));
    list->optionToShow = 3;  // beyond the options that show
    list->PreDisplay(0);
    EXPECT_EQ(list->numSlots, 0);
    EXPECT_EQ(list->ConversationSlot(0), -1);
}

TEST_F(DialogueMenusTest, TheOptionListShowsTheConversationItWasPointedAtOnlyWhileItIsActive) {
    fwtest::LogCapture log;
    world().BeginConstruction();
    engine::Object* object = world().CreateObject("Other");
    auto* other = object->AddComponent<fw::Conversation>();
    other->AddOption("Later");
    world().EndConstruction();

    chat->Interact();
    menus->ShowConversation("Options", "List", other);
    EXPECT_EQ(list->ShownConversation(), nullptr);  // Chat is active, not Other
    other->Interact();
    EXPECT_EQ(list->ShownConversation(), other);
    list->PreDisplay(0);
    EXPECT_EQ(OptionLabels(), (std::vector<std::string>{"1. Later"}));

    menus->ShowConversation("Profiles", "List", chat);
    EXPECT_TRUE(log.Contains("Cannot show the conversation in menu 'Profiles'", engine::LogLevel::Warning));
}

TEST_F(DialogueMenusTest, TheTimerBarFollowsTheConversationAndTheLoading) {
    // The conversation's time left, shown as it is or inverted.
    chat->Interact();
    Frames(2);
    ASSERT_TRUE(options->IsOn());
    Frames(100);  // 2 s of 20
    EXPECT_NEAR(timer->progress, 0.9f, 0.01f);
    timer->doInvert = true;
    timer->PreDisplay(0);
    EXPECT_NEAR(timer->progress, 0.1f, 0.01f);
    timer->doInvert = false;

    // A loading bar starts empty on its first display after turning on, then follows the loading.
    fw::SceneChanger* changer = fw::KickStarter::sceneChanger();
    ASSERT_NE(changer, nullptr);
    timer->timerType = fw::TimerType::LoadingProgress;
    changer->loadingProgress = 0.5f;
    timer->OnMenuTurnOn(*options);
    EXPECT_EQ(timer->progress, -1.0f);
    timer->PreDisplay(0);
    EXPECT_EQ(timer->progress, 0.0f);
    timer->PreDisplay(0);
    EXPECT_EQ(timer->progress, 0.5f);
    changer->loadingProgress = 0.75f;
    timer->PreDisplay(0);
    EXPECT_EQ(timer->progress, 0.75f);

    // With smoothing the bar eases towards a new value instead of jumping.
    timer->smoothingFactor = 1.0f;
    changer->loadingProgress = 1.0f;
    timer->PreDisplay(0);
    EXPECT_GT(timer->progress, 0.75f);
    EXPECT_LT(timer->progress, 1.0f);
    changer->loadingProgress = 0.0f;
}

TEST_F(DialogueMenusTest, TheProfilesListSwitchesProfilesAndMakesNewOnes) {
    fw::Options::RenameProfileID("Ada", 0);
    ASSERT_EQ(fw::Options::CreateProfile("Ben"), 1);  // and active
    fw::Menu& menu = *menus->GetMenuWithName("Profiles");
    auto* profiles = dynamic_cast<fw::MenuProfilesList*>(menu.GetElementWithName("List"));
    ASSERT_NE(profiles, nullptr);
    menu.TurnOn(false);
    Frames(2);
    auto labels = [&] {
        std::vector<std::string> out;
        for (int slot = 0; slot < profiles->numSlots; ++slot) out.push_back(profiles->GetLabel(slot, 0));
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"Ada", "Ben", "New profile"}));

    auto click = [&](int slot) {
        const engine::Rect r = menu.SlotRect(*profiles, slot);
        ClickGui({r.x + r.width / 2, r.y + r.height / 2});
        Frames(2);
    };
    click(0);
    EXPECT_EQ(fw::Options::GetActiveProfileID(), 0);
    click(2);
    EXPECT_EQ(fw::Options::GetNumProfiles(), 3);
    EXPECT_EQ(fw::Options::GetActiveProfileID(), 2);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Ada", "Ben", "Profile 3", "New profile"}));

    // Without showActive the active profile is not listed.
    profiles->showActive = false;
    profiles->Refresh();
    Frames(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Ada", "Ben", "New profile"}));
}

}  // namespace

// The bubble stands on the speaker: on the top of Anna's sprite (her feet at (2, 2), the sprite 2
// units high, so her head at (2, 4): GUI (40, 120)), on Brine's position when he has no sprite
// ((8, 6): GUI (160, 80)), following him as he moves. The player's tag was placed when it turned on
// and stays there, as it does not move with her.
TEST_F(DialogueMenusTest, MenusAboveACharacterStandOnItsHead) {
    fw::Menu* bubble = menus->GetMenuWithName("Bubble");
    fw::Menu* tag = menus->GetMenuWithName("Tag");
    ASSERT_TRUE(bubble && tag);
    auto bottomCentre = [](const fw::Menu* menu) {
        return engine::Vector2{menu->rect.x + menu->rect.width / 2, menu->rect.y + menu->rect.height};
    };
    Frames(1);
    ASSERT_TRUE(tag->IsOn());
    EXPECT_NEAR(bottomCentre(tag).x, 40, 0.01);
    EXPECT_NEAR(bottomCentre(tag).y, 120, 0.01);

    ASSERT_TRUE(dialog->StartDialog(anna, "Steady as she goes.", true));
    Frames(2);
    ASSERT_TRUE(bubble->IsOn());
    EXPECT_NEAR(bottomCentre(bubble).x, 40, 0.01);
    EXPECT_NEAR(bottomCentre(bubble).y, 120, 0.01);
    dialog->KillDialog(true, true);

    anna->Teleport({4, 2, 0});
    ASSERT_TRUE(dialog->StartDialog(brine, "Ahoy.", true));
    Frames(2);
    ASSERT_TRUE(bubble->IsOn());
    EXPECT_NEAR(bottomCentre(bubble).x, 160, 0.01);
    EXPECT_NEAR(bottomCentre(bubble).y, 80, 0.01);
    brine->Teleport({6, 5, 0});
    Frames(1);
    EXPECT_NEAR(bottomCentre(bubble).x, 120, 0.01);
    EXPECT_NEAR(bottomCentre(bubble).y, 100, 0.01);
    EXPECT_NEAR(bottomCentre(tag).x, 40, 0.01);  // Anna moved, her tag did not

    // Turned on again, the tag takes her head where it is now.
    tag->TurnOff(false);
    tag->TurnOn(false);
    Frames(1);
    EXPECT_NEAR(bottomCentre(tag).x, 80, 0.01);
}
