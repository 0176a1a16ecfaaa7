// CursorIconBase: the picture every cursor, hotspot icon, menu graphic and inventory picture is drawn
// from, either a still texture or a sprite sheet of frames played as an animation.
//
// A sheet is a grid of numCols x numRows frames read left to right, then top to bottom; numFrames of
// them are played. The animation lives in the icon (frameIndex, in frames), so two users of the same
// icon object share one animation, while a copy (icons are copied by value) plays on its own. Each
// GetAnimatedRect() call advances it by the frame time (0.02 s while the game is paused, so a paused
// game still has a moving cursor) times animSpeed times the current frame's frameSpeeds entry (1
// when there is none). Past the last frame it loops to the first frame, or to the second with
// skipFirstFrameWhenLooping, or stays on the last frame with endAnimOnLastFrame.
//
// Rectangles from GetAnimatedRect are texture coordinates with the origin at the bottom left, so the
// top row of the sheet has the highest y. Draw and DrawAsInteraction turn them into draw-list uvs.
//
// Sheets that cannot be cut as authored are drawn as well as they can be, with one warning naming
// the icon when its layout is first computed (Reset): fewer than one column or row plays the whole
// texture as a single frame; more frames than the grid holds plays only the frames on the grid.
// An animated icon with fewer than one frame logs "Cannot have an animated cursor with less than
// one frame!" and is drawn as a still picture.
//
// The caches (frame textures, sprites, the readable texture) are filled on demand and dropped by
// ClearCache; callers that change the texture use ReplaceTexture, which clears them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"

namespace engine {
class DrawList;
}

namespace fw {

namespace AdvGame {
// The square of side `size` (a fraction of the screen width) centred on `centre` (GUI pixels, y from
// the top).
engine::Rect GUIBox(engine::Vector2 centre, float size);
}  // namespace AdvGame

class CursorIconBase {
  public:
    // ---- Authored ----
    AssetRef<engine::Texture> texture;
    bool isAnimated = false;
    int numFrames = 1;
    int numRows = 1;
    int numCols = 1;
    float size = 0.015f;     // fraction of the screen width
    float animSpeed = 4.0f;  // frames per second at frame speed 1
    bool endAnimOnLastFrame = false;
    bool skipFirstFrameWhenLooping = false;
    // The hot spot relative to the picture's centre, as a fraction of its width and height (GUI
    // directions: x right, y down). (0, 0) puts the centre of the picture on the pointer.
    engine::Vector2 clickOffset;
    std::vector<float> frameSpeeds;
    bool alwaysAnimate = false;

    // ---- Animation state ----
    std::string uniqueIdentifier;  // texture name + current column + current row
    float frameIndex = 0.0f;
    float frameWidth = -1.0f;  // texture coordinates; negative until Reset computes them
    float frameHeight = -1.0f;
    engine::Rect firstFrameRect;

    // ---- Caches ----
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::shared_ptr<engine::Texture> texture2D;

    CursorIconBase() = default;
    CursorIconBase(const CursorIconBase&) = default;
    CursorIconBase& operator=(const CursorIconBase&) = default;
    CursorIconBase(CursorIconBase&&) = default;
    CursorIconBase& operator=(CursorIconBase&&) = default;
    virtual ~CursorIconBase() = default;

    void VisitFields(FieldVisitor& v);

    // ---- Drawing (GUI pixels, y from the top) ----
    // Draws the icon as a square of `size` (for the hardware cursor rendering: the texture's own width)
    // centred on `centre` and moved by the click offset, into `list` (default: the world's GUI list, so
    // only inside the GUI pass). An animated icon advances when `canAnimate` or alwaysAnimate and shows
    // its first frame otherwise. Returns the texture drawn, or null.
    std::shared_ptr<engine::Texture> Draw(engine::Vector2 centre, bool canAnimate = true);
    // `tint` multiplies the icon (its alpha fades it).
    std::shared_ptr<engine::Texture> Draw(engine::DrawList& list, engine::Vector2 centre,
                                          bool canAnimate = true,
                                          engine::Color tint = engine::Color::White());
    // Draws into `rect`: an animated icon its current frame, advancing while `isActive` or
    // alwaysAnimate (otherwise it restarts and shows its first frame); a still icon the whole texture.
    void DrawAsInteraction(const engine::Rect& rect, bool isActive);
    void DrawAsInteraction(engine::DrawList& list, const engine::Rect& rect, bool isActive);

