// The remembered hotspots, villager, conversation, sounds and footsteps of the remember fixture's
// yard: each is changed, stored, the yard rebuilt from its file by the engine's scene loading and
// restored, in each save format; start states; a sound that survives scene changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/audio_source.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "fixture_game_test.h"
#include "fw/audio/footstep_sounds.h"
#include "fw/audio/sound.h"
#include "fw/camera/limit_visibility.h"
#include "fw/camera/sprite_fader.h"
#include "fw/characters/player.h"
#include "fw/content/game.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/resource.h"
#include "fw/dialogue/conversation.h"
#include "fw/interaction/hotspot.h"
#include "fw/persistence/level_storage.h"
#include "fw/persistence/remember/remember_audio.h"
#include "fw/persistence/remember/remember_character.h"
#include "fw/persistence/remember/remember_conversation.h"
#include "fw/persistence/remember/remember_hotspot.h"
#include "fw/persistence/remember/remember_records.h"
#include "fw/persistence/save_format.h"
#include "fw/persistence/serializer.h"

namespace {

using fwtest::Get;
using fwtest::Obj;
engine::Object* Named(const std::string& name) {
    return engine::World::Instance().Find(name);
}

class RememberSubjectsTest : public fwtest::FixtureGameTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadFixtureGame("remember");
        StartFirstScene();
    }
    // The yard stored, its records written into a save text and read back, the yard built again
    // from its file and restored.
    void StoreAndRebuild() {
        storage->StoreCurrentLevelData();
        RoundTripRecords();
        RebuildFirstScene();
    }
};

int DeactivatedLayer() {
    return fw::KickStarter::settingsManager()->deactivatedLayer;
}

// ---- Every component × the three formats ----

