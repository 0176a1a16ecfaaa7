/*
 * Checks audio playback and voice bookkeeping against a headless back end whose frames last 0.1 s,
 * so results depend on frame counts and not real time. Each test puts an AudioSource on a new
 * object, plays a one-second silent clip and compares the mixer's voice count before and after.
 * Counts are compared as differences, so voices that already exist do not matter.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/backends/headless/headless_backend.h"
#include "world_fixture.h"

using namespace engine;

namespace {

class AudioSourceTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        world().SetBackend(&backend);
        // One second of silence at 1 kHz, mono.
        clip = AudioClip::FromSamples("tick", std::vector<float>(1000, 0.0f), 1, 1000);
    }
    HeadlessBackend backend{0.1};
    AudioClipPtr clip;
};

TEST_F(AudioSourceTest, PlaysThroughTheMixerAndTimeMovesInHeadlessRuns) {
    auto* source = world().CreateObject("speaker")->AddComponent<AudioSource>();
    // Counted after AddComponent, so the source's own voice is already included and must still be
    // there once the clip ends.
    int voicesBefore = world().audio().voiceCount();
    source->SetClip(clip);
    source->SetLoop(false);
    source->Play();
    // Playback keeps step with the game clock: three frames of 0.1 s.
    world().RunFrame();
    world().RunFrame();
    world().RunFrame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3, 1e-6);
    EXPECT_NEAR(source->time(), world().time().time, 1e-6);
    source->Pause();
    world().RunFrame();
    EXPECT_NEAR(source->time(), 0.3, 1e-6);
    source->UnPause();
    // 0.3 s played plus 0.8 s passes the clip's 1 s end.
    for (int i = 0; i < 8; ++i) world().RunFrame();
    EXPECT_FALSE(source->isPlaying());  // a one-off clip ends
    EXPECT_EQ(world().audio().voiceCount(), voicesBefore);
}

TEST_F(AudioSourceTest, SwitchedOffObjectsFallSilentAndDestroyedSourcesFreeTheirVoices) {
    Object* o = world().CreateObject("speaker");
    auto* source = o->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->playOnAwake = true;
    source->SetEnabled(false);
    source->SetEnabled(true);  // playOnAwake starts it when enabled
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(clip, 0.5f);
    int withShot = world().audio().voiceCount();
    o->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(world().audio().voiceCount(), withShot - 1);  // the one-shot is released
    // Taken after the one-shot has gone, so the drop by one is the source's own voice.
    int before = world().audio().voiceCount();
    world().DestroyImmediate(o);
    EXPECT_EQ(world().audio().voiceCount(), before - 1);
}

TEST_F(AudioSourceTest, FinishedOneShotsAreReleased) {
    auto* source = world().CreateObject("speaker")->AddComponent<AudioSource>();
    int base = world().audio().voiceCount();
    source->PlayOneShot(clip);
    EXPECT_EQ(world().audio().voiceCount(), base + 1);
    // 1.3 s of frames, comfortably past the one-second clip.
    for (int i = 0; i < 13; ++i) world().RunFrame();
    EXPECT_EQ(world().audio().voiceCount(), base);
}

}  // namespace
