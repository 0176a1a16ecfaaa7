// The characters' part of the player record: a player saved while it walks comes back from every
// save format where it was, facing and animating the same way, and walks the rest of its path to
// the same place; the record also holds the scene the player is in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "fw/characters/player.h"
#include "fw/core/kick_starter.h"
#include "fw/persistence/character_records.h"
#include "fw/persistence/serializer.h"
#include "world_fixture.h"

namespace {

class CharacterRecordsTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        fwtest::WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        world().SetBuildList({"Title", "Moor", "Cottage"});
        world().LoadScene(1);
        Frames(1);
    }
    void TearDown() override {
        fw::KickStarter::ClearVariables();
        fwtest::WorldTest::TearDown();
    }

    fw::Player* MakePlayer(const std::string& name, int id) {
        auto* p = world().CreateObject(name)->AddComponent<fw::Player>();
        p->ID = id;
        p->spriteDirectionData = fw::SpriteDirectionData(true, true);
        return p;
    }
    // The character passes as the state handler drives them.
    static void Walk(fw::Player& p, int frames) {
        for (int i = 0; i < frames; ++i) {
            p._Update(0.02f);
            p._LateUpdate();
        }
    }
};

TEST_F(CharacterRecordsTest, AWalkingPlayerComesBackFromEveryFormatAndWalksOnToTheSamePlace) {
    fw::Player* saved = MakePlayer("Wanderer", 3);
    saved->transform().SetPosition({1, 1, 0.5f});
    saved->walkSpeedScale = 1.5f;
    saved->runSpeedScale = 3.25f;
    saved->walkAnimSprite = "Stride";
    saved->speechLabel = "The wanderer: \"who's there?\" | :";
    saved->runningLocked = fw::PlayerMoveLock::AlwaysWalk;
    saved->SetPath({{1, 1, 0.5f}, {4, 1, 0.5f}, {4, 5, 0.5f}}, false);
    Walk(*saved, 150);  // past the first corner
    ASSERT_TRUE(saved->IsMoving());
    ASSERT_EQ(saved->targetNode(), 2);

    fw::PlayerData record;
    fw::SavePlayer(*saved, record);
    EXPECT_EQ(record.playerID, 3);
    EXPECT_EQ(record.currentScene, 1);
    EXPECT_EQ(record.currentSceneName, "Moor");
    EXPECT_NE(record.playerPathData, "");

    for (const char* method : {"Json", "XML", "Binary"}) {
        SCOPED_TRACE(method);
        auto format = fw::MakeFileFormatHandler(method);
        ASSERT_NE(format, nullptr);
        const std::string text = fw::Serializer::SerializeObject(record, true, *format);
        std::optional<fw::PlayerData> read = fw::Serializer::DeserializeObject<fw::PlayerData>(text, *format);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, record);

        fw::Player* loaded = MakePlayer(std::string("Copy") + method, 9);
        fw::LoadPlayer(*read, *loaded);
        EXPECT_EQ(loaded->ID, 9);  // the ID is the player's own
        EXPECT_EQ(loaded->transform().position(), saved->transform().position());
        EXPECT_EQ(loaded->GetAngle(), saved->GetTargetAngle());
        EXPECT_TRUE(loaded->IsMoving());
        EXPECT_EQ(loaded->targetNode(), 2);
        EXPECT_EQ(loaded->walkAnimSprite, "Stride");
        EXPECT_EQ(loaded->speechLabel, saved->speechLabel);
        EXPECT_EQ(loaded->runningLocked, fw::PlayerMoveLock::AlwaysWalk);
        loaded->_LateUpdate();
        EXPECT_EQ(loaded->GetSpriteDirection(), saved->GetSpriteDirection());
        EXPECT_EQ(loaded->SaveData().playerPathData, record.playerPathData);

        Walk(*loaded, 200);
        EXPECT_FALSE(loaded->IsMoving());
        EXPECT_NEAR(loaded->transform().position().x, 4, 1e-4f);
        EXPECT_NEAR(loaded->transform().position().y, 5, 1e-4f);
        EXPECT_EQ(loaded->transform().position().z, 0.5f);
    }
}

TEST_F(CharacterRecordsTest, TheRecordFollowsThePlayersSceneAndAStandingPlayerSavesNoPath) {
    fw::Player* player = MakePlayer("Wanderer", 0);
    player->transform().SetPosition({2, -1, 0});
    fw::PlayerData record;
    record.playerPathData = "9:9:9";
    fw::SavePlayer(*player, record);
    EXPECT_EQ(record.playerPathData, "");
    EXPECT_EQ(record.currentScene, 1);
    EXPECT_EQ(record.previousScene, -1);

    // A player kept across scene changes is in the scene being played; moving on shifts the old
    // scene back.
    world().DontDestroyOnLoad(player->object());
    world().LoadScene(2);
    Frames(1);
    fw::SavePlayer(*player, record);
    EXPECT_EQ(record.currentScene, 2);
    EXPECT_EQ(record.currentSceneName, "Cottage");
    EXPECT_EQ(record.previousScene, 1);
    EXPECT_EQ(record.previousSceneName, "Moor");

    // A damaged run lock reads as free.
    record.playerRunLock = 42;
    fw::LoadPlayer(record, *player);
    EXPECT_EQ(player->runningLocked, fw::PlayerMoveLock::Free);
    EXPECT_EQ(player->transform().position(), (engine::Vector3{2, -1, 0}));
}

}  // namespace
