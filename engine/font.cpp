#include "engine/font.h"

#include <ft2build.h>

#include <freetype/freetype.h>
#include <freetype/ftoutln.h>
#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr int kAtlasPad = 1;  // empty texels around each glyph so bilinear sampling does not bleed
constexpr int kAtlasInitialSize = 256;
constexpr int kAtlasMaxSize = 4096;
constexpr float kWrapSlack = 1e-3f;
// Font files larger than this are refused; the largest real fonts (big CJK collections) are far smaller.
constexpr std::size_t kMaxFontBytes = std::size_t{256} << 20;
// Longer texts are cut here (with a warning): the libraries count characters in int.
constexpr std::size_t kMaxTextLength = std::size_t{1} << 24;
// Outlines are read as drawn, without hinting: no font program runs, and glyph shapes match the
// unhinted advances that shaping uses.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
// What control characters are shaped as: zero width and ignorable, so they take no space and draw nothing.
constexpr char32_t kInvisible = 0x200B;

int QuantizeSize(float px) {
    if (!(px >= 0.5f)) return 0;  // also rejects NaN
    return std::min(kMaxFontPixelSize, static_cast<int>(std::floor(px + 0.5f)));
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::uint32_t ReadBE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t ReadBE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::string TagText(std::uint32_t tag) {
    std::string t;
    for (int s = 24; s >= 0; s -= 8) {
        const char c = static_cast<char>((tag >> s) & 0xFF);
        t += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return t;
}

constexpr std::uint32_t Tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

const char* FreeTypeErrorText(FT_Error err) {
    // FreeType's own list of error messages, expanded into a switch as its header intends.
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (err) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include <freetype/fterrors.h>
    return "unknown error";
}

// The table directory of an sfnt file (the first font of a collection): where each table lies.
struct TableDirectory {
    std::map<std::uint32_t, std::pair<std::size_t, std::size_t>> tables;  // tag -> offset, length

    std::optional<std::pair<const std::uint8_t*, std::size_t>> Find(const std::vector<std::uint8_t>& d,
                                                                    std::uint32_t tag) const {
        auto it = tables.find(tag);
        if (it == tables.end()) return std::nullopt;
        return std::make_pair(d.data() + it->second.first, it->second.second);
    }
};

// Checks that the data is an sfnt font whose table directory, and every table it lists, lies inside the
// data. Returns what is wrong, or an empty string.
std::string ReadDirectory(const std::vector<std::uint8_t>& d, TableDirectory& dir) {
    const std::size_t n = d.size();
    if (n < 12) return "is too short to be a font";
    if (n > kMaxFontBytes)
        return "is larger than the " + std::to_string(kMaxFontBytes >> 20) + " MiB a font may be";
    std::size_t off = 0;
    if (ReadBE32(&d[0]) == Tag("ttcf")) {
        if (n < 16 || ReadBE32(&d[8]) == 0) return "is a font collection with no font";
        off = ReadBE32(&d[12]);
        if (off > n || n - off < 12) return "is a font collection whose first font lies past its end";
    }
    const std::uint32_t version = ReadBE32(&d[off]);
    if (version != 0x00010000 && version != Tag("true") && version != Tag("OTTO"))
        return "is not a TrueType or OpenType font";
    const std::size_t numTables = ReadBE16(&d[off + 4]);
    if (numTables == 0) return "has no tables";
    if (off + 12 + numTables * 16 > n) return "is cut short: its table directory runs past the end";
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::uint8_t* rec = &d[off + 12 + i * 16];
        const std::uint32_t tag = ReadBE32(rec);
        const std::uint64_t start = ReadBE32(rec + 8), len = ReadBE32(rec + 12);
        if (start + len > n) return "is cut short: table '" + TagText(tag) + "' runs past the end";
        dir.tables[tag] = {static_cast<std::size_t>(start), static_cast<std::size_t>(len)};
    }
    return {};
}

// The tables that say where each glyph's outline and metrics are must agree with the glyph count, or a
// reader indexes past them. FreeType reads defensively either way; a font that gets these wrong is
// damaged and is refused as a whole rather than drawn with holes.
// numGlyphs is set to the count in 'maxp'.
std::string CheckGlyphTables(const std::vector<std::uint8_t>& d, const TableDirectory& dir,
                             std::size_t& numGlyphs) {
    const auto maxp = dir.Find(d, Tag("maxp"));
    if (!maxp || maxp->second < 6) return "has no usable 'maxp' table";
    numGlyphs = ReadBE16(maxp->first + 4);
    if (numGlyphs == 0) return "has no glyphs";
    const auto head = dir.Find(d, Tag("head"));
    const auto hhea = dir.Find(d, Tag("hhea"));
    const auto hmtx = dir.Find(d, Tag("hmtx"));
    if (!head || head->second < 54) return "has no usable 'head' table";
    if (!hhea || hhea->second < 36) return "has no usable 'hhea' table";
    if (!hmtx) return "has no 'hmtx' table";
    const std::size_t longMetrics = ReadBE16(hhea->first + 34);
    if (longMetrics == 0) return "has a damaged 'hhea' table (no horizontal metrics)";
    if (std::min(longMetrics, numGlyphs) * 4 > hmtx->second)
        return "has a damaged 'hmtx' table (shorter than its 'hhea' table says)";

    const auto glyf = dir.Find(d, Tag("glyf"));
    if (!glyf) {
        // CFF outlines: FreeType checks those as it reads them.
        if (dir.Find(d, Tag("CFF ")) || dir.Find(d, Tag("CFF2"))) return {};
        return "has no glyph outlines (no 'glyf' or 'CFF' table)";
    }
    const auto loca = dir.Find(d, Tag("loca"));
    if (!loca) return "has glyph outlines but no 'loca' table";
    const bool longOffsets = ReadBE16(head->first + 50) != 0;
    const std::size_t entry = longOffsets ? 4 : 2;
    if ((numGlyphs + 1) * entry > loca->second)
        return "has a damaged 'loca' table (shorter than its glyph count needs)";
    for (std::size_t i = 0; i <= numGlyphs; ++i) {
        const std::uint8_t* p = loca->first + i * entry;
        const std::uint64_t at = longOffsets ? std::uint64_t{ReadBE32(p)} : std::uint64_t{ReadBE16(p)} * 2;
        if (at > glyf->second)
            return "has a damaged 'loca' table (glyph " + std::to_string(i) + " lies past the 'glyf' table)";
    }
    return {};
}

}  // namespace

