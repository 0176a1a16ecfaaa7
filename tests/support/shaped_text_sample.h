// A small picture of text that only comes out right when it is shaped: ligatures and kerning, combining
// marks, Hebrew and Arabic lines in right-to-left order, lines of mixed direction, one of them outlined.
// The media tests compare the software renderer's drawing of it with a golden image; the headless and
// desktop back-end tests draw the same list and compare with that.
#pragma once

#include <string>

#include "engine/draw_list.h"
#include "engine/font.h"

namespace fwtest {

inline constexpr int kShapedSampleWidth = 240;
inline constexpr int kShapedSampleHeight = 120;
inline constexpr float kShapedSampleSize = 16;

// The golden image of the sample drawn on opaque black. Set FW_UPDATE_GOLDEN=1 and run the media tests
// (test_engine_media --gtest_filter='*Golden*') to write it again after an intended change.
inline std::string ShapedSampleGoldenPath() {
    return std::string(FW_SOURCE_DIR) + "/tests/engine/media/golden/shaped_text.png";
}

// Adds the sample to `list` with its top-left corner at (x, y).
inline void AddShapedSample(engine::DrawList& list, engine::Font& font, float x = 0, float y = 0) {
    using engine::Color;
    using engine::TextAnchor;
    const float w = kShapedSampleWidth - 8, h = 20, s = kShapedSampleSize;
    const Color ink{1.0f, 0.95f, 0.8f, 1.0f};
    list.AddText(font, s, "office: To AVA fit", {x + 4, y + 2, w, h}, TextAnchor::UpperLeft, false, ink);
    list.AddText(font, s, "q\xCC\x83 x\xCC\xA3\xCC\x81 e\xCC\xA3\xCC\x82 a\xCC\x8A", {x + 4, y + 22, w, h},
                 TextAnchor::UpperLeft, false, ink);
    // Hebrew with vowel points, right-aligned as right-to-left text is.
    list.AddText(font, s,
                 "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
                 {x + 4, y + 42, w, h}, TextAnchor::UpperRight, false, ink);
    // Arabic, joined and with the lam-alef ligature, outlined.
    list.AddText(font, s, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",
                 {x + 4, y + 62, w, h}, TextAnchor::UpperRight, false, ink, 1.0f,
                 Color{0.1f, 0.2f, 0.8f, 1.0f});
    // A left-to-right line holding Hebrew and a right-to-left one holding Latin and digits.
    list.AddText(font, s, "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd", {x + 4, y + 82, w, h},
                 TextAnchor::UpperLeft, false, ink);
    list.AddText(font, s, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123 ab", {x + 4, y + 100, w, h},
                 TextAnchor::UpperRight, false, ink);
}

}  // namespace fwtest
