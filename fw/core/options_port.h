// What the engine core asks of the player's options: reading them when the persistent engine starts,
// so volumes, subtitles and the language hold from the first frame.
//
// Implemented by Options; KickStarter::optionsPort() finds it on the persistent engine object like
// the component itself. Without one, the null port does nothing.
#pragma once

namespace fw {

class OptionsPort {
  public:
    virtual ~OptionsPort() = default;

    // Loads the active profile's options and announces their language.
    virtual void OnInitPersistentEngine() = 0;

    static OptionsPort& Null();
};

}  // namespace fw
