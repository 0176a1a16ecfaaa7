// iSaveFileHandler: where save slots live. It lists a profile's slots, reads and writes their text
// and thumbnails, and deletes them. Three are built in: files in the per-user data folder (the
// default), the same files under "idbfs/Moorglass" (the game's own variant, which the web build's
// persistent store is mounted at), and stored preferences.
//
// Contract:
// - Nothing here throws; failures are logged through FWDebug. Writes report their outcome to the
//   listener given to Save, exactly once, before Save returns.
// - Every write replaces the old text atomically: a failed write leaves the previous save whole.
// - Slot IDs 0 to MAX_SAVES - 1 are listed; a slot with a higher ID is never found by gathering.
// - The file handlers may be used from a save's worker thread for Save; the preferences handler
//   only from the main thread (SupportsSaveThreading says which).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/save_file.h"
#include "fw/persistence/save_settings.h"

namespace engine {
class Prefs;
}

namespace fw {

inline constexpr int MAX_SAVES = 50;

// Told when a write ends. The save system implements it (OnFinishSaveRequest).
class iSaveRequestListener {
  public:
    virtual ~iSaveRequestListener() = default;
    virtual void OnFinishSaveRequest(const SaveFile& saveFile, bool wasSuccessful) = 0;
};

class iSaveFileHandler {
  public:
    virtual ~iSaveFileHandler() = default;

    virtual std::string GetDefaultSaveLabel(int saveID) = 0;
    virtual void DeleteAll(int profileID) = 0;
    virtual bool Delete(const SaveFile& saveFile) = 0;
    virtual bool SupportsSaveThreading() = 0;
    virtual void Save(const SaveFile& saveFile, const std::string& dataToSave,
                      iSaveRequestListener& listener) = 0;
    // The slot's text, "" when absent.
    virtual std::string Load(const SaveFile& saveFile, bool doLog) = 0;
    // The profile's slots in ascending ID order.
    virtual std::vector<SaveFile> GatherSaveFiles(int profileID) = 0;
    virtual std::optional<SaveFile> GetSaveFile(int saveID, int profileID) = 0;
    // Slots of another game on this device; nothing when that game cannot be named safely.
    virtual std::optional<std::vector<SaveFile>> GatherImportFiles(int profileID, int boolID,
                                                                   std::string_view separateProjectName,
                                                                   std::string_view separateFilePrefix) = 0;
    virtual void SaveScreenshot(const SaveFile& saveFile) = 0;
};

// True when `name` can be used as one file or folder name: not empty, not "." or "..", and free of
// path separators, drive colons and control characters.
bool IsSafeFileNamePart(std::string_view name);

// Decides, for an import, whether a save text qualifies (the save system's DoImportCheck).
class iImportCheck {
  public:
    virtual ~iImportCheck() = default;
    virtual bool DoImportCheck(const std::string& fileData, int boolID) = 0;
};

// Save files in a folder of the per-user data folder.
//
// The handler works through a file system rooted at the folder that holds the save folder, so that
// another game's folder beside it can be read for imports, and nothing outside can be reached.
class SaveFileHandler_SystemFile : public iSaveFileHandler {
  public:
    // `files` is rooted at the parent of the save folder; `saveFolder` is the save folder's name
    // inside it; `rootPath` is the path that `files` stands for, used for file names in slots and
    // messages. `format` gives the file extension.
    SaveFileHandler_SystemFile(SaveStorageSettings settings, std::shared_ptr<engine::IFileSystem> files,
                               std::string saveFolder, std::filesystem::path rootPath,
                               std::shared_ptr<iFileFormatHandler> format);
    // Files in `persistentDataPath` on disk (normally engine::UserDataFolder(company, product)).
    static std::unique_ptr<SaveFileHandler_SystemFile> ForFolder(
        SaveStorageSettings settings, const std::filesystem::path& persistentDataPath,
        std::shared_ptr<iFileFormatHandler> format);

    // The save folder as a full path; with a project name, the folder of that game beside it (only
    // the last segment is replaced). Empty for a project name that is not a safe folder name.
    std::string GetSaveDirectory(std::string_view separateProjectName = {});
    std::string GetSaveFilename(int saveID, int profileID = -1,
                                std::string_view extensionOverride = {}) const;

