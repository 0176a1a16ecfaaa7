// Picture decoding (PNG and JPEG, through the public decode functions). Beyond not crashing: a
// decoded picture keeps the size limits and has exactly width * height * 4 bytes, and a decoded
// picture written as PNG decodes to the same pixels.
#include "engine/image.h"
#include "fuzz_support.h"

namespace {

void CheckImage(const engine::Image& image, const char* decoder) {
    if (image.empty()) {
        FUZZ_CHECK(image.width() == 0 && image.height() == 0 && image.sizeBytes() == 0,
                   std::string(decoder) + ": a half-empty image");
        return;
    }
    FUZZ_CHECK(image.width() > 0 && image.height() > 0 && image.width() <= engine::kMaxImageDimension &&
                   image.height() <= engine::kMaxImageDimension &&
                   std::int64_t{image.width()} * image.height() <= engine::kMaxImagePixels,
               std::string(decoder) + ": size " + std::to_string(image.width()) + " x " +
                   std::to_string(image.height()) + " past the limits");
    FUZZ_CHECK(image.sizeBytes() == static_cast<std::size_t>(image.width()) * image.height() * 4,
               std::string(decoder) + ": pixel bytes do not match the size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::span<const std::uint8_t> bytes(data, size);
    engine::Image image = engine::DecodeImage(bytes);
    CheckImage(image, "DecodeImage");
    CheckImage(engine::DecodePng(bytes), "DecodePng");
    CheckImage(engine::DecodeJpeg(bytes), "DecodeJpeg");

    // Re-encoding is cheap for small pictures only; large ones are left to the size checks.
    if (!image.empty() && image.sizeBytes() <= 256 * 1024) {
        engine::Image back = engine::DecodePng(engine::EncodePng(image));
        FUZZ_CHECK(back == image, "a decoded picture does not survive PNG");
    }
    return 0;
}
