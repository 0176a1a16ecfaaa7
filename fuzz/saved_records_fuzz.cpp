// Fuzzes what reads whole save and options texts and the small texts inside records: format
// detection, splitting the main and level parts, options in any format, "|"-joined arrays, path
// nodes and escapes. Nothing may crash, and what the writers produce must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fw/persistence/any_save_text.h"
#include "fw/persistence/save_text.h"
#include "fw/persistence/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fw::FileFormatHandler_Json json;
    (void)fw::ExtractMainData(text, json);
    (void)fw::ExtractSceneData(text, json);
    (void)fw::Serializer::DeserializeOptionsData(text, json);

    std::string error;
    if (auto saved = fw::ReadAnySaveText(text, error)) {
        (void)fw::AnySaveTextToJson(*saved, fw::ParseSlotFileName(text), "fuzz", size);
        for (const char* method : {"Json", "XML"}) {
            auto converted = fw::ConvertSaveText(*saved, method, error);
            if (!converted) std::abort();
            auto back = fw::ReadAnySaveText(*converted, error);
            if (!back || back->isOptions != saved->isOptions) std::abort();
            if (fw::ConvertSaveText(*back, method, error) != converted) std::abort();
        }
    }

    (void)fw::SaveText::StringToBoolArray(text);
    (void)fw::SaveText::StringToIntArray(text);
    (void)fw::SaveText::StringToFloatArray(text);
    std::string path = fw::SaveText::CreatePathData(fw::SaveText::RestorePathData(text));
    if (fw::SaveText::CreatePathData(fw::SaveText::RestorePathData(path)) != path) std::abort();

    std::string escaped = fw::AdvGame::PrepareStringForSaving(text);
    if (escaped.find('|') != std::string::npos || escaped.find(':') != std::string::npos) std::abort();
    // A main part that does not end with "|" and holds no "*" (the formats' texts never do: they
    // end with "}", ">" or Base64 and escape "*DOUBLEPIPE*") splits back apart from any level part.
    if (!text.ends_with('|') && text.find('*') == std::string_view::npos) {
        std::string merged = fw::SaveText::MergeData(text, text);
        if (fw::SaveText::MainPart(merged) != text || fw::SaveText::ScenePart(merged) != text) std::abort();
    }
    return 0;
}
