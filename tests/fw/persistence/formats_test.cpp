// The JSON, XML and binary save formats: one suite over all three, so they keep the same contract. Records
// come back exactly, damaged texts give no record and never crash, and the save text's joins cannot disturb
// any value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/nrbf/base64.h"
#include "fw/persistence/nrbf/writer.h"
#include "fw/persistence/serializer.h"
#include "sample_records.h"

namespace {

using fw::FileFormatHandler_Binary;
using fw::FileFormatHandler_Json;
using fw::FileFormatHandler_Xml;
using fw::iFileFormatHandler;

// Runs its cases once per handler type, with the handler held by value, so a format must be
// default-constructible to join the suite. The base class depends on T, so the cases have to reach
// the handler as this->format.
template <class T>
class FormatTest : public ::testing::Test {
  protected:
    T format;
};
using Formats = ::testing::Types<FileFormatHandler_Json, FileFormatHandler_Xml, FileFormatHandler_Binary>;
TYPED_TEST_SUITE(FormatTest, Formats);

// The cases below are written out as text, so they are for the text formats.
template <class T>
class TextFormatTest : public FormatTest<T> {};
using TextFormats = ::testing::Types<FileFormatHandler_Json, FileFormatHandler_Xml>;
// The type list is not inherited with the fixture, so the derived suite registers its own.
TYPED_TEST_SUITE(TextFormatTest, TextFormats);

TYPED_TEST(FormatTest, RecordsComeBackExactly) {
    fw::SaveData save = fwtest::SampleSaveData();
    // DeserializeObject is a member template of a type that depends on the test parameter, so
    // without the word template the < after it would be parsed as less-than.
    auto read = this->format.template DeserializeObject<fw::SaveData>(this->format.SerializeObject(save));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, save);

    fw::OptionsData options = fwtest::SampleOptions();
    auto readOptions =
        this->format.template DeserializeObject<fw::OptionsData>(this->format.SerializeObject(options));
    ASSERT_TRUE(readOptions);
    EXPECT_EQ(*readOptions, options);

    // The empty list is a case of its own: JSON writes it as an empty text and the binary format
    // as a stream, and both must come back as a list with no levels, not as no result.
    for (const auto& levels : {fwtest::SampleLevels(), std::vector<fw::SingleLevelData>{}}) {
        auto readLevels = this->format.DeserializeAllRoomData(this->format.SerializeAllRoomData(levels));
        ASSERT_TRUE(readLevels);
        EXPECT_EQ(*readLevels, levels);
    }
}

TYPED_TEST(FormatTest, EveryAwkwardTextSurvivesTheWholeSaveText) {
    // Each text in a main record field and a level field, through merge and extract.
    for (const std::string& text : fwtest::AwkwardTexts()) {
        fw::SaveData save;
        save.mainData.runtimeVariablesData = text;
        save.playerData.resize(1);
        save.playerData[0].currentSceneName = text;
        std::vector<fw::SingleLevelData> levels(2);
        levels[0].sceneName = text;
        levels[1].allScriptData = {{1, text}};
        // The formats never write the divider, so the merge's replacement has nothing to change.
        EXPECT_EQ(this->format.SerializeObject(save).find("||"), std::string::npos) << text;
        EXPECT_EQ(this->format.SerializeAllRoomData(levels).find("||"), std::string::npos) << text;
        // The merge joins the main text and the level text with "||", and the two extracts each
        // take their own side of it. A divider inside a value would cut the text at the wrong
        // point, which is why its absence is checked first.
        std::string all = fw::MergeSaveText(save, levels, this->format);
        auto main = fw::ExtractMainData(all, this->format);
        auto scenes = fw::ExtractSceneData(all, this->format);
        ASSERT_TRUE(main) << text;
        ASSERT_TRUE(scenes) << text;
        EXPECT_EQ(*main, save) << text;
        EXPECT_EQ(*scenes, levels) << text;
    }
}

TYPED_TEST(FormatTest, FloatsKeepEveryBit) {
    const float values[] = {0.0f,
                            -0.0f,
                            0.1f,
                            1.0f / 3,
                            1e20f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float value : values) {
        fw::OptionsData options;
        options.sfxVolume = value;
        auto read =
            this->format.template DeserializeObject<fw::OptionsData>(this->format.SerializeObject(options));
        ASSERT_TRUE(read) << value;
        // NaN compares unequal to itself, and just its being NaN is required here, not its payload
        // bits.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(read->sfxVolume));
        } else {
            // Bits are compared because == would accept a lost sign: 0.0f == -0.0f holds, yet the
            // bits are 0x00000000 and 0x80000000.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read->sfxVolume), std::bit_cast<std::uint32_t>(value))
                << value;
        }
    }
}