// The glyph atlases and shaping results a Font keeps in its Impl. Named, not anonymous: the Impl has
// linkage, and so must the types of its members.
namespace font_cache {

struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // texels in the atlas
    int x0 = 0, y0 = 0;              // bitmap offset from the pen position on the baseline (y down)
};

struct SizeAtlas {
    struct Shelf {
        int y, height, x;
    };
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    std::unordered_map<std::uint32_t, AtlasGlyph> glyphs;  // by glyph index; w == 0 for glyphs with no ink
    int shelfHeight = 0;
};

// One shaped glyph of a line, in visual order. Font units; dy is up.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::size_t cluster = 0;  // index into the text of the first character the glyph stands for
    std::int32_t advance = 0, dx = 0, dy = 0;
    bool unsafeToBreak = false;  // breaking the line before this glyph's cluster would change the shaping
};

}  // namespace font_cache

namespace {

using font_cache::AtlasGlyph;
using font_cache::ShapedGlyph;
using font_cache::SizeAtlas;

// A paragraph of the text prepared for shaping: bidirectional types and resolved levels, and the script
// of each character.
struct Paragraph {
    std::size_t begin = 0, end = 0;  // into the text
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    std::vector<hb_script_t> scripts;
};

// A decoded text as it is shaped: tabs become spaces, other control characters zero-width invisible
// ones and values that are not characters U+FFFD (keeping every index), split into paragraphs at '\n'.
struct PreparedText {
    std::u32string text;
    std::vector<Paragraph> paragraphs;
};

struct Line {
    TextLine line;
    const Paragraph* paragraph = nullptr;
    std::optional<std::vector<ShapedGlyph>> glyphs;  // the line shaped, when breaking kept it
};

bool IsNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

void PrepareParagraph(const std::u32string& text, Paragraph& p) {
    const std::size_t n = p.end - p.begin;
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data() + p.begin);
    const auto len = static_cast<FriBidiStrIndex>(n);
    p.types.resize(n);
    p.levels.assign(n, 0);
    p.direction = FRIBIDI_PAR_LTR;
    if (n > 0) {
        std::vector<FriBidiBracketType> brackets(n);
        fribidi_get_bidi_types(chars, len, p.types.data());
        fribidi_get_bracket_types(chars, len, p.types.data(), brackets.data());
        FriBidiParType dir = FRIBIDI_PAR_ON;  // from the first strong character; left-to-right without one
        if (fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), len, &dir,
                                                p.levels.data()) == 0) {
            p.levels.assign(n, 0);  // out of memory: lay the paragraph out left to right
            dir = FRIBIDI_PAR_LTR;
        }
        p.direction = dir;
    }
    // Characters of no particular script (spaces, punctuation, marks) belong to the run around them.
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    p.scripts.resize(n);
    hb_script_t last = HB_SCRIPT_INVALID;
    for (std::size_t i = 0; i < n; ++i) {
        const hb_script_t s = hb_unicode_script(uf, text[p.begin + i]);
        if (!IsNeutralScript(s)) last = s;
        p.scripts[i] = IsNeutralScript(s) ? last : s;
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (std::size_t i = n; i-- > 0;) {
        if (p.scripts[i] == HB_SCRIPT_INVALID)
            p.scripts[i] = next;
        else
            next = p.scripts[i];
    }
}

