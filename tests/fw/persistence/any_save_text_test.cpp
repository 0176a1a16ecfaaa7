// Reading save and options texts of any format for the tools: format and kind detection, the facts
// in slot file names, the JSON view, and conversion between formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fw/persistence/any_save_text.h"
#include "fw/persistence/serializer.h"
#include "sample_records.h"

namespace {

// Literal slot names and sample records go through the functions the save tools use, with no files
// created. Names are split by ParseSlotFileName alone. Sample records are written as Json, read
// back by ReadAnySaveText and carried through the other formats by ConvertSaveText; comparing
// records shows that no value was lost, and comparing the final Json shows that the text is
// identical too. The last test takes texts that must give no result and checks the message left in
// the error string.
TEST(AnySaveText, SlotFileNamesGiveTheirFacts) {
    struct Case {
        std::string name, prefix;
        std::optional<int> saveID, profileID;
        bool options;
        std::string format;
    };
    // The numbers come off the end of the name: "My_Game_0_2" gives save 0 and profile 2 and
    // leaves "My_Game", with its own underscore, as the prefix. A directory is dropped. "_-1" does
    // not count as an ID and stays in the prefix, while the extension still gives the format.
    const Case cases[] = {
        {"/saves/Moorglass_3.save", "Moorglass", 3, std::nullopt, false, "Binary"},
        {"My_Game_0_2.savj", "My_Game", 0, 2, false, "Json"},
        {"Moorglass_ProfileData_4.savx", "Moorglass", std::nullopt, 4, true, "XML"},
        {"notes.txt", "notes", std::nullopt, std::nullopt, false, ""},
        {"Moorglass_-1.savj", "Moorglass_-1", std::nullopt, std::nullopt, false, "Json"},
    };
    for (const Case& c : cases) {
        fw::SlotFileFacts f = fw::ParseSlotFileName(c.name);
        EXPECT_EQ(f.prefix, c.prefix) << c.name;
        EXPECT_EQ(f.saveID, c.saveID) << c.name;
        EXPECT_EQ(f.profileID, c.profileID) << c.name;
        EXPECT_EQ(f.isOptionsFile, c.options) << c.name;
        EXPECT_EQ(f.extensionFormat, c.format) << c.name;
    }
}

TEST(AnySaveText, ReadsSavesAndOptionsAndConvertsThemExactly) {
    fw::FileFormatHandler_Json json;
    fw::SaveData save = fwtest::SampleSaveData();
    std::vector<fw::SingleLevelData> levels = fwtest::SampleLevels();
    // The main record and the level records become one text here, which ReadAnySaveText has to
    // split again.
    std::string saveText = fw::MergeSaveText(save, levels, json);
    std::string optionsText = fw::Serializer::SerializeObject(fwtest::SampleOptions(), true, json);

    std::string error;
    // Only the text is passed, not a file name, so both the format and the save or options kind
    // have to be found from the content.
    auto saved = fw::ReadAnySaveText(saveText, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->format, "Json");
    EXPECT_FALSE(saved->isOptions);
    EXPECT_EQ(saved->saveData, save);
    EXPECT_EQ(saved->levels, levels);

    // Json -> XML -> Json gives the same records and the same text.
    auto asXml = fw::ConvertSaveText(*saved, "XML", error);
    ASSERT_TRUE(asXml);
    auto fromXml = fw::ReadAnySaveText(*asXml, error);
    ASSERT_TRUE(fromXml) << error;
    EXPECT_EQ(fromXml->format, "XML");
    EXPECT_EQ(fromXml->saveData, save);
    EXPECT_EQ(fromXml->levels, levels);
    // An empty result compares unequal to the text, so a failed conversion fails here as well.
    EXPECT_EQ(fw::ConvertSaveText(*fromXml, "Json", error), saveText);

    // Json -> Binary -> Json likewise.
    auto asBinary = fw::ConvertSaveText(*saved, "Binary", error);
    ASSERT_TRUE(asBinary) << error;
    EXPECT_TRUE(asBinary->starts_with("Binary"));
    auto fromBinary = fw::ReadAnySaveText(*asBinary, error);
    ASSERT_TRUE(fromBinary) << error;
    EXPECT_EQ(fromBinary->format, "Binary");
    EXPECT_EQ(fromBinary->saveData, save);
    EXPECT_EQ(fromBinary->levels, levels);
    EXPECT_EQ(fw::ConvertSaveText(*fromBinary, "Json", error), saveText);

    auto options = fw::ReadAnySaveText(optionsText, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->isOptions);
    EXPECT_EQ(options->optionsData, fwtest::SampleOptions());
    // The kind has to survive conversion too: the binary text must still be recognised as options
    // when read back.
    auto optionsBinary = fw::ConvertSaveText(*options, "Binary", error);
    ASSERT_TRUE(optionsBinary) << error;
    auto optionsBack = fw::ReadAnySaveText(*optionsBinary, error);
    ASSERT_TRUE(optionsBack) << error;
    EXPECT_TRUE(optionsBack->isOptions);
    EXPECT_EQ(optionsBack->optionsData, fwtest::SampleOptions());

    // The slot facts come from the name and the rest from the records. "Moorglass_0_1.savj" gives
    // save ID 0, which the view reports as an autosave, and its Json extension agrees with the
    // format found in the text.
    auto view = nlohmann::json::parse(fw::AnySaveTextToJson(
        *saved, fw::ParseSlotFileName("Moorglass_0_1.savj"), "Moorglass_0_1.savj", saveText.size()));
    EXPECT_EQ(view["kind"], "save");
    EXPECT_EQ(view["slot"]["saveID"], 0);
    EXPECT_EQ(view["slot"]["isAutoSave"], true);
    EXPECT_EQ(view["slot"]["extensionMatchesFormat"], true);
    EXPECT_EQ(view["levelCount"], 2);
    EXPECT_EQ(view["saveData"]["mainData"]["previousSceneName"], "Harbour|Night");
    EXPECT_EQ(view["levels"][0]["sceneName"], "Quay");
}

TEST(AnySaveText, RefusesWhatTheReadersRefuse) {
    // Each message is a fragment to be found within the error. The third text has a readable main
    // part, so the error must point at the level records after "||". The fifth has no "Binary"
    // prefix but must still be reported as Binary.
    const std::pair<std::string, std::string> cases[] = {
        {"", "the file is empty"},
        {"Json{\"mainData\":", "neither a readable Json save nor options text"},
        {"Json{\"mainData\":{}}||{broken", "its level records are not readable Json"},
        {"<!DOCTYPE x><SaveData/>", "neither a readable XML save"},
        // A stream header and a library, then nothing.
        {"AAEAAAD/////AQAAAAAAAAAMAgAAAA==", "neither a readable Binary save nor options text"},
        {"Binary!!not base64", "neither a readable Binary save nor options text"},
    };
    for (const auto& [text, message] : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(fw::ReadAnySaveText(text, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
}

}  // namespace
