// What the engine core and the variables ask of the player's options: loading them when the
// persistent engine object starts, and saving them when a global variable linked to them changes.
//
// Implemented by Options; KickStarter::optionsPort() finds it on the persistent engine object.
// Without one, the null port does nothing: a game without an options component keeps no options.
#pragma once

namespace fw {

class OptionsPort {
  public:
    virtual ~OptionsPort() = default;

    // Loads the active profile's options (rebuilding them when missing or unreadable).
    virtual void OnInitPersistentEngine() = 0;
    // Takes the options-linked global variables into the active profile's options and saves them.
    virtual void SaveLinkedVariables() = 0;

    static OptionsPort& Null();
};

}  // namespace fw
