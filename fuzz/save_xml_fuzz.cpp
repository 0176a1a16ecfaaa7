// Fuzzes the XML save reader: any input either gives no record or a record whose text reads back
// to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"

namespace {

// Compares the first written text with the second, not with the input, since the input may be
// valid yet laid out differently from what the writer produces. Input that gives no record passes.
template <class T>
void CheckStable(fw::iFileFormatHandler& format, std::string_view text) {
    auto record = format.DeserializeObject<T>(text);
    if (!record) return;
    std::string once = format.SerializeObject(*record);
    auto again = format.DeserializeObject<T>(once);
    if (!again || format.SerializeObject(*again) != once) std::abort();
}

}  // namespace

// The same bytes are tried as every kind of record, as nothing in them is checked first to tell
// which kind they hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fw::FileFormatHandler_Xml json;
    CheckStable<fw::SaveData>(json, text);
    CheckStable<fw::OptionsData>(json, text);
    (void)json.LoadScriptData<fw::TransformData>(text);
    // Room data has its own pair of calls, so CheckStable's comparison is repeated here by hand.
    if (auto levels = json.DeserializeAllRoomData(text)) {
        std::string once = json.SerializeAllRoomData(*levels);
        auto again = json.DeserializeAllRoomData(once);
        if (!again || json.SerializeAllRoomData(*again) != once) std::abort();
    }
    return 0;
}
