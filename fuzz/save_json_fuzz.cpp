// Fuzzes the JSON save reader: any input either gives no record or a record whose text reads back
// to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::FileFormatHandler_Json format;
    fuzz::CheckFormatRoundTrips(format, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
