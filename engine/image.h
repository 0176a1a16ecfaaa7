// RGBA8 images in memory, and their PNG and JPEG forms in bytes and on disk.
//
// An Image is a plain value: width, height and width * height * 4 bytes of straight (not premultiplied)
// RGBA, row 0 at the top, rows tightly packed. The pixel vector always matches the size; an image with
// no pixels is "empty" (0 x 0) and is what every failing call returns. Copying copies the pixels.
//
// Decoding never trusts its input: truncated or corrupt bytes, or an image larger than
// kMaxImageDimension on a side (or kMaxImagePixels in total), give an empty image and one logged error
// saying what was wrong. The size is checked from the header before any pixel memory is taken, and a PNG
// chunk is refused when it is longer than the data or than any picture within the limits needs, so no
// input makes a decoder allocate more than the largest allowed picture.
// Encoding an empty image gives empty bytes and a logged error. JPEG has no alpha: encoding drops it and
// decoding yields alpha 255.
//
// File writes are atomic (engine/files.h WriteFileAtomic): the bytes go to a temporary file in the
// target's folder, which is synced and then renamed over the target, so a reader sees the old file or
// the new one, never a part, and a failed write leaves the old file as it was. The folder must exist. All
// functions here are free of shared state and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

inline constexpr int kMaxImageDimension = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 8192;

// One pixel, 0..255 per channel, straight alpha.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

// Clamps each channel to 0..1 and rounds to the nearest byte.
Rgba8 ToRgba8(const Color& c);
Color ToColor(Rgba8 c);

// An integer pixel rectangle, (x, y) the top-left corner.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt&) const = default;
};

class Image {
  public:
    Image() = default;
    // A width x height image filled with `fill`. Non-positive or oversized dimensions give an empty image
    // (a zero size silently, an invalid one with a logged error).
    Image(int width, int height, Rgba8 fill = {});
    // Takes ownership of `rgba` (row 0 at the top). A size that does not match width * height * 4 gives
    // an empty image and a logged error.
    static Image FromPixels(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::size_t sizeBytes() const { return pixels_.size(); }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Pointer to the first byte of row y; valid for 0 <= y < height().
    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride(); }
    const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride(); }

    // Outside the image: GetPixel returns {0, 0, 0, 0} and SetPixel does nothing.
    Rgba8 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 c);
    void Fill(Rgba8 c);
    void FlipVertically();
    // Copies `src` into this image with its top-left corner at (dx, dy), replacing pixels (no
    // blending); the parts that fall outside are cut off.
    void Blit(const Image& src, int dx, int dy);
    // The part of this image inside `area` (cut to the image); empty if nothing is left.
    Image Crop(RectInt area) const;
    // A resampled copy (sRGB-aware, alpha-weighted filtering), for thumbnails. Invalid sizes or an empty
    // source give an empty image and a logged error.
    Image Resized(int newWidth, int newHeight) const;

    bool operator==(const Image&) const = default;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// PNG, always written as 8-bit RGBA. Any PNG colour type or bit depth decodes to RGBA8.
std::vector<std::uint8_t> EncodePng(const Image& image);
Image DecodePng(std::span<const std::uint8_t> bytes);

// JPEG, quality 1..100 (clamped). 4:2:0 chroma subsampling, as thumbnails want small files.
std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality = 90);
Image DecodeJpeg(std::span<const std::uint8_t> bytes);

// Recognises PNG or JPEG by the first bytes and decodes accordingly.
Image DecodeImage(std::span<const std::uint8_t> bytes);
// DecodeImage for bytes with a known source (a path, a content path): the logged error names `name`, and
// when `whyNot` is given the reason is also stored there.
Image DecodeNamedImage(std::span<const std::uint8_t> bytes, std::string_view name,
                       std::string* whyNot = nullptr);

// Reads a PNG or JPEG file (recognised by content, not by extension). A missing, unreadable or undecodable
// file gives an empty image and one logged error naming the path.
Image LoadImageFile(const std::string& path);

// Atomic writes; false (and a logged error) when the image is empty or the file cannot be written.
bool SavePng(const Image& image, const std::string& path);
bool SaveJpeg(const Image& image, const std::string& path, int quality = 90);

}  // namespace engine