    // ---- Frames ----
    // Advances the animation and gives the current frame (texture coordinates, origin bottom left).
    engine::Rect GetAnimatedRect();
    // The rectangle of frame `frame` (0-based) without advancing; negative means GetAnimatedRect(),
    // a frame past the last gives the first.
    engine::Rect GetAnimatedRect(int frame);
    // The frame shown by the last GetAnimatedRect() (0-based).
    int currentFrame() const { return currentFrame_; }
    // A new texture holding the current frame (advancing when `canAnimate` or alwaysAnimate, else
    // frame 0), or the texture itself for a still icon; null without readable pixels.
    std::shared_ptr<engine::Texture> GetAnimatedTexture(bool canAnimate);
    // The current frame's texture from the per-frame cache (cut on first use), advancing as Draw
    // does; the texture itself for a still icon. The hardware cursor is fed from it.
    std::shared_ptr<engine::Texture> GetFrameTexture(bool canAnimate);

    // ---- Sprites ----
    // A sprite of the whole texture, pivot at its centre (made once).
    std::shared_ptr<engine::Sprite> GetSprite();
    // The current frame as a sprite, advancing as Draw does (cached per frame); a still icon gives
    // GetSprite().
    std::shared_ptr<engine::Sprite> GetAnimatedSprite(bool isActive);
    // Frame `frame` as a sprite, without advancing.
    std::shared_ptr<engine::Sprite> GetAnimatedSprite(int frame);

    // The texture as a drawable (readable) texture, kept once asked for; null without a texture.
    std::shared_ptr<engine::Texture> Texture2D();

    // ---- Layout, caches, copying ----
    // Computes the frame size and restarts the animation (animated icons only); a negative animSpeed
    // becomes 0.
    void Reset();
    void ClearCache();
    void ClearSprites();
    // Changes the picture (nothing when it is already this one) and drops every cache.
    void ReplaceTexture(std::shared_ptr<const engine::Texture> newTexture);
    // Makes frameSpeeds exactly numFrames long, keeping its entries and filling new ones with 1.
    void SyncFrameSpeeds();
    // Copies the authored look of `icon` (not its animation state or caches).
    void Copy(const CursorIconBase& icon);
    const std::string& GetName() const { return uniqueIdentifier; }

    // True when both icons would draw the same way (same texture and authored look).
    bool HasSameLook(const CursorIconBase& other) const;
    // The icon as named in warnings.
    virtual std::string DescribeForLog() const;

  protected:
    // Columns, rows and frames actually played (see the header comment for unplayable layouts).
    int PlayedColumns() const;
    int PlayedRows() const;
    int PlayedFrames() const;

  private:
    engine::Rect FrameRect(int frame) const;
    // The pixels of `rect` (texture coordinates) of the readable texture as a new texture.
    std::shared_ptr<engine::Texture> CutFrame(const engine::Rect& rect, int frame);
    // False (with one warning per icon: `whatFails`, or the drawing warning when null) when the
    // texture has no pixels to cut frames from.
    bool HasReadablePixels(const char* whatFails);
    // Sets up the animation for a Draw-like call: frame 0 unless it may animate.
    void PrepareAnimation(bool canAnimate);
    // The pixel rectangle (top-left origin) of a texture-coordinate rectangle.
    engine::RectInt PixelArea(const engine::Rect& rect) const;

    int currentFrame_ = 0;
    std::shared_ptr<engine::Sprite> wholeSprite_;
    bool warnedUnreadable_ = false;
};

}  // namespace fw
