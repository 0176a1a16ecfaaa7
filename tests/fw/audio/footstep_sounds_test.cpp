// Footsteps: a moving character's steps sound at the walking or running pace, each a clip other
// than the last, and a step changes the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_test_support.h"
#include "fw/audio/footstep_sounds.h"
#include "fw/audio/sound.h"
#include "fw/audio/steps/action_footstep_sounds.h"
#include "fw/characters/char.h"
#include "fw/content/constant_id.h"

namespace {

// Drives a walking character through simulated frames and records each announced step as text, the
// pace first and the clip name second. SetUp builds the walker with a child object that carries
// the audio source and the sound, and subscribes to the footstep event last. The tests then change
// the character's state or run the list step, and compare the recorded texts with what they
// expect.
class FootstepSoundsTest : public audiotest::AudioTest {
  protected:
    void SetUp() override {
        audiotest::AudioTest::SetUp();
        Start(1, 1, 1);
        world().BeginConstruction();
        engine::Object* walker = world().CreateObject("Walker");
        walker->AddComponent<fw::ConstantID>()->constantID = 5;
        character = walker->AddComponent<fw::Char>();
        footsteps = walker->AddComponent<fw::FootstepSounds>();
        engine::Object* feet = world().CreateObject("Feet");
        feet->transform().SetParent(&walker->transform());
        feet->AddComponent<engine::AudioSource>();
        feet->AddComponent<fw::Sound>();
        world().EndConstruction();
        // Two walking clips make a repeat avoidable, while the single running clip has to repeat.
        footsteps->walkSounds = {Clip("left"), Clip("right")};
        footsteps->runSounds = {Clip("run")};
        Frames(1, kFrame);
        // Subscribed after the first frame, so the texts hold only the steps announced from here
        // on.
        played = fw::EventManager::OnPlayFootstepSound.Subscribe([this](fw::Char* who, fw::FootstepSounds*,
                                                                        bool walking, engine::AudioSource*,
                                                                        const engine::AudioClip* clip) {
            EXPECT_EQ(who, character);
            steps.push_back((walking ? "walk " : "run ") + clip->name());
        });
    }
    void TearDown() override {
        // The handler writes to this fixture's members, so it is detached before the base teardown
        // runs.
        played.Reset();
        audiotest::AudioTest::TearDown();
    }

    static fw::AssetRef<engine::AudioClip> Clip(const std::string& name) {
        fw::AssetRef<engine::AudioClip> ref;
        // 800 samples at 8000 a second last 0.1 s, well short of the 0.5 s between walking steps.
        ref.Set("sounds/" + name + ".wav",
                engine::AudioClip::FromSamples(name, std::vector<float>(800, 0.1f), 1, 8000));
        return ref;
    }

    fw::Char* character = nullptr;
    fw::FootstepSounds* footsteps = nullptr;
    std::vector<std::string> steps;
    fw::Subscription played;
};

TEST_F(FootstepSoundsTest, StepsFollowThePaceAndNeverRepeatAClipInARow) {
    Frames(10, kFrame);
    EXPECT_TRUE(steps.empty());  // standing still

    character->charState = fw::CharState::Move;
    Frames(60, kFrame);  // 1.2 s of walking: steps at 0, 0.5 and 1.0 s
    ASSERT_EQ(steps.size(), 3u);
    // With two clips, no repeat in a row means strict alternation; which one comes first is left
    // open.
    EXPECT_NE(steps[0], steps[1]);
    EXPECT_NE(steps[1], steps[2]);

    steps.clear();
    character->isRunning = true;
    Frames(60, kFrame);  // 1.2 s of running, at the running pace
    EXPECT_GE(steps.size(), 4u);
    EXPECT_LE(steps.size(), 5u);
    for (const auto& step : steps) EXPECT_EQ(step, "run run");
    EXPECT_TRUE(footsteps->soundToPlayFrom()->IsPlaying());
}

TEST_F(FootstepSoundsTest, TheStepGivesNewClipsToTheCharactersFootsteps) {
    fw::ActionFootstepSounds change;
    // The ID matches the one SetUp put on the walker; no direct reference to the footsteps is set.
    change.constantID = 5;
    change.footstepSoundType = fw::FootstepSoundType::Run;
    change.newSounds = {Clip("gravel")};
    change.AssignValues(nullptr);
    change.Run();
    ASSERT_EQ(footsteps->runSounds.size(), 1u);
    EXPECT_EQ(footsteps->runSounds.front().path(), "sounds/gravel.wav");
    EXPECT_EQ(footsteps->walkSounds.size(), 2u);

    // The character never moved, so this direct call gives the only recorded step; false asks for
    // the running pace, which now draws on the replaced list.
    footsteps->PlayFootstep(false);
    EXPECT_EQ(steps, std::vector<std::string>{"run gravel"});
}

}  // namespace