TYPED_TEST(FormatTest, TextThatIsNotARecordGivesNone) {
    fw::SaveData save = fwtest::SampleSaveData();
    std::string good = this->format.SerializeObject(save);
    std::string deep;
    // Two hundred openings and no closing, as JSON arrays or as XML elements, take a recursive
    // reader deep before it finds the text unfinished. The binary format gets the XML form, where
    // < is not a Base64 character.
    for (int i = 0; i < 200; ++i) deep += this->format.GetSaveMethod() == "Json" ? "[" : "<a>";
    const std::string bad[] = {
        "",
        "   ",
        good.substr(0, good.size() / 2),  // cut off
        good + good,                      // two documents
        "Binary AAAA",
        "\xFF\xFE\x00garbage",
        deep,
        this->format.SerializeObject(fwtest::SampleOptions()),  // another record type
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(this->format.template DeserializeObject<fw::SaveData>(text)) << text.substr(0, 80);
        // The added x matters for the empty text: JSON writes an empty level list as "", so ""
        // alone would be a valid list there, while "x" is not.
        EXPECT_FALSE(this->format.DeserializeAllRoomData(text + "x")) << text.substr(0, 80);
    }
    EXPECT_FALSE(
        this->format.template DeserializeObject<fw::SaveData>(std::string(fw::kMaxSaveTextBytes + 1, ' ')));
}

TYPED_TEST(TextFormatTest, MissingMembersKeepTheirDefaults) {
    // A text with one known member and one unknown one (a later or earlier version of the record).
    std::string minimal =
        this->format.GetSaveMethod() == "Json"
            ? std::string(R"({"playerID":4,"unknownMember":[1,{"x":2}]})")
            : std::string(
                  R"(<?xml version="1.0"?><PlayerData><playerID>4</playerID><unknown><x/></unknown></PlayerData>)");
    auto read = this->format.template DeserializeObject<fw::PlayerData>(minimal);
    ASSERT_TRUE(read);
    fw::PlayerData expected;
    expected.playerID = 4;
    EXPECT_EQ(*read, expected);
    // The expected record is built by the same constructor, so a changed default would pass the
    // comparison unseen; the literal -1 values pin two defaults that are not zero.
    EXPECT_EQ(read->currentScene, -1);
    EXPECT_EQ(read->activeDocumentID, -1);
}

TYPED_TEST(TextFormatTest, NumbersAreReadLeniently) {
    // Values of the wrong form keep the default; none crashes the reader.
    std::string text =
        this->format.GetSaveMethod() == "Json"
            ? std::string(
                  R"({"lastSaveID":"x","ID":1e999,"sfxVolume":"junk","language":"7","showSubtitles":1})")
            : std::string(
                  R"(<OptionsData><lastSaveID>x</lastSaveID><ID>99999999999</ID><sfxVolume>junk</sfxVolume><language> 7 </language><showSubtitles>1</showSubtitles></OptionsData>)");
    auto read = this->format.template DeserializeObject<fw::OptionsData>(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lastSaveID, -1);
    // Both 1e999 and 99999999999 are beyond a 32-bit int, which ends at 2147483647, so ID stays 0
    // and is neither clamped nor wrapped.
    EXPECT_EQ(read->ID, 0);
    EXPECT_FLOAT_EQ(read->sfxVolume, 0.9f);
    EXPECT_EQ(read->language, 7);
    EXPECT_TRUE(read->showSubtitles);
}

