// What text tokens ask of the dialogue service: the text of an authored speech line, for the
// "[line:N]" token.
//
// Implemented by the scene's Dialog; the token converter finds it on the game engine object.
// Without one, "[line:N]" tokens stay as written.
#pragma once

#include <string>

namespace fw {

class LineTextPort {
  public:
    virtual ~LineTextPort() = default;

    // The text of line `lineID` in language `language` (the original text where the language has no
    // translation of it). False when there is no such line or its text is empty.
    virtual bool GetLineText(int lineID, int language, std::string& text) const = 0;
};

}  // namespace fw
