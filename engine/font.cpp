#include "engine/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr int kAtlasPad = 1;  // empty texels around each glyph so bilinear sampling does not bleed
constexpr int kAtlasInitialSize = 256;
constexpr int kAtlasMaxSize = 4096;
constexpr float kWrapSlack = 1e-3f;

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

// stb_truetype reads the table directory without bounds checks; make sure it lies inside the data.
// Returns the offset of the first font, or -1.
long CheckedFontOffset(const std::vector<std::uint8_t>& d) {
    const std::size_t n = d.size();
    if (n < 12) return -1;
    std::size_t off = 0;
    if (d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
        if (n < 16) return -1;
        off = ReadBE32(&d[12]);
        if (off + 12 > n) return -1;
    }
    const std::uint32_t version = ReadBE32(&d[off]);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */)
        return -1;
    const std::size_t numTables = ReadBE16(&d[off + 4]);
    if (numTables == 0 || off + 12 + numTables * 16 > n) return -1;
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::uint8_t* rec = &d[off + 12 + i * 16];
        const std::uint64_t start = ReadBE32(rec + 8), len = ReadBE32(rec + 12);
        if (start + len > n) return -1;
    }
    return static_cast<long>(off);
}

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
    std::unordered_map<int, AtlasGlyph> glyphs;  // by glyph index; w == 0 for glyphs with no ink
    int shelfHeight = 0;
};

// Per-character data of a decoded text at one size: glyph (-1 for characters that take no space),
// advance, and pen position with kerning, so any span's width is a subtraction.
struct Shaped {
    std::vector<int> glyph;
    std::vector<float> advance;
    std::vector<float> pen;

    float Width(std::size_t a, std::size_t b) const {
        return b > a ? pen[b - 1] + advance[b - 1] - pen[a] : 0.0f;
    }
};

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
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    int replacementGlyph = 0;
    std::map<int, SizeAtlas> atlases;

    float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }

    int GlyphFor(char32_t c) const {
        if (c == U'\t') c = U' ';
        if (IsControl(c)) return -1;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        return g != 0 ? g : replacementGlyph;
    }

    FontMetrics Metrics(int px) const {
        if (px == 0) return {};
        const float s = Scale(px);
        FontMetrics m;
        m.ascent = ascent * s;
        m.descent = descent * s;
        m.lineGap = lineGap * s;
        m.lineHeight = m.ascent - m.descent + m.lineGap;
        return m;
    }

    Shaped Shape(std::u32string_view text, int px) const {
        Shaped r;
        const std::size_t n = text.size();
        r.glyph.resize(n);
        r.advance.resize(n);
        r.pen.resize(n);
        const float s = Scale(px);
        for (std::size_t i = 0; i < n; ++i) {
            int g = GlyphFor(text[i]);
            r.glyph[i] = g;
            if (g >= 0) {
                int adv = 0, lsb = 0;
                stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
                r.advance[i] = adv * s;
            }
        }
        float pen = 0;
        for (std::size_t i = 0; i < n; ++i) {
            r.pen[i] = pen;
            pen += r.advance[i];
            if (i + 1 < n && r.glyph[i] > 0 && r.glyph[i + 1] > 0)
                pen += stbtt_GetGlyphKernAdvance(&info, r.glyph[i], r.glyph[i + 1]) * s;
        }
        return r;
    }

    static void BreakParagraph(std::u32string_view text, const Shaped& sh, std::size_t pStart,
                               std::size_t pEnd, float wrapWidth, std::vector<TextLine>& lines) {
        if (wrapWidth <= 0) {
            lines.push_back({pStart, pEnd, sh.Width(pStart, pEnd)});
            return;
        }
        const float limit = wrapWidth + kWrapSlack;
        const std::size_t firstLine = lines.size();
        std::size_t lineStart = pStart, k = pStart;  // k: end of the last word placed on the line
        bool afterBreak = false;
        while (k < pEnd) {
            std::size_t s = k;
            while (s < pEnd && IsSpace(text[s])) ++s;
            if (afterBreak) {  // a wrapped line does not start with the spaces at its break
                lineStart = k = s;
                afterBreak = false;
            }
            std::size_t w = s;
            while (w < pEnd && !IsSpace(text[w])) ++w;
            if (w == s) break;  // only trailing spaces are left; they are dropped
            if (sh.Width(lineStart, w) <= limit) {
                k = w;
                continue;
            }
            if (k > lineStart) {  // break before this word, dropping the spaces in between
                lines.push_back({lineStart, k, sh.Width(lineStart, k)});
                lineStart = k;
                afterBreak = true;
                continue;
            }
            // The word alone is too wide: take as many characters as fit, at least one.
            std::size_t m = lineStart + 1;
            while (m < w && sh.Width(lineStart, m + 1) <= limit) ++m;
            lines.push_back({lineStart, m, sh.Width(lineStart, m)});
            lineStart = k = m;
            afterBreak = true;
        }
        // The last line, unless splitting a word used the paragraph up; an empty paragraph is one line.
        if (k > lineStart || lines.size() == firstLine)
            lines.push_back({lineStart, k, sh.Width(lineStart, k)});
    }

    static std::vector<TextLine> Break(std::u32string_view text, const Shaped& sh, float wrapWidth) {
        std::vector<TextLine> lines;
        if (text.empty()) return lines;
        std::size_t pStart = 0;
        for (;;) {
            std::size_t pEnd = text.find(U'\n', pStart);
            if (pEnd == std::u32string_view::npos) pEnd = text.size();
            BreakParagraph(text, sh, pStart, pEnd, wrapWidth, lines);
            if (pEnd == text.size()) break;
            pStart = pEnd + 1;
        }
        return lines;
    }

    // --- atlas ---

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

    Ensure EnsureGlyph(SizeAtlas& a, int px, int g, bool mayRestart) {
        if (a.glyphs.count(g)) return Ensure::Ok;
        const float s = Scale(px);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, g, s, s, &x0, &y0, &x1, &y1);
        AtlasGlyph ag;
        ag.x0 = x0;
        ag.y0 = y0;
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) {
            a.glyphs.emplace(g, ag);  // no ink, e.g. a space
            return Ensure::Ok;
        }
        int ax = 0, ay = 0;
        while (!Pack(a, w, h, ax, ay)) {
            if (Grow(a)) continue;
            if (mayRestart) {
                StartAtlas(a, px, kAtlasMaxSize, kAtlasMaxSize);
                return Ensure::Restart;
            }
            return Ensure::NoRoom;
        }
        std::vector<unsigned char> cov(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&info, cov.data(), w, h, w, s, s, g);
        Image& img = a.texture->MutableImage();
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = img.Row(ay + y) + ax * 4;
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = cov[static_cast<std::size_t>(y) * w + x];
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
    SizeAtlas& EnsureGlyphs(int px, const std::vector<int>& glyphs) {
        SizeAtlas& a = AtlasFor(px);
        bool mayRestart = true;
        int left = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] < 0) continue;
            const Ensure e = EnsureGlyph(a, px, glyphs[i], mayRestart);
            if (e == Ensure::NoRoom) ++left;
            if (e == Ensure::Restart) {
                mayRestart = false;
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
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        LogError("font: cannot read '" + path + "'");
        return nullptr;
    }
    return LoadFromBytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), path);
}