TEST(JsonFormat, IsThePlainPublicFieldForm) {
    FileFormatHandler_Json json;
    fw::TransformData t;
    t.objectID = 3;
    t.heldHand = fw::Hand::Right;
    // Members stand in the order the record visits them, with no white space, whole floats have no
    // decimal point, and the enum is a number: Hand::Right is 1, where the XML form uses names. A
    // member added to the record or moved changes this text.
    EXPECT_EQ(json.SerializeObject(t),
              R"({"objectID":3,"savePrevented":false,"LocX":0,"LocY":0,"LocZ":0,"RotX":0,"RotY":0,"RotZ":0,)"
              R"("ScaleX":0,"ScaleY":0,"ScaleZ":0,"bringBack":false,"linkedTemplateID":0,"parentID":0,)"
              R"("parentIsNPC":false,"parentIsPlayer":false,"heldHand":1,"parentPlayerID":-1})");
    std::vector<fw::SingleLevelData> two(2);
    std::string rooms = json.SerializeAllRoomData(two);
    // Levels are joined by a delimiter with single bars, so it never produces the "||" that
    // divides a whole save: a JSON object begins with { and ends with }, and no bar can meet
    // another.
    EXPECT_EQ(rooms, json.SerializeObject(two[0]) + "|ROOMDELIMITER|" + json.SerializeObject(two[1]));
    EXPECT_EQ(json.SerializeAllRoomData({}), "");
}

TEST(JsonFormat, ScriptDataNeedsItsIdentifyingMember) {
    FileFormatHandler_Json json;
    // The objectID member is in this text and in the refused ones below, so it cannot tell the
    // components apart; bringBack is what makes this one a transform.
    EXPECT_TRUE(json.LoadScriptData<fw::TransformData>(R"({"objectID":3,"bringBack":true})"));
    // A record of another component, read as a transform, is refused.
    EXPECT_FALSE(json.LoadScriptData<fw::TransformData>(R"({"objectID":3,"isOn":true})"));
    // The name inside a string value does not count as the member.
    EXPECT_FALSE(json.LoadScriptData<fw::TransformData>(R"({"objectID":3,"label":"bringBack"})"));
    // Records without identifying members are read as they are.
    EXPECT_TRUE(json.LoadScriptData<fw::ScriptData>(R"({"objectID":3})"));
    auto viaSerializer = fw::Serializer::LoadScriptData<fw::TransformData>(R"(Json{"bringBack":true})", json);
    ASSERT_TRUE(viaSerializer);
    EXPECT_TRUE(viaSerializer->bringBack);
}

TEST(XmlFormat, IsTheSerializerDocument) {
    FileFormatHandler_Xml xml;
    fw::ScriptData s{3, "a<b"};
    EXPECT_EQ(
        xml.SerializeObject(s),
        R"(<?xml version="1.0" encoding="utf-8"?><ScriptData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
        R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema"><objectID>3</objectID><data>a&lt;b</data></ScriptData>)");
    fw::SingleLevelData level;
    level.allScriptData = {s};
    std::string rooms = xml.SerializeAllRoomData({level});
    EXPECT_NE(rooms.find("<ArrayOfSingleLevelData "), std::string::npos);
    EXPECT_NE(rooms.find("<allScriptData><ScriptData><objectID>3</objectID>"), std::string::npos);
    EXPECT_NE(rooms.find("<allTransformData />"), std::string::npos);
    fw::PlayerData p;
    p.tempTeleportPlayerStartMethod = fw::TeleportPlayerStartMethod::BasedOnPrevious;
    EXPECT_NE(xml.SerializeObject(p).find("<tempTeleportPlayerStartMethod>BasedOnPrevious<"),
              std::string::npos);
}

TEST(XmlFormat, RefusesDocumentTypesAndEntities) {
    FileFormatHandler_Xml xml;
    // Two texts declare a document type, one with an inner entity and one pointing at a file, and
    // must be refused; the third has a second root element after the first.
    const std::string hostile[] = {
        R"(<?xml version="1.0"?><!DOCTYPE ScriptData [<!ENTITY x "boom">]><ScriptData><data>&x;</data></ScriptData>)",
        R"(<?xml version="1.0"?><!DOCTYPE ScriptData SYSTEM "file:///etc/passwd"><ScriptData><data>&xxe;</data></ScriptData>)",
        R"(<ScriptData><data>1</data></ScriptData><ScriptData/>)",
    };
    for (const std::string& text : hostile) EXPECT_FALSE(xml.DeserializeObject<fw::ScriptData>(text)) << text;
    // An undeclared entity is left as text, never looked up.
    auto read = xml.DeserializeObject<fw::ScriptData>("<ScriptData><data>&xxe;</data></ScriptData>");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data, "&xxe;");
}

