// SaveFile: one save slot as the game sees it (ID, profile, label, thumbnail, where it is stored and
// when it was last written). Slot 0 is the autosave.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/texture.h"

namespace fw {

struct SaveFile {
    // Stored keys are this minus the seconds since 2015-01-01 00:00 of the last write, so newer saves
    // get smaller keys; 0 means "no time" (the autosave). Stored files and existing callers rely on
    // this exact key, so it stays as it is, although it has been negative for every save written
    // since 2021: ordering slots must therefore not sort by the key alone (autosave first, then by
    // real time).
    static constexpr int kUpdateTimeBase = 200000000;

    int saveID = 0;
    int profileID = 0;
    std::string label;
    std::shared_ptr<engine::Texture> screenShot;
    std::string fileName;            // full path or storage key, as the storage handler defines it
    std::string screenshotFilename;  // full path of the thumbnail, or ""
    int updatedTime = 0;             // sort key (see kUpdateTimeBase)

    SaveFile() = default;
    // `updatedTime` is given in seconds since 2015-01-01 and stored as a sort key: 0 or less stays 0.
    SaveFile(int saveID, int profileID, std::string label, std::string fileName,
             std::shared_ptr<engine::Texture> screenShot, std::string screenshotFilename, int updatedTime);

    bool IsAutoSave() const { return saveID == 0; }
    // Stores the label after undoing the saved-text escapes.
    void SetLabel(std::string_view newLabel);
    // The label escaped for a "|"- and ":"-joined list.
    std::string GetSafeLabel() const;
};

}  // namespace fw
