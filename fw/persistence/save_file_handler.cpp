/*
 * Stores, finds, loads and deletes save slots in files or in the preferences store, together with
 * their JPEG thumbnails. Both kinds derive a slot's name from a prefix plus a suffix made from the
 * save and profile IDs, so writing, probing and deleting must build that name alike. Listing tries
 * the IDs below MAX_SAVES one by one and turns each hit into a SaveFile with label, time and
 * thumbnail. Saving reports its result to the listener before the call returns. The Base64 pair at
 * the end lets the preferences store hold thumbnail bytes as text.
 */
#include "fw/persistence/save_file_handler.h"

#include <limits>
#include <span>

#include "engine/image.h"
#include "engine/prefs.h"
#include "fw/core/fw_debug.h"
#include "fw/core/saved_text.h"

namespace fw {
namespace {

constexpr int kJpegQuality = 75;

// ID 0 takes the autosave label as it stands, even for an import. Other IDs get the label, a space
// and the number: a save label "Save" with ID 3 gives "Save 3".
std::string DefaultLabel(const SaveStorageSettings& settings, int saveID, bool isImport) {
    if (saveID == 0) return settings.autosaveLabel;
    return (isImport ? settings.importLabel : settings.saveLabel) + " " + SavedText::ToText(saveID);
}

// Returns null when the bytes do not decode to an image, so a damaged thumbnail leaves the slot
// without a picture but does not stop it from being listed.
std::shared_ptr<engine::Texture> DecodeThumbnail(std::string_view bytes) {
    // The span only views the caller's bytes, which must stay alive until decoding has finished.
    engine::Image image =
        engine::DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (image.empty()) return nullptr;
    return engine::Texture::Create(std::move(image));
}

std::string EncodeThumbnail(const engine::Texture& texture) {
    std::vector<std::uint8_t> jpeg = engine::EncodeJpeg(texture.image(), kJpegQuality);
    return std::string(jpeg.begin(), jpeg.end());
}

// Whole seconds since 2000-01-01 00:00 UTC (the preferences handler's stored time).
long long SecondsSince2000(std::chrono::system_clock::time_point time) {
    constexpr long long k2000 = 946684800;  // 2000-01-01T00:00:00Z in Unix seconds
    // The cast drops fractions of a second, so a time that goes through the stored form and back
    // comes out as a whole second.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count() - k2000;
}
// The inverse of SecondsSince2000: a stored 0 becomes Unix second 946684800. The constant must
// stay equal to the one above, or stored stamps would shift when read back.
std::chrono::system_clock::time_point From2000(long long seconds) {
    constexpr long long k2000 = 946684800;
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds + k2000));
}

}  // namespace

