/*
 * Turns the live sprite renderers into quads on the world draw list, once for each enabled camera.
 * Renderers add themselves to a list of handles through Register, and OnDraw prunes that list,
 * then gathers each drawable renderer into an Item a single time. DrawCamera takes the shared
 * items for one camera after another, filters them by layer and depth range, sorts them and
 * projects their corners to GUI coordinates. Sorting layer names become indices into the
 * configured layer list, so a layer's place in that list decides what is drawn over what.
 */
#include "engine/world_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

// A renderer's drawable state for this frame, gathered once and shared by every camera.
struct WorldRenderer::Item {
    std::shared_ptr<Sprite> sprite;
    std::array<Vector3, 4> corners;  // world space: top-left, top-right, bottom-right, bottom-left
    Vector3 position;
    Color color;
    int objectLayer;
    // Index into layers_, already resolved from the name, so sorting compares integers rather than
    // strings.
    int sortingLayer;
    int sortingOrder;
    std::uint64_t creationIndex;
};

// Replaces the layer list, back to front. Empty names and repeats are dropped, and "Default" goes
// first unless the caller placed it: {"Back", "", "Back", "Front"} becomes {"Default", "Back",
// "Front"}. ResolveLayer relies on "Default" being present for its fallback.
void WorldRenderer::SetSortingLayers(std::vector<std::string> names) {
    std::vector<std::string> layers;
    for (std::string& n : names) {
        if (n.empty() || std::find(layers.begin(), layers.end(), n) != layers.end()) {
            LogWarning("world renderer: sorting layer '" + n + "' is empty or repeated; dropped");
            continue;
        }
        layers.push_back(std::move(n));
    }
    if (std::find(layers.begin(), layers.end(), "Default") == layers.end())
        layers.insert(layers.begin(), "Default");
    layers_ = std::move(layers);
    // A name unknown to the new list should warn again, even if it already did under the old one.
    warnedLayers_.clear();
}

int WorldRenderer::SortingLayerIndex(std::string_view name) const {
    auto it = std::find(layers_.begin(), layers_.end(), name);
    return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
}

// Unknown names fall back to "Default"; insert reports true only for a name not yet in the set, so
// a renderer drawn every frame logs its bad layer once.
int WorldRenderer::ResolveLayer(const std::string& name) {
    int index = SortingLayerIndex(name);
    if (index >= 0) return index;
    if (warnedLayers_.insert(name).second)
        LogWarning("world renderer: unknown sorting layer '" + name + "'; drawn as 'Default'");
    return SortingLayerIndex("Default");
}

void WorldRenderer::Register(SpriteRenderer* renderer) {
    if (renderer) renderers_.push_back(Handle<SpriteRenderer>(renderer));
}

void WorldRenderer::OnReset() {
    renderers_.clear();
    warnedLayers_.clear();
    layers_ = {"Default"};
}

void WorldRenderer::OnDraw(World& world, DrawList& worldLayer) {
    // Handles of destroyed renderers read null, and this is where they leave the list.
    std::erase_if(renderers_, [](const Handle<SpriteRenderer>& h) { return !h; });

    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    if (cameras.empty()) return;
    // Lower depth draws first, so higher cameras paint over it. The stable sort keeps find order
    // among equal depths.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    std::vector<Item> items;
    items.reserve(renderers_.size());
    for (const Handle<SpriteRenderer>& h : renderers_) {
        SpriteRenderer* r = h.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        if (r->sheet && !r->sheet->frame(r->frame)) {
            // Remembers the last bad frame number, so a renderer stuck on it warns once; moving to
            // a different bad number warns again.
            if (r->warnedFrame_ != r->frame) {
                r->warnedFrame_ = r->frame;
                LogWarning("sprite renderer on '" + r->name() + "': frame " + std::to_string(r->frame) +
                           " is outside its sheet of " + std::to_string(r->sheet->frameCount()) + " frames");
            }
            continue;
        }
        Item item;
        if (!r->GetWorldCorners(item.corners)) continue;
        item.sprite = r->currentSprite();
        item.position = r->transform().position();
        item.color = r->color;
        item.objectLayer = r->object()->layer;
        item.sortingLayer = ResolveLayer(r->sortingLayerName);
        item.sortingOrder = r->sortingOrder;
        item.creationIndex = r->creationIndex();
        items.push_back(std::move(item));
    }

    for (Camera* c : cameras) DrawCamera(world, *c, items, worldLayer);
}

