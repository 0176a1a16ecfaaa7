/*
 * Turns save or options text into records, and those records into a JSON view or text in another
 * format. ReadAnySaveText detects the format from the content, picks the matching handler, and
 * tries the text as a save before trying it as options. The resulting AnySaveText carries the
 * isOptions flag, which decides which records the JSON view and the conversion use. File name
 * facts are parsed separately and never influence how the text is read; the JSON view only sets
 * them beside the detected format.
 */
#include "fw/persistence/any_save_text.h"

#include <nlohmann/json.hpp>

#include "fw/core/saved_text.h"
#include "fw/persistence/serializer.h"

namespace fw {
namespace {

std::string_view Trim(std::string_view text) {
    // The UTF-8 byte order mark goes first, because it would otherwise stop the whitespace loop at
    // once. Only the start is trimmed, yet text made up solely of these characters still ends up
    // empty.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

// The match is exact, case and dot included, so ".SAVE" yields an empty format.
std::string FormatOfExtension(std::string_view extension) {
    if (extension == ".save") return "Binary";
    if (extension == ".savj") return "Json";
    if (extension == ".savx") return "XML";
    return "";
}

// A record as a JSON value, through the JSON format's own writer.
template <class T>
nlohmann::ordered_json RecordJson(const T& record) {
    // Exceptions are off in this parse: unparseable text yields a discarded value instead of a
    // throw.
    FileFormatHandler_Json json;
    return nlohmann::ordered_json::parse(json.SerializeObject(record), nullptr, false);
}

}  // namespace

// The name is read from its end, so the prefix may itself contain underscores: "My_Game_3.savj"
// gives prefix "My_Game" and save 3.
SlotFileFacts ParseSlotFileName(std::string_view fileName) {
    SlotFileFacts facts;
    std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos) {
        facts.extension = std::string(fileName.substr(dot));
        fileName = fileName.substr(0, dot);
    }
    facts.extensionFormat = FormatOfExtension(facts.extension);
    std::vector<std::string> pieces = SavedText::Split(fileName, "_");
    // Only plain digits count as a number, so a piece such as "-1" remains part of the prefix.
    auto number = [](const std::string& s) -> std::optional<int> {
        int v;
        if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos &&
            SavedText::TryParseInt(s, v))
            return v;
        return std::nullopt;
    };
    std::size_t n = pieces.size();
    // The order of tests matters, as "Save_ProfileData_2" would also satisfy the last one and pass
    // for save 2. Two trailing numbers are save then profile: "Save_3_1" is save 3, profile 1.
    // Needing three pieces leaves one for the prefix, so "3_1" becomes prefix "3", save 1.
    if (n >= 3 && pieces[n - 2] == "ProfileData" && number(pieces[n - 1])) {
        facts.isOptionsFile = true;
        facts.profileID = number(pieces[n - 1]);
        pieces.resize(n - 2);
    } else if (n >= 3 && number(pieces[n - 1]) && number(pieces[n - 2])) {
        facts.saveID = number(pieces[n - 2]);
        facts.profileID = number(pieces[n - 1]);
        pieces.resize(n - 2);
    } else if (n >= 2 && number(pieces[n - 1])) {
        facts.saveID = number(pieces[n - 1]);
        pieces.resize(n - 1);
    }
    facts.prefix = SavedText::Join(pieces, "_");
    return facts;
}

std::string DetectSaveMethod(std::string_view text) {
    if (LooksLikeXml(text)) return "XML";
    std::string_view t = Trim(text);
    if (t.starts_with("Json") || t.starts_with("{")) return "Json";
    // Binary is the fallback for anything unrecognised, so this answer does not prove that the
    // text is readable.
    return "Binary";
}

std::optional<AnySaveText> ReadAnySaveText(std::string_view text, std::string& error) {
    AnySaveText out;
    out.format = DetectSaveMethod(text);
    if (Trim(text).empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    if (text.size() > kMaxSaveTextBytes) {
        error = "the file is larger than " + std::to_string(kMaxSaveTextBytes) + " bytes";
        return std::nullopt;
    }
    std::unique_ptr<iFileFormatHandler> format = MakeFileFormatHandler(out.format);
    if (!format) {
        error = "the " + out.format + " save format is not available in this build";
        return std::nullopt;
    }
    // Once the main record is read the text counts as a save, so bad level records end in an error
    // rather than a try as options.
    if (auto save = ExtractMainData(text, *format)) {
        auto levels = ExtractSceneData(text, *format);
        if (!levels) {
            error = "its level records are not readable " + out.format;
            return std::nullopt;
        }
        out.saveData = std::move(*save);
        out.levels = std::move(*levels);
        return out;
    }
    if (auto options = Serializer::DeserializeOptionsData(text, *format)) {
        out.isOptions = true;
        out.optionsData = std::move(*options);
        return out;
    }
    error = "it is neither a readable " + out.format + " save nor options text";
    return std::nullopt;
}

std::string AnySaveTextToJson(const AnySaveText& saved, const SlotFileFacts& facts, std::string_view file,
                              std::size_t bytes) {
    nlohmann::ordered_json out;
    out["file"] = std::string(file);
    out["bytes"] = bytes;
    out["format"] = saved.format;
    out["kind"] = saved.isOptions ? "options" : "save";
    nlohmann::ordered_json slot;
    slot["prefix"] = facts.prefix;
    // An absent number is written as JSON null, which keeps it distinct from save 0, the autosave.
    slot["saveID"] = facts.saveID ? nlohmann::ordered_json(*facts.saveID) : nlohmann::ordered_json();
    slot["profileID"] = facts.profileID ? nlohmann::ordered_json(*facts.profileID) : nlohmann::ordered_json();
    slot["isAutoSave"] = facts.saveID && *facts.saveID == 0;
    slot["extension"] = facts.extension;
    slot["extensionFormat"] = facts.extensionFormat;
    slot["extensionMatchesFormat"] = facts.extensionFormat == saved.format;
    out["slot"] = slot;
    if (saved.isOptions) {
        out["optionsData"] = RecordJson(saved.optionsData);
    } else {
        out["playerCount"] = saved.saveData.playerData.size();
        out["levelCount"] = saved.levels.size();
        out["saveData"] = RecordJson(saved.saveData);
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (const SingleLevelData& level : saved.levels) levels.push_back(RecordJson(level));
        out["levels"] = levels;
    }
    // The replace handler substitutes invalid UTF-8 in strings, where the default handler would
    // throw.
    return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::string> ConvertSaveText(const AnySaveText& saved, std::string_view saveMethod,
                                           std::string& error) {
    std::unique_ptr<iFileFormatHandler> format = MakeFileFormatHandler(saveMethod);
    if (!format) {
        error = "the " + std::string(saveMethod) + " save format is not available in this build";
        return std::nullopt;
    }
    if (saved.isOptions) return Serializer::SerializeObject(saved.optionsData, true, *format);
    return MergeSaveText(saved.saveData, saved.levels, *format);
}

}  // namespace fw
