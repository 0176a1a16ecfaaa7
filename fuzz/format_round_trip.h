// What every save format's reader promises, checked by the format fuzz targets: any input either
// gives no record or a record whose text reads back to the same text; the same for the level list.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"

namespace fuzz {

template <class T>
void CheckStable(fw::iFileFormatHandler& format, std::string_view text) {
    auto record = format.DeserializeObject<T>(text);
    if (!record) return;
    std::string once = format.SerializeObject(*record);
    auto again = format.DeserializeObject<T>(once);
    if (!again || format.SerializeObject(*again) != once) std::abort();
}

inline void CheckFormatRoundTrips(fw::iFileFormatHandler& format, std::string_view text) {
    CheckStable<fw::SaveData>(format, text);
    CheckStable<fw::OptionsData>(format, text);
    (void)format.LoadScriptData<fw::TransformData>(text);
    if (auto levels = format.DeserializeAllRoomData(text)) {
        std::string once = format.SerializeAllRoomData(*levels);
        auto again = format.DeserializeAllRoomData(once);
        if (!again || format.SerializeAllRoomData(*again) != once) std::abort();
    }
}

}  // namespace fuzz
