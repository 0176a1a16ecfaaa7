// ActionOptionSet ("Save: Set Option"): sets the language, subtitles or one of the three volumes
// through the options' setters.
#pragma once

#include <memory>
#include <vector>

#include "fw/actions/action.h"
#include "fw/persistence/split_language_type.h"

namespace fw {

enum class OptionSetMethod { Language = 0, Subtitles = 1, SFXVolume = 2, SpeechVolume = 3, MusicVolume = 4 };
FW_ENUM(OptionSetMethod, Language, Subtitles, SFXVolume, SpeechVolume, MusicVolume)

class ActionOptionSet : public Action {
  public:
    ActionOptionSet();
    FW_ACTION_CLONE(ActionOptionSet)

    OptionSetMethod method = OptionSetMethod::Language;
    // The language index, or for Subtitles 1 (on) or 0 (off); an Integer parameter may give it.
    int index = 0;
    int indexParameterID = -1;
    float volume = 0;
    int volumeParameterID = -1;
    SplitLanguageType splitLanguageType = SplitLanguageType::TextAndVoice;

    void VisitFields(FieldVisitor& v) override;
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

    static std::unique_ptr<ActionOptionSet> CreateNew_Language(
        int languageIndex, SplitLanguageType splitLanguageType = SplitLanguageType::TextAndVoice);
    static std::unique_ptr<ActionOptionSet> CreateNew_Subtitles(bool showSubtitles);
    static std::unique_ptr<ActionOptionSet> CreateNew_Volume(OptionSetMethod volumeMethod, float newVolume);

  private:
    int runtimeIndex_ = 0;
    float runtimeVolume_ = 0;
};

}  // namespace fw