void WorldRenderer::DrawCamera(const World& world, const Camera& camera, const std::vector<Item>& items,
                               DrawList& list) {
    const Rect pixels = camera.pixelRect();
    // Written as a negated comparison so that a NaN size is rejected too. Returning here, before
    // PushClip, keeps pushes and pops paired.
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    const Screen& screen = world.screen();
    const Rect clip = screen.ScreenToGui(pixels);

    list.PushClip(clip);
    if (camera.clearFlags == CameraClearFlags::SolidColor) list.AddRect(clip, camera.backgroundColor);
    if (camera.backgroundTexture) {
        // Screen y is up, GUI y is down.
        const Rect moved{clip.x + camera.backgroundOffset.x, clip.y - camera.backgroundOffset.y, clip.width,
                         clip.height};
        list.AddQuad(camera.backgroundTexture, moved);
    }

    struct Visible {
        const Item* item;
        float distance;
    };
    std::vector<Visible> visible;
    const auto mask = static_cast<std::uint32_t>(camera.cullingMask);
    const Vector3 eye = camera.transform().position();
    for (const Item& item : items) {
        // The range test must come before the shift, since shifting a 32-bit value by a negative
        // amount or by 32 or more is undefined. A mask of 5 (binary 101) admits layers 0 and 2.
        if (item.objectLayer < 0 || item.objectLayer > 31 || !((mask >> item.objectLayer) & 1u)) continue;
        bool inRange = true;
        for (const Vector3& corner : item.corners) {
            float z = camera.WorldToCameraPoint(corner).z;
            // One corner outside the near and far planes drops the whole sprite; nothing is cut at
            // the plane.
            if (!(z >= camera.nearClipPlane && z <= camera.farClipPlane)) inRange = false;
        }
        if (!inRange) continue;
        // An orthographic camera orders by depth along its view, so sideways offset doesn't
        // matter; a perspective one uses straight-line distance from the eye.
        float distance = camera.orthographic ? camera.WorldToCameraPoint(item.position).z
                                             : Vector3::Distance(item.position, eye);
        visible.push_back({&item, distance});
    }
    // Layer, then order within it, then farthest first so nearer sprites cover farther ones.
    // Creation index settles the remaining ties, which std::sort alone could order differently
    // from frame to frame.
    std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
        if (a.item->sortingLayer != b.item->sortingLayer) return a.item->sortingLayer < b.item->sortingLayer;
        if (a.item->sortingOrder != b.item->sortingOrder) return a.item->sortingOrder < b.item->sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.item->creationIndex < b.item->creationIndex;
    });

    for (const Visible& v : visible) {
        const Item& item = *v.item;
        std::array<Vector2, 4> corners;
        Rect bounds{};
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = screen.ScreenToGui(camera.WorldToScreenPoint(item.corners[i]).xy());
            // Starting from the first corner rather than zero keeps the GUI origin out of the box.
            // Corners (10,5), (30,5), (30,20), (10,20) give x 10, y 5, width 20, height 15.
            if (i == 0) bounds = {corners[i].x, corners[i].y, 0, 0};
            float x0 = std::min(bounds.x, corners[i].x), y0 = std::min(bounds.y, corners[i].y);
            float x1 = std::max(bounds.xMax(), corners[i].x), y1 = std::max(bounds.yMax(), corners[i].y);
            bounds = {x0, y0, x1 - x0, y1 - y0};
        }
        // Nothing of it inside the camera's rectangle: leave it out of the list altogether.
        if (bounds.xMax() < clip.x || bounds.x > clip.xMax() || bounds.yMax() < clip.y ||
            bounds.y > clip.yMax())
            continue;
        const Rect uv = item.sprite->uvRect();
        list.AddQuadCorners(
            item.sprite->texture, corners,
            {Vector2{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}}, item.color);
    }
    list.PopClip();
}

}  // namespace engine