PreparedText Prepare(std::u32string_view decoded) {
    PreparedText out;
    if (decoded.size() > kMaxTextLength) {
        LogWarning("font: a text of " + std::to_string(decoded.size()) + " characters is cut to " +
                   std::to_string(kMaxTextLength));
        decoded = decoded.substr(0, kMaxTextLength);
    }
    out.text.assign(decoded);
    for (char32_t& c : out.text) {
        if (c == U'\t')
            c = U' ';
        else if (c != U'\n' && IsControl(c))
            c = kInvisible;
        else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))  // only from callers of BreakLines
            c = kReplacementChar;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t end = out.text.find(U'\n', start);
        if (end == std::u32string::npos) end = out.text.size();
        Paragraph& p = out.paragraphs.emplace_back();
        p.begin = start;
        p.end = end;
        PrepareParagraph(out.text, p);
        if (end == out.text.size()) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the next byte; narrowed to refuse
                                            // overlong forms, surrogates and values above U+10FFFF
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < len; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const auto c = static_cast<std::uint8_t>(s[j]);
            if (c < lo || c > hi) {
                ok = false;
                break;
            }
            lo = 0x80;
            hi = 0xBF;
            cp = (cp << 6) | (c & 0x3F);
        }
        // A broken sequence becomes one replacement; the byte that broke it starts the next one.
        out.push_back(ok ? cp : kReplacementChar);
        i = j;
    }
    return out;
}

