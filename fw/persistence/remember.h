// Remember: the base of the remembered components (see remember/), and RememberData, the base of
// their records.
//
// A remembered component sits beside the component whose state it keeps. SaveData() returns its
// record serialised without a method name, in the save format in use; LoadData(text) reads such a
// text back and applies it. A record that carries savePrevented is adopted but not applied: the
// component keeps its authored state, and its later records carry the flag too, until game code
// clears it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fw/content/constant_id.h"
#include "fw/content/enum_table.h"
#include "fw/persistence/record_fields.h"
#include "fw/persistence/save_format.h"
#include "fw/persistence/serializer.h"

namespace fw {

// The start state of components that switch something on or off.
enum class FW_OnOff { On = 0, Off = 1 };
FW_ENUM(FW_OnOff, On, Off)

// The members every component record starts with.
struct RememberData {
    int objectID = 0;
    bool savePrevented = false;

    void VisitRememberFields(RecordVisitor& v) {
        v.Field("objectID", objectID);
        v.Field("savePrevented", savePrevented);
    }
    bool operator==(const RememberData&) const = default;
};

class Remember : public ConstantID {
  public:
    bool savePrevented = false;

    bool SavePrevented() const { return savePrevented; }
    void SetSavePrevented(bool value) { savePrevented = value; }

    void VisitFields(FieldVisitor& v) override;

  protected:
    // Whether a start state is to be applied now: the game has settings, no record was applied
    // (`loadedData`), and the component is enabled on an active object.
    bool AppliesStartState(bool loadedData) const;
    // A record of this component with objectID and savePrevented filled in.
    template <class Record>
    Record NewRecord() const {
        Record record;
        record.objectID = constantID;
        record.savePrevented = savePrevented;
        return record;
    }
    template <SavedRecord Record>
    static std::string Serialise(const Record& record) {
        return Serializer::SaveScriptData(record, *SaveFileFormatHandler());
    }
    // The record to apply: nothing for text that is not a readable record of this type, and nothing
    // (after taking its flag) for a record that carries savePrevented.
    template <SavedRecord Record>
    std::optional<Record> RecordToApply(std::string_view stringData) {
        if (stringData.empty()) return std::nullopt;
        std::optional<Record> record =
            Serializer::LoadScriptData<Record>(stringData, *SaveFileFormatHandler());
        if (!record) return std::nullopt;
        savePrevented = record->savePrevented;
        if (savePrevented) return std::nullopt;
        return record;
    }
};

}  // namespace fw
