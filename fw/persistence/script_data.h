// ScriptData: the saved text of one remembered component, by the constant ID of its object.
#pragma once

#include <string>
#include <string_view>

#include "fw/persistence/record_fields.h"

namespace fw {

struct ScriptData {
    static constexpr std::string_view kRecordName = "ScriptData";
    static constexpr bool kValueType = true;

    int objectID = 0;
    // The component's own record, serialised without a method name.
    std::string data;

    ScriptData() = default;
    ScriptData(int objectID_, std::string data_) : objectID(objectID_), data(std::move(data_)) {}

    void VisitFields(RecordVisitor& v) {
        v.Field("objectID", objectID);
        v.Field("data", data);
    }
    bool operator==(const ScriptData&) const = default;
};

}  // namespace fw
