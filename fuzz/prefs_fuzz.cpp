// Stored preferences: the bytes are the preferences file. Beyond not crashing: a file that cannot
// be used is moved aside rather than lost, and once read and saved the preferences are a fixed
// point: reading the saved file and saving again writes the same bytes.
#include <fstream>
#include <iterator>

#include "engine/prefs.h"
#include "fuzz_support.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    // Removed again when the run ends normally (libFuzzer exits through exit()).
    static fuzz::ScratchFolder scratch("prefs");
    fuzz::ScratchFolder* folder = &scratch;
    folder->Clear();
    const std::filesystem::path file = folder->path() / engine::Prefs::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    engine::Prefs first(folder->path());
    if (!std::filesystem::exists(file)) {
        // Not usable: the bytes are kept aside, whole.
        std::filesystem::path aside = file;
        aside += ".corrupt";
        FUZZ_CHECK(ReadAll(aside) == fuzz::Text(data, size), "an unusable file was not kept whole");
    }
    FUZZ_CHECK(first.Save(), "saving failed");
    std::string saved = ReadAll(file);

    engine::Prefs second(folder->path());
    FUZZ_CHECK(second.Save(), "saving again failed");
    std::string again = ReadAll(file);
    FUZZ_CHECK(again == saved, "saved:\n" + saved + "\nread and saved again:\n" + again);
    return 0;
}
