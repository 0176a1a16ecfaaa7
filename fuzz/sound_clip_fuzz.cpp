// Sound clip decoding (WAV and Ogg Vorbis). Beyond not crashing: a decoded clip keeps the limits
// (one or two channels, a sample rate from 1 to kMaxClipFrequency, at most kMaxClipFrames frames),
// holds exactly frames * channels samples, and every sample is finite.
#include <cmath>

#include "engine/audio_clip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    engine::AudioClipPtr clip =
        engine::AudioClip::LoadBytes(std::span<const std::uint8_t>(data, size), "fuzz");
    if (!clip) return 0;
    FUZZ_CHECK(clip->channels() == 1 || clip->channels() == 2,
               "channels " + std::to_string(clip->channels()));
    FUZZ_CHECK(clip->frequency() >= 1 && clip->frequency() <= engine::kMaxClipFrequency,
               "frequency " + std::to_string(clip->frequency()));
    FUZZ_CHECK(clip->samples() >= 0 && clip->samples() <= engine::kMaxClipFrames,
               "frames " + std::to_string(clip->samples()));
    FUZZ_CHECK(clip->data().size() == static_cast<std::size_t>(clip->samples()) * clip->channels(),
               "sample count does not match frames * channels");
    for (float s : clip->data()) FUZZ_CHECK(std::isfinite(s), "non-finite sample");
    FUZZ_CHECK(clip->name() == "fuzz", "name not kept");
    return 0;
}