std::vector<fwtest::ComponentCase> SubjectCases() {
    return {
        {"RememberHotspot",
         [] {
             auto* well = Get<fw::Hotspot>(50);
             well->TurnOff();
             // A name with the saved texts' own separators in it.
             well->SetName("Dry well: | keep out||", 9);
             well->lookButton.isDisabled = true;
             well->useButtons[0].isDisabled = true;
             well->invButtons[1].isDisabled = true;
         },
         [] {
             auto* well = Get<fw::Hotspot>(50);
             EXPECT_FALSE(well->IsOn());
             EXPECT_EQ(well->object()->layer, DeactivatedLayer());
             EXPECT_EQ(well->hotspotName, "Dry well: | keep out||");
             EXPECT_EQ(well->displayLineID, 9);
             EXPECT_TRUE(well->lookButton.isDisabled);
             EXPECT_TRUE(well->useButtons[0].isDisabled);
             EXPECT_FALSE(well->useButtons[1].isDisabled);
             EXPECT_FALSE(well->invButtons[0].isDisabled);
             EXPECT_TRUE(well->invButtons[1].isDisabled);
         }},
        {"RememberNPC's hotspot",
         [] {
             // Authored to start off; switched on in play, it stays on.
             SetHotspotOn(*Get<fw::Hotspot>(51), true);
             Get<fw::NPC>(51)->Teleport({-3, 1, 0});
         },
         [] {
             EXPECT_TRUE(Get<fw::Hotspot>(51)->IsOn());
             EXPECT_EQ(Obj(51)->layer, fw::KickStarter::settingsManager()->hotspotLayer);
             EXPECT_EQ(Obj(51)->transform().position(), (engine::Vector3{-3, 1, 0}));
         }},
        {"RememberConversation",
         [] {
             auto* talk = Get<fw::Conversation>(52);
             talk->TurnOptionOn(2);
             talk->SetOptionState(3, false, true);
             talk->GetOptionWithID(1)->hasBeenChosen = true;
             talk->RenameOption(1, "Is it | still: dry?", 30);
             talk->lastOption = 0;
         },
         [] {
             auto* talk = Get<fw::Conversation>(52);
             const auto& o = talk->options;
             EXPECT_TRUE(o[0].isOn && o[1].isOn);
             EXPECT_FALSE(o[2].isOn);
             EXPECT_TRUE(o[2].isLocked);
             EXPECT_FALSE(o[0].isLocked || o[1].isLocked);
             EXPECT_TRUE(o[0].hasBeenChosen);
             EXPECT_FALSE(o[1].hasBeenChosen);
             EXPECT_EQ(o[0].label, "Is it | still: dry?");
             EXPECT_EQ(o[0].lineID, 30);
             EXPECT_EQ(o[1].label, "Who rings the bell?");
             EXPECT_EQ(o[1].lineID, 21);
             EXPECT_EQ(talk->lastOption, 0);
         }},
        {"RememberSound",
         [] {
             auto* fountain = Get<fw::Sound>(53);
             fountain->Play(true);
             fountain->GetAudioSource()->SetTimeSamples(1200);
             fountain->ChangeRelativeVolume(0.4f, 0);
         },
         [] {
             auto* fountain = Get<fw::Sound>(53);
             EXPECT_TRUE(fountain->IsPlaying());
             EXPECT_TRUE(fountain->GetAudioSource()->loop());
             EXPECT_GE(fountain->GetAudioSource()->timeSamples(), 1200);
             EXPECT_FLOAT_EQ(fountain->relativeVolume, 0.4f);
         }},
        {"RememberFootstepSounds",
         [] {
             auto* steps = Get<fw::FootstepSounds>(51);
             // Walking now uses the running clip and the fountain's; a clip made in code has no
             // asset to restore and is left out.
             fw::AssetRef<engine::AudioClip> water, made;
             water.Set("sounds/water.wav", Get<fw::Sound>(53)->GetAudioSource()->clip());
             made.Set("", steps->walkSounds[0].shared());
             steps->walkSounds = {steps->runSounds[0], water, made};
             steps->runSounds.clear();
         },
         [] {
             auto* steps = Get<fw::FootstepSounds>(51);
             ASSERT_EQ(steps->walkSounds.size(), 2u);
             EXPECT_EQ(steps->walkSounds[0].path(), "sounds/step_gravel.wav");
             EXPECT_EQ(steps->walkSounds[1].path(), "sounds/water.wav");
             EXPECT_TRUE(steps->walkSounds[0] && steps->walkSounds[1]);
             // An empty list restores nothing: the authored running clip stays.
             ASSERT_EQ(steps->runSounds.size(), 1u);
             EXPECT_EQ(steps->runSounds[0].path(), "sounds/step_gravel.wav");
         }},
        {"RememberVisibility's fade",
         [] {
             auto* lantern = Get<fw::SpriteFader>(55);
             lantern->Fade(fw::FadeType::fadeOut, 4.0f, 0.6f);
         },
         [] {
             auto* lantern = Get<fw::SpriteFader>(55);
             EXPECT_TRUE(lantern->isFading);
             EXPECT_EQ(lantern->fadeType, fw::FadeType::fadeOut);
             EXPECT_FLOAT_EQ(lantern->fadeTime, 4.0f);
             // Carried on from where it was, not begun again: a few frames of fading since.
             EXPECT_LE(lantern->GetAlpha(), 0.6f);
             EXPECT_GT(lantern->GetAlpha(), 0.5f);
         }},
        {"RememberVisibility through a visibility limiter",
         [] { Get<fw::LimitVisibility>(56)->SetLockedOff(true); },
         [] {
             EXPECT_TRUE(Get<fw::LimitVisibility>(56)->IsLockedOff());
             EXPECT_FALSE(Get<engine::SpriteRenderer>(56)->enabled());
         }},
    };
}

class SubjectsTest : public RememberSubjectsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SubjectsTest, EveryRememberedSubjectKeepsItsStateAcrossARebuild) {
    UseFormat(GetParam());
    auto cases = SubjectCases();
    for (const auto& c : cases) c.change();
    StoreAndRebuild();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SubjectsTest, ::testing::Values("Json", "XML", "Binary"));

// ---- Start states ----

TEST_F(RememberSubjectsTest, StartStatesApplyUnlessARecordWasLoaded) {
    // The villager's hotspot is authored on, but its remembered component starts it off; the well
    // starts on.
    EXPECT_FALSE(Get<fw::Hotspot>(51)->IsOn());
    EXPECT_EQ(Obj(51)->layer, DeactivatedLayer());
    EXPECT_TRUE(Get<fw::Hotspot>(50)->IsOn());

    // A record applied before the component starts wins over its start state.
    UseFormat("Json");
    fw::NPCData on;
    on.objectID = 51;
    on.isOn = true;
    engine::Object* copy = world().CreateObject("Second villager");
    copy->SetActive(false);
    copy->AddComponent<fw::Hotspot>();
    auto* remember = copy->AddComponent<fw::RememberNPC>();
    remember->startState = fw::FW_OnOff::Off;
    remember->LoadData(fw::Serializer::SaveScriptData(on, *fw::SaveFileFormatHandler()));
    copy->SetActive(true);
    Frames(1);
    EXPECT_TRUE(copy->GetComponent<fw::Hotspot>()->IsOn());
    EXPECT_TRUE(remember->loadedData);
}

