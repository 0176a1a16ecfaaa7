/*
 * Builds a save slot's record and converts its label to and from the escaped saved-text form;
 * nothing here reads or writes storage.
 */
#include "fw/persistence/save_file.h"

#include "fw/persistence/save_text.h"

namespace fw {

// A time of 5000 seconds is kept as 199995000 and 5001 as 199994999; 0 or less is kept as 0.
SaveFile::SaveFile(int saveID_, int profileID_, std::string label_, std::string fileName_,
                   std::shared_ptr<engine::Texture> screenShot_, std::string screenshotFilename_,
                   int updatedTime_)
    : saveID(saveID_),
      profileID(profileID_),
      label(std::move(label_)),
      screenShot(std::move(screenShot_)),
      fileName(std::move(fileName_)),
      screenshotFilename(std::move(screenshotFilename_)),
      updatedTime(updatedTime_ <= 0 ? 0 : kUpdateTimeBase - updatedTime_) {}

void SaveFile::SetLabel(std::string_view newLabel) {
    label = AdvGame::PrepareStringForLoading(newLabel);
}

std::string SaveFile::GetSafeLabel() const {
    return AdvGame::PrepareStringForSaving(label);
}

}  // namespace fw
