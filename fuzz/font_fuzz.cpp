// Font loading (through the public loading function), then measuring and laying out a little text.
// Beyond not crashing: layout gives no more glyph quads than visible characters, and measures
// nothing as non-finite.
#include <cmath>

#include "engine/font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::shared_ptr<engine::Font> font =
        engine::Font::LoadFromBytes(std::vector<std::uint8_t>(data, data + size), "fuzz");
    if (!font) return 0;

    const std::string text = "Aa fi W\xc3\xb6rld\n\xe2\x82\xac?";
    const std::size_t visible = engine::DecodeUtf8(text).size();
    for (float pixelSize : {12.0f, 40.0f}) {
        engine::FontMetrics m = font->Metrics(pixelSize);
        FUZZ_CHECK(std::isfinite(m.ascent) && std::isfinite(m.descent) && std::isfinite(m.lineHeight),
                   "non-finite metrics");
        engine::Vector2 measured = font->MeasureText(text, pixelSize, 50);
        FUZZ_CHECK(std::isfinite(measured.x) && std::isfinite(measured.y), "non-finite measure");
        engine::TextLayout layout = font->LayoutText(text, pixelSize, engine::Rect{0, 0, 120, 60},
                                                     engine::TextAnchor::MiddleCenter, true);
        FUZZ_CHECK(layout.quads.size() <= visible, "more quads than characters");
        (void)font->HasGlyph(U'A');
        (void)font->Advance(U'W', pixelSize);
    }
    return 0;
}
