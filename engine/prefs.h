// Stored preferences: small string, int and float values by key that outlive the process (volume,
// language, last used save slot, ...).
//
// Contract:
// - Values live in memory; Save() writes them all to one JSON file, "prefs.json" in the folder given
//   at construction, atomically (WriteFileAtomic): after a failed Save the old file is still whole
//   and Save returns false. Nothing is written until Save(); the owner of the process-wide instance
//   (app or back end) calls Save() when quitting.
// - Construction loads the file if it is there. A file that cannot be used (bad JSON, not the
//   expected shape, unreadable) is moved aside to "prefs.json.corrupt" (or ".corrupt.N" if that name
//   is taken, so an earlier copy is never overwritten), a warning is logged, and the preferences
//   start empty. Single bad entries in an otherwise good file are skipped.
// - A key holds one value of one type; setting it with another type replaces it. A Get with the
//   wrong type, or for a missing key, returns the default given.
// - Keys and string values are arbitrary UTF-8 (including the empty key). Text that is not valid
//   UTF-8 could not be written to the file, so such a Set is refused with a warning.
// - Floats read back bit-exactly, infinities and NaN included; numbers are written in the shortest
//   form that reads back exactly, independent of the locale.
// - Not thread-safe: use from the main thread.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
  public:
    static constexpr std::string_view kFileName = "prefs.json";

    // Loads folder/prefs.json if present. The folder is created on the first Save. An empty folder
    // keeps the values in memory only, and Save() fails.
    explicit Prefs(std::filesystem::path folder);

    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file. False (logged; old file kept) if it could not.
    bool Save();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path filePath() const;

    // The process-wide preferences. Opened on first use in SetInstanceFolder's folder, or else in
    // UserDataFolder(Application::companyName(), Application::productName()).
    static Prefs& Instance();
    // Points the process-wide preferences at another folder and loads from it. The object returned
    // by Instance() stays the same; unsaved values are dropped, so Save() first if they matter.
    static void SetInstanceFolder(std::filesystem::path folder);

  private:
    using Value = std::variant<std::string, int, float>;

    void Open(std::filesystem::path folder);
    void Load();
    void SetValue(std::string_view key, Value value);

    std::filesystem::path folder_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
