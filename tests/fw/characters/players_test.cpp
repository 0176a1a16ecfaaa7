// Players: switching between two players keeps each where it is, player starts chosen by the
// previous scene, templates and their IDs, and the characters' saved fields.
#include <gtest/gtest.h>

#include <memory>

#include "characters_test_support.h"
#include "fw/characters/player_start.h"
#include "fw/characters/player_template.h"
#include "fw/characters/steps/action_player_switch.h"
#include "fw/core/event_manager.h"
#include "fw/core/managers/settings_manager.h"
#include "log_capture.h"

namespace {

// Exercises players through a fresh settings object that allows switching and is handed to
// KickStarter before any player is made. The tests add their own players, choose the current one
// with SetPlayer, then switch, place, spawn or save and load them, and compare positions, facing
// and the current player. The fixture keeps a pointer to the settings, so a test can turn
// switching off or change how scenes are compared halfway through.
class PlayersTest : public chartest::CharactersTest {
  protected:
    void SetUp() override {
        chartest::CharactersTest::SetUp();
        settings = std::make_shared<fw::SettingsManager>();
        settings->playerSwitching = fw::PlayerSwitching::Allow;
        fw::KickStarter::SetSettingsManager(settings);
    }
    // Resolves the step's fields before running it, so a test may change playerID on the same step
    // and run it again.
    float Run(fw::ActionPlayerSwitch& step) {
        step.AssignValues(nullptr);
        return step.Run();
    }
    std::shared_ptr<fw::SettingsManager> settings;
};

TEST_F(PlayersTest, SwitchingPlayersKeepsEachWhereItStands) {
    fw::Player* anna = AddPlayer("Anna", {1, 1, 0}, 0);
    fw::Player* bram = AddPlayer("Bram", {8, 2, 0}, 1);
    fw::KickStarter::SetPlayer(anna);
    ASSERT_TRUE(anna->MoveToPoint({5, 1, 0}));
    Frames(25, kFrame);  // Anna walks one unit
    // Anna is on her way from x = 1 to x = 5 and has reached about 2. This unfinished position is
    // the one that must survive both switches.
    const engine::Vector3 annaStood = anna->transform().position();
    EXPECT_NEAR(annaStood.x, 2, 0.05f);

    fw::ActionPlayerSwitch toBram;
    toBram.playerID = 1;
    EXPECT_EQ(Run(toBram), 0);
    EXPECT_EQ(fw::KickStarter::player(), bram);
    EXPECT_FALSE(anna->IsMoving());  // stopOldMoving
    // As many frames as took her one unit before: had her walk gone on, she would now be near x =
    // 3.
    Frames(25, kFrame);
    EXPECT_EQ(anna->transform().position(), annaStood);
    EXPECT_EQ(bram->transform().position(), (engine::Vector3{8, 2, 0}));

    ASSERT_TRUE(bram->MoveToPoint({8, 5, 0}));
    // Bram has three units to go. At Anna's pace of 25 frames a unit that takes 75 frames, so 100
    // leave a margin.
    Frames(100, kFrame);
    fw::ActionPlayerSwitch toAnna;
    toAnna.playerID = 0;
    Run(toAnna);
    EXPECT_EQ(fw::KickStarter::player(), anna);
    EXPECT_EQ(anna->transform().position(), annaStood);
    // Bram stays where his finished walk took him and is not put back at his first position.
    EXPECT_NEAR(bram->transform().position().y, 5, 1e-4f);
}

TEST_F(PlayersTest, SwitchingToAMissingPlayerOrWithoutSwitchingChangesNothing) {
    fw::Player* anna = AddPlayer("Anna", {1, 1, 0}, 0);
    AddPlayer("Bram", {8, 2, 0}, 1);
    fw::KickStarter::SetPlayer(anna);
    fwtest::LogCapture log;
    fw::ActionPlayerSwitch step;
    step.playerID = 7;
    Run(step);
    EXPECT_EQ(fw::KickStarter::player(), anna);
    EXPECT_TRUE(log.Contains("Player ID = 7"));
    settings->playerSwitching = fw::PlayerSwitching::DoNotAllow;
    // Player 1 does exist, so this time the setting alone can be what prevents the switch.
    step.playerID = 1;
    Run(step);
    EXPECT_EQ(fw::KickStarter::player(), anna);
    EXPECT_TRUE(log.Contains("Player Switching is not enabled"));
}

TEST_F(PlayersTest, PlayerStartIsChosenByThePreviousScene) {
    // The order gives the build indices: Title 0, Hall 1, Garden 2. The starts and cases below
    // rely on these numbers.
    world().SetBuildList({"Title", "Hall", "Garden"});
    fw::Player* anna = AddPlayer("Anna", {0, 0, 0}, 0);
    fw::KickStarter::SetPlayer(anna);
    // A start's z rotation sets the facing of the player placed there: 0 is up, 90 left, -90
    // right.
    auto addStart = [&](const char* name, engine::Vector3 at, float zRotation) {
        engine::Object* o = world().CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles({0, 0, zRotation});
        return o->AddComponent<fw::PlayerStart>();
    };
    fw::PlayerStart* fallback = addStart("Default", {5, 5, 0}, 0);
    fallback->previousScene = -1;
    fw::PlayerStart* fromHall = addStart("FromHall", {1, 5, 0}, 90);  // faces left
    fromHall->previousScene = 1;
    fw::PlayerStart* fromGarden = addStart("FromGarden", {9, 5, 0}, -90);  // faces right
    fromGarden->chooseSceneBy = fw::ChooseSceneBy::Name;
    fromGarden->previousSceneName = "Garden";

    struct Case {
        fw::PreviousScene previous;
        fw::PlayerStart* expected;
        const char* facing;
    };
    // Hall matches by index and Garden by name. No start names Title, so that case ends at the
    // fallback, as does index -1 with no name.
    for (const Case& c : {Case{{1, "Hall"}, fromHall, "L"}, Case{{2, "Garden"}, fromGarden, "R"},
                          Case{{0, "Title"}, fallback, "U"}, Case{{-1, ""}, fallback, "U"}}) {
        SCOPED_TRACE(c.previous.name);
        fw::PlayerStart* start = fw::PlayerStart::GetPlayerStart(0, c.previous, fallback);
        ASSERT_EQ(start, c.expected);
        start->PlacePlayerAt();
        EXPECT_EQ(anna->transform().position(), start->Position());
        EXPECT_EQ(anna->GetSpriteDirection(), c.facing);
    }

    // Saved games naming scenes by name compare names, converting a start's build index.
    settings->referenceScenesInSave = fw::ChooseSceneBy::Name;
    // The start stores index 1, which the build list turns into "Hall". The previous scene's own
    // index, -1, plays no part.
    EXPECT_TRUE(fromHall->MatchesPreviousScene(0, {-1, "Hall"}));
    // The indices are equal here, but the names differ, and the names decide.
    EXPECT_FALSE(fromHall->MatchesPreviousScene(0, {1, "Garden"}));
    settings->referenceScenesInSave = fw::ChooseSceneBy::Number;
    // The opposite conversion: the start's name "Garden" becomes index 2, and the empty name is
    // not compared.
    EXPECT_TRUE(fromGarden->MatchesPreviousScene(0, {2, ""}));

    // Limited to some players, or to the active one.
    fromHall->limitByPlayer = true;
    // Player 0 is not in the list and is turned away although the scene matches; player 3 passes
    // without existing in the scene.
    fromHall->playerIDs = {3};
    EXPECT_FALSE(fromHall->MatchesPreviousScene(0, {1, "Hall"}));
    EXPECT_TRUE(fromHall->MatchesPreviousScene(3, {1, "Hall"}));
    fromHall->limitByPlayer = false;
    fromHall->limitByActive = fw::PlayerStartActiveOption::InactivePlayersOnly;
    // Player 0 is Anna, the active player, so she is excluded, while ID 1 counts as inactive.
    EXPECT_FALSE(fromHall->MatchesPreviousScene(0, {1, "Hall"}));
    EXPECT_TRUE(fromHall->MatchesPreviousScene(1, {1, "Hall"}));
}

TEST_F(PlayersTest, PlayerStartRaisesOccupyForTheActivePlayerOnly) {
    engine::Object* o = world().CreateObject("Start");
    o->transform().SetPosition({2, 3, 0});
    auto* start = o->AddComponent<fw::PlayerStart>();
    int occupied = 0;
    auto subscription = fw::EventManager::OnOccupyPlayerStart.Subscribe([&](fw::Player*, fw::PlayerStart* s) {
        EXPECT_EQ(s, start);
        ++occupied;
    });
    start->PlacePlayerAt();  // no player yet
    EXPECT_EQ(occupied, 0);
    fw::Player* anna = AddPlayer("Anna", {0, 0, 0}, 0);
    fw::KickStarter::SetPlayer(anna);
    start->PlacePlayerAt();
    EXPECT_EQ(occupied, 1);
    EXPECT_EQ(anna->transform().position(), (engine::Vector3{2, 3, 0}));
}

TEST_F(PlayersTest, TemplatesTakeTheFirstFreeIDAndSpawnTheirPlayer) {
    // The search starts at 0 and moves on at each ID it meets: 0 is taken, then 1, which leaves 2.
    fw::PlayerTemplate third({0, 1});
    EXPECT_EQ(third.ID, 2);
    EXPECT_FALSE(third.isDefault);
    // Candidate 0 passes the 1 unchanged, then meets the 0 and becomes 1; the list is not walked
    // again.
    EXPECT_EQ(fw::PlayerTemplate({1, 0}).ID, 1);  // walked once, in order
    EXPECT_TRUE(fw::PlayerTemplate().isDefault);

    int made = 0;
    // Stands in for a prefab. It sets no ID on the player, so the ID 2 seen below must come from
    // the template, and the counter shows how often an object is built.
    third.playerOb = [&] {
        ++made;
        engine::Object* o = world().CreateObject("Cara");
        o->AddComponent<fw::Player>();
        return o;
    };
    EXPECT_EQ(third.GetSceneInstance(false), nullptr);
    fw::Player* cara = third.SpawnInScene(true);
    ASSERT_NE(cara, nullptr);
    EXPECT_EQ(cara->ID, 2);
    EXPECT_EQ(fw::KickStarter::player(), cara);
    EXPECT_EQ(third.SpawnInScene(true), cara);  // the instance is found, not copied again
    EXPECT_EQ(made, 1);
    third.RemoveFromScene();
    Frames(1, kFrame);
    EXPECT_EQ(third.GetSceneInstance(false), nullptr);
    EXPECT_EQ(fw::KickStarter::player(), nullptr);

    world().SetBuildList({"Title", "Hall"});
    // Name and index are two views of one starting scene: setting either changes what the other
    // returns, by way of the build list.
    third.SetStartingSceneName("Hall");
    EXPECT_EQ(third.StartingSceneIndex(), 1);
    third.SetStartingSceneIndex(0);
    EXPECT_EQ(third.StartingSceneName(), "Title");
    third.useSceneDefaultPlayerStart = false;
    third.startingPlayerStartID = 55;
    const fw::InitialPlayerPosition initial = third.GetInitialPosition();
    // With the scene's default start turned off, the template's own start ID is used. The scene
    // index 0 comes from SetStartingSceneIndex above.
    EXPECT_EQ(initial.method, fw::TeleportPlayerStartMethod::EnteredHere);
    EXPECT_EQ(initial.playerStartID, 55);
    EXPECT_EQ(initial.sceneIndex, 0);
}

TEST_F(PlayersTest, SavedFieldsRestoreACharacterMidWalk) {
    fw::Player* anna = AddPlayer("Anna", {1, 1, 0}, 4);
    // The label contains ':' and '|', the separators of the path text further down, and must come
    // back unharmed.
    anna->speechLabel = "Anna: the | gardener";
    anna->spriteDirectionData.SetDirections(true, true, true, true, false, false, false, false);
    // The second argument makes her run, which the saved playerIsRunning flag must show.
    ASSERT_TRUE(anna->MoveToPoint({9, 1, 0}, true));
    Frames(10, kFrame);
    const fw::PlayerCharacterData saved = anna->SaveData();
    EXPECT_EQ(saved.playerID, 4);
    EXPECT_TRUE(saved.playerIsRunning);
    EXPECT_EQ(saved.spriteDirectionData, "11110000");
    EXPECT_FALSE(saved.playerPathData.empty());

    fw::Player* copy = AddPlayer("Copy", {0, 0, 0}, 9);
    copy->LoadData(saved);
    // Loading restores the state but not the identity: the copy keeps 9 and does not take the
    // saved 4.
    EXPECT_EQ(copy->ID, 9);
    EXPECT_EQ(copy->transform().position(), anna->transform().position());
    EXPECT_EQ(copy->speechLabel, anna->speechLabel);
    EXPECT_EQ(copy->spriteDirectionData.directions, fw::Directions::Four);
    EXPECT_TRUE(copy->IsMoving());
    // The copy gets no new order to move. Reaching x = 9 shows that the rest of the path was
    // restored, not just the position.
    Frames(200, kFrame);
    EXPECT_NEAR(copy->transform().position().x, 9, 1e-4f);

    // The closing '|' adds no third point. In "x:5:" the unreadable x and the empty z both become
    // 0, giving (0, 5, 0).
    EXPECT_EQ(fw::RestorePathData("1:2:3|x:5:|").size(), 2u);
    EXPECT_EQ(fw::RestorePathData("1:2:3|x:5:|")[1], (engine::Vector3{0, 5, 0}));

    engine::Object* o = world().CreateObject("Gardener");
    auto* npc = o->AddComponent<fw::NPC>();
    npc->walkSpeedScale = 3;
    o->transform().SetPosition({4, 2, 0});
    // The point lies straight above (4, 2), hence the "U" expected of the second character after
    // loading.
    npc->TurnToFace({4, 9, 0}, true);
    const fw::NPCCharacterData npcSaved = npc->SaveData();
    engine::Object* o2 = world().CreateObject("Gardener2");
    auto* npc2 = o2->AddComponent<fw::NPC>();
    npc2->LoadData(npcSaved);
    EXPECT_EQ(npc2->transform().position(), (engine::Vector3{4, 2, 0}));
    EXPECT_EQ(npc2->walkSpeedScale, 3);
    EXPECT_EQ(npc2->GetSpriteDirection(), "U");
    EXPECT_FALSE(npc2->IsMoving());
}

}  // namespace
