// What the layers below the save system ask of it: the start of every scene (which finishes a load
// that is under way), the autosave that an action list asks for when it ends, and deleting the save
// slots of a profile that is being deleted.
//
// Implemented by SaveSystem; KickStarter::saveSystemPort() finds it on the persistent engine object.
// Without one, the null port starts every scene the ordinary way (announce it, restore its stored
// record, start it, end the change) and has no slots to save into or delete.
#pragma once

namespace fw {

class SaveSystemPort {
  public:
    virtual ~SaveSystemPort() = default;

    // Called once at the start of every scene.
    virtual void InitAfterLoad() = 0;
    // Saves into slot 0 with the default label.
    virtual void SaveAutoSave() = 0;
    // Deletes every save slot of the profile (only when the game uses profiles).
    virtual void DeleteProfileSaves(int profileID) = 0;

    static SaveSystemPort& Null();
};

}  // namespace fw
