// Mixing cost of a busy scene: 32 looping voices, one second of 48 kHz stereo per iteration, pulled in
// device-sized blocks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio_mixer.h"

namespace {

// Makes two seconds of interleaved samples with the same value in each channel: 48000 Hz stereo
// gives 96000 frames and 192000 floats. A whole-number frequency completes whole cycles in that
// time, so the loop point has no jump.
engine::AudioClipPtr ToneClip(int channels, int rate, float hz) {
    const int frames = rate * 2;
    std::vector<float> s;
    s.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        float v = 0.2f * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
        for (int c = 0; c < channels; ++c) s.push_back(v);
    }
    return engine::AudioClip::FromSamples("tone", std::move(s), channels, rate);
}

void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    engine::AudioMixer mixer;
    engine::MixerGroupId music = mixer.CreateGroup("Music");
    engine::MixerGroupId sfx = mixer.CreateGroup("Sfx");
    mixer.ExposeParameter("MusicVolume", music);
    // A mix of rates, layouts and pitches, so both the resampling and the direct paths are measured.
    const engine::AudioClipPtr clips[] = {ToneClip(1, 44100, 220.0f), ToneClip(2, 48000, 330.0f),
                                          ToneClip(1, 22050, 440.0f), ToneClip(2, 44100, 550.0f)};
    for (int i = 0; i < 32; ++i) {
        engine::VoiceId v = mixer.CreateVoice();
        mixer.SetClip(v, clips[i % 4]);
        mixer.SetLoop(v, true);
        // Pitches run from 0.75 to 1.20. Voices 5 and 25 get the 48 kHz clip at pitch 1.0, which
        // matches the output rate.
        mixer.SetPitch(v, 0.75f + 0.05f * static_cast<float>(i % 10));
        mixer.SetPanStereo(v, static_cast<float>(i % 5) * 0.5f - 1.0f);
        mixer.SetVolume(v, 0.5f);
        // Odd voices take the stereo clips and go to music, even ones the mono clips and go to
        // sfx, so the volume set below affects half the voices.
        mixer.SetOutputGroup(v, i % 2 ? music : sfx);
        mixer.Play(v);
    }
    mixer.SetFloat("MusicVolume", -6.0f);

    std::vector<float> out(static_cast<std::size_t>(block) * 2);
    constexpr int kRate = 48000;
    for (auto _ : state) {
        // The last block may pass one second: 188 blocks of 256 and 47 of 1024 both give 48128
        // frames, so the two sizes do equal work.
        for (int done = 0; done < kRate; done += block) mixer.Mix(out.data(), block, 2, kRate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRate);  // output frames
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
