/*
 * Writes one player option per run and finishes at once. AssignValues resolves the index and
 * volume into runtime fields, which Run passes to the Options setter chosen by method. The
 * CreateNew functions fill the stored fields, so AssignValues must still run before Run.
 */
#include "fw/persistence/steps/action_option_set.h"

#include "fw/persistence/options.h"

namespace fw {

ActionOptionSet::ActionOptionSet() {
    category = ActionCategory::Save;
    title = "Set Option";
    description = "Sets the language, subtitles or a volume in the player's options.";
}

void ActionOptionSet::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("method", method);
    v.Field("index", index);
    v.Field("indexParameterID", indexParameterID);
    v.Field("volume", volume);
    v.Field("volumeParameterID", volumeParameterID);
    v.Field("splitLanguageType", splitLanguageType);
}

void ActionOptionSet::AssignValues(std::vector<ActionParameter>* parameters) {
    // Both values are resolved whatever the method is; Run reads only the one it needs.
    runtimeIndex_ = AssignInteger(parameters, indexParameterID, index);
    runtimeVolume_ = AssignFloat(parameters, volumeParameterID, volume);
}

float ActionOptionSet::Run() {
    switch (method) {
        case OptionSetMethod::Language:
            // Each test excludes the opposite single choice, so TextAndVoice passes both and sets
            // the two languages to the same index.
            if (splitLanguageType != SplitLanguageType::VoiceOnly) Options::SetLanguage(runtimeIndex_);
            if (splitLanguageType != SplitLanguageType::TextOnly) Options::SetVoiceLanguage(runtimeIndex_);
            break;
        case OptionSetMethod::Subtitles:
            // Only 1 turns subtitles on; 0, 2 or -1 all turn them off.
            Options::SetSubtitles(runtimeIndex_ == 1);
            break;
        case OptionSetMethod::SFXVolume:
            Options::SetSFXVolume(runtimeVolume_);
            break;
        case OptionSetMethod::SpeechVolume:
            Options::SetSpeechVolume(runtimeVolume_);
            break;
        case OptionSetMethod::MusicVolume:
            Options::SetMusicVolume(runtimeVolume_);
            break;
    }
    return 0;
}

std::unique_ptr<ActionOptionSet> ActionOptionSet::CreateNew_Language(int languageIndex,
                                                                     SplitLanguageType splitLanguageType) {
    auto step = std::make_unique<ActionOptionSet>();
    step->method = OptionSetMethod::Language;
    step->index = languageIndex;
    step->splitLanguageType = splitLanguageType;
    return step;
}

std::unique_ptr<ActionOptionSet> ActionOptionSet::CreateNew_Subtitles(bool showSubtitles) {
    auto step = std::make_unique<ActionOptionSet>();
    step->method = OptionSetMethod::Subtitles;
    // Matches the test in Run, where an index of 1 means on.
    step->index = showSubtitles ? 1 : 0;
    return step;
}

std::unique_ptr<ActionOptionSet> ActionOptionSet::CreateNew_Volume(OptionSetMethod volumeMethod,
                                                                   float newVolume) {
    auto step = std::make_unique<ActionOptionSet>();
    // Expects one of the three volume methods. With Language or Subtitles, Run would read the
    // index, still at its default, and ignore newVolume.
    step->method = volumeMethod;
    step->volume = newVolume;
    return step;
}

}  // namespace fw