TEST(BinaryFormat, IsBase64OfAStreamOfTheFrameworksClasses) {
    FileFormatHandler_Binary binary;
    fw::TransformData t;
    t.bringBack = true;
    std::string text = binary.SerializeObject(t);
    // Without bars, blanks or line breaks the text can stand on either side of the "||" divider
    // with no escaping.
    EXPECT_EQ(text.find_first_of("\r\n |"), std::string::npos);
    EXPECT_EQ(text.size() % 4, 0u);
    auto bytes = fw::nrbf::DecodeBase64(text);
    ASSERT_TRUE(bytes.Ok()) << bytes.error;
    // The stream opens with record type 0, root id 1 with its low byte first, and header id -1.
    // The length 9 is given because the literal holds zero bytes, the first of which would
    // otherwise end it at once.
    EXPECT_TRUE(bytes.value.starts_with(std::string("\0\x01\0\0\0\xFF\xFF\xFF\xFF", 9)));
    EXPECT_NE(bytes.value.find("FW.TransformData"), std::string::npos);
    EXPECT_NE(bytes.value.find("FW.Hand"), std::string::npos);
    // The level list is one stream, even when empty.
    std::string none = binary.SerializeAllRoomData({});
    EXPECT_FALSE(none.empty());
    EXPECT_EQ(binary.DeserializeAllRoomData(none), std::vector<fw::SingleLevelData>{});
    std::string two = binary.SerializeAllRoomData(std::vector<fw::SingleLevelData>(2));
    EXPECT_NE(fw::nrbf::DecodeBase64(two).value.find("System.Collections.Generic.List`1[[FW.SingleLevelData"),
              std::string::npos);
}

TEST(BinaryFormat, MissingNullAndUnknownMembersKeepTheirDefaults) {
    // Another program's PlayerData: one known member, one left null, one we do not have.
    fw::nrbf::Schema theirs;
    const fw::nrbf::ClassSchema& type =
        theirs.AddClass("PlayerData", {{"playerID", fw::nrbf::TypeRef::Int()},
                                       {"currentSceneName", fw::nrbf::TypeRef::String()},
                                       {"unknownMember", fw::nrbf::TypeRef::String()}});
    fw::nrbf::Object object = fw::nrbf::MakeObject(type);
    // Members are set by position in the schema above: 0 is playerID and 2 is unknownMember.
    // Position 1, currentSceneName, is not set, so it goes out as null and must read as the
    // default, not fail.
    object.members[0] = std::int32_t{4};
    object.members[2] = "later version";
    // Namespace and assembly differ from the ones the handler itself writes, so the record has to
    // be found by its simple name, PlayerData.
    auto text = fw::nrbf::WriteText(theirs, fw::nrbf::TypeRef::Class("PlayerData"), object,
                                    fw::nrbf::TypeNames{"Other.Game", "OtherGame"});
    ASSERT_TRUE(text.Ok()) << text.error;
    FileFormatHandler_Binary binary;
    auto read = binary.DeserializeObject<fw::PlayerData>(text.value);
    ASSERT_TRUE(read);
    fw::PlayerData expected;
    expected.playerID = 4;
    EXPECT_EQ(*read, expected);
}

// A record holding a list of its own type.
struct TreeNode {
    static constexpr std::string_view kRecordName = "TreeNode";
    int id = 0;
    std::vector<TreeNode> children;
    // Names and order of the members come from here for writing and reading alike; a member left
    // out would be lost from the saved text. The children lead back to TreeNode, so building its
    // description has to stop at a type already begun.
    void VisitFields(fw::RecordVisitor& v) {
        v.Field("id", id);
        v.Field("children", children);
    }
    bool operator==(const TreeNode&) const = default;
};

TEST(BinaryFormat, ARecordMayHoldItsOwnType) {
    FileFormatHandler_Binary binary;
    TreeNode tree{1, {{2, {}}, {3, {{4, {}}}}}};
    EXPECT_EQ(binary.DeserializeObject<TreeNode>(binary.SerializeObject(tree)), tree);
}