// Decides whether a name may serve as one segment of a path. It refuses separators and colons,
// which could start another segment or a drive, as well as control characters. Two dots in a row
// are refused wherever they stand, so "a..b" fails too, while "a.b" passes.
bool IsSafeFileNamePart(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Plain char may be signed, which would make UTF-8 bytes from 0x80 up negative and so
        // smaller than 0x20. As unsigned values they pass, and names with accented letters are
        // accepted.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// System files

SaveFileHandler_SystemFile::SaveFileHandler_SystemFile(SaveStorageSettings settings,
                                                       std::shared_ptr<engine::IFileSystem> files,
                                                       std::string saveFolder, std::filesystem::path rootPath,
                                                       std::shared_ptr<iFileFormatHandler> format)
    : settings_(std::move(settings)),
      files_(std::move(files)),
      saveFolder_(std::move(saveFolder)),
      rootPath_(std::move(rootPath)),
      format_(std::move(format)) {}

// Roots the file system one level above the data folder, so that the folders of other projects
// beside it can be reached for imports. "/home/Games/Mine" gives the root "/home/Games" and the
// save folder "Mine".
std::unique_ptr<SaveFileHandler_SystemFile> SaveFileHandler_SystemFile::ForFolder(
    SaveStorageSettings settings, const std::filesystem::path& persistentDataPath,
    std::shared_ptr<iFileFormatHandler> format) {
    std::filesystem::path folder = persistentDataPath.lexically_normal();
    // A path that ends in a separator has an empty last segment after normalising. Dropping it
    // turns "/home/Games/Mine/" into "/home/Games/Mine"; otherwise the folder name taken below
    // would be empty.
    if (!folder.has_filename()) folder = folder.parent_path();
    std::filesystem::path parent = folder.parent_path();
    auto files = std::make_shared<engine::DiskFileSystem>(parent);
    return std::make_unique<SaveFileHandler_SystemFile>(
        std::move(settings), std::move(files), folder.filename().string(), parent, std::move(format));
}

// Gives the folder relative to the root, or "" for a project name that is refused, which callers
// must check for. With saveFolder_ "A/B", the project "C" gives "A/C"; without a slash in
// saveFolder_ the result is just "C".
std::string SaveFileHandler_SystemFile::SaveFolder(std::string_view separateProjectName) {
    if (separateProjectName.empty()) return saveFolder_;
    // Another game on the same device keeps its folder beside ours: only the last segment differs.
    if (!IsSafeFileNamePart(separateProjectName)) return {};
    std::size_t slash = saveFolder_.rfind('/');
    std::string parent = slash == std::string::npos ? std::string() : saveFolder_.substr(0, slash + 1);
    return parent + std::string(separateProjectName);
}

// The generic form uses forward slashes on every platform. Relative compares against the same
// form, so names built here can be turned back into relative ones.
std::string SaveFileHandler_SystemFile::FullName(const std::string& relative) const {
    return (rootPath_ / relative).generic_string();
}

// Undoes FullName: with the root "/data", "/data/Mine/x" gives "Mine/x". The comparison is plain
// text, so a name spelled with other separators or another case does not match. Names outside the
// root, and the root itself, give nullopt, which the callers treat as a file that is not there.
std::optional<std::string> SaveFileHandler_SystemFile::Relative(const std::string& fullName) const {
    std::string root = rootPath_.generic_string();
    // The closing slash makes the match end at a segment border; without it the root "/data" would
    // also match "/database/x".
    if (!root.empty() && root.back() != '/') root += '/';
    if (fullName.size() <= root.size() || fullName.compare(0, root.size(), root) != 0) return std::nullopt;
    return fullName.substr(root.size());
}

std::string SaveFileHandler_SystemFile::GetSaveDirectory(std::string_view separateProjectName) {
    std::string folder = SaveFolder(separateProjectName);
    if (folder.empty()) return {};
    return FullName(folder);
}

// The override exists for thumbnails: with ".jpg" the picture gets the same stem as its save,
// which is how GetSaveFile finds it again.
std::string SaveFileHandler_SystemFile::GetSaveFilename(int saveID, int profileID,
                                                        std::string_view extensionOverride) const {
    std::string extension =
        extensionOverride.empty() ? format_->GetSaveExtension() : std::string(extensionOverride);
    return settings_.savePrefix + GenerateSaveSuffix(settings_, saveID, profileID) + extension;
}

std::string SaveFileHandler_SystemFile::GetDefaultSaveLabel(int saveID) {
    return DefaultLabel(settings_, saveID, false) +
           GetTimeString(settings_, std::chrono::system_clock::now());
}

void SaveFileHandler_SystemFile::Save(const SaveFile& saveFile, const std::string& dataToSave,
                                      iSaveRequestListener& listener) {
    // The target comes from the slot's IDs and the current settings, not from saveFile.fileName,
    // so a record with no file name yet can be saved.
    std::string folder = SaveFolder({});
    std::string relative = folder + "/" + GetSaveFilename(saveFile.saveID, saveFile.profileID);
    std::string fullName = FullName(relative);
    // The new text goes to a temporary file beside the old one, which is flushed and renamed over
    // it: a failure at any point leaves the previous save as it was.
    bool ok = IsSafeFileNamePart(settings_.savePrefix) && files_->CreateDirectories(folder) &&
              files_->WriteFileAtomic(relative, dataToSave);
    if (ok) {
        FWDebug::Log("File written: " + fullName);
    } else {
        FWDebug::LogWarning("Could not save data to file '" + fullName +
                            "'. Exception: the file could not be written; the previous save is kept.");
    }
    // Called once on success and on failure alike, with the caller's record passed on unchanged.
    listener.OnFinishSaveRequest(saveFile, ok);
}

// Reads by the stored full name rather than by ID, so it also works for records found in another
// project's folder. A name outside the root, an unreadable file and an empty file all give "", so
// a caller cannot tell them apart.
std::string SaveFileHandler_SystemFile::Load(const SaveFile& saveFile, bool doLog) {
    std::optional<std::string> relative = Relative(saveFile.fileName);
    if (!relative) return "";
    std::string text = files_->ReadFile(*relative).value_or("");
    if (doLog && !text.empty()) FWDebug::Log("File read: " + saveFile.fileName);
    return text;
}

std::string SaveFileHandler_SystemFile::LoadFile(const std::string& fullFilename, bool doLog) {
    std::optional<std::string> relative = Relative(fullFilename);
    if (!relative) return "";
    std::string text = files_->ReadFile(*relative).value_or("");
    if (doLog && !text.empty()) FWDebug::Log("File Read: " + fullFilename);
    return text;
}

// The result is in ascending ID order, with the autosave first if there is one, and not in order
// of time. Empty slots are skipped, so an index into the list is not a save ID.
std::vector<SaveFile> SaveFileHandler_SystemFile::GatherSaveFiles(int profileID) {
    std::vector<SaveFile> found;
    for (int id = 0; id < MAX_SAVES; ++id)
        if (auto file = GetSaveFile(id, profileID, false, -1, {}, {})) found.push_back(std::move(*file));
    return found;
}

std::optional<SaveFile> SaveFileHandler_SystemFile::GetSaveFile(int saveID, int profileID) {
    // The empty project name selects this game's own folder, and the bool ID of -1 turns the
    // import check off.
    return GetSaveFile(saveID, profileID, false, -1, {}, {});
}

// Builds the record of one slot, or returns nullopt if the folder or prefix is refused, the file
// does not exist or the import check turns it down. The save text is read only for that check;
// listing otherwise needs just the file's presence, its time and its thumbnail.
std::optional<SaveFile> SaveFileHandler_SystemFile::GetSaveFile(int saveID, int profileID, bool isImport,
                                                                int boolID,
                                                                std::string_view separateProjectName,
                                                                std::string_view separateFilePrefix) {
    std::string folder = SaveFolder(separateProjectName);
    std::string prefix = isImport ? std::string(separateFilePrefix) : settings_.savePrefix;
    if (folder.empty() || !IsSafeFileNamePart(prefix)) return std::nullopt;
    std::string stem = prefix + GenerateSaveSuffix(settings_, saveID, profileID);
    std::string relative = folder + "/" + stem + format_->GetSaveExtension();
    std::optional<std::string> text;
    if (!files_->Exists(relative)) return std::nullopt;
    // A negative bool ID accepts each existing file. With an ID of 0 or more, an unreadable file
    // or a checker that was not set counts as a refusal, so a condition that cannot be tested does
    // not let the save through.
    if (isImport && boolID >= 0) {
        text = files_->ReadFile(relative);
        if (!text || !importCheck_ || !importCheck_->DoImportCheck(*text, boolID)) return std::nullopt;
    }

    std::string label = DefaultLabel(settings_, saveID, isImport);
    int updateTime = 0;
    if (settings_.saveTimeDisplay != SaveTimeDisplay::None) {
        if (auto written = files_->LastWriteTime(relative)) {
            // The autosave keeps the time 0, which SaveFile stores as the key 0, yet its label
            // still gets the time text below.
            if (saveID != 0) {
                long long seconds = SecondsSince2015Local(*written);
                // Times before 2015, or too large for an int, become 0, so the narrowing cast
                // cannot overflow; the slot is then listed without a time key.
                updateTime =
                    seconds > 0 && seconds <= std::numeric_limits<int>::max() ? static_cast<int>(seconds) : 0;
            }
            label += GetTimeString(settings_, *written);
        }
    }

    std::string thumbnailName;
    std::shared_ptr<engine::Texture> thumbnail;
    if (settings_.HasScreenshot(saveID)) {
        std::string thumbRelative = folder + "/" + stem + ".jpg";
        // The name is filled in before loading, so a record can carry a thumbnail name while its
        // texture is null because the picture is missing or unreadable.
        thumbnailName = FullName(thumbRelative);
        thumbnail = LoadScreenshot(thumbnailName);
    }
    return SaveFile(saveID, profileID, label, FullName(relative), std::move(thumbnail), thumbnailName,
                    updateTime);
}

// Nullopt means the request itself was unusable, through an empty or refused name; an empty list
// means that the request was fine but no save matched.
std::optional<std::vector<SaveFile>> SaveFileHandler_SystemFile::GatherImportFiles(
    int profileID, int boolID, std::string_view separateProjectName, std::string_view separateFilePrefix) {
    if (separateProjectName.empty() || separateFilePrefix.empty()) return std::nullopt;
    // Names from another game's settings build paths: refuse anything that could leave the folder.
    if (!IsSafeFileNamePart(separateProjectName) || !IsSafeFileNamePart(separateFilePrefix)) {
        FWDebug::LogWarning("Cannot import save files: the project name '" +
                            std::string(separateProjectName) + "' or file prefix '" +
                            std::string(separateFilePrefix) + "' is not a plain file name.");
        return std::nullopt;
    }
    std::vector<SaveFile> found;
    for (int id = 0; id < MAX_SAVES; ++id)
        if (auto file = GetSaveFile(id, profileID, true, boolID, separateProjectName, separateFilePrefix))
            found.push_back(std::move(*file));
    return found;
}

// The save is removed first, and its thumbnail only after that has worked, so a failed removal
// leaves both in place. The result speaks for the save alone: a thumbnail that cannot be removed
// does not change it.
bool SaveFileHandler_SystemFile::Delete(const SaveFile& saveFile) {
    if (saveFile.fileName.empty()) return false;
    std::optional<std::string> relative = Relative(saveFile.fileName);
    if (!relative || !files_->Exists(*relative)) return false;
    if (!files_->Remove(*relative)) return false;
    if (settings_.HasScreenshot(saveFile.saveID)) {
        std::string thumb =
            SaveFolder({}) + "/" + GetSaveFilename(saveFile.saveID, saveFile.profileID, ".jpg");
        if (files_->Exists(thumb)) files_->Remove(thumb);
    }
    FWDebug::Log("File deleted: " + saveFile.fileName);
    return true;
}

void SaveFileHandler_SystemFile::DeleteAll(int profileID) {
    // GatherSaveFiles returns a finished list of its own, so deleting files during the loop does
    // not disturb the walk. Gathering also decodes the thumbnails, which makes this dearer than
    // the deletions alone.
    for (const SaveFile& file : GatherSaveFiles(profileID)) Delete(file);
}

void SaveFileHandler_SystemFile::SaveScreenshot(const SaveFile& saveFile) {
    if (!saveFile.screenShot) {
        FWDebug::LogWarning("Cannot save screenshot - SaveFile's screenshot variable is null.");
        return;
    }
    std::string folder = SaveFolder({});
    std::string relative = folder + "/" + GetSaveFilename(saveFile.saveID, saveFile.profileID, ".jpg");
    std::string bytes = EncodeThumbnail(*saveFile.screenShot);
    // An empty encoding is refused before anything is written, so a failed encode does not replace
    // an earlier thumbnail with an empty file.
    if (bytes.empty() || !files_->CreateDirectories(folder) || !files_->WriteFileAtomic(relative, bytes)) {
        FWDebug::LogWarning("Could not save screenshot to file '" + FullName(relative) + "'.");
        return;
    }
    FWDebug::Log("Saved screenshot: " + FullName(relative));
}

// Takes a full name as FullName builds it. Null covers a name outside the root, a file that cannot
// be read and data that does not decode.
std::shared_ptr<engine::Texture> SaveFileHandler_SystemFile::LoadScreenshot(const std::string& fileName) {
    std::optional<std::string> relative = Relative(fileName);
    if (!relative) return nullptr;
    std::optional<std::string> bytes = files_->ReadFile(*relative);
    if (!bytes) return nullptr;
    return DecodeThumbnail(*bytes);
}

// ---------------------------------------------------------------------------------------------
// The game's folder

SaveFileHandler_Custom::SaveFileHandler_Custom(SaveStorageSettings settings,
                                               std::shared_ptr<engine::IFileSystem> files,
                                               std::filesystem::path rootPath,
                                               std::shared_ptr<iFileFormatHandler> format)
    : SaveFileHandler_SystemFile(std::move(settings), std::move(files), std::string(kFolder),
                                 std::move(rootPath), std::move(format)) {}

// Here the root is the data path itself and the fixed folder lies inside it, so the path need not
// be split into parent and last segment.
std::unique_ptr<SaveFileHandler_Custom> SaveFileHandler_Custom::ForFolder(
    SaveStorageSettings settings, const std::filesystem::path& persistentDataPath,
    std::shared_ptr<iFileFormatHandler> format) {
    auto files = std::make_shared<engine::DiskFileSystem>(persistentDataPath);
    return std::make_unique<SaveFileHandler_Custom>(std::move(settings), std::move(files), persistentDataPath,
                                                    std::move(format));
}

// The project name is ignored: every request is answered with the one fixed folder, so imports are
// told apart by their file prefix alone.
std::string SaveFileHandler_Custom::SaveFolder(std::string_view) {
    // The flag takes the result of the creation, so after a failure the next call tries again, and
    // after a success later calls skip the file system. The folder name is returned in both cases.
    if (!folderReady_.load()) folderReady_.store(files().CreateDirectories(kFolder));
    return std::string(kFolder);
}

// ---------------------------------------------------------------------------------------------
// Stored preferences

SaveFileHandler_Preferences::SaveFileHandler_Preferences(SaveStorageSettings settings, engine::Prefs& prefs)
    : settings_(std::move(settings)), prefs_(prefs) {}

// The returned key holds the save text. The same key with "_timestamp" or "_screenshot" added
// holds the slot's other parts, so changing how it is built would orphan all three.
std::string SaveFileHandler_Preferences::GetKey(int saveID, int profileID) const {
    return settings_.savePrefix + GenerateSaveSuffix(settings_, saveID, profileID);
}

std::string SaveFileHandler_Preferences::GetDefaultSaveLabel(int saveID) {
    return DefaultLabel(settings_, saveID, false);
}

// Writes text and stamp, and puts both back as they were if the write fails, so that the stored
// pair stays matched.
void SaveFileHandler_Preferences::Save(const SaveFile& saveFile, const std::string& dataToSave,
                                       iSaveRequestListener& listener) {
    std::string key = GetKey(saveFile.saveID, saveFile.profileID);
    std::string oldText = prefs_.GetString(key);
    // Presence is remembered apart from the text, because a rollback must delete a key that was
    // absent rather than leave it behind with an empty value: GetSaveFile lists a slot as soon as
    // its key exists.
    bool hadText = prefs_.HasKey(key);
    std::string oldStamp = prefs_.GetString(key + "_timestamp");
    bool hadStamp = prefs_.HasKey(key + "_timestamp");
    prefs_.SetString(key, dataToSave);
    prefs_.SetString(key + "_timestamp",
                     SavedText::ToText(SecondsSince2000(std::chrono::system_clock::now())));
    // Reading the text back comes first; if the store did not keep it whole, the flush is skipped
    // and the rollback begins.
    bool ok = prefs_.GetString(key) == dataToSave && prefs_.Save();
    if (!ok) {
        // Keep what was stored before, so the next successful write of anything else does not
        // carry half of this one.
        if (hadText)
            prefs_.SetString(key, oldText);
        else
            prefs_.DeleteKey(key);
        if (hadStamp)
            prefs_.SetString(key + "_timestamp", oldStamp);
        else
            prefs_.DeleteKey(key + "_timestamp");
        FWDebug::LogWarning("Could not save data to PlayerPrefs key '" + key +
                            "'. Exception: the preferences could not be written.");
    } else {
        FWDebug::Log("PlayerPrefs key written: " + key);
    }
    listener.OnFinishSaveRequest(saveFile, ok);
}

std::string SaveFileHandler_Preferences::Load(const SaveFile& saveFile, bool doLog) {
    std::string key = GetKey(saveFile.saveID, saveFile.profileID);
    std::string text = prefs_.GetString(key);
    if (doLog && !text.empty()) FWDebug::Log("PlayerPrefs key read: " + key);
    return text;
}

std::vector<SaveFile> SaveFileHandler_Preferences::GatherSaveFiles(int profileID) {
    std::vector<SaveFile> found;
    for (int id = 0; id < MAX_SAVES; ++id)
        if (auto file = GetSaveFile(id, profileID)) found.push_back(std::move(*file));
    return found;
}

std::optional<SaveFile> SaveFileHandler_Preferences::GetSaveFile(int saveID, int profileID) {
    return GetSaveFile(saveID, profileID, settings_.savePrefix, false, -1);
}

// Builds the record from up to three keys. The prefix is a parameter so that imports can look up
// another game's keys in the same store; the record's file name is the key itself.
std::optional<SaveFile> SaveFileHandler_Preferences::GetSaveFile(int saveID, int profileID,
                                                                 std::string_view prefix, bool isImport,
                                                                 int boolID) {
    std::string key = std::string(prefix) + GenerateSaveSuffix(settings_, saveID, profileID);
    if (!prefs_.HasKey(key)) return std::nullopt;
    // As with files, a bool ID of 0 or more needs a checker that agrees; without one the slot is
    // left out.
    if (isImport && boolID >= 0 &&
        (!importCheck_ || !importCheck_->DoImportCheck(prefs_.GetString(key), boolID)))
        return std::nullopt;
    std::string label = DefaultLabel(settings_, saveID, false);
    std::shared_ptr<engine::Texture> thumbnail;
    if (settings_.HasScreenshot(saveID)) {
        // Text that is not valid Base64, including empty text, leaves the thumbnail null, and the
        // slot is still listed.
        if (auto bytes = DecodeBase64(prefs_.GetString(key + "_screenshot")))
            thumbnail = DecodeThumbnail(*bytes);
    }
    int updateTime = 0;
    if (saveID != 0) {
        long long seconds;
        int parsed;
        std::string stamp = prefs_.GetString(key + "_timestamp");
        double asDouble = SavedText::ParseDouble(stamp, -1);
        // A stamp that parses as an int is used directly; otherwise a number of at least 0 is
        // accepted and cut to whole seconds. With neither, the label gets no time and the key
        // stays 0.
        if (SavedText::TryParseInt(stamp, parsed) || asDouble >= 0) {
            seconds = SavedText::TryParseInt(stamp, parsed) ? parsed : static_cast<long long>(asDouble);
            auto when = From2000(seconds);
            label += GetTimeString(settings_, when);
            // The key is counted from 2015 as for files, so that both handlers give the same keys.
            long long since2015 = SecondsSince2015Local(when);
            updateTime = since2015 > 0 && since2015 <= std::numeric_limits<int>::max()
                             ? static_cast<int>(since2015)
                             : 0;
        }
    }
    return SaveFile(saveID, profileID, label, key, std::move(thumbnail), "", updateTime);
}

// The project name must not be empty but has no part in the lookup: the keys lie in one store, so
// the prefix alone selects the other game's saves.
std::optional<std::vector<SaveFile>> SaveFileHandler_Preferences::GatherImportFiles(
    int profileID, int boolID, std::string_view separateProjectName, std::string_view separateFilePrefix) {
    if (separateProjectName.empty() || separateFilePrefix.empty()) return std::nullopt;
    std::vector<SaveFile> found;
    for (int id = 0; id < MAX_SAVES; ++id)
        if (auto file = GetSaveFile(id, profileID, separateFilePrefix, true, boolID))
            found.push_back(std::move(*file));
    return found;
}

// Returns false when the slot has no save text. The stamp goes with the text, so a later save in
// this slot cannot meet an old time.
bool SaveFileHandler_Preferences::Delete(const SaveFile& saveFile) {
    std::string key = GetKey(saveFile.saveID, saveFile.profileID);
    if (!prefs_.HasKey(key)) return false;
    prefs_.DeleteKey(key);
    prefs_.DeleteKey(key + "_timestamp");
    if (settings_.HasScreenshot(saveFile.saveID)) prefs_.DeleteKey(key + "_screenshot");
    prefs_.Save();
    FWDebug::Log("PlayerPrefs key deleted: " + key);
    return true;
}

void SaveFileHandler_Preferences::DeleteAll(int profileID) {
    for (const SaveFile& file : GatherSaveFiles(profileID)) Delete(file);
}

void SaveFileHandler_Preferences::SaveScreenshot(const SaveFile& saveFile) {
    if (!saveFile.screenShot) {
        FWDebug::LogWarning("Cannot save screenshot - SaveFile's screenshot variable is null.");
        return;
    }
    std::string key = GetKey(saveFile.saveID, saveFile.profileID) + "_screenshot";
    // The store is given text while a JPEG is arbitrary bytes, including zeros, hence the Base64
    // form that GetSaveFile decodes.
    prefs_.SetString(key, EncodeBase64(EncodeThumbnail(*saveFile.screenShot)));
    if (prefs_.Save()) FWDebug::Log("Saved screenshot: " + key);
}

// ---------------------------------------------------------------------------------------------
// Base64

std::string EncodeBase64(std::string_view bytes) {
    // Three bytes become four characters of six bits each: "Man" is 0x4D616E, which splits into
    // 19, 22, 5 and 46 and gives "TWFu".
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, padding included.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The step through unsigned char matters where char is signed: a byte 0xFF would otherwise
    // widen to 0xFFFFFFFF and overwrite the bits of its neighbours.
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    // Written as i + 2 < size rather than i < size - 2, because the unsigned subtraction would
    // wrap around for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One byte is left over: its 8 bits fill two characters, the second padded with zero bits. "A"
    // (0x41) gives 16 and 16, hence "QQ==".
    if (i + 1 == bytes.size()) {
        std::uint32_t v = at(i) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes are left over: 16 bits fill three characters, so "AB" becomes "QUI=".
        std::uint32_t v = (at(i) << 16) | (at(i + 1) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A strict decoder: line breaks, spaces, foreign characters and misplaced padding make the whole
// text fail, and no partial result is returned.
std::optional<std::string> DecodeBase64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    // Empty text counts as a failure, so the empty string that EncodeBase64 gives for no bytes
    // does not decode back.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            bool last = i + 4 == text.size();
            // Padding may stand only in the last group, as its fourth character or as the third
            // and fourth together. In "QQ=A" the third character fails this test, then falls
            // through to value(), which gives -1 for "=".
            if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                // Zero keeps the padded position from adding bits to n below.
                v[k] = 0;
                ++padding;
            } else {
                v[k] = value(c);
                if (v[k] < 0 || padding) return std::nullopt;
            }
        }
        std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) |
                          (static_cast<std::uint32_t>(v[1]) << 12) | (static_cast<std::uint32_t>(v[2]) << 6) |
                          static_cast<std::uint32_t>(v[3]);
        out += static_cast<char>((n >> 16) & 0xFF);
        // The padding count tells how many bytes are real: "QQ==" has two and yields just "A",
        // "QUI=" has one and yields "AB", and a full group yields three bytes.
        if (padding < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

}  // namespace fw