struct Font::Impl {
    std::string name;
    std::vector<std::uint8_t> data;  // FreeType and HarfBuzz both read from here; never changed
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;  // scaled to font units: positions come out in font units
    hb_buffer_t* buffer = nullptr;
    int unitsPerEm = 0;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    std::uint32_t replacementGlyph = 0;
    int facePixelSize = 0;  // the size FreeType's face is set to, 0 for none
    bool warnedDamaged = false;
    std::map<int, SizeAtlas> atlases;

    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Opens the data with FreeType and HarfBuzz and checks it; returns what is wrong, or empty.
    std::string Open() {
        TableDirectory dir;
        if (std::string why = ReadDirectory(data, dir); !why.empty()) return why;
        if (FT_Error err = FT_Init_FreeType(&library)) {
            library = nullptr;
            return std::string("cannot be opened: FreeType does not start (") + FreeTypeErrorText(err) + ")";
        }
        if (FT_Error err =
                FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face)) {
            face = nullptr;
            return std::string("is refused by FreeType (") + FreeTypeErrorText(err) + ")";
        }
        if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face))
            return "has no scalable TrueType or OpenType outlines";
        if (face->num_glyphs <= 0) return "has no glyphs";
        if (face->units_per_EM < 16 || face->units_per_EM > 16384)
            return "has an invalid em size of " + std::to_string(face->units_per_EM) + " units";
        unitsPerEm = face->units_per_EM;
        ascent = face->ascender;
        descent = face->descender;
        lineGap = std::max(0, face->height - (ascent - descent));
        if (ascent - descent <= 0) return "has no usable vertical metrics";
        std::size_t numGlyphs = 0;
        if (std::string why = CheckGlyphTables(data, dir, numGlyphs); !why.empty()) return why;

        blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hbFace = hb_face_create(blob, 0);
        hbFont = hb_font_create(hbFace);
        buffer = hb_buffer_create();
        if (!hb_buffer_allocation_successful(buffer)) return "cannot be shaped (out of memory)";
        if (hb_face_get_glyph_count(hbFace) != numGlyphs) return "has a damaged 'maxp' table";
        hb_font_set_scale(hbFont, unitsPerEm, unitsPerEm);
        hb_set_t* mapped = hb_set_create();
        hb_face_collect_unicodes(hbFace, mapped);
        const bool mapsSomething = !hb_set_is_empty(mapped);
        hb_set_destroy(mapped);
        if (!mapsSomething) return "has no usable character map";

        hb_codepoint_t g = 0;
        if (hb_font_get_nominal_glyph(hbFont, kReplacementChar, &g)) replacementGlyph = g;
        // The glyphs every text may need must load.
        for (std::uint32_t probe : {0u, replacementGlyph}) {
            if (FT_Error err =
                    FT_Load_Glyph(face, probe, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
                return "has a damaged outline for glyph " + std::to_string(probe) + " (" +
                       FreeTypeErrorText(err) + ")";
        }
        return {};
    }

    float Scale(int px) const { return static_cast<float>(px) / static_cast<float>(unitsPerEm); }

    FontMetrics Metrics(int px) const {
        if (px == 0) return {};
        const float s = Scale(px);
        FontMetrics m;
        m.ascent = static_cast<float>(ascent) * s;
        m.descent = static_cast<float>(descent) * s;
        m.lineGap = static_cast<float>(lineGap) * s;
        m.lineHeight = m.ascent - m.descent + m.lineGap;
        return m;
    }

    std::uint32_t NominalGlyph(char32_t c) const {
        hb_codepoint_t g = 0;
        return hb_font_get_nominal_glyph(hbFont, c, &g) ? g : 0;
    }

    // --- shaping ---

    // Shapes the characters [a, b) of paragraph `p` as one line: the runs of one level and script are put
    // in visual order by FriBidi and each is shaped in its direction. Appends the glyphs left to right.
    void ShapeLine(const std::u32string& text, const Paragraph& p, std::size_t a, std::size_t b,
                   std::vector<ShapedGlyph>& out) {
        const std::size_t n = b - a;
        if (n == 0) return;
        const std::size_t off = a - p.begin;
        std::vector<FriBidiLevel> levels(p.levels.begin() + static_cast<long>(off),
                                         p.levels.begin() + static_cast<long>(off + n));
        std::vector<FriBidiStrIndex> map(n);
        for (std::size_t i = 0; i < n; ++i) map[i] = static_cast<FriBidiStrIndex>(i);
        // Trailing spaces take the paragraph's level, then the line is reordered. Marks stay after their
        // bases in logical order, as shaping wants them.
        if (fribidi_reorder_line(0, p.types.data() + off, static_cast<FriBidiStrIndex>(n), 0, p.direction,
                                 levels.data(), nullptr, map.data()) == 0) {
            for (std::size_t i = 0; i < n; ++i) map[i] = static_cast<FriBidiStrIndex>(i);  // out of memory
            std::fill(levels.begin(), levels.end(), 0);
        }
        const auto* lineText = reinterpret_cast<const std::uint32_t*>(text.data() + a);
        std::size_t v = 0;
        while (v < n) {
            // A visual run: consecutive characters of one level and script that are also consecutive in
            // logical order (backwards for right-to-left levels).
            const auto first = static_cast<std::size_t>(map[v]);
            const FriBidiLevel level = levels[first];
            const bool rtl = FRIBIDI_LEVEL_IS_RTL(level);
            const hb_script_t script = p.scripts[off + first];
            std::size_t last = first, w = v + 1;
            while (w < n) {
                const auto i = static_cast<std::size_t>(map[w]);
                if (levels[i] != level || p.scripts[off + i] != script || i != (rtl ? last - 1 : last + 1))
                    break;
                last = i;
                ++w;
            }
            const std::size_t runStart = std::min(first, last),
                              runLength = std::max(first, last) - runStart + 1;
            v = w;

            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf32(buffer, lineText, static_cast<int>(n), static_cast<unsigned>(runStart),
                                static_cast<int>(runLength));
            hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, script);
            hb_buffer_set_not_found_glyph(buffer, replacementGlyph);
            hb_shape(hbFont, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned k = 0; k < count; ++k)
                out.push_back(
                    {info[k].codepoint, a + info[k].cluster, pos[k].x_advance, pos[k].x_offset,
                     pos[k].y_offset,
                     (hb_glyph_info_get_glyph_flags(&info[k]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0});
        }
    }

    std::int64_t LineUnits(const std::u32string& text, const Paragraph& p, std::size_t a, std::size_t b) {
        scratch.clear();
        ShapeLine(text, p, a, b, scratch);
        std::int64_t units = 0;
        for (const ShapedGlyph& g : scratch) units += g.advance;
        return units;
    }
    std::vector<ShapedGlyph> scratch;

    // Breaks one paragraph. The paragraph is shaped once as a whole; HarfBuzz marks where a break would
    // change the shaping on either side. A line whose ends are both safe places is exactly its slice of
    // the whole (its width a subtraction, and, without right-to-left parts, its glyphs a slice too);
    // any other candidate line is shaped on its own to see whether it fits.
    void BreakParagraph(const PreparedText& pt, const Paragraph& p, int px, float wrapWidth,
                        std::vector<Line>& lines) {
        const std::u32string& text = pt.text;
        const float s = Scale(px);
        if (wrapWidth <= 0) {
            const std::int64_t units = LineUnits(text, p, p.begin, p.end);
            lines.push_back({{p.begin, p.end, static_cast<float>(units) * s}, &p, scratch});
            return;
        }
        const double limit = static_cast<double>(wrapWidth + kWrapSlack) / static_cast<double>(s);
        const std::size_t n = p.end - p.begin;

        std::vector<ShapedGlyph> whole;
        ShapeLine(text, p, p.begin, p.end, whole);
        std::vector<std::int64_t> before(n + 1, 0);  // advance before each character
        std::vector<bool> clusterStart(n + 1, false), safe(n + 1, false);
        {
            std::vector<std::int64_t> adv(n, 0);
            std::vector<bool> unsafe(n + 1, false);
            for (const ShapedGlyph& g : whole) {
                const std::size_t i = g.cluster - p.begin;
                adv[i] += g.advance;
                clusterStart[i] = true;
                if (g.unsafeToBreak) unsafe[i] = true;
            }
            for (std::size_t i = 0; i < n; ++i) before[i + 1] = before[i] + adv[i];
            for (std::size_t i = 0; i <= n; ++i)
                safe[i] = i == 0 || i == n || (clusterStart[i] && !unsafe[i]);
            clusterStart[n] = true;
        }
        const bool leftToRight =
            std::all_of(p.levels.begin(), p.levels.end(), [](FriBidiLevel l) { return l == 0; });
        auto isSafe = [&](std::size_t a, std::size_t b) { return safe[a - p.begin] && safe[b - p.begin]; };
        auto estimate = [&](std::size_t a, std::size_t b) {
            return static_cast<double>(before[b - p.begin] - before[a - p.begin]);
        };
        auto lineUnits = [&](std::size_t a, std::size_t b) {
            return isSafe(a, b) ? before[b - p.begin] - before[a - p.begin] : LineUnits(text, p, a, b);
        };
        auto push = [&](std::size_t a, std::size_t b, std::int64_t units) {
            lines.push_back({{a, b, static_cast<float>(units) * s}, &p, std::nullopt});
            if (leftToRight && isSafe(a, b)) {
                std::vector<ShapedGlyph>& g = lines.back().glyphs.emplace();
                for (const ShapedGlyph& w : whole)
                    if (w.cluster >= a && w.cluster < b) g.push_back(w);
            }
        };
        std::vector<std::size_t> wordEnds;
        for (std::size_t i = p.begin + 1; i <= p.end; ++i)
            if (!IsSpace(text[i - 1]) && (i == p.end || IsSpace(text[i]))) wordEnds.push_back(i);

        // The last candidate in [from, to) that fits from `start`, searched from the estimate and confirmed;
        // -1 when not even the first fits.
        auto lastFitting = [&](std::size_t start, const std::vector<std::size_t>& c, std::size_t from,
                               std::size_t to, std::int64_t& units) -> long {
            std::size_t g = from;
            while (g + 1 < to && estimate(start, c[g + 1]) <= limit) ++g;
            units = lineUnits(start, c[g]);
            if (static_cast<double>(units) <= limit) {
                while (g + 1 < to) {
                    const std::int64_t u = lineUnits(start, c[g + 1]);
                    if (static_cast<double>(u) > limit) break;
                    units = u;
                    ++g;
                }
                return static_cast<long>(g);
            }
            while (g > from) {
                --g;
                units = lineUnits(start, c[g]);
                if (static_cast<double>(units) <= limit) return static_cast<long>(g);
            }
            return -1;
        };

        const std::size_t firstLine = lines.size();
        std::size_t start = p.begin;
        bool afterBreak = false;
        for (;;) {
            if (afterBreak)  // a wrapped line does not start with the spaces at its break
                while (start < p.end && IsSpace(text[start])) ++start;
            const auto it = std::upper_bound(wordEnds.begin(), wordEnds.end(), start);
            if (it == wordEnds.end()) break;  // only trailing spaces are left; they are dropped
            const auto from = static_cast<std::size_t>(it - wordEnds.begin());
            std::int64_t units = 0;
            const long fit = lastFitting(start, wordEnds, from, wordEnds.size(), units);
            if (fit >= 0) {
                const std::size_t end = wordEnds[static_cast<std::size_t>(fit)];
                push(start, end, units);
                start = end;
                afterBreak = true;
                continue;
            }
            // The word alone is too wide: cut it between clusters, as many as fit but at least one.
            std::vector<std::size_t> cuts;
            for (std::size_t i = start + 1; i < *it; ++i)
                if (clusterStart[i - p.begin]) cuts.push_back(i);
            std::size_t end = *it;
            if (!cuts.empty()) {
                const long c = lastFitting(start, cuts, 0, cuts.size(), units);
                end = cuts[c >= 0 ? static_cast<std::size_t>(c) : 0];
            }
            push(start, end, lineUnits(start, end));
            start = end;
            afterBreak = true;
        }
        if (lines.size() == firstLine) push(start, start, 0);  // an empty or all-space paragraph is one line
    }

    std::vector<Line> Break(const PreparedText& pt, int px, float wrapWidth) {
        std::vector<Line> lines;
        if (pt.text.empty()) return lines;
        for (const Paragraph& p : pt.paragraphs) BreakParagraph(pt, p, px, wrapWidth, lines);
        return lines;
    }

    // --- glyph bitmaps ---

    void WarnDamaged(std::uint32_t g, const std::string& why) {
        if (warnedDamaged) return;
        warnedDamaged = true;
        LogWarning("font: '" + name + "' glyph " + std::to_string(g) + " " + why +
                   "; it is drawn empty (further glyphs like it are not reported)");
    }

    struct Bitmap {
        int width = 0, height = 0, left = 0, top = 0, pitch = 0;
        const unsigned char* rows = nullptr;
    };

    // Renders glyph g at px into FreeType's glyph slot; false for glyphs with no ink or that cannot be
    // drawn.
    bool Render(int px, std::uint32_t g, Bitmap& out) {
        if (facePixelSize != px) {
            if (FT_Error err = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px))) {
                WarnDamaged(g, std::string("cannot be scaled (") + FreeTypeErrorText(err) + ")");
                facePixelSize = 0;
                return false;
            }
            facePixelSize = px;
        }
        if (FT_Error err = FT_Load_Glyph(face, g, kGlyphLoadFlags)) {
            WarnDamaged(g, std::string("is damaged (") + FreeTypeErrorText(err) + ")");
            return false;
        }
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        // The outline's box bounds the bitmap; refuse absurd ones before any memory is taken for them.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const long w = ((box.xMax + 63) >> 6) - (box.xMin >> 6), h = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
        const long limit = std::min<long>(4L * px + 2, kAtlasMaxSize - 2 * kAtlasPad);
        if (w > limit || h > limit) {
            WarnDamaged(g, "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels at " +
                               std::to_string(px) + "px, far larger than its em square");
            return false;
        }
        if (w <= 0 || h <= 0) return false;  // no ink, e.g. a space
        if (FT_Error err = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
            WarnDamaged(g, std::string("cannot be drawn (") + FreeTypeErrorText(err) + ")");
            return false;
        }
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0 || bm.pitch <= 0 ||
            static_cast<unsigned>(bm.pitch) < bm.width || !bm.buffer)
            return false;
        out = {static_cast<int>(bm.width),
               static_cast<int>(bm.rows),
               slot->bitmap_left,
               slot->bitmap_top,
               bm.pitch,
               bm.buffer};
        return true;
    }

    SizeAtlas& AtlasFor(int px) {
        SizeAtlas& a = atlases[px];
        if (!a.texture) StartAtlas(a, px, kAtlasInitialSize, kAtlasInitialSize);
        return a;
    }

    void StartAtlas(SizeAtlas& a, int px, int w, int h) {
        a.texture = Texture::Create(Image(w, h, Rgba8{255, 255, 255, 0}), FilterMode::Bilinear);
        a.texture->SetName(name + " atlas " + std::to_string(px) + "px");
        a.shelves.clear();
        a.glyphs.clear();
        const FontMetrics m = Metrics(px);
        a.shelfHeight = static_cast<int>(std::ceil(m.ascent - m.descent)) + 2;
    }

    static bool Pack(SizeAtlas& a, int w, int h, int& outX, int& outY) {
        const int W = a.texture->width(), H = a.texture->height();
        SizeAtlas::Shelf* best = nullptr;
        for (auto& s : a.shelves)
            if (h <= s.height && s.x + w + kAtlasPad <= W && (!best || s.height < best->height)) best = &s;
        if (best) {
            outX = best->x;
            outY = best->y;
            best->x += w + kAtlasPad;
            return true;
        }
        const int y =
            a.shelves.empty() ? kAtlasPad : a.shelves.back().y + a.shelves.back().height + kAtlasPad;
        const int sh = std::max(h, a.shelfHeight);
        if (y + sh + kAtlasPad > H || 2 * kAtlasPad + w > W) return false;
        a.shelves.push_back({y, sh, 2 * kAtlasPad + w});
        outX = kAtlasPad;
        outY = y;
        return true;
    }

    // Copies the atlas into a texture twice as wide or tall. A new Texture, so that quads laid out
    // against the old one (and its uvs) stay valid until their draw list is cleared.
    static bool Grow(SizeAtlas& a) {
        int W = a.texture->width(), H = a.texture->height();
        if (W >= kAtlasMaxSize && H >= kAtlasMaxSize) return false;
        if (H < W)
            H *= 2;
        else
            W *= 2;
        Image img(W, H, Rgba8{255, 255, 255, 0});
        img.Blit(a.texture->image(), 0, 0);
        std::string nm = a.texture->name();
        a.texture = Texture::Create(std::move(img), FilterMode::Bilinear);
        a.texture->SetName(std::move(nm));
        return true;
    }

    enum class Ensure { Ok, Restart, NoRoom };

    Ensure EnsureGlyph(SizeAtlas& a, int px, std::uint32_t g, bool mayRestart) {
        if (a.glyphs.count(g)) return Ensure::Ok;
        AtlasGlyph ag;
        Bitmap bm;
        if (!Render(px, g, bm)) {
            a.glyphs.emplace(g, ag);  // no ink
            return Ensure::Ok;
        }
        ag.x0 = bm.left;
        ag.y0 = -bm.top;
        const int w = bm.width, h = bm.height;
        int ax = 0, ay = 0;
        while (!Pack(a, w, h, ax, ay)) {
            if (Grow(a)) continue;
            if (mayRestart) {
                StartAtlas(a, px, kAtlasMaxSize, kAtlasMaxSize);
                return Ensure::Restart;
            }
            return Ensure::NoRoom;
        }
        Image& img = a.texture->MutableImage();
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = img.Row(ay + y) + ax * 4;
            const unsigned char* src = bm.rows + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = src[x];
        }
        ag.x = ax;
        ag.y = ay;
        ag.w = w;
        ag.h = h;
        a.glyphs.emplace(g, ag);
        return Ensure::Ok;
    }

    // Puts every glyph of the text into the atlas. If the atlas is full at its largest size it starts
    // over once, so that at least this text's glyphs end up together.
    SizeAtlas& EnsureGlyphs(int px, const std::vector<std::uint32_t>& glyphs) {
        SizeAtlas& a = AtlasFor(px);
        bool mayRestart = true;
        int left = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const Ensure e = EnsureGlyph(a, px, glyphs[i], mayRestart);
            if (e == Ensure::NoRoom) ++left;
            if (e == Ensure::Restart) {
                mayRestart = false;
                left = 0;
                i = static_cast<std::size_t>(-1);  // start the list again
            }
        }
        if (left > 0)
            LogWarning("font: " + std::to_string(left) + " glyphs of " + name + " at " + std::to_string(px) +
                       "px do not fit in the largest atlas; they are left out");
        return a;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFromFile(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path, kMaxFontBytes);
    if (!bytes) {
        LogError("font: cannot read '" + path + "' (missing, unreadable or larger than " +
                 std::to_string(kMaxFontBytes >> 20) + " MiB)");
        return nullptr;
    }
    return LoadFromBytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), path);
}

