/*
 * Runs spoken lines in a headless scene and checks their text, timing and events. The fixture only
 * fills in short, round times; each test adds its own settings and then calls Begin itself. Lines
 * are started straight through the dialogue service or by speech steps in a list, and frames are
 * run to just before and just after each moment of interest. Line handles are kept by the tests,
 * so a line can still be examined after the service has dropped it.
 */
#include <gtest/gtest.h>

#include "dialogue_test_support.h"
#include "engine/audio_clip.h"
#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "fw/actions/action_list.h"
#include "fw/characters/player.h"
#include "fw/dialogue/steps/action_speech.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/text_tokens.h"

namespace {

using dlgtest::DialogueTest;
using dlgtest::EventLog;

class SpeechTest : public DialogueTest {
  protected:
    void SetUp() override {
        DialogueTest::SetUp();
        // Display time = 0.1 s per character, at least 0.5 s; skips count after 0.1 s.
        speech->waitTimeOffset = 0.0f;
        // With these figures the length of the text gives the time: 11 characters take 1.1 s,
        // while 2 characters would take 0.2 s and are raised to the minimum of 0.5 s.
        speech->screenTimeFactor = 0.1f;
        speech->minimumDisplayTime = 0.5f;
        speech->skipThresholdTime = 0.1f;
        // At ten characters a second and 0.05 s a frame, a scroll shows one more character every
        // second frame.
        speech->textScrollSpeed = 10.0f;
    }
};

TEST_F(SpeechTest, HasConditionsFiltersByBlockingAndBySpeaker) {
    Begin();
    fw::Char* ann = MakeCharacter("Ann");
    fw::Char* pair = MakeCharacter("Pair", "Ann;Bo");
    engine::Object* heroObject = world().CreateObject("Hero");
    auto* hero = heroObject->AddComponent<fw::Player>();
    hero->speechLabel = "Hero";
    // Registering the hero as the player is what lets the entry "Player" in the table match this
    // speaker.
    fw::KickStarter::SetPlayer(hero);

    // The third argument marks a background line. Ann and the hero block, the pair and the
    // narration do not, and the BlockingOnly and BackgroundOnly rows split along that line. No
    // frame is run in this test, so all four lines stay alive throughout.
    auto annLine = dialog->StartDialog(ann, "Hello", false);
    auto pairLine = dialog->StartDialog(pair, "We two", true);
    auto heroLine = dialog->StartDialog(hero, "Me", false);
    auto narration = dialog->StartDialog(nullptr, "Once upon a time", true);

    using L = fw::SpeechMenuLimit;
    using T = fw::SpeechMenuType;
    // The four flags say which line should pass. Empty entries in the list are ignored, as ";Ann;"
    // shows, and part of a name such as "An" matches nobody. Narration has no speaker, so it fails
    // a list of characters but passes a list of exceptions.
    struct Case {
        L limit;
        T type;
        std::string characters;
        bool ann, pair, hero, narration;
    } cases[] = {
        {L::All, T::All, "", true, true, true, true},
        {L::BlockingOnly, T::All, "", true, false, true, false},
        {L::BackgroundOnly, T::All, "", false, true, false, true},
        {L::All, T::CharactersOnly, "", true, true, true, false},
        {L::All, T::NarrationOnly, "", false, false, false, true},
        {L::All, T::SpecificCharactersOnly, "Ann", true, false, false, false},
        {L::All, T::SpecificCharactersOnly, ";Ann;", true, false, false, false},
        {L::All, T::SpecificCharactersOnly, "Player", false, false, true, false},
        {L::All, T::SpecificCharactersOnly, "Hero;Ann", true, false, true, false},
        // Whole entries: a speaker whose name holds ";" is not matched by a list of other names.
        {L::All, T::SpecificCharactersOnly, "Ann;Bo", true, false, false, false},
        {L::All, T::SpecificCharactersOnly, "An", false, false, false, false},
        {L::All, T::AllExceptSpecificCharacters, "Ann", false, true, true, true},
        {L::BlockingOnly, T::AllExceptSpecificCharacters, "Player", true, false, false, false},
    };
    for (const Case& c : cases) {
        // All rows share the same four checks, so the trace is what tells which row failed.
        SCOPED_TRACE(c.characters + " limit " + std::to_string(static_cast<int>(c.limit)) + " type " +
                     std::to_string(static_cast<int>(c.type)));
        EXPECT_EQ(annLine->HasConditions(c.limit, c.type, c.characters), c.ann);
        EXPECT_EQ(pairLine->HasConditions(c.limit, c.type, c.characters), c.pair);
        EXPECT_EQ(heroLine->HasConditions(c.limit, c.type, c.characters), c.hero);
        EXPECT_EQ(narration->HasConditions(c.limit, c.type, c.characters), c.narration);
    }

    // Subtitle menus read the same filters, oldest line first.
    auto shown = dialog->GetLiveSpeeches(L::All, T::CharactersOnly, "");
    ASSERT_EQ(shown.size(), 3u);
    // The pair's label, "Ann;Bo", takes the place of its object name "Pair", while Ann has no
    // label and goes by her object name.
    EXPECT_EQ(shown[0]->GetSpeaker(), "Ann");
    EXPECT_EQ(shown[1]->GetSpeaker(), "Ann;Bo");
    EXPECT_EQ(shown[0]->displayText, "Hello");
}

TEST_F(SpeechTest, ALineEndsWhenItsTimeRunsOutAndIsAnnouncedOnce) {
    Begin();
    EventLog events;
    fw::Char* ann = MakeCharacter("Ann");
    auto line = dialog->StartDialog(ann, "Hello there");  // 11 characters: 1.1 s
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->endTime, 1.1f);
    EXPECT_TRUE(ann->isTalking);
    EXPECT_TRUE(dialog->CharacterIsSpeaking(ann));