std::shared_ptr<Font> Font::LoadFromBytes(std::vector<std::uint8_t> ttf, std::string name) {
    auto impl = std::make_unique<Impl>();
    impl->name = std::move(name);
    impl->data = std::move(ttf);
    const long offset = CheckedFontOffset(impl->data);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), static_cast<int>(offset)) ||
        impl->info.numGlyphs <= 0) {
        LogError("font: '" + impl->name + "' is not a usable TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    if (impl->ascent - impl->descent <= 0) {
        LogError("font: '" + impl->name + "' has no usable vertical metrics");
        return nullptr;
    }
    impl->replacementGlyph = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(kReplacementChar));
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
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) != 0;
}

float Font::Advance(char32_t c, float pixelSize) const {
    const int px = QuantizeSize(pixelSize);
    const int g = impl_->GlyphFor(c);
    if (px == 0 || g < 0) return 0;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, g, &adv, &lsb);
    return adv * impl_->Scale(px);
}

std::vector<TextLine> Font::BreakLines(std::u32string_view text, float pixelSize, float wrapWidth) const {
    const int px = QuantizeSize(pixelSize);
    if (px == 0 || text.empty()) return {};
    return Impl::Break(text, impl_->Shape(text, px), wrapWidth);
}

Vector2 Font::MeasureText(std::string_view utf8, float pixelSize, float wrapWidth) const {
    const int px = QuantizeSize(pixelSize);
    if (px == 0 || utf8.empty()) return {};
    const std::u32string text = DecodeUtf8(utf8);
    const std::vector<TextLine> lines = Impl::Break(text, impl_->Shape(text, px), wrapWidth);
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    return {w, static_cast<float>(lines.size()) * impl_->Metrics(px).lineHeight};
}

TextLayout Font::LayoutText(std::string_view utf8, float pixelSize, Rect box, TextAnchor alignment,
                            bool wrap) {
    TextLayout out;
    const int px = QuantizeSize(pixelSize);
    if (px == 0 || utf8.empty()) return out;
    const std::u32string text = DecodeUtf8(utf8);
    const Shaped sh = impl_->Shape(text, px);
    const std::vector<TextLine> lines = Impl::Break(text, sh, wrap ? box.width : 0.0f);
    const FontMetrics m = impl_->Metrics(px);

    // Only glyphs on the lines get drawn (spaces dropped at wrap points do not).
    std::vector<int> needed;
    for (const TextLine& l : lines)
        for (std::size_t i = l.begin; i < l.end; ++i)
            if (sh.glyph[i] >= 0 && !IsSpace(text[i])) needed.push_back(sh.glyph[i]);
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
        const TextLine& l = lines[li];
        float x = box.x;
        if (col == 1) x += (box.width - l.width) * 0.5f;
        if (col == 2) x += box.width - l.width;
        if (li == 0 || x < minX) minX = x;
        maxW = std::max(maxW, l.width);
        const float baseline = std::floor(top + m.ascent + static_cast<float>(li) * m.lineHeight + 0.5f);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            if (sh.glyph[i] < 0 || IsSpace(text[i])) continue;
            auto it = atlas.glyphs.find(sh.glyph[i]);
            if (it == atlas.glyphs.end() || it->second.w == 0) continue;
            const AtlasGlyph& g = it->second;
            GlyphQuad q;
            q.codepoint = text[i];
            q.rect = {std::floor(x + sh.pen[i] - sh.pen[l.begin] + 0.5f) + static_cast<float>(g.x0),
                      baseline + static_cast<float>(g.y0), static_cast<float>(g.w), static_cast<float>(g.h)};
            q.uv = {g.x * invW, g.y * invH, g.w * invW, g.h * invH};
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
