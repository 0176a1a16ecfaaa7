/*
 * Plays a cursor icon's sheet of frames and supplies it as textures, sprites or quads.
 * GetAnimatedRect moves frameIndex on by the frame time and leaves the frame number in
 * currentFrame_; the getters that play the animation call it first and then use that number, in
 * two cases as an index into a cache. A negative frameWidth means that Reset has yet to work out
 * the layout. Frame rectangles are fractions of the sheet from the bottom left and are flipped for
 * images and draw lists. Each playing call advances the animation, so two calls in one frame
 * advance it twice.
 */
#include "fw/ui/cursor_icon_base.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.h"
#include "engine/world.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/lerp_utils.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/fw_screen.h"

namespace fw {

namespace {

// The frame time used while the game is paused, so that paused cursors still move.
constexpr float kPausedFrameSeconds = 0.02f;

// The asset path stands in when the texture is not there or has no name.
std::string TextureName(const AssetRef<engine::Texture>& texture) {
    if (texture && !texture->name().empty()) return texture->name();
    return texture.path();
}

// Texture coordinates (origin bottom left) as draw-list uvs (v from the top).
engine::Rect ToUV(const engine::Rect& r) {
    // The top row of a four-row sheet has y 0.75 and height 0.25, which gives v = 1 - 0.75 - 0.25
    // = 0.
    return {r.x, 1.0f - r.y - r.height, r.width, r.height};
}

// The largest rectangle of the texture's aspect ratio inside `box`, centred in it.
engine::Rect ScaleToFit(const engine::Rect& box, int textureWidth, int textureHeight) {
    // Without a usable texture size there is no aspect ratio to keep, so the box is filled.
    if (textureWidth <= 0 || textureHeight <= 0) return box;
    const float aspect = static_cast<float>(textureWidth) / static_cast<float>(textureHeight);
    float w = box.width, h = box.height;
    // A 200 by 100 texture (aspect 2) in a 100 by 100 box takes the other branch: the width stays
    // 100, the height becomes 50, and centring moves it down by 25.
    if (w / h > aspect) {
        w = h * aspect;
    } else {
        h = w / aspect;
    }
    return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
}

std::shared_ptr<engine::Texture> Mutable(const std::shared_ptr<const engine::Texture>& t) {
    return std::const_pointer_cast<engine::Texture>(t);
}

}  // namespace

namespace AdvGame {

// The size is a share of the screen's width for both sides, so the box is square: 0.04 on a screen
// 1920 wide gives sides of 76.8.
engine::Rect GUIBox(engine::Vector2 centre, float size) {
    const float side = size * static_cast<float>(FWScreen::width());
    return {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
}

}  // namespace AdvGame

void CursorIconBase::VisitFields(FieldVisitor& v) {
    v.Field("texture", texture);
    v.Field("isAnimated", isAnimated);
    v.Field("numFrames", numFrames);
    v.Field("numRows", numRows);
    v.Field("numCols", numCols);
    v.Field("size", size);
    v.Field("animSpeed", animSpeed);
    v.Field("endAnimOnLastFrame", endAnimOnLastFrame);
    v.Field("skipFirstFrameWhenLooping", skipFirstFrameWhenLooping);
    v.Field("clickOffset", clickOffset);
    v.Field("frameSpeeds", frameSpeeds);
    v.Field("alwaysAnimate", alwaysAnimate);
}

std::string CursorIconBase::DescribeForLog() const {
    const std::string name = TextureName(texture);
    return "'" + (name.empty() ? std::string("(no texture)") : name) + "'";
}

// ---- Layout ----

int CursorIconBase::PlayedColumns() const {
    // Both counts must be at least 1 or neither is used: 4 columns with 0 rows play as a single
    // cell, not as a strip of 4. This also keeps the divisions by the column count away from zero.
    return numCols >= 1 && numRows >= 1 ? numCols : 1;
}

int CursorIconBase::PlayedRows() const {
    return numCols >= 1 && numRows >= 1 ? numRows : 1;
}

int CursorIconBase::PlayedFrames() const {
    // A count below 1 is returned as it is, so callers have to be ready for 0 or a negative
    // number.
    if (numFrames < 1) return numFrames;
    if (numCols < 1 || numRows < 1) return 1;
    // Multiplied as long long, because two large authored counts could overflow an int. With 10
    // frames on a 3 by 3 sheet the result is 9.
    const long long cells = static_cast<long long>(numCols) * numRows;
    return static_cast<int>(std::min<long long>(numFrames, cells));
}

// Works out the frame size from the layout and rewinds to the first frame. It leaves an icon that
// is not animated untouched, and with fewer than one frame the frame size keeps its earlier value.
void CursorIconBase::Reset() {
    if (!isAnimated) return;
    if (numFrames >= 1) {
        if (numCols < 1 || numRows < 1) {
            FWDebug::LogWarning("The animated icon " + DescribeForLog() + " has " + std::to_string(numCols) +
                                " columns and " + std::to_string(numRows) +
                                " rows; its whole texture is shown as one frame.");
        } else if (PlayedFrames() < numFrames) {
            FWDebug::LogWarning("The animated icon " + DescribeForLog() + " has " +
                                std::to_string(numFrames) + " frames, but its sheet of " +
                                std::to_string(numCols) + " columns and " + std::to_string(numRows) +
                                " rows holds only " + std::to_string(PlayedFrames()) +
                                "; only those are shown.");
        }
        frameIndex = 0.0f;
        // For 4 columns and 2 rows a frame is 0.25 wide and 0.5 high, as fractions of the sheet.
        frameWidth = 1.0f / static_cast<float>(PlayedColumns());
        frameHeight = 1.0f / static_cast<float>(PlayedRows());
    } else {
        FWDebug::LogWarning("Cannot have an animated cursor with less than one frame!");
    }
    if (animSpeed < 0.0f) animSpeed = 0.0f;
    // Frame 0 is at the top left. As y counts from the bottom, a sheet of two rows puts it at y
    // 0.5.
    firstFrameRect = {0.0f, 1.0f - frameHeight, frameWidth, frameHeight};
}

// Needs the frame size from Reset. On a sheet of 4 columns and 2 rows, frame 5 is in column 2 and
// row 2, which gives x 0.25 and y 0.
engine::Rect CursorIconBase::FrameRect(int frame) const {
    const int cols = PlayedColumns();
    const int col = frame % cols + 1;
    const int row = frame / cols + 1;
    return {frameWidth * static_cast<float>(col - 1), frameHeight * static_cast<float>(PlayedRows() - row),
            frameWidth, frameHeight};
}

engine::Rect CursorIconBase::GetAnimatedRect() {
    if (frameWidth < 0.0f) Reset();
    const int frames = PlayedFrames();

    // Advance.
    if (frameIndex < 0.0f) {
        frameIndex = 0.0f;
    } else if (frameIndex < static_cast<float>(frames) &&
               !(endAnimOnLastFrame && frameIndex >= static_cast<float>(frames - 1))) {
        // The whole part of frameIndex is the frame and the fraction is how far its time has run.
        // A frame without an entry in frameSpeeds plays at factor 1.
        const auto current = static_cast<std::size_t>(std::floor(frameIndex));
        const float factor = current < frameSpeeds.size() ? frameSpeeds[current] : 1.0f;
        float dt = engine::World::Instance().time().deltaTime;
        if (Approximately(dt, 0.0f)) dt = kPausedFrameSeconds;
        // At animSpeed 5 and factor 1, a step of 0.02 seconds adds 0.1, so a frame lasts about ten
        // calls.
        frameIndex += dt * animSpeed * factor;
    }

    // Past the end: stay on the last frame, or loop. The frame shown is worked out from its number,
    // so the last frame of a sheet of several rows is found on its own row.
    if (std::isnan(frameIndex)) frameIndex = 0.0f;  // a speed of 0 times an endless one
    int frame = 0;
    if (frameIndex < static_cast<float>(frames)) {
        // A negative frame speed can take it below 0; it restarts on the next call.
        frame = std::max(static_cast<int>(std::floor(frameIndex)), 0);
    } else {
        // With four frames, an index of 4.3 becomes 3 when the animation stops at its end, 1 when
        // the first frame is skipped, and 0 otherwise.
        if (endAnimOnLastFrame) {
            frame = std::max(frames - 1, 0);
        } else if (skipFirstFrameWhenLooping && frames > 1) {
            frame = 1;
        } else {
            frame = 0;
        }
        // The index is set to the whole frame, so what ran past the end (0.3 in that case) is
        // dropped and not carried into the next loop.
        frameIndex = static_cast<float>(frame);
    }
    // Callers read this straight after the call, to name the frame whose rectangle they were
    // given.
    currentFrame_ = frame;

    const int cols = PlayedColumns();
    // The identifier is the name followed by column and row, both from 1: frame 5 of a four-column
    // sheet "hand" gives "hand22".
    if (texture)
        uniqueIdentifier =
            TextureName(texture) + std::to_string(frame % cols + 1) + std::to_string(frame / cols + 1);
    return FrameRect(frame);
}

// Gives one fixed frame without moving the animation or changing currentFrame_. A negative number
// asks for the playing animation instead, and a number past the end falls back to frame 0.
engine::Rect CursorIconBase::GetAnimatedRect(int frame) {
    if (frameWidth < 0.0f && frameHeight < 0.0f) Reset();
    if (frame < 0) return GetAnimatedRect();
    if (frame >= PlayedFrames()) frame = 0;
    return FrameRect(frame);
}

// ---- Textures ----

std::shared_ptr<engine::Texture> CursorIconBase::Texture2D() {
    // Kept after the first request, so a change of texture takes effect here only once ClearCache
    // has dropped the old one.
    if (!texture2D && texture) texture2D = Mutable(texture.shared());
    return texture2D;
}

// Turns fractions from the bottom left into pixels from the top left. On a 256 by 128 texture, x
// 0.25, y 0 and a size of 0.25 by 0.5 give x 64, y 128 - 0 - 64 = 64 and 64 by 64 pixels. Sizes
// are rounded down, so three columns on 100 pixels are 33 wide each.
engine::RectInt CursorIconBase::PixelArea(const engine::Rect& rect) const {
    const int w = texture ? texture->width() : 0;
    const int h = texture ? texture->height() : 0;
    const int x = static_cast<int>(std::floor(rect.x * static_cast<float>(w)));
    const int y = static_cast<int>(std::floor(rect.y * static_cast<float>(h)));
    const int pw = static_cast<int>(std::floor(rect.width * static_cast<float>(w)));
    const int ph = static_cast<int>(std::floor(rect.height * static_cast<float>(h)));
    // Image rows count from the top.
    return {x, h - y - ph, pw, ph};
}

std::shared_ptr<engine::Texture> CursorIconBase::CutFrame(const engine::Rect& rect, int frame) {
    std::shared_ptr<engine::Texture> source = Texture2D();
    // A negative size means that the layout was never worked out, as for an icon with fewer than
    // one frame.
    if (!source || source->image().empty() || rect.width < 0.0f || rect.height < 0.0f) return nullptr;
    engine::Image pixels = source->image().Crop(PixelArea(rect));
    if (pixels.empty()) return nullptr;
    auto cut = engine::Texture::Create(std::move(pixels), source->filter());
    cut->SetName(source->name() + "_" + std::to_string(frame));
    return cut;
}

// A missing texture gives false without a word. A texture without pixels is reported once, and
// warnedUnreadable_ then keeps later calls quiet until ClearCache.
bool CursorIconBase::HasReadablePixels(const char* whatFails) {
    std::shared_ptr<engine::Texture> source = Texture2D();
    if (!source) return false;
    if (!source->image().empty()) return true;
    if (!warnedUnreadable_) {
        warnedUnreadable_ = true;
        FWDebug::LogWarning(whatFails == nullptr
                                ? "Cannot animate texture " + TextureName(texture) +
                                      " as it is not a Texture2D."
                                : "The texture " + DescribeForLog() + " has no pixels to read: " + whatFails);
    }
    return false;
}

// Cuts a new texture on each call for an animated icon and caches none of them; GetFrameTexture is
// the one that keeps its frames.
std::shared_ptr<engine::Texture> CursorIconBase::GetAnimatedTexture(bool canAnimate) {
    std::shared_ptr<engine::Texture> source = Texture2D();
    if (!source) return nullptr;
    if (!isAnimated) return source;
    if (!HasReadablePixels("it must be made readable.")) return nullptr;
    if (frameWidth < 0.0f && frameHeight < 0.0f) Reset();
    const bool animate = canAnimate || alwaysAnimate;
    // The still case asks for frame 0 by number, which leaves the running position where it was.
    const engine::Rect rect = animate ? GetAnimatedRect() : GetAnimatedRect(0);
    return CutFrame(rect, animate ? currentFrame_ : 0);
}

// Has to run before GetAnimatedRect, which then adds its own step. At rest the index goes back to
// 0 on each call, so these steps do not add up.
void CursorIconBase::PrepareAnimation(bool canAnimate) {
    if (canAnimate || alwaysAnimate) {
        // The first frame is skipped on the first pass too, not just when looping.
        if (skipFirstFrameWhenLooping && frameIndex < 1.0f) frameIndex = 1.0f;
    } else {
        frameIndex = 0.0f;
    }
}

std::shared_ptr<engine::Texture> CursorIconBase::GetFrameTexture(bool canAnimate) {
    if (!texture) return nullptr;
    if (!isAnimated || numFrames < 1) return Texture2D();
    // The order matters: currentFrame_ below holds the right number only after GetAnimatedRect has
    // run.
    PrepareAnimation(canAnimate);
    const engine::Rect rect = GetAnimatedRect();
    const auto frame = static_cast<std::size_t>(currentFrame_);
    // The cache grows to the full frame count at once, and frame + 1 covers a number beyond that
    // count.
    if (textures.size() <= frame) textures.resize(std::max<std::size_t>(PlayedFrames(), frame + 1));
    // A frame that could not be cut leaves its slot null, so it is tried again on the next call.
    if (!textures[frame] && HasReadablePixels(nullptr)) textures[frame] = CutFrame(rect, currentFrame_);
    return textures[frame];
}

// ---- Drawing ----

std::shared_ptr<engine::Texture> CursorIconBase::Draw(engine::Vector2 centre, bool canAnimate) {
    return Draw(engine::World::Instance().gui(), centre, canAnimate);
}

std::shared_ptr<engine::Texture> CursorIconBase::Draw(engine::DrawList& list, engine::Vector2 centre,
                                                      bool canAnimate, engine::Color tint) {
    if (!texture) return nullptr;
    // With hardware rendering the authored size gives way to the texture's own width: 64 pixels on
    // a screen 1920 wide make a side of 64 / 1920, which GUIBox turns back into 64. The test on
    // the screen width prevents a division by zero.
    float side = size;
    const CursorManager* cursors = KickStarter::cursorManager();
    if (cursors && cursors->cursorRendering == CursorRendering::Hardware && FWScreen::width() > 0)
        side = static_cast<float>(texture->width()) / static_cast<float>(FWScreen::width());
    engine::Rect box = AdvGame::GUIBox(centre, side);
    // The offset is a share of the box. With 0.5 on both axes the box moves left and up by half
    // its size, which puts its bottom right corner on the given centre.
    box.x -= clickOffset.x * box.width;
    box.y -= clickOffset.y * box.height;

    if (isAnimated && numFrames >= 1) {
        std::shared_ptr<engine::Texture> frame = GetFrameTexture(canAnimate);
        // A frame is stretched over the square box, while a whole texture, further down, keeps its
        // aspect ratio.
        if (frame) list.AddQuad(frame, box, {0, 0, 1, 1}, tint);
        return frame;
    }
    std::shared_ptr<engine::Texture> whole = Texture2D();
    list.AddQuad(whole, ScaleToFit(box, whole->width(), whole->height()), {0, 0, 1, 1}, tint);
    return whole;
}

void CursorIconBase::DrawAsInteraction(const engine::Rect& rect, bool isActive) {
    DrawAsInteraction(engine::World::Instance().gui(), rect, isActive);
}

// Picks the frame through uvs on the whole sheet, so unlike Draw it needs no readable pixels and
// cuts nothing.
void CursorIconBase::DrawAsInteraction(engine::DrawList& list, const engine::Rect& rect, bool isActive) {
    std::shared_ptr<engine::Texture> whole = Texture2D();
    if (!whole) return;
    if (isAnimated && numFrames >= 1) {
        engine::Rect frame;
        if (isActive || alwaysAnimate) {
            frame = GetAnimatedRect();
        } else {
            // Rewinds while the icon is inactive, so that the animation begins at its start once
            // it becomes active, and refreshes firstFrameRect for the next line.
            Reset();
            frame = firstFrameRect;
        }
        list.AddQuad(whole, rect, ToUV(frame));
        return;
    }
    list.AddQuad(whole, rect);
}

// ---- Sprites ----

std::shared_ptr<engine::Sprite> CursorIconBase::GetSprite() {
    // Made once from the whole texture and kept until ClearSprites or ClearCache.
    if (!wholeSprite_) {
        std::shared_ptr<engine::Texture> whole = Texture2D();
        if (!whole) return nullptr;
        wholeSprite_ = engine::Sprite::Create(whole);
    }
    return wholeSprite_;
}

// Advances the animation as GetFrameTexture does, but describes the frame as an area of the shared
// sheet, so HasReadablePixels is not asked.
std::shared_ptr<engine::Sprite> CursorIconBase::GetAnimatedSprite(bool isActive) {
    if (!isAnimated || numFrames < 1) return GetSprite();
    if (!Texture2D()) return nullptr;
    PrepareAnimation(isActive);
    const engine::Rect rect = GetAnimatedRect();
    const auto frame = static_cast<std::size_t>(currentFrame_);
    if (sprites.size() <= frame) sprites.resize(std::max<std::size_t>(PlayedFrames(), frame + 1));
    if (!sprites[frame]) {
        const engine::RectInt area = PixelArea(rect);
        sprites[frame] = engine::Sprite::Create(
            Texture2D(), engine::Rect{float(area.x), float(area.y), float(area.width), float(area.height)});
    }
    return sprites[frame];
}

// Shows a fixed frame and fills the same cache as the playing overload, since a frame number means
// the same area in both.
std::shared_ptr<engine::Sprite> CursorIconBase::GetAnimatedSprite(int frame) {
    if (!isAnimated || numFrames < 1) return GetSprite();
    if (!Texture2D()) return nullptr;
    // The argument is a bool, so this calls the playing overload and not this one again.
    if (frame < 0) return GetAnimatedSprite(true);
    if (frame >= PlayedFrames()) frame = 0;
    const engine::Rect rect = GetAnimatedRect(frame);
    const auto index = static_cast<std::size_t>(frame);
    if (sprites.size() <= index) sprites.resize(std::max<std::size_t>(PlayedFrames(), index + 1));
    if (!sprites[index]) {
        const engine::RectInt area = PixelArea(rect);
        sprites[index] = engine::Sprite::Create(
            Texture2D(), engine::Rect{float(area.x), float(area.y), float(area.width), float(area.height)});
    }
    return sprites[index];
}

// ---- Caches and copying ----

void CursorIconBase::ClearCache() {
    textures.clear();
    texture2D.reset();
    sprites.clear();
    wholeSprite_.reset();
    // The warning about unreadable pixels may be given again, as the next texture is a new case.
    warnedUnreadable_ = false;
}

// Drops the sprites alone; the cut frame textures and the texture itself stay.
void CursorIconBase::ClearSprites() {
    sprites.clear();
    wholeSprite_.reset();
}

void CursorIconBase::ReplaceTexture(std::shared_ptr<const engine::Texture> newTexture) {
    // Setting the same texture again keeps the caches.
    if (newTexture == texture.shared()) return;
    // The name is read before the pointer is moved into the reference. The frame size needs no new
    // Reset, since it is a fraction of the sheet and not a number of pixels.
    std::string name = newTexture ? newTexture->name() : std::string();
    texture.Set(std::move(name), std::move(newTexture));
    ClearSprites();
    ClearCache();
}

// Makes one speed per frame: new entries start at 1, surplus ones are cut off, and a negative
// frame count leaves the list empty.
void CursorIconBase::SyncFrameSpeeds() {
    frameSpeeds.resize(static_cast<std::size_t>(std::max(numFrames, 0)), 1.0f);
}

// Takes over the authored fields but not frameIndex or currentFrame_. For an animated icon with at
// least one frame, the Reset on next use starts it from frame 0.
void CursorIconBase::Copy(const CursorIconBase& icon) {
    texture = icon.texture;
    isAnimated = icon.isAnimated;
    numFrames = icon.numFrames;
    numRows = icon.numRows;
    numCols = icon.numCols;
    size = icon.size;
    animSpeed = icon.animSpeed;
    endAnimOnLastFrame = icon.endAnimOnLastFrame;
    skipFirstFrameWhenLooping = icon.skipFirstFrameWhenLooping;
    clickOffset = icon.clickOffset;
    alwaysAnimate = icon.alwaysAnimate;
    frameSpeeds = icon.frameSpeeds;
    // The layout may differ from the old one: it is worked out again on next use.
    frameWidth = frameHeight = -1.0f;
    ClearCache();
}

// Compares the authored look and leaves out the animation position and the caches. Textures match
// by pointer, so two separate textures with equal pixels count as different, and the float fields
// must be exactly equal.
bool CursorIconBase::HasSameLook(const CursorIconBase& other) const {
    return texture.get() == other.texture.get() && isAnimated == other.isAnimated &&
           numFrames == other.numFrames && numRows == other.numRows && numCols == other.numCols &&
           size == other.size && animSpeed == other.animSpeed &&
           endAnimOnLastFrame == other.endAnimOnLastFrame &&
           skipFirstFrameWhenLooping == other.skipFirstFrameWhenLooping && clickOffset == other.clickOffset &&
           frameSpeeds == other.frameSpeeds && alwaysAnimate == other.alwaysAnimate;
}

}  // namespace fw