TEST(BinaryFormat, ScriptDataMustBeOfTheRequestedType) {
    FileFormatHandler_Binary binary;
    fw::TransformData t;
    t.objectID = 9;
    t.heldHand = fw::Hand::Right;
    std::string text = binary.SerializeObject(t);
    EXPECT_EQ(binary.LoadScriptData<fw::TransformData>(text), t);
    // TransformData and ScriptData both have objectID, but the class name in the stream decides,
    // so no identifying member is needed as in JSON.
    EXPECT_FALSE(binary.LoadScriptData<fw::ScriptData>(text));
    EXPECT_FALSE(binary.LoadScriptData<fw::TransformData>(binary.SerializeObject(fw::ScriptData{9, "x"})));
    auto viaSerializer = fw::Serializer::LoadScriptData<fw::TransformData>(
        fw::Serializer::SerializeObject(t, true, binary), binary);
    EXPECT_EQ(viaSerializer, t);
    EXPECT_TRUE(fw::MakeFileFormatHandler("Binary"));
    EXPECT_EQ(fw::MakeFileFormatHandler("Binary")->GetSaveExtension(), ".save");
}

TEST(Serializer, MethodNamesAndFormatDetection) {
    FileFormatHandler_Json json;
    FileFormatHandler_Xml xml;
    fw::SaveData save = fwtest::SampleSaveData();
    std::string withName = fw::Serializer::SerializeObject(save, true, json);
    EXPECT_TRUE(withName.starts_with("Json{"));
    EXPECT_EQ(fw::Serializer::DeserializeObject<fw::SaveData>(withName, json), save);
    // A file written by hand without the method name is still read.
    EXPECT_EQ(fw::Serializer::DeserializeObject<fw::SaveData>(json.SerializeObject(save), json), save);
    // XML is recognised at the start of the text whatever format is configured.
    std::string asXml = fw::Serializer::SerializeObject(save, true, xml);
    EXPECT_TRUE(asXml.starts_with("XML<?xml"));
    EXPECT_EQ(fw::Serializer::DeserializeObject<fw::SaveData>(asXml, json), save);
    // A byte order mark, line break and blank before the declaration are skipped, and the missing
    // XML name does not matter: the start of the document is enough to override the JSON handler.
    EXPECT_EQ(
        fw::Serializer::DeserializeObject<fw::SaveData>("\xEF\xBB\xBF\n " + xml.SerializeObject(save), json),
        save);
    // ...but not when a JSON text merely contains the words (a label typed by the player).
    fw::SaveData labelled;
    // In the JSON text the words stand inside a string value, after the opening brace, so looking
    // for them anywhere would send this save to the XML reader.
    labelled.mainData.previousSceneName = "<?xml version";
    EXPECT_EQ(fw::Serializer::DeserializeObject<fw::SaveData>(
                  fw::Serializer::SerializeObject(labelled, true, json), json),
              labelled);
    EXPECT_FALSE(fw::Serializer::DeserializeObject<fw::SaveData>("", json));
    EXPECT_FALSE(fw::ExtractMainData("", json));
}

TEST(Serializer, OptionsInAnotherFormatGiveDefaults) {
    FileFormatHandler_Json json;
    fw::OptionsData options = fwtest::SampleOptions();
    std::string text = fw::Serializer::SerializeObject(options, true, json);
    EXPECT_EQ(fw::Serializer::DeserializeOptionsData(text, json), options);
    EXPECT_EQ(fw::Serializer::DeserializeOptionsData(text.substr(4), json), options);  // no name
    for (std::string other : {"XML<OptionsData/>", "Binary AAEAAAD/////", "Json{}"}) {
        FileFormatHandler_Xml xml;
        // A text that names another format gives a default record and not none, so options can
        // start afresh after a change of format.
        auto read = fw::Serializer::DeserializeOptionsData(other, xml);
        if (other.starts_with("XML")) continue;  // its own name
        ASSERT_TRUE(read) << other;
        EXPECT_EQ(*read, fw::OptionsData()) << other;
    }
    // None is kept for an empty text and for a damaged one in the configured format, so a caller
    // can tell damage from a change of format.
    EXPECT_FALSE(fw::Serializer::DeserializeOptionsData("", json));
    EXPECT_FALSE(fw::Serializer::DeserializeOptionsData("Json{broken", json));
}

TEST(Serializer, SceneTextWithoutLevelsIsAnEmptyList) {
    FileFormatHandler_Json json;
    // Nothing after the divider means that no levels were saved, which is a valid empty list; a
    // level text that is present but broken gives none.
    auto scenes = fw::ExtractSceneData("Json{}||", json);
    ASSERT_TRUE(scenes);
    EXPECT_TRUE(scenes->empty());
    EXPECT_FALSE(fw::ExtractSceneData("Json{}||{broken", json));
}

}  // namespace
