// Our binary save texts against .NET's BinaryFormatter (mono): [Serializable] C# types declared
// from the same record descriptions (in the framework's namespace and assembly name) read every
// record type we write, and we read what the formatter writes back, with and without member type
// information, and what it builds itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "csharp_peer.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"
#include "sample_records.h"

namespace {

using fwtest::ReadAll;
using fwtest::WriteAll;

// Binary save texts are checked against the real .NET formatter, run under mono as a separate
// program. This string is that program's main class; the fixture builds it together with the C#
// record types, and the tests start it with "read" or "sample", exchanging base64 texts through
// files in dir. "read" turns one of our texts into two, one for each type style, which must decode
// to the record we began with. "sample" writes records filled in by C# code, so the reader is also
// tested on streams that did not start from our writer. A C# exception ends the program with exit
// code 1.
const char* kFormatterProgram = R"(
public static class Program {
    static void Write(object value, string path, FormatterTypeStyle style) {
        var formatter = new BinaryFormatter();
        formatter.TypeFormat = style;
        using (var stream = new MemoryStream()) {
            formatter.Serialize(stream, value);
            File.WriteAllText(path, Convert.ToBase64String(stream.ToArray()));
        }
    }
    // read IN TYPED UNTYPED: reads our text and writes it back, with and without member types.
    // sample SAVE LEVELS: writes records made here.
    public static int Main(string[] args) {
        try {
            if (args[0] == "read") {
                object value;
                using (var input = new MemoryStream(Convert.FromBase64String(File.ReadAllText(args[1]))))
                    value = new BinaryFormatter().Deserialize(input);
                Write(value, args[2], FormatterTypeStyle.TypesAlways);
                Write(value, args[3], FormatterTypeStyle.TypesWhenNeeded);
                return 0;
            }
            var save = new SaveData();
            save.mainData.currentPlayerID = 7;
            save.mainData.timeScale = 0.75f;
            save.mainData.runtimeVariablesData = "1:2|3:text*COLON*";
            save.mainData.cursorIsOff = true;
            save.mainData.persistentScriptData = new List<ScriptData>();
            var script = new ScriptData();
            script.objectID = 42;
            script.data = "<tag> & \"quotes\"";
            save.mainData.persistentScriptData.Add(script);
            var player = new PlayerData();
            player.currentScene = 3;
            player.currentSceneName = "Gr\u00fc\u00dfe \u65e5\u672c";
            player.playerLocX = -1.5f;
            player.playerRunSpeed = float.PositiveInfinity;
            player.tempTeleportPlayerStartMethod = TeleportPlayerStartMethod.EnteredHere;
            save.playerData.Add(player);
            Write(save, args[1], FormatterTypeStyle.TypesAlways);

            var levels = new List<SingleLevelData>();
            var level = new SingleLevelData();
            level.sceneNumber = 5;
            level.sceneName = "Quay";
            var transform = new TransformData();
            transform.objectID = 11;
            transform.LocY = 2.5f;
            transform.bringBack = true;
            transform.heldHand = Hand.Right;
            level.allTransformData.Add(transform);
            level.allScriptData.Add(script);
            levels.Add(level);
            levels.Add(new SingleLevelData());
            Write(levels, args[2], FormatterTypeStyle.TypesAlways);
            return 0;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}
)";

// GoogleTest makes a new fixture for each test, so SetUp calls BuildPeer before each test body.
// RoundTrip serves single records; lists of levels have their own serializing calls and use
// ThroughFormatter directly.
class BinaryInteropTest : public fwtest::CSharpPeerTest {
  protected:
    // The header text opens namespace FW and the "}" added after the program closes it, so the two
    // must stay paired. The record types and Program then share the namespace, which lets the
    // program name the records unqualified; the formatter looks types up by namespace as well as
    // by assembly.
    void SetUp() override {
        // The assembly name is the one our streams name, so the formatter finds the types.
        BuildPeer(true,
                  "using System; using System.IO; using System.Collections.Generic; "
                  "using System.Runtime.Serialization.Formatters; "
                  "using System.Runtime.Serialization.Formatters.Binary;\nnamespace FW {\n",
                  std::string(kFormatterProgram) + "}\n", "", "Fablewick.exe");
    }

    // Our text through the formatter; what it wrote back with and without member types.
    std::pair<std::string, std::string> ThroughFormatter(const std::string& ours) {
        // Every call reuses the same three file names, so the results are returned as strings that
        // the next call cannot overwrite.
        WriteAll(dir / "ours.txt", ours);
        // An empty string from Mono means success. This is EXPECT because GoogleTest's ASSERT
        // macros cannot be used in a function that returns a value.
        EXPECT_EQ(Mono("read " + (dir / "ours.txt").string() + " " + (dir / "typed.txt").string() + " " +
                       (dir / "untyped.txt").string()),
                  "");
        return {ReadAll(dir / "typed.txt"), ReadAll(dir / "untyped.txt")};
    }