    // The checks stand one frame either side of the end: 21 frames are 1.05 s and two more make
    // 1.15 s, against an end time of 1.1 s.
    Run(21);  // 1.05 s
    EXPECT_TRUE(line->isAlive);
    Run(2);
    EXPECT_FALSE(line->isAlive);
    EXPECT_TRUE(dialog->speechList.empty());
    EXPECT_FALSE(ann->isTalking);
    // Extra frames after the end show that the stop event is not raised again.
    Run(5);
    EXPECT_EQ(events.entries, (std::vector<std::string>{"Start Ann Hello there", "Stop Ann"}));

    // A short line still stays for the minimum time.
    auto shortLine = dialog->StartDialog(nullptr, "Hi");
    EXPECT_FLOAT_EQ(shortLine->endTime, 0.5f);
}

TEST_F(SpeechTest, AFirstSkipCompletesTheScrollAndASecondEndsTheLine) {
    // This setting covers lines with a speaker; narration has its own, scrollNarration, used by
    // the tests further down.
    speech->scrollSubtitles = true;
    Begin();
    EventLog events;
    fw::Char* ann = MakeCharacter("Ann");
    auto line = dialog->StartDialog(ann, "Hello there");
    ASSERT_TRUE(line->IsScrolling());
    EXPECT_EQ(line->displayText, "");

    // A press within the first 0.1 s is not taken: it was meant for something else.
    Script("0.0 tap return\n0.3 tap return\n0.35 tap return\n0.6 tap return\n");
    Run(2);
    EXPECT_TRUE(line->IsScrolling());
    EXPECT_EQ(events.Count("SkipScroll"), 0);

    // Seven frames in all make 0.35 s. Scrolling alone would have shown only three characters by
    // now, so the full text must come from the press. The skip threshold counts again from that
    // press.
    Run(5);  // the press at 0.3 s completes the scroll; the one at 0.35 s comes too soon after it
    EXPECT_FALSE(line->IsScrolling());
    EXPECT_EQ(line->displayText, "Hello there");
    EXPECT_TRUE(line->isAlive);
    EXPECT_EQ(events.Count("SkipScroll"), 1);

    // At 0.65 s the line is well short of its 1.1 s, so it is the press and not the clock that
    // ends it.
    Run(6);  // the press at 0.6 s ends it
    EXPECT_FALSE(line->isAlive);
    // The order is part of the check: a skipped scroll reports both its completion and its end,
    // and the skip of the line comes before its stop.
    EXPECT_EQ(events.entries,
              (std::vector<std::string>{"Start Ann Hello there", "ScrollStart", "SkipScroll",
                                        "ScrollComplete", "ScrollEnd", "SkipLine", "Stop Ann"}));
}

