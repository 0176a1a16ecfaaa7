// The remembered components' records in the JSON format: a text is read as a record only when it
// has that record's identifying member, so that an object's components (which share its constant
// ID) never take each other's records; and every record goes through all three formats unchanged.
#include <gtest/gtest.h>

#include <string>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/remember/remember_records.h"
#include "fw/persistence/serializer.h"

namespace {

template <class R>
class RememberRecordsTest : public ::testing::Test {};

using Records =
    ::testing::Types<fw::ActionListParamData, fw::AnimatorData, fw::ColliderData, fw::ContainerData,
                     fw::ConversationData, fw::FootstepSoundData, fw::HotspotData, fw::NameData,
                     fw::SoundData, fw::TagData, fw::NPCData, fw::VariablesData, fw::VisibilityData>;
TYPED_TEST_SUITE(RememberRecordsTest, Records);

TYPED_TEST(RememberRecordsTest, JsonNeedsTheIdentifyingMember) {
    fw::FileFormatHandler_Json json;
    // Only the members every record shares: not enough to be any one of them.
    EXPECT_FALSE(json.LoadScriptData<TypeParam>(R"({"objectID":4,"savePrevented":false})"));

    TypeParam record;
    record.objectID = 4;
    auto read = json.LoadScriptData<TypeParam>(json.SerializeObject(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objectID, 4);
    for (std::string_view member : TypeParam::kIdentifyingFields)
        EXPECT_NE(json.SerializeObject(record).find("\"" + std::string(member) + "\""), std::string::npos);
}

TYPED_TEST(RememberRecordsTest, EveryFormatReadsItsOwnText) {
    TypeParam record;
    record.objectID = -1025;
    record.savePrevented = true;
    for (const char* method : {"Json", "XML", "Binary"}) {
        SCOPED_TRACE(method);
        auto format = fw::MakeFileFormatHandler(method);
        auto read = fw::Serializer::LoadScriptData<TypeParam>(fw::Serializer::SaveScriptData(record, *format),
                                                              *format);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->objectID, -1025);
        EXPECT_TRUE(read->savePrevented);
    }
}

// Several records have an "isOn" member: a collider must not take a hotspot's or a character's
// record as its own on an object that carries both components.
TEST(RememberRecordsJsonTest, ARecordSharingAMemberIsNotTakenForAnother) {
    fw::FileFormatHandler_Json json;
    fw::HotspotData hotspot;
    hotspot.isOn = true;
    fw::NPCData character;
    for (const std::string& text : {json.SerializeObject(hotspot), json.SerializeObject(character)}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(json.LoadScriptData<fw::ColliderData>(text));
    }
    EXPECT_TRUE(json.LoadScriptData<fw::HotspotData>(json.SerializeObject(hotspot)));
    EXPECT_TRUE(json.LoadScriptData<fw::ColliderData>(R"({"objectID":3,"savePrevented":false,"isOn":true})"));
}

}  // namespace
