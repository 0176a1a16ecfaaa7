/*
 * Keeps each profile's options text and the active profile number in one of two stores, preference
 * keys or files, behind the same interface. Each call rebuilds the key or file name from the save
 * prefix and profile ID, so nothing is cached and a changed prefix leads to different entries. The
 * text is passed through unparsed. Failures come back as false, an empty string or profile 0, with
 * a warning where a normal save fails, and unreadable text goes under a separate name that profile
 * lookups do not match.
 */
#include "fw/persistence/options_file_handler.h"

#include "engine/prefs.h"
#include "fw/core/fw_debug.h"
#include "fw/core/saved_text.h"
#include "fw/persistence/save_file_handler.h"

namespace fw {

// ---------------------------------------------------------------------------------------------
// Stored preferences

OptionsFileHandler_Preferences::OptionsFileHandler_Preferences(std::string savePrefix, engine::Prefs& prefs)
    : savePrefix_(std::move(savePrefix)), prefs_(prefs) {}

std::string OptionsFileHandler_Preferences::GetPrefKeyName(int profileID) const {
    // Prefix "My Game" with profile 2 gives "FW_My_Game_2"; an empty prefix gives "FW_Profile_2".
    // Changing this scheme would orphan options already stored.
    std::string prefix = savePrefix_.empty() ? "Profile" : SavedText::ReplaceAll(savePrefix_, " ", "_");
    return "FW_" + prefix + "_" + SavedText::ToText(profileID);
}

bool OptionsFileHandler_Preferences::SaveOptions(int profileID, const std::string& dataString, bool showLog) {
    std::string key = GetPrefKeyName(profileID);
    // Remembered apart from the text, so that a rollback can remove a key that was not there
    // before. Leaving it behind with empty text would make DoesProfileExist report a profile.
    bool had = prefs_.HasKey(key);
    std::string old = prefs_.GetString(key);
    prefs_.SetString(key, dataString);
    // The text is read back because SetString's own outcome is not checked here; a mismatch or a
    // failed Save both lead to the rollback.
    if (prefs_.GetString(key) != dataString || !prefs_.Save()) {
        if (had)
            prefs_.SetString(key, old);
        else
            prefs_.DeleteKey(key);
        FWDebug::LogWarning("Could not save options to PlayerPrefs key '" + key +
                            "'; the previous options are kept.");
        return false;
    }
    if (showLog) FWDebug::Log("PlayerPrefs Key '" + key + "' saved");
    return true;
}

std::string OptionsFileHandler_Preferences::LoadOptions(int profileID, bool showLog) {
    std::string key = GetPrefKeyName(profileID);
    std::string text = prefs_.GetString(key);
    if (showLog && !text.empty()) FWDebug::Log("PlayerPrefs Key '" + key + "' loaded");
    return text;
}

void OptionsFileHandler_Preferences::DeleteOptions(int profileID) {
    std::string key = GetPrefKeyName(profileID);
    // Without a stored key there is nothing to write through or log.
    if (!prefs_.HasKey(key)) return;
    prefs_.DeleteKey(key);
    prefs_.Save();
    FWDebug::Log("PlayerPrefs Key '" + key + "' deleted");
}

int OptionsFileHandler_Preferences::GetActiveProfile() {
    // The key carries no save prefix, so handlers with different prefixes over the same Prefs
    // share this number. It is returned without a range check.
    return prefs_.GetInt(kActiveProfileKey, 0);
}

void OptionsFileHandler_Preferences::SetActiveProfile(int profileID) {
    prefs_.SetInt(kActiveProfileKey, profileID);
    prefs_.Save();
}

bool OptionsFileHandler_Preferences::DoesProfileExist(int profileID) {
    // Presence of the key decides, not its content: a profile stored with empty text still exists.
    return prefs_.HasKey(GetPrefKeyName(profileID));
}

bool OptionsFileHandler_Preferences::KeepUnreadableOptions(int profileID, const std::string& dataString) {
    std::string key = GetPrefKeyName(profileID) + ".corrupt";
    // With ".corrupt" and ".corrupt.1" taken, the loop stops at ".corrupt.2", so earlier copies
    // survive.
    for (int n = 1; prefs_.HasKey(key); ++n)
        key = GetPrefKeyName(profileID) + ".corrupt." + SavedText::ToText(n);
    prefs_.SetString(key, dataString);
    if (prefs_.GetString(key) != dataString || !prefs_.Save()) {
        // The loop chose a key that was free, so deleting it loses no older copy.
        prefs_.DeleteKey(key);
        return false;
    }
    FWDebug::Log("Unreadable options kept under PlayerPrefs key '" + key + "'");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Files

OptionsFileHandler_SystemFile::OptionsFileHandler_SystemFile(std::string savePrefix, std::string extension,
                                                             std::shared_ptr<engine::IFileSystem> files,
                                                             std::string rootPath)
    : savePrefix_(std::move(savePrefix)),
      extension_(std::move(extension)),
      files_(std::move(files)),
      rootPath_(std::move(rootPath)) {}

std::string OptionsFileHandler_SystemFile::GetFilename(int profileID) const {
    // Prefix "Game", profile 3 and extension ".json" give "Game_ProfileData_3.json".
    return savePrefix_ + "_ProfileData_" + SavedText::ToText(profileID) + extension_;
}

std::string OptionsFileHandler_SystemFile::Full(const std::string& name) const {
    // For log messages only; files_ takes the bare name, being rooted already.
    return rootPath_.empty() ? name : rootPath_ + "/" + name;
}

bool OptionsFileHandler_SystemFile::SaveOptions(int profileID, const std::string& dataString, bool showLog) {
    std::string name = GetFilename(profileID);
    // Written beside the old file and renamed over it: a failure keeps the previous options.
    if (!IsSafeFileNamePart(name) || !files_->WriteFileAtomic(name, dataString)) {
        FWDebug::LogWarning("Could not save data to file '" + Full(name) +
                            "'. Exception: the file could not be written; the previous options are kept.");
        return false;
    }
    if (showLog) FWDebug::Log("File written: " + Full(name));
    return true;
}

std::string OptionsFileHandler_SystemFile::LoadOptions(int profileID, bool showLog) {
    std::string name = GetFilename(profileID);
    if (!IsSafeFileNamePart(name)) return "";
    // A file that cannot be read and an empty one both come back as "".
    std::string text = files_->ReadFile(name).value_or("");
    if (showLog && !text.empty()) FWDebug::Log("File read: " + Full(name));
    return text;
}

void OptionsFileHandler_SystemFile::DeleteOptions(int profileID) {
    std::string name = GetFilename(profileID);
    if (IsSafeFileNamePart(name) && files_->Remove(name)) FWDebug::Log("File deleted: " + Full(name));
}

int OptionsFileHandler_SystemFile::GetActiveProfile() {
    std::string name = savePrefix_ + "_ActiveProfileData" + extension_;
    if (!IsSafeFileNamePart(name)) return 0;
    // A missing file becomes "", for which the fallback 0 is passed.
    return SavedText::ParseInt(files_->ReadFile(name).value_or(""), 0);
}

void OptionsFileHandler_SystemFile::SetActiveProfile(int profileID) {
    std::string name = savePrefix_ + "_ActiveProfileData" + extension_;
    if (!IsSafeFileNamePart(name) || !files_->WriteFileAtomic(name, SavedText::ToText(profileID)))
        FWDebug::LogWarning("Could not save data to file '" + Full(name) +
                            "'. Exception: the file could not be written.");
}

bool OptionsFileHandler_SystemFile::DoesProfileExist(int profileID) {
    std::string name = GetFilename(profileID);
    return IsSafeFileNamePart(name) && files_->Exists(name);
}

bool OptionsFileHandler_SystemFile::KeepUnreadableOptions(int profileID, const std::string& dataString) {
    std::string base = GetFilename(profileID) + ".corrupt";
    // Checked once, before the loop, as the numbered names only add a dot and digits.
    if (!IsSafeFileNamePart(base)) return false;
    std::string name = base;
    for (int n = 1; files_->Exists(name); ++n) name = base + "." + SavedText::ToText(n);
    if (!files_->WriteFileAtomic(name, dataString)) return false;
    FWDebug::Log("Unreadable options kept in file: " + Full(name));
    return true;
}

}  // namespace fw
