// The texts the dialogue subsystem reads: a conversation's saved option states (the first line of
// the input) and a speech line's text with its speech tokens and rich-text tags (the rest). Beyond
// not crashing: options read back from their own saved text save the same text again, and a line
// scrolled to its end shows its whole text.
#include "fuzz_support.h"
#include "fw/dialogue/conversation.h"
#include "fw/dialogue/speech.h"
#include "fw/dialogue/speech_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    fuzz::FrameworkWorld world;
    std::string_view input = fuzz::Text(data, size);
    std::size_t newline = input.find('\n');
    std::string states(input.substr(0, newline));
    std::string text(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));

    auto* conversation = engine::World::Instance().CreateObject("Talk")->AddComponent<fw::Conversation>();
    for (int id = 1; id <= 3; ++id) conversation->AddOption("Option " + std::to_string(id));
    conversation->SetOptionStates(states);
    const std::string saved = conversation->GetOptionStates();
    conversation->SetOptionStates(saved);
    FUZZ_CHECK(conversation->GetOptionStates() == saved, "option states changed when read back: " + saved);

    fw::SpeechManager settings;
    settings.scrollNarration = true;
    fw::Speech::Start start;
    start.text = text;
    start.richTextTags = {"b", "i", "size=", "color="};
    start.speechEventTokenKeys = {"sfx"};
    fw::Speech speech(start, settings);
    for (int frame = 0; frame < 4; ++frame) speech.UpdateDisplay(0.25f);
    speech.StopScrolling();
    // Scrolled to its end, the line shows its whole text (with any tag left open closed after it).
    const std::string& whole = speech.log.textWithRichTextTags;
    FUZZ_CHECK(speech.displayText.compare(0, whole.size(), whole) == 0,
               "shows '" + speech.displayText + "' of '" + whole + "'");
    FUZZ_CHECK(speech.currentCharIndex == speech.VisibleLength(), "the scroll stopped short of the end");
    return 0;
}
