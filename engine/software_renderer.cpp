/*
 * Draws textured, coloured triangles into an RGBA image on the CPU. Each batch gets a pixel box
 * from its clip rectangle and a sampler from its texture, then its vertices are taken three at a
 * time as separate triangles. A triangle is snapped to a fixed-point grid, and coverage is decided
 * there with integer edge functions, so neighbours sharing an edge agree exactly. The same edge
 * values become the weights that mix colours and uvs, and the result is blended into the target at
 * once. No state outlives a call, and nothing tests depth: later triangles land on top of earlier
 * ones.
 */
#include "engine/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr int kSubBits = 8;  // vertex positions in 1/256 pixel
constexpr std::int64_t kSub = std::int64_t{1} << kSubBits;
constexpr std::int64_t kHalf = kSub / 2;
// Keeps edge-function products well inside 64 bits.
constexpr float kCoordLimit = 1.0e6f;

struct PixelBox {
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct SubPoint {
    std::int64_t x, y;
};

// Rounds towards minus infinity, where plain division rounds towards zero. Vertices left of or
// above the target give negative values: -300 / 256 is -1, but the pixel wanted is -2.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Pixels whose centres lie in [lo, hi): first index ceil(lo - 0.5), end index ceil(hi - 0.5).
int CenterIndex(float v, int limit) {
    // A start of 2.5 gives ceil(2.0) = 2, so pixel 2, centred at 2.5, is in; an end of 2.5 also
    // gives 2 and leaves it out. The negated test sends NaN to 0, and the limit is compared as a
    // float so that a huge value never reaches the int conversion.
    const float c = std::ceil(v - 0.5f);
    if (!(c > 0)) return 0;
    return c >= static_cast<float>(limit) ? limit : static_cast<int>(c);
}

// No clip means the whole target, while a clip without extent means no pixels. The box stays
// within 0..w and 0..h, which is what keeps the rasteriser's row and pixel addressing inside the
// image.
PixelBox ClipBox(const std::optional<Rect>& clip, int w, int h) {
    if (!clip) return {0, 0, w, h};
    const Rect& r = *clip;
    if (!(r.width > 0) || !(r.height > 0)) return {0, 0, 0, 0};
    return {CenterIndex(r.x, w), CenterIndex(r.y, h), CenterIndex(r.x + r.width, w),
            CenterIndex(r.y + r.height, h)};
}

// Fails on NaN or infinity, and the caller then drops the whole triangle. The clamp comes before
// the rounding, so the largest result is 256 million, which fits even a 32-bit long.
bool Snap(Vector2 p, SubPoint& out) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    out.x = std::lround(Clamp(p.x, -kCoordLimit, kCoordLimit) * static_cast<float>(kSub));
    out.y = std::lround(Clamp(p.y, -kCoordLimit, kCoordLimit) * static_cast<float>(kSub));
    return true;
}