TEST_F(SpeechTest, AScrollThatRunsOutShowsTheTextByCharacterAndKeepsTagsWhole) {
    speech->scrollNarration = true;
    // The text would otherwise last 0.6 s, exactly as long as its scroll. A minimum of 1 s keeps
    // the line alive after the scroll so that the two ends can be told apart.
    speech->minimumDisplayTime = 1.0f;
    Begin();
    EventLog events;
    // Six characters at ten a second: 0.6 s of scrolling, half a character a frame.
    auto line = dialog->StartDialog(nullptr, "<b>Hi</b> you");
    ASSERT_TRUE(line->IsScrolling());
    Run(1);
    // Half a character is due after one frame, so none is shown, yet both tags are already there.
    // The tags stay paired at each step and do not count as characters.
    EXPECT_EQ(line->displayText, "<b></b>");
    Run(1);
    EXPECT_EQ(line->displayText, "<b>H</b>");
    Run(6);
    // Eight frames at half a character each make four: "H", "i", the space and "y".
    EXPECT_EQ(line->displayText, "<b>Hi</b> y");
    Run(5);
    EXPECT_EQ(line->displayText, "<b>Hi</b> you");
    EXPECT_EQ(line->log.fullText, "Hi you");
    EXPECT_EQ(events.Count("ScrollEnd"), 1);
    // Completion is reported only when a skip cuts the scroll short, not when it runs out by
    // itself.
    EXPECT_EQ(events.Count("ScrollComplete"), 0);
    // The display time (1 s) counts from the start, through the scroll.
    EXPECT_TRUE(line->isAlive);
    // That makes 21 frames, or 1.05 s, just past the minimum display time.
    Run(8);
    EXPECT_FALSE(line->isAlive);
}

TEST_F(SpeechTest, KillingLinesEndsThoseThatPassTheConditions) {
    Begin();
    EventLog events;
    fw::Char* ann = MakeCharacter("Ann");
    fw::Char* bo = MakeCharacter("Bo");
    auto annLine = dialog->StartDialog(ann, "One");
    auto boLine = dialog->StartDialog(bo, "Two", true);
    auto narration = dialog->StartDialog(nullptr, "Three");

    // No frame is run in this test, so a line that ends does so because it was killed and not
    // because its time was up.
    dialog->KillDialog(true, true, fw::SpeechMenuLimit::All, fw::SpeechMenuType::SpecificCharactersOnly,
                       "Bo");
    EXPECT_FALSE(boLine->isAlive);
    EXPECT_TRUE(annLine->isAlive);
    EXPECT_EQ(dialog->GetLatestSpeech(), narration.get());

    dialog->KillDialog(annLine.get());
    EXPECT_FALSE(annLine->isAlive);
    EXPECT_EQ(events.Count("Stop Ann"), 1);
    EXPECT_EQ(events.Count("Stop Bo"), 1);

    fwtest::LogCapture log;
    // The handle keeps the ended line in memory, so its pointer can be passed again. The service
    // finds that it is no longer listed, logs this and raises no second stop event.
    dialog->KillDialog(annLine.get());
    EXPECT_TRUE(log.Contains("Cannot kill dialog 'One' because it is not in the speech list."));
    EXPECT_EQ(events.Count("Stop Ann"), 1);

    // The scene going ends what is left.
    dialog->SetEnabled(false);
    EXPECT_FALSE(narration->isAlive);
    EXPECT_EQ(events.Count("Stop narrator"), 1);
}

