// The saved texts of the music and ambience engines: the track queue and the remembered samples.
// Beyond not crashing: what is read, written and read again is the same, and writing it once more
// gives the same text.
#include "fuzz_support.h"
#include "fw/audio/soundtrack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<fw::QueuedSoundtrack> queue = fw::SoundtrackText::QueueFromText(text);
    std::string written = fw::SoundtrackText::QueueToText(queue);
    std::vector<fw::QueuedSoundtrack> again = fw::SoundtrackText::QueueFromText(written);
    FUZZ_CHECK(again.size() == queue.size(), "a written queue reads back with as many entries");
    FUZZ_CHECK(fw::SoundtrackText::QueueToText(again) == written, "a written queue writes back the same");

    std::vector<fw::SoundtrackSample> samples = fw::SoundtrackText::SamplesFromText(text);
    std::string samplesText = fw::SoundtrackText::SamplesToText(samples);
    FUZZ_CHECK(fw::SoundtrackText::SamplesFromText(samplesText) == samples,
               "written samples read back the same");
    return 0;
}
