// What the core asks of the save system: the start of every scene (which finishes a load that is
// under way) and the autosave that an action list asks for when it ends.
//
// Implemented by SaveSystem; KickStarter::saveSystemPort() finds it on the persistent engine object.
// Without one, the null port starts every scene the ordinary way (announce it, restore its stored
// record, start it, end the change) and cannot autosave.
#pragma once

namespace fw {

class SaveSystemPort {
  public:
    virtual ~SaveSystemPort() = default;

    // Called once at the start of every scene.
    virtual void InitAfterLoad() = 0;
    // Saves into slot 0 with the default label.
    virtual void SaveAutoSave() = 0;

    static SaveSystemPort& Null();
};

}  // namespace fw