// ---- The interaction states' text ----

TEST_F(RememberSubjectsTest, ButtonStatesAreReadAsWritten) {
    fw::Hotspot& well = *Get<fw::Hotspot>(50);
    EXPECT_EQ(fw::RememberHotspot::ButtonStates(well), "1|1,1|1,1");
    well.useButtons[1].isDisabled = true;
    well.provideInvInteraction = false;
    EXPECT_EQ(fw::RememberHotspot::ButtonStates(well), "1|1,0|0");
    well.provideInvInteraction = true;

    struct Case {
        const char* text;
        bool look, use0, use1, inv0, inv1;
    };
    // Each starts from everything enabled.
    for (const Case& c :
         {Case{"", false, false, false, false, false}, Case{"0|1,0|0,1", true, false, true, true, false},
          Case{"1|0", false, true, false, false, false},           // no inventory part
          Case{"1|1,1,0,0|1", false, false, false, false, false},  // extra entries
          Case{"x|yes,1|", true, true, false, true, false}}) {
        SCOPED_TRACE(c.text);
        for (fw::Button* b : {&well.lookButton, &well.useButtons[0], &well.useButtons[1], &well.invButtons[0],
                              &well.invButtons[1]})
            b->isDisabled = false;
        fw::RememberHotspot::LoadButtonStates(well, c.text);
        EXPECT_EQ(well.lookButton.isDisabled, c.look);
        EXPECT_EQ(well.useButtons[0].isDisabled, c.use0);
        EXPECT_EQ(well.useButtons[1].isDisabled, c.use1);
        EXPECT_EQ(well.invButtons[0].isDisabled, c.inv0);
        EXPECT_EQ(well.invButtons[1].isDisabled, c.inv1);
    }

    // Where the look interaction is not a choice of its own it is written "0" and not read.
    auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    settings->interactionMethod = fw::FW_InteractionMethod::ChooseInteractionThenHotspot;
    fw::KickStarter::SetSettingsManager(settings);
    well.lookButton.isDisabled = false;
    EXPECT_EQ(fw::RememberHotspot::ButtonStates(well).substr(0, 2), "0|");
    fw::RememberHotspot::LoadButtonStates(well, "0|1,1|1,1");
    EXPECT_FALSE(well.lookButton.isDisabled);
}

// ---- A sound that survives scene changes ----

TEST_F(RememberSubjectsTest, ASurvivingSoundIsNotResetByASceneButIsByALoadedGame) {
    UseFormat("XML");
    engine::Object* bell = Named("Bell");
    ASSERT_NE(bell, nullptr);
    ASSERT_EQ(bell->scene(), world().persistentScene());
    auto* sound = bell->GetComponent<fw::Sound>();
    sound->Play(true);
    sound->GetAudioSource()->SetTimeSamples(300);

    // A saved game's record of the scene-independent objects, taken while the bell rings.
    const fw::MainData saved = storage->SavePersistentData({});
    ASSERT_EQ(saved.persistentScriptData.size(), 1u);
    EXPECT_EQ(saved.persistentScriptData[0].objectID, 54);

    // Re-entering the yard: the ringing bell carries on; the yard's own copy gives way to it.
    StoreAndRebuild();
    ASSERT_EQ(Named("Bell"), bell);
    EXPECT_TRUE(sound->IsPlaying());

    // The yard's fresh copy does not take a record while it is still in the yard.
    fw::SoundData silent;
    silent.objectID = 54;
    const std::string silentText = fw::Serializer::SaveScriptData(silent, *fw::SaveFileFormatHandler());
    engine::Object* copy = world().CreateObject("Bell copy");
    copy->AddComponent<engine::AudioSource>();
    auto* copySound = copy->AddComponent<fw::Sound>();
    copySound->surviveSceneChange = true;
    copySound->Play(sound->GetAudioSource()->clip(), false);
    copy->AddComponent<fw::RememberSound>()->LoadData(silentText);
    EXPECT_TRUE(copySound->IsPlaying());
    world().Destroy(copy);

    // Loading the game restores the bell as it was saved: ringing, from its saved point.
    sound->Stop();
    storage->LoadPersistentData(saved);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_GE(sound->GetAudioSource()->timeSamples(), 300);
    bell->GetComponent<fw::RememberSound>()->LoadData(silentText);
    EXPECT_FALSE(sound->IsPlaying());
}

}  // namespace
