// iFileFormatHandler: how a saved record becomes text and back. The JSON, XML and binary formats
// live here; every format walks the records' one member description (record_fields.h).
//
// Contract:
// - Serialising never fails: any record gives a text (possibly empty only for an empty room list).
// - Reading is total: text that is not this format's form of the record, or breaks a bound (size,
//   nesting), gives no record and never throws; members that are missing or of the wrong kind keep
//   the values the record's constructor gave them, so a partly damaged text still yields a record.
// - A format handler keeps no state between calls and may be used from a save's worker thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fw/persistence/level_records.h"
#include "fw/persistence/record_fields.h"

namespace fw {

// Texts larger than this are refused by every reader, before any parsing.
inline constexpr std::size_t kMaxSaveTextBytes = std::size_t{64} << 20;
// Deepest nesting of objects, arrays or elements a reader accepts.
inline constexpr int kMaxSaveTextDepth = 64;

class iFileFormatHandler {
  public:
    virtual ~iFileFormatHandler() = default;

    // The method name put in front of save texts ("Json", "XML", "Binary").
    virtual std::string GetSaveMethod() const = 0;
    // The slot file extension, with its dot (".savj").
    virtual std::string GetSaveExtension() const = 0;

    // The type-erased operations each format implements.
    virtual std::string SerializeRecord(const RecordRef& dataObject) = 0;
    // Reads `dataString` into `dataObject`, which holds a default-constructed record. False when the
    // text is not a readable form of that record type.
    virtual bool DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) = 0;
    virtual std::string SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) = 0;
    virtual std::optional<std::vector<SingleLevelData>> DeserializeAllRoomData(
        std::string_view dataString) = 0;
    // A remembered component's record: as DeserializeRecord, plus whatever check the format makes
    // that the text is of the requested type.
    virtual bool LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) = 0;

    template <SavedRecord T>
    std::string SerializeObject(const T& dataObject) {
        return SerializeRecord(RefOf(dataObject));
    }
    template <SavedRecord T>
    std::optional<T> DeserializeObject(std::string_view dataString) {
        T record{};
        if (!DeserializeRecord(dataString, RefOf(record))) return std::nullopt;
        return record;
    }
    template <SavedRecord T>
    std::optional<T> LoadScriptData(std::string_view dataString) {
        T record{};
        if (!LoadScriptRecord(dataString, RefOf(record))) return std::nullopt;
        return record;
    }
};

// The public fields as one JSON object per record, without indentation. Level records are written
// one by one and joined with kRoomDelimiter.
class FileFormatHandler_Json final : public iFileFormatHandler {
  public:
    static constexpr std::string_view kRoomDelimiter = "|ROOMDELIMITER|";

    std::string GetSaveMethod() const override { return "Json"; }
    std::string GetSaveExtension() const override { return ".savj"; }
    std::string SerializeRecord(const RecordRef& dataObject) override;
    bool DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) override;
    std::string SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) override;
    std::optional<std::vector<SingleLevelData>> DeserializeAllRoomData(std::string_view dataString) override;
    // Also requires the object to have every identifying member of the type and no member the type
    // lacks, so that one component's record is not read as another's. (JSON names no type: any
    // object that has none of a record's members is refused as not being that record.)
    bool LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) override;
};

// The document .NET's XmlSerializer writes for the record type, in UTF-8, without indentation. The
// level list is one document ("ArrayOfSingleLevelData"). The reader takes no document type
// declaration and expands no entities beyond XML's own five and character references.
class FileFormatHandler_Xml final : public iFileFormatHandler {
  public:
    std::string GetSaveMethod() const override { return "XML"; }
    std::string GetSaveExtension() const override { return ".savx"; }
    std::string SerializeRecord(const RecordRef& dataObject) override;
    bool DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) override;
    std::string SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) override;
    std::optional<std::vector<SingleLevelData>> DeserializeAllRoomData(std::string_view dataString) override;
    bool LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) override;
};

// The record graph as a .NET binary serialisation stream (record classes in the "FW" namespace),
// written as Base64 with "=" padding and no line breaks. The level list is one stream (a
// List<SingleLevelData>). The reader builds only the record types asked for, matched by simple
// name, and bounds every length, count and depth (see nrbf/reader.h); a member a stream leaves
// null or lacks keeps its default.
class FileFormatHandler_Binary final : public iFileFormatHandler {
  public:
    std::string GetSaveMethod() const override { return "Binary"; }
    std::string GetSaveExtension() const override { return ".save"; }
    std::string SerializeRecord(const RecordRef& dataObject) override;
    bool DeserializeRecord(std::string_view dataString, const RecordRef& dataObject) override;
    std::string SerializeAllRoomData(const std::vector<SingleLevelData>& dataObjects) override;
    std::optional<std::vector<SingleLevelData>> DeserializeAllRoomData(std::string_view dataString) override;
    // The stream's root must be a record of the requested type (by simple name).
    bool LoadScriptRecord(std::string_view dataString, const RecordRef& dataObject) override;
};

// True when the text is an XML document: after an optional byte-order mark and white space (and an
// optional "XML" method name), it opens with "<". Words such as "<?xml" further in (a label typed by
// the player) do not count.
bool LooksLikeXml(std::string_view text);

}  // namespace fw
