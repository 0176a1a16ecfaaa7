// SpeechGap: a point in a line's shown text where something happens while the line is shown.
#pragma once

#include <string>

namespace fw {

class Speech;

struct SpeechGap {
    int characterIndex = 0;  // position in the shown text, in characters
    float waitTime = -1.0f;  // seconds to pause; -1 for no timed pause; 0 for a token
    bool pauseIsIndefinite = false;
    int expressionID = -1;
    std::string tokenKey;
    std::string tokenValue;

    SpeechGap() = default;
    // A timed pause.
    SpeechGap(int index, float seconds) : characterIndex(index), waitTime(seconds) {}
    // A pause until the player skips.
    SpeechGap(int index, bool indefinite) : characterIndex(index), pauseIsIndefinite(indefinite) {}
    // A change of expression.
    SpeechGap(int index, int expression) : characterIndex(index), expressionID(expression) {}
    // A game token.
    SpeechGap(int index, std::string key, std::string value)
        : characterIndex(index), waitTime(0.0f), tokenKey(std::move(key)), tokenValue(std::move(value)) {}

    bool IsPause() const { return pauseIsIndefinite || waitTime > 0.0f; }
    // Raises OnSpeechToken with the key and value, when the value is not empty.
    void CallEvent(Speech* speech) const;
};

}  // namespace fw