// Positive when a, b, c run clockwise on screen (y down).
std::int64_t Edge(const SubPoint& a, const SubPoint& b, const SubPoint& c) {
    // Twice the signed area of the triangle, in squared sub-pixels. It is zero when c lies on the
    // line through a and b.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// With the interior on the positive side: a top edge is horizontal with the interior below, a left
// edge runs upwards.
bool IsTopLeft(const SubPoint& from, const SubPoint& to) {
    const std::int64_t dx = to.x - from.x, dy = to.y - from.y;
    return (dy == 0 && dx > 0) || dy < 0;
}

struct Sampler {
    const Image* image = nullptr;  // null: white
    FilterMode filter = FilterMode::Point;

    // Unchecked access to four bytes per pixel: the caller must keep x and y inside the image.
    Color Texel(int x, int y) const {
        constexpr float k = 1.0f / 255.0f;
        const std::uint8_t* p = image->Row(y) + x * 4;
        return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
    }

    Color Sample(float u, float v) const {
        if (!image) return Color::White();
        const int w = image->width(), h = image->height();
        if (w == 0 || h == 0) return Color::Clear();
        // Clamp-to-edge: outside 0..1 reads the same as the edge.
        u = u > 0 ? (u < 1 ? u : 1.0f) : 0.0f;
        // A NaN fails the first comparison and becomes 0, so the int conversions below stay
        // defined.
        v = v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
        if (filter == FilterMode::Point) {
            // At u = 1 the product is w, one past the last texel, hence the min.
            const int x = std::min(w - 1, static_cast<int>(u * static_cast<float>(w)));
            const int y = std::min(h - 1, static_cast<int>(v * static_cast<float>(h)));
            return Texel(x, y);
        }
        // fx, fy >= -0.5, so truncating fx + 1 is floor(fx) + 1.
        const float fx = u * static_cast<float>(w) - 0.5f, fy = v * static_cast<float>(h) - 0.5f;
        // With w = 4, u = 0.5 gives fx = 1.5, bx = 1 and tx = 0.5, an even mix of texels 1 and 2.
        // At u = 0, bx is -1, and the clamps below make both taps texel 0, so the edge keeps its
        // colour.
        const int bx = static_cast<int>(fx + 1.0f) - 1, by = static_cast<int>(fy + 1.0f) - 1;
        const float tx = fx - static_cast<float>(bx), ty = fy - static_cast<float>(by);
        const int x0 = std::max(bx, 0), x1 = std::min(bx + 1, w - 1);
        const int y0 = std::max(by, 0), y1 = std::min(by + 1, h - 1);
        const Color c[4] = {Texel(x0, y0), Texel(x1, y0), Texel(x0, y1), Texel(x1, y1)};
        const float wt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        // Filter premultiplied colour, then divide back out.
        float r = 0, g = 0, b = 0, a = 0;
        for (int i = 0; i < 4; ++i) {
            const float wa = wt[i] * c[i].a;
            r += c[i].r * wa;
            g += c[i].g * wa;
            b += c[i].b * wa;
            a += wa;
        }
        // All contributing texels are transparent, so there is no colour to recover and the
        // division would be by zero.
        if (a <= 0) return Color::Clear();
        const float inv = 1.0f / a;
        return {r * inv, g * inv, b * inv, std::min(a, 1.0f)};
    }
};

// Rounds to the nearest byte, so 0.5 becomes 128. NaN gives 0.
std::uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// A transparent source leaves the pixel untouched, which also keeps oa above zero for the
// division. Half-transparent white over opaque black has keep = 0.5 and oa = 1, giving 128 in each
// colour channel.
void Blend(std::uint8_t* d, const Color& s) {
    const float sa = Clamp01(s.a);
    if (!(sa > 0)) return;
    if (sa >= 1) {
        d[0] = ToByte(s.r);
        d[1] = ToByte(s.g);
        d[2] = ToByte(s.b);
        d[3] = 255;
        return;
    }
    const float da = d[3] / 255.0f;
    const float keep = da * (1 - sa);
    const float oa = sa + keep;
    const float inv = 1.0f / oa;
    d[0] = ToByte((Clamp01(s.r) * sa + d[0] / 255.0f * keep) * inv);
    d[1] = ToByte((Clamp01(s.g) * sa + d[1] / 255.0f * keep) * inv);
    d[2] = ToByte((Clamp01(s.b) * sa + d[2] / 255.0f * keep) * inv);
    d[3] = ToByte(oa);
}

void RasterTriangle(const Vertex* va, const Vertex* vb, const Vertex* vc, const PixelBox& clip,
                    const Sampler& sampler, Image& target) {
    SubPoint a, b, c;
    if (!Snap(va->position, a) || !Snap(vb->position, b) || !Snap(vc->position, c)) return;
    std::int64_t area = Edge(a, b, c);
    if (area == 0) return;
    // Both windings are drawn. The vertex pointers must swap along with the snapped points, or the
    // weights would be applied to the wrong colours and uvs.
    if (area < 0) {
        std::swap(b, c);
        std::swap(vb, vc);
        area = -area;
    }

    // Pixel range that can contain covered centres, cut to the clip.
    const std::int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const std::int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Pixel x has its centre at x * 256 + 128. For minX = 640 (2.5 pixels) the first candidate is
    // (640 - 128) / 256 = 2. The range may include a pixel too many, since the edge test below has
    // the final say.
    const int x0 = static_cast<int>(std::max<std::int64_t>(clip.x0, FloorDiv(minX - kHalf, kSub)));
    const int x1 = static_cast<int>(std::min<std::int64_t>(clip.x1, FloorDiv(maxX - kHalf, kSub) + 1));
    const int y0 = static_cast<int>(std::max<std::int64_t>(clip.y0, FloorDiv(minY - kHalf, kSub)));
    const int y1 = static_cast<int>(std::min<std::int64_t>(clip.y1, FloorDiv(maxY - kHalf, kSub) + 1));
    if (x0 >= x1 || y0 >= y1) return;

    // Edge functions: e0 for bc (weight of a), e1 for ca (weight of b), e2 for ab (weight of c).
    const SubPoint* from[3] = {&b, &c, &a};
    const SubPoint* to[3] = {&c, &a, &b};
    std::int64_t rowE[3], stepX[3], stepY[3], bias[3];
    const SubPoint p0{std::int64_t{x0} * kSub + kHalf, std::int64_t{y0} * kSub + kHalf};
    // Edge functions are linear, so they are evaluated once at the first pixel centre and then
    // advanced by constant additions, exact in integers. A bias of -1 makes a value of 0 fail, so
    // a centre on an edge that is neither top nor left is left to the neighbouring triangle.
    for (int i = 0; i < 3; ++i) {
        rowE[i] = Edge(*from[i], *to[i], p0);
        stepX[i] = -(to[i]->y - from[i]->y) * kSub;
        stepY[i] = (to[i]->x - from[i]->x) * kSub;
        bias[i] = IsTopLeft(*from[i], *to[i]) ? 0 : -1;
    }

    // The three edge values add up to area at every point, so dividing by it gives weights that
    // sum to 1, apart from rounding. The bias must stay out of them.
    const float invArea = static_cast<float>(1.0 / static_cast<double>(area));
    const bool flat = va->color == vb->color && va->color == vc->color;
    for (int y = y0; y < y1; ++y) {
        std::int64_t e[3] = {rowE[0], rowE[1], rowE[2]};
        std::uint8_t* row = target.Row(y);
        for (int x = x0; x < x1; ++x) {
            if (e[0] + bias[0] >= 0 && e[1] + bias[1] >= 0 && e[2] + bias[2] >= 0) {
                const float wa = static_cast<float>(e[0]) * invArea;
                const float wb = static_cast<float>(e[1]) * invArea;
                const float wc = static_cast<float>(e[2]) * invArea;
                Color tint = va->color;
                if (!flat) {
                    tint = {va->color.r * wa + vb->color.r * wb + vc->color.r * wc,
                            va->color.g * wa + vb->color.g * wb + vc->color.g * wc,
                            va->color.b * wa + vb->color.b * wb + vc->color.b * wc,
                            va->color.a * wa + vb->color.a * wb + vc->color.a * wc};
                }
                Color s = tint;
                if (sampler.image) {
                    const float u = va->uv.x * wa + vb->uv.x * wb + vc->uv.x * wc;
                    const float v = va->uv.y * wa + vb->uv.y * wb + vc->uv.y * wc;
                    s = sampler.Sample(u, v) * tint;
                }
                Blend(row + x * 4, s);
            }
            for (int i = 0; i < 3; ++i) e[i] += stepX[i];
        }
        for (int i = 0; i < 3; ++i) rowE[i] += stepY[i];
    }
}

}  // namespace

void RenderDrawList(const DrawList& list, Image& target) {
    if (target.empty()) return;
    for (const DrawBatch& batch : list.batches()) {
        const PixelBox clip = ClipBox(batch.clip, target.width(), target.height());
        if (clip.empty()) continue;
        Sampler sampler;
        if (batch.texture) {
            sampler.image = &batch.texture->image();
            sampler.filter = batch.texture->filter();
        }
        const std::vector<Vertex>& v = batch.vertices;
        // One or two vertices left over at the end are ignored: seven vertices draw two triangles.
        for (std::size_t i = 0; i + 2 < v.size(); i += 3)
            RasterTriangle(&v[i], &v[i + 1], &v[i + 2], clip, sampler, target);
    }
}

}  // namespace engine
