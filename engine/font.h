// Fonts: metrics, shaping, measuring, line breaking and laying out UTF-8 text as glyph quads.
//
// Units: pixel sizes are em sizes in GUI pixels (a 20 px font has a 20 px em square), rounded to whole
// pixels and limited to 1..kMaxFontPixelSize; a size below 0.5 or not a number gives empty results.
// Positions are GUI pixels with y down from the top; glyph quads are snapped to whole pixels so that
// text drawn at its native size is crisp.
//
// Text is UTF-8. Each invalid, overlong, surrogate or truncated sequence decodes to one U+FFFD; a
// character the font lacks is drawn with the font's U+FFFD glyph (or its missing-glyph box). '\n'
// starts a new line, '\r' and other control characters take no space, '\t' counts as a space.
//
// Lines are shaped, not drawn character by character: each paragraph gets its bidirectional levels
// (the paragraph's direction comes from its first strong character, left-to-right when it has none),
// each line is cut into runs of one level and one script, the runs are put in visual order, and each
// run is shaped in its own direction, so ligatures, kerning, combining marks and the joining forms of
// Arabic come out as the font intends. A line's width is the sum of its shaped advances; quads are
// listed left to right as they appear on the line.
//
// Wrapping breaks lines at spaces so that each fits the width; the spaces at a break are dropped. A word
// wider than the line is broken between clusters (a base with its marks, or a ligature, stays whole; at
// least one cluster per line). Without wrapping, lines keep their spaces. A block of N lines is
// N * lineHeight tall; the first baseline is `ascent` below its top.
//
// Glyph bitmaps live in one atlas Texture per pixel size (white, coverage in alpha), keyed by glyph index
// (what shaping yields) and filled as new glyphs are laid out. When an atlas is full it is copied into a
// larger texture (a new Texture with a new id); at the largest size it starts over empty. Textures handed
// out earlier are never altered in a way that breaks quads laid out against them, so a draw list built
// over a frame stays correct.
//
// Font files need not be trusted (they may come from a downloaded game folder): loading checks the table
// directory and the tables that locate glyphs and metrics, and refuses a damaged file with one logged
// error naming it and saying what is wrong, and a null result; nothing of a refused font is kept. Glyph
// outlines are read on first use; one that turns out damaged or absurdly large is drawn empty, with a
// warning (once per font). Fonts are used on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

inline constexpr int kMaxFontPixelSize = 512;
inline constexpr char32_t kReplacementChar = 0xFFFD;
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Where text sits in its box: vertical position first, then horizontal.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Decodes UTF-8 into code points, replacing each bad sequence by one U+FFFD (never fails).
std::u32string DecodeUtf8(std::string_view utf8);

// Scaled vertical metrics in pixels. descent is negative (below the baseline);
// lineHeight = ascent - descent + lineGap.
struct FontMetrics {
    float ascent = 0, descent = 0, lineGap = 0, lineHeight = 0;
};

// One line of broken text: code point indices [begin, end) into the decoded text, and its width.
struct TextLine {
    std::size_t begin = 0, end = 0;
    float width = 0;
};

struct GlyphQuad {
    Rect rect;                // GUI pixels, y down
    Rect uv;                  // 0..1 in the atlas, v from the top
    char32_t codepoint = 0;   // the first character of the glyph's cluster
    std::uint32_t glyph = 0;  // glyph index in the font
    std::size_t cluster = 0;  // index of that first character in the decoded text
};

struct TextLayout {
    std::shared_ptr<Texture> texture;  // the atlas the quads' uvs refer to; null when there is no quad
    std::vector<GlyphQuad> quads;      // visible glyphs only (spaces make none)
    Rect bounds;                       // the block's line boxes: widest line x lineCount * lineHeight
    int lineCount = 0;
};

class Font {
  public:
    // TrueType or OpenType data (a collection gives its first font). Null, and one logged error naming the
    // file and what is wrong, when the file is missing or is not a usable font.
    static std::shared_ptr<Font> LoadFromFile(const std::string& path);
    static std::shared_ptr<Font> LoadFromBytes(std::vector<std::uint8_t> ttf, std::string name = "memory");
    // DejaVu Sans from kDefaultFontPath, loaded once and shared. If it is missing, logs an error (once)
    // and returns null.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const;
    FontMetrics Metrics(float pixelSize) const;
    // True if the font has its own glyph for `c` (not the replacement).
    bool HasGlyph(char32_t c) const;
    // The font's own glyph index for `c`, before shaping; 0 (the missing glyph) when it has none.
    std::uint32_t GlyphIndex(char32_t c) const;
    // Horizontal advance of one character on its own (unshaped, so without kerning).
    float Advance(char32_t c, float pixelSize) const;

    // Breaks decoded text into lines; wrapWidth <= 0 means only '\n' breaks. Empty text gives no line.
    std::vector<TextLine> BreakLines(std::u32string_view text, float pixelSize, float wrapWidth) const;
    // Size of the text block: widest line by lineCount * lineHeight; {0, 0} for empty text.
    Vector2 MeasureText(std::string_view utf8, float pixelSize, float wrapWidth = 0) const;
    // Positions the text in `box` by `alignment`, wrapping at box.width when `wrap` (and box.width > 0).
    // Text that does not fit overflows the box; clip when drawing if that matters.
    TextLayout LayoutText(std::string_view utf8, float pixelSize, Rect box, TextAnchor alignment, bool wrap);

    // The current atlas for a pixel size, null until text has been laid out at that size.
    std::shared_ptr<Texture> Atlas(float pixelSize) const;

  private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
