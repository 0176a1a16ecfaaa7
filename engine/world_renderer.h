// The world renderer: draws the sprites of the world through the cameras, each frame.
//
// A world system (engine/world.h), created by the first Camera or SpriteRenderer to wake and kept
// until the world is reset (which also forgets the sorting layers set here). In the drawing step of
// each frame, before the GUI pass, it adds to the frame's world layer, for every enabled camera on an
// active object, lower Camera::depth first (find order between equal depths):
//   1. a clip to the camera's pixelRect (nothing is drawn for an empty one);
//   2. for CameraClearFlags::SolidColor, a filled rectangle of backgroundColor over that rectangle
//      (blended like any other colour, so a translucent background lets earlier cameras through);
//   2b. with a Camera::backgroundTexture, that texture stretched over the rectangle, moved by
//      Camera::backgroundOffset and tinted white, so it lies behind every sprite of the camera;
//   3. every SpriteRenderer that is enabled on an active object, has a sprite to show, and whose
//      object's layer is in the camera's cullingMask, back to front by: sorting layer (in the order
//      set here), then sortingOrder, then distance from the camera (farther first: depth along the
//      view for orthographic cameras, straight-line distance for perspective ones), then creation
//      order (later on top). Each is a quad whose four corners are the sprite's world corners (the
//      transform's position, rotation and scale, and the flips, applied) projected through the
//      camera into GUI pixels, tinted by the renderer's colour. A sprite with any corner outside the
//      camera's clip planes (behind it, nearer than near, farther than far) is skipped whole.
// Everything is in GUI coordinates (y from the top) of the reference resolution; the flip from
// screen space goes through Screen::ScreenToGui.
//
// Sorting layers are names ordered back to front; the list starts as just "Default".
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/handle.h"
#include "engine/world.h"

namespace engine {

class Camera;
class SpriteRenderer;
class DrawList;

class WorldRenderer : public WorldSystem {
  public:
    // Replaces the sorting layers, back to front. "Default" is put first when missing; empty names
    // and repeats are dropped with a warning.
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    // Position of the layer in the list; -1 for an unknown name.
    int SortingLayerIndex(std::string_view name) const;

    // Sprite renderers join when they wake; destroyed ones drop out by themselves.
    void Register(SpriteRenderer* renderer);

    void OnDraw(World& world, DrawList& worldLayer) override;
    void OnReset() override;

  private:
    struct Item;
    void DrawCamera(const World& world, const Camera& camera, const std::vector<Item>& items, DrawList& list);
    int ResolveLayer(const std::string& name);

    std::vector<Handle<SpriteRenderer>> renderers_;  // creation order of waking
    std::vector<std::string> layers_{"Default"};
    std::unordered_set<std::string> warnedLayers_;
};

}  // namespace engine
