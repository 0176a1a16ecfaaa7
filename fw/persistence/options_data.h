// OptionsData: one profile's stored options, as the options file holds them. The options
// component that reads and changes them is built on this record.
#pragma once

#include <string>
#include <string_view>

#include "fw/persistence/record_fields.h"

namespace fw {

struct OptionsData {
    static constexpr std::string_view kRecordName = "OptionsData";

    int language = 0;
    int voiceLanguage = 0;
    bool showSubtitles = false;
    float sfxVolume = 0.9f;
    float musicVolume = 0.6f;
    float speechVolume = 1.0f;
    std::string linkedVariables;
    // Slot labels: records of slot ID, ":" and the escaped label, joined with "|".
    std::string saveFileNames;
    int lastSaveID = -1;
    // Earlier last-saved IDs in order, joined with ";".
    std::string previousSaveIDs;
    std::string label = "Profile 1";
    int ID = 0;

    OptionsData() = default;
    // A new profile's record: the defaults, labelled "Profile " + (ID + 1).
    explicit OptionsData(int id) : label("Profile " + std::to_string(id + 1)), ID(id) {}

    void VisitFields(RecordVisitor& v) {
        v.Field("language", language);
        v.Field("voiceLanguage", voiceLanguage);
        v.Field("showSubtitles", showSubtitles);
        v.Field("sfxVolume", sfxVolume);
        v.Field("musicVolume", musicVolume);
        v.Field("speechVolume", speechVolume);
        v.Field("linkedVariables", linkedVariables);
        v.Field("saveFileNames", saveFileNames);
        v.Field("lastSaveID", lastSaveID);
        v.Field("previousSaveIDs", previousSaveIDs);
        v.Field("label", label);
        v.Field("ID", ID);
    }
    bool operator==(const OptionsData&) const = default;
};

}  // namespace fw