TEST_F(SpeechTest, ASpeechStepWaitsForItsLineAndSkippingTheCutsceneEndsIt) {
    Begin();
    EventLog events;
    fw::Char* ann = MakeCharacter("Ann");
    auto* list = world().CreateObject("Scene list")->AddComponent<fw::Cutscene>();
    auto say = std::make_unique<fw::ActionSpeech>();
    say->speaker.Bind(ann->object());
    say->messageText = "A long story";
    say->endings = {fw::ActionEnd()};
    // Copied before the first step is moved into the list. It keeps the speaker and the endings,
    // and only the text and the waiting are changed.
    auto after = std::make_unique<fw::ActionSpeech>(*say);
    after->messageText = "The end";
    after->willWait = false;
    list->actions.push_back(std::move(say));
    list->actions.push_back(std::move(after));
    list->Interact();
    // Half a second in, the 12 characters still have until 1.2 s, so the second step cannot have
    // started yet.
    Run(10);
    ASSERT_EQ(dialog->speechList.size(), 1u);
    EXPECT_EQ(dialog->GetLatestSpeech()->FullText(), "A long story");  // the list waits for it

    // Escape is mapped to "EndCutscene" in Begin.
    Script("0.0 tap escape\n");
    Run(2);
    // The story ends with the skip, and the lines skipped over are not heard at all.
    EXPECT_EQ(events.Count("Stop Ann"), 1);
    EXPECT_EQ(events.Count("Start Ann The end"), 0);
    EXPECT_TRUE(dialog->speechList.empty());
    EXPECT_EQ(fw::KickStarter::stateHandler()->gameState(), fw::GameState::Normal);
}

TEST_F(SpeechTest, BackgroundLinesAndContinueTokensLetTheListGoOn) {
    speech->scrollNarration = true;
    Begin();
    EventLog events;
    auto* list = world().CreateObject("Scene list")->AddComponent<fw::Cutscene>();
    auto murmur = std::make_unique<fw::ActionSpeech>();
    murmur->messageText = "Murmur murmur";
    // A background line does not hold up its list. The steps below are copies made before the
    // moves, and story turns the flag off again because it has to block until its token is
    // reached.
    murmur->isBackground = true;
    murmur->endings = {fw::ActionEnd()};
    auto story = std::make_unique<fw::ActionSpeech>(*murmur);
    story->isBackground = false;
    story->messageText = "Wait[continue] for it";  // the list goes on after four characters
    auto last = std::make_unique<fw::ActionSpeech>(*murmur);
    last->messageText = "Next";
    list->actions.push_back(std::move(murmur));
    list->actions.push_back(std::move(story));
    list->actions.push_back(std::move(last));
    list->Interact();
    Run(1);
    EXPECT_EQ(events.Count("Start narrator Murmur murmur"), 1);
    // The token is taken out of the spoken text, which is why the event reads "Wait for it".
    EXPECT_EQ(events.Count("Start narrator Wait for it"), 1);  // the background line did not hold it
    Run(6);                                                    // 0.35 s: three characters
    EXPECT_EQ(events.Count("Start narrator Next"), 0);
    // Ten frames make 0.5 s, past the 0.4 s at which the fourth character and the token are
    // reached.
    Run(3);
    EXPECT_EQ(events.Count("Start narrator Next"), 1);
    // Narration lines can overlap, unlike two lines of one character. Murmur (1.3 s) and story
    // (1.1 s) are still within their time at 0.5 s.
    EXPECT_EQ(dialog->speechList.size(), 3u);
}

