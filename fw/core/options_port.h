// What the engine core asks of the player's options when the persistent engine object starts:
// loading the active profile's preferences, so that volumes and languages apply from the start.
//
// Implemented by Options; KickStarter::optionsPort() finds it on the persistent engine object.
// Without one, the null port does nothing.
#pragma once

namespace fw {

class OptionsPort {
  public:
    virtual ~OptionsPort() = default;

    virtual void OnInitPersistentEngine() = 0;

    static OptionsPort& Null();
};

}  // namespace fw
