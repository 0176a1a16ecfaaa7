// Encoding and decoding a large save in the JSON, XML and binary formats: a main record with 1,000 global
// variables and 200 inventory slots, and 50 level records with 50 remembered objects each (a
// component record and a transform record per object). Reports the time per save and the size of
// the whole save text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fw/persistence/serializer.h"

namespace {

struct LargeSave {
    fw::SaveData save;
    std::vector<fw::SingleLevelData> levels;
};

// Built once on first use and then only read, so all six benchmarks encode the same data and none
// of them times its construction.
const LargeSave& Large() {
    static const LargeSave large = [] {
        LargeSave l;
        fw::MainData& m = l.save.mainData;
        for (int i = 0; i < 1000; ++i) {
            // The bar goes before every entry but the first, so the text neither starts nor ends
            // with a separator.
            if (i) m.runtimeVariablesData += "|";
            // ID, then the value by type: integers, floats and escaped texts in turn.
            m.runtimeVariablesData += std::to_string(i) + ":" +
                                      (i % 3 == 0   ? std::to_string(i * 7)
                                       : i % 3 == 1 ? std::to_string(i) + ".25"
                                                    : "Label*COLON* number " + std::to_string(i));
        }
        m.timeScale = 1;
        m.currentPlayerID = 0;
        m.menuVisibilityData = "0:1|1:0|2:1|3:1";
        fw::PlayerData p;
        for (int i = 0; i < 200; ++i) {
            if (i) p.inventoryData += "|";
            // The second number runs from 1 to 5, so slot 7 reads "7:3".
            p.inventoryData += std::to_string(i) + ":" + std::to_string(1 + i % 5);
        }
        p.currentScene = 4;
        p.currentSceneName = "Harbour";
        p.playerLocX = 12.5f;
        p.playerRotY = 180;
        l.save.playerData.push_back(p);
        for (int s = 0; s < 50; ++s) {
            fw::SingleLevelData level;
            level.sceneNumber = s;
            level.sceneName = "Scene" + std::to_string(s);
            level.localVariablesData = "0:1|1:4|2:Closed";
            for (int o = 0; o < 50; ++o) {
                // A stride of 100 per scene leaves room for its 50 objects, so no ID occurs twice:
                // object 7 of scene 3 gets 1307. The script record and the transform record of an
                // object share this ID.
                int id = 1000 + s * 100 + o;
                level.allScriptData.push_back(
                    {id,
                     R"({"objectID":)" + std::to_string(id) +
                         R"(,"savePrevented":false,"isOn":true,"buttonStates":"1|1,0|0","displayLineID":-1,"hotspotName":"Door"})"});
                fw::TransformData t;
                t.objectID = id;
                // Halves and quarters are exact in binary floating point, so these coordinates
                // have short decimal forms in the text formats.
                t.LocX = 0.5f * o;
                t.LocY = -1.25f;
                t.RotY = 90;
                t.ScaleX = t.ScaleY = t.ScaleZ = 1;
                t.bringBack = o % 2 == 0;
                level.allTransformData.push_back(t);
            }
            l.levels.push_back(std::move(level));
        }
        return l;
    }();
    return large;
}

// The format is the only thing that differs between instantiations; data and call are the same, so
// the figures can be compared. Each iteration merges the main record and all levels into one new
// text.
template <class Format>
void BM_EncodeSave(benchmark::State& state) {
    Format format;
    const LargeSave& large = Large();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = fw::MergeSaveText(large.save, large.levels, format);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
    // The byte rate is measured on the produced text, so a more compact format may show a lower
    // rate and still take less time per save.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The text is encoded once outside the loop. Each iteration then reads it twice, first for the
// main record and then for the levels, as the two are extracted by separate calls.
template <class Format>
void BM_DecodeSave(benchmark::State& state) {
    Format format;
    const LargeSave& large = Large();
    const std::string text = fw::MergeSaveText(large.save, large.levels, format);
    for (auto _ : state) {
        auto save = fw::ExtractMainData(text, format);
        auto levels = fw::ExtractSceneData(text, format);
        // The 50 has to match the number of scenes built in Large(); change both together, or
        // every run reports an error.
        if (!save || !levels || levels->size() != 50) state.SkipWithError("the save did not read back");
        benchmark::DoNotOptimize(save);
        benchmark::DoNotOptimize(levels);
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_EncodeSave<fw::FileFormatHandler_Json>)->Name("EncodeSave/Json")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSave<fw::FileFormatHandler_Json>)->Name("DecodeSave/Json")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSave<fw::FileFormatHandler_Xml>)->Name("EncodeSave/XML")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSave<fw::FileFormatHandler_Xml>)->Name("DecodeSave/XML")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSave<fw::FileFormatHandler_Binary>)
    ->Name("EncodeSave/Binary")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSave<fw::FileFormatHandler_Binary>)
    ->Name("DecodeSave/Binary")
    ->Unit(benchmark::kMillisecond);

}  // namespace
