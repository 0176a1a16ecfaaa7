// Serializer: the save format handlers wrapped with the method-name prefix, the readers that choose a
// format from the text itself, and the helpers that remembered components and level storage use.
//
// A save text is the format's method name, the serialised main record (SaveData), "||" and the
// serialised level records, each part with "||" replaced by "*DOUBLEPIPE*" (save_text.h). The
// format handler is always passed in: the save system decides which one is in use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/level_records.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"
#include "fw/persistence/save_text.h"

namespace engine {
class Object;
class Component;
}  // namespace engine

namespace fw {

// A new handler for a method name ("Json", "XML"); null for a name no built format has.
std::unique_ptr<iFileFormatHandler> MakeFileFormatHandler(std::string_view saveMethod);

namespace Serializer {

// The text without a leading method name of `format` (leading byte-order mark and white space are
// skipped first); the text itself when it has none.
std::string_view StripMethodName(std::string_view text, const iFileFormatHandler& format);

// Serialises with `format`; a non-empty result gets the format's method name in front when
// `addMethodName` is set.
std::string SerializeRecord(const RecordRef& dataObject, bool addMethodName, iFileFormatHandler& format);
// Empty text gives nothing. An XML document (see LooksLikeXml) is read as XML whatever `format` is;
// anything else with `format`. A leading method name of the chosen format is removed first.
bool DeserializeRecord(std::string_view dataString, iFileFormatHandler& format, const RecordRef& dataObject);

template <SavedRecord T>
std::string SerializeObject(const T& dataObject, bool addMethodName, iFileFormatHandler& format) {
    return SerializeRecord(RefOf(dataObject), addMethodName, format);
}
template <SavedRecord T>
std::optional<T> DeserializeObject(std::string_view dataString, iFileFormatHandler& format) {
    T record{};
    if (!DeserializeRecord(dataString, format, RefOf(record))) return std::nullopt;
    return record;
}

// An options text: with `optionsFormat`'s method name in front, the rest is read with that format;
// with another format's name ("XML", "Json", "Binary") a default record is returned rather than a
// misreading; with no name, the whole text is read with `optionsFormat`. Nothing for unreadable text.
std::optional<OptionsData> DeserializeOptionsData(std::string_view dataString,
                                                  iFileFormatHandler& optionsFormat);

// A remembered component's record as text, without a method name.
template <SavedRecord T>
std::string SaveScriptData(const T& data, iFileFormatHandler& format) {
    return format.SerializeObject(data);
}
// Reads a remembered component's record; a leading method name of `format` is removed first.
template <SavedRecord T>
std::optional<T> LoadScriptData(std::string_view stringData, iFileFormatHandler& format) {
    return format.LoadScriptData<T>(StripMethodName(stringData, format));
}

// The constant ID of the object's ID component; 0 (with a warning naming the object when
// `logWarning`) when there is no object, no ID component or an ID of 0.
int GetConstantID(const engine::Object* gameObject, bool logWarning);
int GetConstantID(const engine::Component* component, bool logWarning);

// A movement path's nodes as text and back (save_text.h).
inline std::string CreatePathData(const std::vector<engine::Vector3>& nodes) {
    return SaveText::CreatePathData(nodes);
}
inline std::vector<engine::Vector3> RestorePathData(std::string_view data) {
    return SaveText::RestorePathData(data);
}

}  // namespace Serializer

// The whole text of a save: the main record with the method name, "||", the level records.
std::string MergeSaveText(const SaveData& saveData, const std::vector<SingleLevelData>& levels,
                          iFileFormatHandler& format);
// The main record of a save text; nothing for empty or unreadable contents.
std::optional<SaveData> ExtractMainData(std::string_view contents, iFileFormatHandler& format);
// The level records of a save text (XML level text is read as XML, as for the main record); an
// empty level part gives an empty list, unreadable text nothing.
std::optional<std::vector<SingleLevelData>> ExtractSceneData(std::string_view contents,
                                                             iFileFormatHandler& format);

}  // namespace fw
