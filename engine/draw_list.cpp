/*
 * Turns quads, rectangles, outlines and text into triangles, grouped into batches by texture and
 * clip. The shape helpers end in AddQuadCorners, which, like AddTriangles and Append, asks Target
 * for the vertex array to extend. The clip in force is the top of clipStack_, already intersected
 * with those beneath it. It is copied into a batch as vertices are added, so later pushes and pops
 * do not affect earlier batches.
 */
#include "engine/draw_list.h"

#include <string>

#include "engine/log.h"

namespace engine {

namespace {

// The negated tests make a NaN size count as empty too; a plain `<= 0` would let it through.
bool IsEmpty(const Rect& r) {
    return !(r.width > 0) || !(r.height > 0);
}

}  // namespace

void DrawList::Clear() {
    batches_.clear();
    clipStack_.clear();
}

std::size_t DrawList::vertexCount() const {
    std::size_t n = 0;
    for (const DrawBatch& b : batches_) n += b.vertices.size();
    return n;
}

std::optional<Rect> DrawList::currentClip() const {
    if (clipStack_.empty()) return std::nullopt;
    return clipStack_.back();
}

bool DrawList::ClippedAway() const {
    return !clipStack_.empty() && IsEmpty(clipStack_.back());
}

std::vector<Vertex>* DrawList::Target(const std::shared_ptr<Texture>& texture,
                                      const std::optional<Rect>& clip) {
    if (!batches_.empty()) {
        // Only the last batch may be extended: joining an earlier match would paint the new
        // vertices beneath whatever was added in between.
        DrawBatch& last = batches_.back();
        if (last.texture == texture && last.clip == clip) return &last.vertices;
    }
    batches_.push_back({texture, clip, {}});
    // This pointer goes stale once batches_ grows, so callers fill it before asking for another.
    return &batches_.back().vertices;
}

void DrawList::AddQuadCorners(const std::shared_ptr<Texture>& texture, const std::array<Vector2, 4>& c,
                              const std::array<Vector2, 4>& uv, Color tint) {
    if (ClippedAway()) return;
    std::vector<Vertex>& v = *Target(texture, currentClip());
    const Vertex q[4] = {{c[0], uv[0], tint}, {c[1], uv[1], tint}, {c[2], uv[2], tint}, {c[3], uv[3], tint}};
    // Splits the quad along the diagonal from corner 0 to corner 2, so both triangles share those
    // corners.
    v.insert(v.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

void DrawList::AddQuad(const std::shared_ptr<Texture>& texture, const Rect& d, const Rect& s, Color tint) {
    if (IsEmpty(d)) return;
    AddQuadCorners(texture, {Vector2{d.x, d.y}, {d.xMax(), d.y}, {d.xMax(), d.yMax()}, {d.x, d.yMax()}},
                   {Vector2{s.x, s.y}, {s.xMax(), s.y}, {s.xMax(), s.yMax()}, {s.x, s.yMax()}}, tint);
}

void DrawList::AddTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex> vertices) {
    if (vertices.size() % 3 != 0) {
        LogWarning("draw list: " + std::to_string(vertices.size()) +
                   " vertices is not a whole number of triangles; the remainder is ignored");
        // With 7 vertices, 7 % 3 = 1, so the first 6 are kept.
        vertices = vertices.first(vertices.size() - vertices.size() % 3);
    }
    if (vertices.empty() || ClippedAway()) return;
    std::vector<Vertex>& v = *Target(texture, currentClip());
    v.insert(v.end(), vertices.begin(), vertices.end());
}

void DrawList::AddRect(const Rect& rect, Color color) {
    AddQuad(nullptr, rect, {0, 0, 1, 1}, color);
}

void DrawList::AddRectOutline(const Rect& r, Color color, float t) {
    if (IsEmpty(r) || !(t > 0)) return;
    if (2 * t >= r.width || 2 * t >= r.height) {
        AddRect(r, color);
        return;
    }
    // For a 10 by 6 rectangle and t = 2, the top and bottom are 10 by 2 and each side is 2 by 2,
    // fitted between them.
    AddRect({r.x, r.y, r.width, t}, color);                        // top
    AddRect({r.x, r.yMax() - t, r.width, t}, color);               // bottom
    AddRect({r.x, r.y + t, t, r.height - 2 * t}, color);           // left
    AddRect({r.xMax() - t, r.y + t, t, r.height - 2 * t}, color);  // right
}

void DrawList::AddTextLayout(const TextLayout& layout, Color color, Vector2 offset) {
    // A null texture samples as white, so going on would paint each glyph as a solid block.
    if (!layout.texture) return;
    for (const GlyphQuad& q : layout.quads)
        AddQuad(layout.texture, {q.rect.x + offset.x, q.rect.y + offset.y, q.rect.width, q.rect.height}, q.uv,
                color);
}

void DrawList::AddText(Font& font, float pixelSize, std::string_view utf8, const Rect& box,
                       TextAnchor alignment, bool wrap, Color color, float outlineSize, Color outlineColor) {
    if (ClippedAway()) return;
    // The text is laid out once and that layout is reused for the outline copies and the text
    // itself.
    const TextLayout layout = font.LayoutText(utf8, pixelSize, box, alignment, wrap);
    if (outlineSize > 0) {
        const float o = outlineSize;
        const Vector2 offsets[8] = {{-o, -o}, {0, -o}, {o, -o}, {-o, 0}, {o, 0}, {-o, o}, {0, o}, {o, o}};
        for (const Vector2& off : offsets) AddTextLayout(layout, outlineColor, off);
    }
    AddTextLayout(layout, color);
}

void DrawList::PushClip(const Rect& rect) {
    // Pushed even when the intersection is empty, so that the matching PopClip removes this entry
    // and not an outer one.
    clipStack_.push_back(clipStack_.empty() ? rect : clipStack_.back().Intersect(rect));
}

void DrawList::PopClip() {
    if (clipStack_.empty()) {
        LogWarning("draw list: PopClip without a matching PushClip");
        return;
    }
    clipStack_.pop_back();
}

void DrawList::Append(const DrawList& other) {
    // Target may grow batches_, which would invalidate the loop below if it were walking the same
    // vector.
    if (&other == this) {
        const DrawList copy = other;
        Append(copy);
        return;
    }
    if (ClippedAway()) return;
    const std::optional<Rect> outer = currentClip();
    for (const DrawBatch& b : other.batches_) {
        std::optional<Rect> clip = b.clip;
        if (outer) clip = clip ? outer->Intersect(*clip) : *outer;
        if (clip && IsEmpty(*clip)) continue;
        std::vector<Vertex>& v = *Target(b.texture, clip);
        v.insert(v.end(), b.vertices.begin(), b.vertices.end());
    }
}

}  // namespace engine
