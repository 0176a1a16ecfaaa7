/*
 * Turns save records into text and back through a format handler supplied by the caller. Writing
 * puts the method name in front of the main record, and MergeSaveText joins the level records to
 * it. Reading splits the parts again, strips the name, and lets XML content override the given
 * handler. The constant ID helpers at the end of the Serializer namespace use 0 to mean that an
 * object cannot be saved.
 */
#include "fw/persistence/serializer.h"

#include "engine/component.h"
#include "engine/object.h"
#include "fw/content/constant_id.h"
#include "fw/core/fw_debug.h"

namespace fw {
namespace {

std::string_view SkipLeadingSpace(std::string_view text) {
    // These three bytes are the UTF-8 byte-order mark. It is removed only at the very start,
    // before any white space.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

bool IsBlank(std::string_view text) {
    return SkipLeadingSpace(text).empty();
}

}  // namespace

// The match is exact and case-sensitive, so "json" gives null.
std::unique_ptr<iFileFormatHandler> MakeFileFormatHandler(std::string_view saveMethod) {
    if (saveMethod == "Json") return std::make_unique<FileFormatHandler_Json>();
    if (saveMethod == "XML") return std::make_unique<FileFormatHandler_Xml>();
    if (saveMethod == "Binary") return std::make_unique<FileFormatHandler_Binary>();
    return nullptr;
}

namespace Serializer {

// The result is a view into `text`, which must outlive it. For a format named "Json", " Json{}"
// becomes "{}", while " {}" comes back unchanged, space included.
std::string_view StripMethodName(std::string_view text, const iFileFormatHandler& format) {
    std::string_view trimmed = SkipLeadingSpace(text);
    std::string method = format.GetSaveMethod();
    if (!method.empty() && trimmed.starts_with(method)) return trimmed.substr(method.size());
    return text;
}

std::string SerializeRecord(const RecordRef& dataObject, bool addMethodName, iFileFormatHandler& format) {
    std::string text = format.SerializeRecord(dataObject);
    // An empty result stays empty, so callers can still tell that nothing was written; a lone
    // method name would hide that.
    if (!text.empty() && addMethodName) text.insert(0, format.GetSaveMethod());
    return text;
}

bool DeserializeRecord(std::string_view dataString, iFileFormatHandler& format, const RecordRef& dataObject) {
    if (IsBlank(dataString)) return false;
    // The content is tested before the given format is used, so XML text can be read while another
    // format is active.
    if (LooksLikeXml(dataString)) {
        FileFormatHandler_Xml xml;
        return xml.DeserializeRecord(StripMethodName(dataString, xml), dataObject);
    }
    return format.DeserializeRecord(StripMethodName(dataString, format), dataObject);
}

std::optional<OptionsData> DeserializeOptionsData(std::string_view dataString,
                                                  iFileFormatHandler& optionsFormat) {
    std::string_view text = SkipLeadingSpace(dataString);
    if (text.empty()) return std::nullopt;
    std::string method = optionsFormat.GetSaveMethod();
    if (!method.empty() && text.starts_with(method))
        return optionsFormat.DeserializeObject<OptionsData>(text.substr(method.size()));
    // The handler's own name was dealt with above, so a match here means another format. With a
    // Json handler, "XML<a/>" yields a default record, which the caller sees as a successful read.
    for (std::string_view other : {"XML", "Json", "Binary"})
        if (text.starts_with(other)) return OptionsData();
    return optionsFormat.DeserializeObject<OptionsData>(text);
}

int GetConstantID(const engine::Object* gameObject, bool logWarning) {
    // A null object gives 0 silently even when logWarning is set, as there is no name to report.
    if (!gameObject) return 0;
    const ConstantID* id = gameObject->GetComponent<ConstantID>();
    if (!id) {
        if (logWarning)
            FWDebug::LogWarning("Could not save GameObject '" + gameObject->name() +
                                    "' because it has no Constant ID component. It must be attached "
                                    "outside of play mode.",
                                gameObject);
        return 0;
    }
    if (id->constantID == 0) {
        if (logWarning)
            FWDebug::LogWarning("Could not save GameObject '" + gameObject->name() +
                                    "' because its Constant ID number has not been set.",
                                gameObject);
        return 0;
    }
    return id->constantID;
}

int GetConstantID(const engine::Component* component, bool logWarning) {
    return component ? GetConstantID(component->object(), logWarning) : 0;
}

}  // namespace Serializer

std::string MergeSaveText(const SaveData& saveData, const std::vector<SingleLevelData>& levels,
                          iFileFormatHandler& format) {
    return SaveText::MergeData(Serializer::SerializeObject(saveData, true, format),
                               format.SerializeAllRoomData(levels));
}

std::optional<SaveData> ExtractMainData(std::string_view contents, iFileFormatHandler& format) {
    if (contents.empty()) return std::nullopt;
    return Serializer::DeserializeObject<SaveData>(SaveText::MainPart(contents), format);
}

std::optional<std::vector<SingleLevelData>> ExtractSceneData(std::string_view contents,
                                                             iFileFormatHandler& format) {
    std::string levelText = SaveText::ScenePart(contents);
    // A save without level data is valid, so it gives an empty list rather than nullopt, which
    // stands for a failed read.
    if (IsBlank(levelText)) return std::vector<SingleLevelData>{};
    if (LooksLikeXml(levelText)) return FileFormatHandler_Xml().DeserializeAllRoomData(levelText);
    return format.DeserializeAllRoomData(levelText);
}

}  // namespace fw
