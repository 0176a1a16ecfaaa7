// The speech manager asset. The engine core only needs it to exist (the start-up test checks that
// it is assigned); each subsystem that reads it adds its fields here.
#pragma once

#include <string>
#include <vector>

#include "fw/content/fields.h"

namespace fw {

struct SpeechManager {
    // The game's languages by index; index 0 is the language the game was written in.
    std::vector<std::string> languages = {"Original"};
    // When off, the voice language follows the text language.
    bool separateVoiceAndTextLanguages = false;
    // While a voice clip plays, sound effects and music are lowered by these fractions (0..1).
    float sfxDucking = 0;
    float musicDucking = 0;

    void VisitFields(FieldVisitor& v) {
        v.Field("languages", languages);
        v.Field("separateVoiceAndTextLanguages", separateVoiceAndTextLanguages);
        v.Field("sfxDucking", sfxDucking);
        v.Field("musicDucking", musicDucking);
    }
};

}  // namespace fw
