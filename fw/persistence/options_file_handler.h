// iOptionsFileHandler: where each profile's options text and the active profile number are kept.
// Stored preferences are the default; files in the per-user data folder are the alternative.
//
// Writes are atomic (a failed write keeps the previous options) and written through at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace engine {
class Prefs;
}

namespace fw {

class iOptionsFileHandler {
  public:
    virtual ~iOptionsFileHandler() = default;

    // False when the text could not be stored (the previous one is kept).
    virtual bool SaveOptions(int profileID, const std::string& dataString, bool showLog) = 0;
    // The stored text, or "".
    virtual std::string LoadOptions(int profileID, bool showLog) = 0;
    virtual void DeleteOptions(int profileID) = 0;
    virtual int GetActiveProfile() = 0;
    virtual void SetActiveProfile(int profileID) = 0;
    virtual bool DoesProfileExist(int profileID) = 0;
    // Keeps an options text that could not be read beside the profile's options, under a name no
    // earlier copy holds, before defaults replace it. False when it could not be kept; handlers that
    // have nowhere to put it keep nothing.
    virtual bool KeepUnreadableOptions(int /*profileID*/, const std::string& /*dataString*/) { return false; }
};

// Under the key "FW_" + prefix + "_" + profile ID, the prefix being SavePrefix with spaces turned
// into "_" ("Profile" when it is empty); the active profile under "FW_ActiveProfile".
class OptionsFileHandler_Preferences final : public iOptionsFileHandler {
  public:
    static constexpr std::string_view kActiveProfileKey = "FW_ActiveProfile";

    OptionsFileHandler_Preferences(std::string savePrefix, engine::Prefs& prefs);

    std::string GetPrefKeyName(int profileID) const;

    bool SaveOptions(int profileID, const std::string& dataString, bool showLog) override;
    std::string LoadOptions(int profileID, bool showLog) override;
    void DeleteOptions(int profileID) override;
    int GetActiveProfile() override;
    void SetActiveProfile(int profileID) override;
    bool DoesProfileExist(int profileID) override;
    // Under the profile's key + ".corrupt" (or ".corrupt.N" when that is taken).
    bool KeepUnreadableOptions(int profileID, const std::string& dataString) override;

  private:
    std::string savePrefix_;
    engine::Prefs& prefs_;
};

// In files of the per-user data folder: SavePrefix + "_ProfileData_" + ID + the options format's
// extension, and the active profile as decimal text in SavePrefix + "_ActiveProfileData" + extension.
class OptionsFileHandler_SystemFile final : public iOptionsFileHandler {
  public:
    // `files` is rooted at the per-user data folder, which `rootPath` names (for messages).
    OptionsFileHandler_SystemFile(std::string savePrefix, std::string extension,
                                  std::shared_ptr<engine::IFileSystem> files, std::string rootPath);

    std::string GetFilename(int profileID) const;

    bool SaveOptions(int profileID, const std::string& dataString, bool showLog) override;
    std::string LoadOptions(int profileID, bool showLog) override;
    void DeleteOptions(int profileID) override;
    int GetActiveProfile() override;
    void SetActiveProfile(int profileID) override;
    bool DoesProfileExist(int profileID) override;
    // In the profile's file name + ".corrupt" (or ".corrupt.N" when that is taken).
    bool KeepUnreadableOptions(int profileID, const std::string& dataString) override;

  private:
    std::string Full(const std::string& name) const;

    std::string savePrefix_;
    std::string extension_;
    std::shared_ptr<engine::IFileSystem> files_;
    std::string rootPath_;
};

}  // namespace fw
