// Fuzzes the binary save reader through the binary format handler, against the real save records:
// the input is read as a stream (Base64-wrapped, as a save holds it) of each record type a save
// holds, and as save text itself. Whatever it accepts must write back and read back to the same
// text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/nrbf/base64.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"

namespace {

template <class T>
void CheckRecord(fw::FileFormatHandler_Binary& binary, const std::optional<T>& read) {
    if (!read) return;
    std::string once = binary.SerializeObject(*read);
    std::optional<T> back = binary.template DeserializeObject<T>(once);
    if (!back || binary.SerializeObject(*back) != once) __builtin_trap();
}

template <class T>
void Check(fw::FileFormatHandler_Binary& binary, std::string_view text) {
    CheckRecord(binary, binary.DeserializeObject<T>(text));
}

void CheckLevels(fw::FileFormatHandler_Binary& binary, std::string_view text) {
    auto read = binary.DeserializeAllRoomData(text);
    if (!read) return;
    std::string once = binary.SerializeAllRoomData(*read);
    auto back = binary.DeserializeAllRoomData(once);
    if (!back || binary.SerializeAllRoomData(*back) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::FileFormatHandler_Binary binary;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text = fw::nrbf::EncodeBase64(bytes);
    Check<fw::SaveData>(binary, text);
    Check<fw::OptionsData>(binary, text);
    CheckLevels(binary, text);
    CheckRecord(binary, binary.LoadScriptData<fw::TransformData>(text));
    CheckRecord(binary, binary.LoadScriptData<fw::ScriptData>(text));
    // The input as save text: Base64 with white space, padding and stray characters.
    Check<fw::SaveData>(binary, bytes);
    CheckLevels(binary, bytes);
    return 0;
}