    std::string GetDefaultSaveLabel(int saveID) override;
    void DeleteAll(int profileID) override;
    bool Delete(const SaveFile& saveFile) override;
    bool SupportsSaveThreading() override { return true; }
    void Save(const SaveFile& saveFile, const std::string& dataToSave,
              iSaveRequestListener& listener) override;
    std::string Load(const SaveFile& saveFile, bool doLog) override;
    std::string LoadFile(const std::string& fullFilename, bool doLog);
    std::vector<SaveFile> GatherSaveFiles(int profileID) override;
    std::optional<SaveFile> GetSaveFile(int saveID, int profileID) override;
    std::optional<SaveFile> GetSaveFile(int saveID, int profileID, bool isImport, int boolID,
                                        std::string_view separateProjectName,
                                        std::string_view separateFilePrefix);
    std::optional<std::vector<SaveFile>> GatherImportFiles(int profileID, int boolID,
                                                           std::string_view separateProjectName,
                                                           std::string_view separateFilePrefix) override;
    void SaveScreenshot(const SaveFile& saveFile) override;
    std::shared_ptr<engine::Texture> LoadScreenshot(const std::string& fileName);

    // Used by GetSaveFile for imports with a boolID of 0 or more; without one, such imports fail.
    void SetImportCheck(iImportCheck* check) { importCheck_ = check; }
    const SaveStorageSettings& settings() const { return settings_; }

  protected:
    // The save folder relative to the file system's root, or empty when it cannot be named.
    virtual std::string SaveFolder(std::string_view separateProjectName);

    engine::IFileSystem& files() { return *files_; }

  private:
    // The path inside the file system for a full file name this handler gave out; empty otherwise.
    std::optional<std::string> Relative(const std::string& fullName) const;
    std::string FullName(const std::string& relative) const;

    SaveStorageSettings settings_;
    std::shared_ptr<engine::IFileSystem> files_;
    std::string saveFolder_;
    std::filesystem::path rootPath_;
    std::shared_ptr<iFileFormatHandler> format_;
    iImportCheck* importCheck_ = nullptr;
};

// The game's variant: saves always live in "idbfs/Moorglass" inside the per-user data folder (on
// the web, the browser's persistent store is mounted there), created when missing. Imports read the
// same folder.
class SaveFileHandler_Custom final : public SaveFileHandler_SystemFile {
  public:
    static constexpr std::string_view kFolder = "idbfs/Moorglass";

    // `files` is rooted at the per-user data folder, which `rootPath` names.
    SaveFileHandler_Custom(SaveStorageSettings settings, std::shared_ptr<engine::IFileSystem> files,
                           std::filesystem::path rootPath, std::shared_ptr<iFileFormatHandler> format);
    static std::unique_ptr<SaveFileHandler_Custom> ForFolder(SaveStorageSettings settings,
                                                             const std::filesystem::path& persistentDataPath,
                                                             std::shared_ptr<iFileFormatHandler> format);

  protected:
    std::string SaveFolder(std::string_view separateProjectName) override;

  private:
    // Set once the folder exists; Save may run on a worker thread while the main thread lists.
    std::atomic<bool> folderReady_ = false;
};

// Saves in stored preferences: the text under SavePrefix + suffix, its write time under key +
// "_timestamp" and its thumbnail as Base64 JPEG under key + "_screenshot". Every change is written
// to the preferences file at once.
class SaveFileHandler_Preferences final : public iSaveFileHandler {
  public:
    SaveFileHandler_Preferences(SaveStorageSettings settings, engine::Prefs& prefs);

    std::string GetKey(int saveID, int profileID = -1) const;

    std::string GetDefaultSaveLabel(int saveID) override;
    void DeleteAll(int profileID) override;
    bool Delete(const SaveFile& saveFile) override;
    bool SupportsSaveThreading() override { return false; }
    void Save(const SaveFile& saveFile, const std::string& dataToSave,
              iSaveRequestListener& listener) override;
    std::string Load(const SaveFile& saveFile, bool doLog) override;
    std::vector<SaveFile> GatherSaveFiles(int profileID) override;
    std::optional<SaveFile> GetSaveFile(int saveID, int profileID) override;
    std::optional<std::vector<SaveFile>> GatherImportFiles(int profileID, int boolID,
                                                           std::string_view separateProjectName,
                                                           std::string_view separateFilePrefix) override;
    void SaveScreenshot(const SaveFile& saveFile) override;

    void SetImportCheck(iImportCheck* check) { importCheck_ = check; }

  private:
    std::optional<SaveFile> GetSaveFile(int saveID, int profileID, std::string_view prefix, bool isImport,
                                        int boolID);

    SaveStorageSettings settings_;
    engine::Prefs& prefs_;
    iImportCheck* importCheck_ = nullptr;
};

// Base64, standard alphabet with "=" padding and no line breaks (thumbnails in preferences).
std::string EncodeBase64(std::string_view bytes);
// Nothing for text that is not such Base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace fw
