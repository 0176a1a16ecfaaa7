// The authored settings that the save storage reads, handed to each storage handler when it is made
// (the save system builds them from the settings asset), plus the time-string and suffix rules that
// depend on them.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "fw/content/enum_table.h"

namespace fw {

enum class SaveTimeDisplay { DateOnly = 0, TimeAndDate = 1, None = 2, CustomFormat = 3 };
FW_ENUM(SaveTimeDisplay, DateOnly, TimeAndDate, None, CustomFormat)

enum class SaveScreenshots { Never = 0, Always = 1, ExceptWhenAutosaving = 2 };
FW_ENUM(SaveScreenshots, Never, Always, ExceptWhenAutosaving)

struct SaveStorageSettings {
    // SettingsManager.SavePrefix: the authored save file name, or the game's folder name.
    std::string savePrefix = "Moorglass";
    bool useProfiles = false;
    // The profile that a profile ID of -1 stands for.
    int activeProfileID = 0;
    SaveTimeDisplay saveTimeDisplay = SaveTimeDisplay::DateOnly;
    // A .NET-style custom date and time format ("dd/MM/yyyy HH:mm"), for CustomFormat.
    std::string customSaveFormat;
    SaveScreenshots saveScreenshots = SaveScreenshots::Never;
    // The labels in the current language.
    std::string saveLabel = "Save";
    std::string importLabel = "Import";
    std::string autosaveLabel = "Autosave";

    // Whether a slot keeps a thumbnail.
    bool HasScreenshot(int saveID) const {
        return saveScreenshots == SaveScreenshots::Always ||
               (saveScreenshots == SaveScreenshots::ExceptWhenAutosaving && saveID != 0);
    }
};

// "_" + saveID, or with profiles "_" + saveID + "_" + profileID (-1 meaning the active profile).
std::string GenerateSaveSuffix(const SaveStorageSettings& settings, int saveID, int profileID = -1);

// The text appended to default labels: "" for None, else " (" + the date (and time, or the custom
// format) + ")". Short forms follow the user's locale.
std::string GetTimeString(const SaveStorageSettings& settings, std::chrono::system_clock::time_point time);

// Formats a local time with a .NET-style custom format: d dd ddd dddd, M MM MMM MMMM, y yy yyyy,
// h hh H HH, m mm, s ss, f.., t tt, quoted literals and "\" escapes; other characters are copied.
std::string FormatCustomTime(std::string_view format, std::chrono::system_clock::time_point time);

// Whole seconds from 2015-01-01 00:00 local time to `time` (the system-file update time).
long long SecondsSince2015Local(std::chrono::system_clock::time_point time);

}  // namespace fw