    // T needs a kRecordName, which labels failures, and an equality operator. A text that cannot
    // be decoded gives an empty result, which is unequal to the record, so failed reads are caught
    // by the same comparisons.
    template <class T>
    void RoundTrip(const T& record) {
        SCOPED_TRACE(std::string(T::kRecordName));
        auto [typed, untyped] = ThroughFormatter(binary.SerializeObject(record));
        // The first text states its member types; for the second the reader cannot count on
        // finding them in the stream.
        EXPECT_EQ(binary.DeserializeObject<T>(typed), record);
        EXPECT_EQ(binary.DeserializeObject<T>(untyped), record);
    }

    fw::FileFormatHandler_Binary binary;
};

TEST_F(BinaryInteropTest, TheFormatterReadsEveryRecordWeWriteAndWeReadWhatItWrites) {
    fw::SaveData save = fwtest::SampleSaveData();
    // The save already contains the records tried after it, but each is also sent alone, so that
    // it is the root object of a stream and not just a nested one.
    RoundTrip(save);
    RoundTrip(save.mainData);
    // at() throws if the samples ever lose their entries, which fails the test instead of reading
    // past the end.
    RoundTrip(save.playerData.at(0));
    RoundTrip(save.mainData.persistentScriptData.at(0));
    RoundTrip(fwtest::SampleOptions());
    std::vector<fw::SingleLevelData> levels = fwtest::SampleLevels();
    RoundTrip(levels.at(0));
    // Not every sample level needs a transform record. The flag makes the test fail if none had
    // one, since the loop would then have checked nothing.
    bool sawTransform = false;
    for (const fw::SingleLevelData& level : levels) {
        if (level.allTransformData.empty()) continue;
        RoundTrip(level.allTransformData.front());
        sawTransform = true;
    }
    EXPECT_TRUE(sawTransform) << "the sample levels hold no transform record";

    // A list is a different root object from a single record. The empty one must come back as an
    // empty list, distinct from a failed read.
    for (const auto& list : {levels, std::vector<fw::SingleLevelData>{}}) {
        auto [typed, untyped] = ThroughFormatter(binary.SerializeAllRoomData(list));
        EXPECT_EQ(binary.DeserializeAllRoomData(typed), list);
        EXPECT_EQ(binary.DeserializeAllRoomData(untyped), list);
    }
}

// The expected values repeat the literals in the "sample" branch of kFormatterProgram, so a change
// to one needs the same change in the other. This branch writes with member types only.
TEST_F(BinaryInteropTest, WeReadRecordsTheFormatterBuildsItself) {
    ASSERT_EQ(Mono("sample " + (dir / "save.txt").string() + " " + (dir / "levels.txt").string()), "");
    auto save = binary.DeserializeObject<fw::SaveData>(ReadAll(dir / "save.txt"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->mainData.currentPlayerID, 7);
    EXPECT_FLOAT_EQ(save->mainData.timeScale, 0.75f);
    EXPECT_EQ(save->mainData.runtimeVariablesData, "1:2|3:text*COLON*");
    EXPECT_TRUE(save->mainData.cursorIsOff);
    ASSERT_EQ(save->mainData.persistentScriptData.size(), 1u);
    EXPECT_EQ(save->mainData.persistentScriptData[0], (fw::ScriptData{42, "<tag> & \"quotes\""}));
    ASSERT_EQ(save->playerData.size(), 1u);
    const fw::PlayerData& p = save->playerData[0];
    EXPECT_EQ(p.currentScene, 3);
    EXPECT_EQ(p.currentSceneName, "Grüße 日本");
    EXPECT_EQ(p.playerLocX, -1.5f);
    // Infinity has to pass through as a float value of its own, so it is compared exactly.
    EXPECT_EQ(p.playerRunSpeed, std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.tempTeleportPlayerStartMethod, fw::TeleportPlayerStartMethod::EnteredHere);
    // A string the C# record never set is null in the stream: ours keeps its default.
    EXPECT_EQ(p.inventoryData, fw::PlayerData().inventoryData);

    auto levels = binary.DeserializeAllRoomData(ReadAll(dir / "levels.txt"));
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 2u);
    const fw::SingleLevelData& level = (*levels)[0];
    EXPECT_EQ(level.sceneNumber, 5);
    EXPECT_EQ(level.sceneName, "Quay");
    ASSERT_EQ(level.allTransformData.size(), 1u);
    // Starting from a default record and setting just what the C# code set means the comparison
    // below also checks that the untouched fields agree.
    fw::TransformData transform;
    transform.objectID = 11;
    transform.LocY = 2.5f;
    transform.bringBack = true;
    transform.heldHand = fw::Hand::Right;
    transform.parentPlayerID = 0;  // the C# record's own default, as written
    EXPECT_EQ(level.allTransformData[0], transform);
    EXPECT_EQ(level.allScriptData, (std::vector<fw::ScriptData>{{42, "<tag> & \"quotes\""}}));
    // The second level was added with nothing set, so it must equal a default record here, null
    // strings in the stream included.
    EXPECT_EQ((*levels)[1], fw::SingleLevelData{});
}

}  // namespace