std::shared_ptr<Font> Font::LoadFromBytes(std::vector<std::uint8_t> ttf, std::string name) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::move(name);
    impl->data = std::move(ttf);
    if (std::string why = impl->Open(); !why.empty()) {
        LogError("font: '" + impl->name + "' " + why);
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    std::call_once(once, [] {
        font = LoadFromFile(kDefaultFontPath);
        if (!font) LogError("font: the default font is missing (install fonts-dejavu-core)");
    });
    return font;
}

const std::string& Font::name() const {
    return impl_->name;
}

FontMetrics Font::Metrics(float pixelSize) const {
    return impl_->Metrics(QuantizeSize(pixelSize));
}

bool Font::HasGlyph(char32_t c) const {
    return impl_->NominalGlyph(c) != 0;
}

std::uint32_t Font::GlyphIndex(char32_t c) const {
    return impl_->NominalGlyph(c);
}

float Font::Advance(char32_t c, float pixelSize) const {
    const int px = QuantizeSize(pixelSize);
    if (c == U'\t') c = U' ';
    if (px == 0 || IsControl(c)) return 0;
    std::uint32_t g = impl_->NominalGlyph(c);
    if (g == 0) g = impl_->replacementGlyph;
    return static_cast<float>(hb_font_get_glyph_h_advance(impl_->hbFont, g)) * impl_->Scale(px);
}