TEST_F(SpeechTest, WithSeparateLinesAStepSaysEachLineInTurn) {
    speech->separateLines = true;
    speech->separateLinePause = 0.2f;
    // Three characters at 0.1 s each also give 0.3 s; the usual minimum of 0.5 s would have
    // stretched both lines.
    speech->minimumDisplayTime = 0.3f;
    Begin();
    EventLog events;
    auto* list = world().CreateObject("Scene list")->AddComponent<fw::Cutscene>();
    auto say = std::make_unique<fw::ActionSpeech>();
    say->messageText = "One\nTwo";
    say->endings = {fw::ActionEnd()};
    list->actions.push_back(std::move(say));
    list->Interact();
    // At 0.4 s "One" has stopped and its pause runs until 0.5 s, so the log must hold no second
    // start yet.
    Run(8);  // "One" lasts 0.3 s, then a pause of 0.2 s
    EXPECT_EQ(events.entries, (std::vector<std::string>{"Start narrator One", "Stop narrator"}));
    Run(3);
    EXPECT_EQ(events.Count("Start narrator Two"), 1);
    // The step is still running although its first line is over: the list waits for the last of
    // the separate lines.
    EXPECT_TRUE(list->AreActionsRunning());
    Run(10);
    EXPECT_FALSE(list->AreActionsRunning());
    EXPECT_EQ(events.Count("Stop narrator"), 2);
}

TEST_F(SpeechTest, ACharacterSaysOneThingAtATimeAndLinesComeByIDFromTheSpeechManager) {
    fw::SpeechLine line;
    line.lineID = 7;
    line.text = "Fine day";
    line.translationText = {"Beau jour"};
    // The authored line is added before Begin, so it is there from the start of the scene.
    speech->lines.push_back(line);
    Begin();
    EventLog events;
    fw::Char* ann = MakeCharacter("Ann");
    auto first = dialog->StartDialog(ann, "First");
    // Passing a number instead of a text looks the line up by its ID. Starting it ends Ann's first
    // line, as a character has only one line at a time.
    auto second = dialog->StartDialog(ann, 7);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->isAlive);
    EXPECT_EQ(second->FullText(), "Fine day");
    EXPECT_EQ(dialog->GetLiveSpeechWithID(7), second.get());
    EXPECT_TRUE(dialog->LineIDIsPlaying(7));

    fwtest::LogCapture log;
    EXPECT_EQ(dialog->StartDialog(ann, 8), nullptr);
    EXPECT_TRUE(
        log.Contains("Cannot start dialog because the line ID 8 was not found in the Speech Manager."));
    // An empty text starts nothing, and a refused start must leave the current line alone, which
    // the next check confirms.
    EXPECT_EQ(dialog->StartDialog(ann, ""), nullptr);
    EXPECT_TRUE(second->isAlive);

    // "[line:N]" tokens read the authored lines, in the language asked for.
    EXPECT_EQ(fw::AdvGame::ConvertTokens("\"[line:7]\""), "\"Fine day\"");
    // Language 0 is the authored text, so language 1 is the first entry of translationText. A
    // token whose ID is unknown is left in the text as written.
    EXPECT_EQ(fw::AdvGame::ConvertTokens("[line:7]", 1), "Beau jour");
    EXPECT_EQ(fw::AdvGame::ConvertTokens("[line:9]"), "[line:9]");
}

TEST_F(SpeechTest, SpokenLinesGoToTheSpeechLog) {
    Begin();
    fw::RuntimeVariables* variables = fw::KickStarter::runtimeVariables();  // the persistent engine's own
    ASSERT_NE(variables, nullptr);
    fw::Char* ann = MakeCharacter("Ann", "Aunt Ann");
    // The ID is given along with the text. No authored line has the ID 4, yet the text is spoken
    // and the number is logged as passed.
    dialog->StartDialog(ann, "<i>Tea</i>?", false, 4);
    auto log = variables->GetSpeechLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].speakerName, "Aunt Ann");
    // The log keeps the text twice, once without its tags for plain reading and once with them.
    EXPECT_EQ(log[0].fullText, "Tea?");
    EXPECT_EQ(log[0].textWithRichTextTags, "<i>Tea</i>?");
    EXPECT_EQ(log[0].lineID, 4);
}

