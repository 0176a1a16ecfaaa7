// Reading any save or options text whatever its format, for tools: which format and kind of file it
// is, the records it holds, the facts its file name gives, a readable JSON view, and the same
// records rewritten in another format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/persistence/level_records.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"

namespace fw {

// Facts that a slot or options file name gives: "<prefix>_<saveID>[_<profileID>]<extension>" or
// "<prefix>_ProfileData_<profileID><extension>".
struct SlotFileFacts {
    std::string prefix;
    std::optional<int> saveID;
    std::optional<int> profileID;
    bool isOptionsFile = false;
    std::string extension;
    std::string extensionFormat;  // the format the extension stands for, or ""
};
SlotFileFacts ParseSlotFileName(std::string_view fileName);

struct AnySaveText {
    std::string format;  // the method name: "Json", "XML" or "Binary"
    bool isOptions = false;
    SaveData saveData;
    std::vector<SingleLevelData> levels;
    OptionsData optionsData;
};

// The method name a text is written in, from its start: "XML", "Json" or "Binary".
std::string DetectSaveMethod(std::string_view text);

// Reads a save text (main record and level records) or an options text. On failure returns
// nothing and sets `error` to what is wrong.
std::optional<AnySaveText> ReadAnySaveText(std::string_view text, std::string& error);

// An indented JSON view: the format, the kind, the given slot facts and the records.
std::string AnySaveTextToJson(const AnySaveText& saved, const SlotFileFacts& facts, std::string_view file,
                              std::size_t bytes);

// The same records as a text in `saveMethod`'s format; nothing (with `error`) when that format is
// not available.
std::optional<std::string> ConvertSaveText(const AnySaveText& saved, std::string_view saveMethod,
                                           std::string& error);

}  // namespace fw
