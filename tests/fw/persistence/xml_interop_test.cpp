// Our XML save documents against .NET's XmlSerializer (mono): C# classes declared from the same
// record descriptions read our documents and write them back, and we read what they write, both in
// our compact form and in the serializer's own indented, byte-order-marked form.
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

const char* kSerializerProgram = R"(
public static class Program {
    static Type TypeOf(string name) {
        if (name == "SaveData") return typeof(SaveData);
        if (name == "OptionsData") return typeof(OptionsData);
        return typeof(List<SingleLevelData>);
    }
    // read TYPE IN OUT: reads our document and writes it back with the serializer.
    // sample OUT: writes a record made here, the serializer's usual way (indented, with a BOM).
    public static int Main(string[] args) {
        if (args[0] == "read") {
            var serializer = new XmlSerializer(TypeOf(args[1]));
            object value;
            using (var input = File.OpenRead(args[2])) value = serializer.Deserialize(input);
            var settings = new XmlWriterSettings();
            settings.Encoding = new UTF8Encoding(false);
            settings.NewLineHandling = NewLineHandling.Entitize;
            using (var output = XmlWriter.Create(args[3], settings)) serializer.Serialize(output, value);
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
        using (var output = File.Create(args[1])) new XmlSerializer(typeof(SaveData)).Serialize(output, save);
        return 0;
    }
}
)";

// The base fixture supplies the working folder and runs the compiled program; the tests add only
// documents and comparisons.
class XmlInteropTest : public fwtest::CSharpPeerTest {
  protected:
    // GoogleTest calls SetUp before each test, so the program is built anew for each of them. The
    // using lines go in separately from the program, and the -r option links the assembly that
    // holds XmlSerializer.
    void SetUp() override {
        BuildPeer(false,
                  "using System; using System.IO; using System.Text; using System.Xml; "
                  "using System.Xml.Serialization; using System.Collections.Generic;\n",
                  kSerializerProgram, "-r:System.Xml.dll", "Records.exe");
    }

    // Our text through the serializer and back; what it wrote.
    std::string ThroughSerializer(const std::string& type, const std::string& ours) {
        // The two file names are reused, so every call overwrites the documents of the call before
        // it.
        WriteAll(dir / "ours.xml", ours);
        // Empty output from the program means success. EXPECT is used because ASSERT cannot return
        // from a function with a result, so after a failure the text returned may be missing or
        // left from an earlier call.
        EXPECT_EQ(
            Mono("read " + type + " " + (dir / "ours.xml").string() + " " + (dir / "theirs.xml").string()),
            "")
            << "XmlSerializer refused our document:\n"
            << ours;
        return ReadAll(dir / "theirs.xml");
    }

    fw::FileFormatHandler_Xml xml;
};

TEST_F(XmlInteropTest, TheSerializerReadsOurDocumentsAndWeReadItsOwn) {
    fw::SaveData save = fwtest::SampleSaveData();
    // Three steps are covered at once: our writer, the serializer's reading and writing, then our
    // reader. A field that the C# side did not recognise would come back as its default and break
    // the equality.
    EXPECT_EQ(xml.DeserializeObject<fw::SaveData>(ThroughSerializer("SaveData", xml.SerializeObject(save))),
              save);

    fw::OptionsData options = fwtest::SampleOptions();
    EXPECT_EQ(xml.DeserializeObject<fw::OptionsData>(
                  ThroughSerializer("OptionsData", xml.SerializeObject(options))),
              options);

    std::vector<fw::SingleLevelData> levels = fwtest::SampleLevels();
    EXPECT_EQ(xml.DeserializeAllRoomData(ThroughSerializer("Levels", xml.SerializeAllRoomData(levels))),
              levels);
    // A list without levels must still produce a document with a root element, since the
    // serializer cannot read empty text.
    EXPECT_EQ(xml.DeserializeAllRoomData(ThroughSerializer("Levels", xml.SerializeAllRoomData({}))),
              std::vector<fw::SingleLevelData>{});
}

TEST_F(XmlInteropTest, WeReadTheSerializersIndentedDocument) {
    // Here the C# side creates the record, so nothing our own writer does can hide a mistake in
    // the reader.
    ASSERT_EQ(Mono("sample " + (dir / "sample.xml").string()), "");
    std::string text = ReadAll(dir / "sample.xml");
    auto save = xml.DeserializeObject<fw::SaveData>(text);
    // Stops the test before the optional is dereferenced, and prints the document that could not
    // be read.
    ASSERT_TRUE(save) << text;
    EXPECT_EQ(save->mainData.currentPlayerID, 7);
    EXPECT_FLOAT_EQ(save->mainData.timeScale, 0.75f);
    EXPECT_EQ(save->mainData.runtimeVariablesData, "1:2|3:text*COLON*");
    EXPECT_TRUE(save->mainData.cursorIsOff);
    ASSERT_EQ(save->mainData.persistentScriptData.size(), 1u);
    // The extra parentheses keep the macro from splitting the braced value at its comma. The text
    // shows that escaped markup characters are restored.
    EXPECT_EQ(save->mainData.persistentScriptData[0], (fw::ScriptData{42, "<tag> & \"quotes\""}));
    ASSERT_EQ(save->playerData.size(), 1u);
    const fw::PlayerData& p = save->playerData[0];
    EXPECT_EQ(p.currentScene, 3);
    EXPECT_EQ(p.currentSceneName, "Grüße 日本");
    EXPECT_EQ(p.playerLocX, -1.5f);
    // XML spells positive infinity as INF, which the reader has to accept as a float.
    EXPECT_EQ(p.playerRunSpeed, std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.tempTeleportPlayerStartMethod, fw::TeleportPlayerStartMethod::EnteredHere);
    EXPECT_EQ(p.previousScene, 0);  // the C# record's own default, as written
}

}  // namespace