TEST_F(SpeechTest, SpeechTokensPauseRaiseEventsAndHoldTheLine) {
    speech->scrollNarration = true;
    Begin();
    // Set after Begin, since dialog is null before it, and before the line starts, since only keys
    // listed here make a token raise an event.
    dialog->speechEventTokenKeys = {"sfx"};
    // The replacement handler below answers with the value in brackets, so "[sfx:bang]" becomes
    // the six characters "(bang)", and these scroll like the rest of the text.
    EventLog events;
    fw::Subscription replace = fw::EventManager::OnRequestSpeechTokenReplacement.Subscribe(
        [](fw::Speech*, const std::string&, const std::string& value) { return "(" + value + ")"; });
    // "Hi" "(bang)" "yo": the token sits after two characters, the pause after eight.
    auto line = dialog->StartDialog(nullptr, "Hi[sfx:bang][wait:0.5]yo[hold]");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->FullText(), "Hi(bang)yo");
    EXPECT_TRUE(line->holdForever);

    Run(4);  // 0.2 s: two characters, and the token after them
    EXPECT_EQ(events.Count("Token sfx=bang"), 1);
    // Sixteen frames make 0.8 s: two characters for "Hi" and six for "(bang)", which is where the
    // wait token sits.
    Run(12);  // reaches the pause after eight characters, at 0.8 s
    EXPECT_TRUE(line->pauseGap);
    EXPECT_EQ(line->displayText, "Hi(bang)");
    Run(5);
    EXPECT_EQ(line->displayText, "Hi(bang)");
    // The pause runs from 0.8 s to 1.3 s, and 27 frames make 1.35 s. The two characters of "yo"
    // then need another 0.2 s, which the next six frames cover.
    Run(6);  // the pause lasts 0.5 s, then the rest scrolls
    EXPECT_FALSE(line->pauseGap);
    Run(6);
    EXPECT_EQ(line->displayText, "Hi(bang)yo");
    // Three more seconds are far beyond the display time of ten characters, so only the hold token
    // can be keeping the line alive.
    Run(60);
    EXPECT_TRUE(line->isAlive);  // held until skipped

    // A line that does not scroll reaches its tokens as it starts.
    speech->scrollNarration = false;
    // No frame runs before the checks, so the token is replaced and its event raised inside
    // StartDialog.
    auto shown = dialog->StartDialog(nullptr, "[sfx:thud]Ow");
    EXPECT_EQ(shown->displayText, "(thud)Ow");
    EXPECT_EQ(events.Count("Token sfx=thud"), 1);
}

TEST_F(SpeechTest, AVoicedLineLastsAsLongAsItsClip) {
    settings->speechMixerGroup = "Voices";
    Begin();
    engine::MixerGroupId voices = world().audio().CreateGroup("Voices");
    // 3000 samples of one channel at 1000 a second make 3 s, and this replaces the 0.5 s that the
    // text "Hi" would get.
    auto clip = engine::AudioClip::FromSamples("voice", std::vector<float>(3000, 0.1f), 1, 1000);  // 3 s
    ASSERT_TRUE(clip);
    fw::Char* ann = MakeCharacter("Ann");
    auto line = dialog->StartDialog(ann, "Hi", false, -1, false, false, clip);
    ASSERT_TRUE(line->hasAudio);
    EXPECT_FLOAT_EQ(line->endTime, 3.0f);
    // The group is found by the name in the settings, so it has to exist in the world's audio
    // before the line starts.
    EXPECT_EQ(line->audioSource()->outputAudioMixerGroup(), voices);
    Run(2);
    EXPECT_TRUE(dialog->IsSpeechAudioPlaying());
    // The same answer must come through KickStarter's speech port, for code that does not hold the
    // dialogue service.
    EXPECT_TRUE(fw::KickStarter::speechPort().IsSpeechAudioPlaying());
    Run(56);  // 2.9 s
    EXPECT_TRUE(line->isAlive);
    // 62 frames make 3.1 s, just past the end of the clip; the line and its sound must both be
    // over.
    Run(4);
    EXPECT_FALSE(line->isAlive);
    EXPECT_FALSE(dialog->IsSpeechAudioPlaying());
}

}  // namespace