std::vector<TextLine> Font::BreakLines(std::u32string_view text, float pixelSize, float wrapWidth) const {
    const int px = QuantizeSize(pixelSize);
    if (px == 0 || text.empty()) return {};
    const PreparedText pt = Prepare(text);
    std::vector<TextLine> out;
    for (const Line& l : impl_->Break(pt, px, wrapWidth)) out.push_back(l.line);
    return out;
}

Vector2 Font::MeasureText(std::string_view utf8, float pixelSize, float wrapWidth) const {
    const int px = QuantizeSize(pixelSize);
    if (px == 0 || utf8.empty()) return {};
    const PreparedText pt = Prepare(DecodeUtf8(utf8));
    const std::vector<Line> lines = impl_->Break(pt, px, wrapWidth);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.line.width);
    return {w, static_cast<float>(lines.size()) * impl_->Metrics(px).lineHeight};
}

TextLayout Font::LayoutText(std::string_view utf8, float pixelSize, Rect box, TextAnchor alignment,
                            bool wrap) {
    TextLayout out;
    const int px = QuantizeSize(pixelSize);
    if (px == 0 || utf8.empty()) return out;
    const std::u32string decoded = DecodeUtf8(utf8);
    const PreparedText pt = Prepare(decoded);
    std::vector<Line> lines = impl_->Break(pt, px, wrap ? box.width : 0.0f);
    const FontMetrics m = impl_->Metrics(px);
    const float s = impl_->Scale(px);

    // Each line shaped as it is drawn; only glyphs on the lines get into the atlas (spaces dropped at
    // wrap points do not).
    std::vector<std::vector<ShapedGlyph>> shaped(lines.size());
    std::vector<std::uint32_t> needed;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        if (lines[li].glyphs)
            shaped[li] = std::move(*lines[li].glyphs);
        else
            impl_->ShapeLine(pt.text, *lines[li].paragraph, lines[li].line.begin, lines[li].line.end,
                             shaped[li]);
        for (const ShapedGlyph& g : shaped[li]) needed.push_back(g.glyph);
    }
    SizeAtlas& atlas = impl_->EnsureGlyphs(px, needed);
    const float invW = 1.0f / static_cast<float>(atlas.texture->width());
    const float invH = 1.0f / static_cast<float>(atlas.texture->height());

    const int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
    const float blockH = static_cast<float>(lines.size()) * m.lineHeight;
    float top = box.y;
    if (row == 1) top += (box.height - blockH) * 0.5f;
    if (row == 2) top += box.height - blockH;

    float minX = 0, maxW = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const TextLine& l = lines[li].line;
        float x = box.x;
        if (col == 1) x += (box.width - l.width) * 0.5f;
        if (col == 2) x += box.width - l.width;
        if (li == 0 || x < minX) minX = x;
        maxW = std::max(maxW, l.width);
        const float baseline = std::floor(top + m.ascent + static_cast<float>(li) * m.lineHeight + 0.5f);
        std::int64_t pen = 0;
        for (const ShapedGlyph& sg : shaped[li]) {
            const std::int64_t gx = pen + sg.dx;
            pen += sg.advance;
            auto it = atlas.glyphs.find(sg.glyph);
            if (it == atlas.glyphs.end() || it->second.w == 0) continue;
            const AtlasGlyph& g = it->second;
            GlyphQuad q;
            q.codepoint = decoded[sg.cluster];
            q.glyph = sg.glyph;
            q.cluster = sg.cluster;
            q.rect = {std::floor(x + static_cast<float>(gx) * s + 0.5f) + static_cast<float>(g.x0),
                      baseline - std::floor(static_cast<float>(sg.dy) * s + 0.5f) + static_cast<float>(g.y0),
                      static_cast<float>(g.w), static_cast<float>(g.h)};
            q.uv = {static_cast<float>(g.x) * invW, static_cast<float>(g.y) * invH,
                    static_cast<float>(g.w) * invW, static_cast<float>(g.h) * invH};
            out.quads.push_back(q);
        }
    }
    out.lineCount = static_cast<int>(lines.size());
    out.bounds = {minX, top, maxW, blockH};
    if (!out.quads.empty()) out.texture = atlas.texture;
    return out;
}

std::shared_ptr<Texture> Font::Atlas(float pixelSize) const {
    auto it = impl_->atlases.find(QuantizeSize(pixelSize));
    return it == impl_->atlases.end() ? nullptr : it->second.texture;
}

}  // namespace engine
