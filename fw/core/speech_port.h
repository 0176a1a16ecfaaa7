// What sounds ask of the dialogue service: whether a spoken line is playing its voice clip, during
// which sound effects and music are ducked.
//
// Implemented by the scene's Dialog; KickStarter::speechPort() finds it on the game engine object.
// Without one, the null port answers false: nothing is ducked.
#pragma once

namespace fw {

class SpeechPort {
  public:
    virtual ~SpeechPort() = default;

    // True while at least one live speech line is playing a voice clip.
    virtual bool IsSpeechAudioPlaying() const = 0;

    static SpeechPort& Null();
};

}  // namespace fw
