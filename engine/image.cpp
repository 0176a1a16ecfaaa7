/*
 * Keeps pictures as tightly packed 8-bit RGBA rows, edits them in memory, and converts them to and
 * from PNG and JPEG. Every decoding entry point ends in Decode, which picks a decoder by
 * signature; that decoder checks the header's size before allocating pixels and hands the finished
 * buffer to Image::FromPixels. Saving runs the other way: encode to a byte vector, then write the
 * file only if that vector is not empty. Decoders and encoders report failure as an empty result
 * and log the reason, so callers test for emptiness and nothing half-decoded gets out.
 */
#include "engine/image.h"

#include <spng.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

// The product is taken in 64 bits because two sides that each pass the dimension limit are still
// multiplied before the pixel limit is tested. Zero and negative sides fail.
bool ValidSize(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxImageDimension && h <= kMaxImageDimension &&
           std::int64_t{w} * h <= kMaxImagePixels;
}

std::string SizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// Write callback for stb_image_write: context is the output vector passed by EncodePng, and each
// call adds to its end.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// The length is tested before the bytes, so empty or short data is rejected without being read
// past its end.
bool LooksLikePng(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool LooksLikeJpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// The view borrows the vector's memory, so the vector must outlive it and stay unchanged
// meanwhile.
std::string_view AsChars(const std::vector<std::uint8_t>& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace

// Clamps each channel to 0..1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, where plain
// truncation would give 127. The clamp comes first because converting an out-of-range float to an
// 8-bit integer is undefined.
Rgba8 ToRgba8(const Color& c) {
    auto ch = [](float v) {
        if (!(v > 0.0f)) return std::uint8_t{0};  // also catches NaN
        if (v >= 1.0f) return std::uint8_t{255};
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color ToColor(Rgba8 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// A zero side is a silent way to ask for an empty image, whatever the other side is; a negative or
// too large side is logged. Both return before the size or the pixels are set.
Image::Image(int width, int height, Rgba8 fill) {
    if (width == 0 || height == 0) return;
    if (!ValidSize(width, height)) {
        LogError("image: invalid size " + SizeText(width, height));
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * height * 4);
    Fill(fill);
}

// Takes over the buffer without copying when its length is exactly width * height * 4, so 2x3
// needs 24 bytes. Only 0x0 with no bytes passes silently as empty; 0x5 is logged as an error. The
// length check is what lets the other methods index rows without looking at the buffer size.
Image Image::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    Image img;
    if (width == 0 && height == 0 && rgba.empty()) return img;
    if (!ValidSize(width, height) || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        LogError("image: " + std::to_string(rgba.size()) + " bytes do not make a " + SizeText(width, height) +
                 " RGBA8 image");
        return img;
    }
    img.width_ = width;
    img.height_ = height;
    img.pixels_ = std::move(rgba);
    return img;
}

// Coordinates outside the picture give a default Rgba8 rather than an error; SetPixel likewise
// ignores them.
Rgba8 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = Row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = Row(y) + x * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Fill(Rgba8 c) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

// Swaps rows from the outside in. With 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays; an
// empty image starts with bottom at -1, so the loop never runs.
void Image::FlipVertically() {
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Row(top), Row(top) + stride(), Row(bottom));
}

// Copies src with its top left corner at (dx, dy), clipped to this image. Pixels are replaced,
// alpha included, with no blending.
void Image::Blit(const Image& src, int dx, int dy) {
    const int x0 = std::max(0, dx), y0 = std::max(0, dy);
    const int x1 = std::min(width_, dx + src.width_), y1 = std::min(height_, dy + src.height_);
    if (x0 >= x1 || y0 >= y1) return;
    // x0 - dx and y - dy turn destination positions back into source ones. For a source 5 wide at
    // dx = -2, x0 is 0 and x1 is 3, so source columns 2 to 4 land in columns 0 to 2, 12 bytes per
    // row.
    for (int y = y0; y < y1; ++y)
        std::memcpy(Row(y) + x0 * 4, src.Row(y - dy) + (x0 - dx) * 4, static_cast<std::size_t>(x1 - x0) * 4);
}

// Returns the part of the area that lies inside the image, so the result can be smaller than
// asked: x = -2 with width 5 gives columns 0 to 2. No overlap gives an empty image without a log
// line.
Image Image::Crop(RectInt area) const {
    const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    // Added in 64 bits because x + width may exceed int; after the minimum with the image's own
    // size the value fits again.
    const int x1 = static_cast<int>(std::min<std::int64_t>(width_, std::int64_t{area.x} + area.width));
    const int y1 = static_cast<int>(std::min<std::int64_t>(height_, std::int64_t{area.y} + area.height));
    if (x0 >= x1 || y0 >= y1) return {};
    Image out(x1 - x0, y1 - y0);
    // A negative offset moves the wanted corner of this image to (0, 0) of the new one, and Blit's
    // clipping drops the rest.
    out.Blit(*this, -x0, -y0);
    return out;
}

Image Image::Resized(int newWidth, int newHeight) const {
    if (empty() || !ValidSize(newWidth, newHeight)) {
        LogError("image: cannot resize " + SizeText(width_, height_) + " to " +
                 SizeText(newWidth, newHeight));
        return {};
    }
    if (newWidth == width_ && newHeight == height_) return *this;
    Image out(newWidth, newHeight);
    // The zero strides mean tightly packed rows. 4 is the channel count and 3 the index of alpha,
    // which is filtered linearly while colour is converted from sRGB and back. With flags 0 the
    // colour is weighted by alpha, so hidden colours of transparent pixels do not bleed into
    // edges.
    if (!stbir_resize_uint8_srgb(data(), width_, height_, 0, out.data(), newWidth, newHeight, 0, 4, 3, 0)) {
        LogError("image: resize failed");
        return {};
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.empty()) {
        LogError("image: cannot encode an empty image as PNG");
        return out;
    }
    if (!stbi_write_png_to_func(AppendBytes, &out, image.width(), image.height(), 4, image.data(),
                                static_cast<int>(image.stride()))) {
        LogError("image: PNG encoding failed");
        // Drops any bytes already appended, since callers such as SavePng take a non-empty vector
        // as success.
        out.clear();
    }
    return out;
}

namespace {

// Text, colour profiles and other metadata chunks are parsed and then thrown away; together they may hold
// a quarter of a byte per pixel of the largest picture (16 MiB), far more than real files carry. Image
// data is not held in chunks: the decoder streams it from the buffer into the picture.
constexpr std::size_t kMaxPngMetadataBytes = static_cast<std::size_t>(kMaxImagePixels) / 4;

// Turns a libspng error code into the tail of a log message; the caller puts the stage, header or
// image data, in front.
std::string SpngReason(int err) {
    switch (err) {
        case SPNG_IO_EOF:
        case SPNG_EOF:
            return "the data ends before the picture is complete";
        case SPNG_EIDAT_TOO_SHORT:
            return "the image data is shorter than the picture needs";
        case SPNG_ECHUNK_LIMITS:
            return "its metadata (text, colour profile) is larger than the " +
                   std::to_string(kMaxPngMetadataBytes >> 20) + " MiB a picture may carry";
        case SPNG_EUSER_WIDTH:
        case SPNG_EUSER_HEIGHT:
            return "the picture is larger than " + std::to_string(kMaxImageDimension) + " pixels on a side";
        default:
            return std::string("corrupt PNG data (") + spng_strerror(err) + ")";
    }
}

// Lets unique_ptr free the decoder context on each early return of DecodePngData.
struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// libspng reads straight from the buffer, checks each chunk's declared length against the data and the
// limits before acting on it, and decodes into memory sized from the checked header.
Image DecodePngData(std::span<const std::uint8_t> bytes, std::string& why) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) {
        why = "cannot start the PNG decoder";
        return {};
    }
    // A chunk cannot be longer than the data holding it, whatever its header says.
    const std::size_t chunkLimit = std::min(bytes.size(), kMaxPngMetadataBytes);
    // The limits are set before the buffer is attached and the header read, so they already apply
    // to the first chunk. Each step runs only if the earlier ones succeeded, which keeps the first
    // error for the message.
    int err = spng_set_image_limits(ctx.get(), kMaxImageDimension, kMaxImageDimension);
    if (!err) err = spng_set_chunk_limits(ctx.get(), chunkLimit, kMaxPngMetadataBytes);
    if (!err) err = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (!err) err = spng_get_ihdr(ctx.get(), &ihdr);
    if (err) {
        why = "PNG header: " + SpngReason(err);
        return {};
    }
    // The sides are compared as unsigned first, so the casts to int only see values that fit.
    // ValidSize then adds the limit on total pixels.
    if (ihdr.width > static_cast<std::uint32_t>(kMaxImageDimension) ||
        ihdr.height > static_cast<std::uint32_t>(kMaxImageDimension) ||
        !ValidSize(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height))) {
        why =
            "PNG size " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + " is out of range";
        return {};
    }
    const int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
    std::size_t size = 0;
    err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    // The decoder's own size must agree with the 4 bytes per pixel that FromPixels expects. A
    // mismatch without an error code is reported as SPNG_EINTERNAL, so that SpngReason has a code
    // to describe.
    if (err || size != static_cast<std::size_t>(w) * h * 4) {
        why = "PNG header: " + SpngReason(err ? err : SPNG_EINTERNAL);
        return {};
    }
    std::vector<std::uint8_t> rgba(size);
    // SPNG_DECODE_TRNS applies the PNG's separate transparency chunk to the alpha channel; without
    // it such pictures would come out opaque.
    err = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err) {
        why = "PNG image data: " + SpngReason(err);
        return {};
    }
    return Image::FromPixels(w, h, std::move(rgba));
}

Image DecodeJpegData(std::span<const std::uint8_t> bytes, std::string& why) {
    // TurboJPEG takes the length as unsigned long, which is 32 bits on some platforms, so a longer
    // buffer would be silently cut by the casts below.
    if (bytes.size() > std::numeric_limits<unsigned long>::max()) {
        why = "JPEG data too large";
        return {};
    }
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        why = "cannot start the JPEG decoder";
        return {};
    }
    // From here the branches fill result or why instead of returning, so they meet at tjDestroy.
    // The error text is copied into why while the handle still exists.
    Image result;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp,
                            &colorspace) != 0) {
        why = std::string("corrupt JPEG header (") + tjGetErrorStr2(tj) + ")";
    } else if (!ValidSize(w, h)) {
        why = "JPEG size " + SizeText(w, h) + " is out of range";
    } else {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        // Warnings (e.g. a truncated scan) still count as failures: a half-grey image is not data.
        if (tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), rgba.data(), w, w * 4,
                          h, TJPF_RGBA, TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING) != 0) {
            why = std::string("corrupt JPEG data (") + tjGetErrorStr2(tj) + ")";
        } else {
            result = Image::FromPixels(w, h, std::move(rgba));
        }
    }
    tjDestroy(tj);
    return result;
}

enum class Format { Png, Jpeg, Any };

// Png and Jpeg refuse data with another signature even if it could be decoded; Any takes either.
// On failure the reason is logged, with the name when there is one, and then moved to whyNot,
// which is left untouched on success.
Image Decode(std::span<const std::uint8_t> bytes, Format format, std::string_view name, std::string* whyNot) {
    std::string why;
    Image img;
    const bool png = LooksLikePng(bytes), jpeg = LooksLikeJpeg(bytes);
    if (format == Format::Png && !png) {
        why = "data is not a PNG (bad signature)";
    } else if (format == Format::Jpeg && !jpeg) {
        why = "data is not a JPEG (bad signature)";
    } else if (png) {
        img = DecodePngData(bytes, why);
    } else if (jpeg) {
        img = DecodeJpegData(bytes, why);
    } else {
        why = "data is neither PNG nor JPEG";
    }
    if (!img.empty()) return img;
    if (why.empty()) why = "the picture could not be decoded";
    LogError(name.empty() ? "image: " + why : "image: '" + std::string(name) + "': " + why);
    if (whyNot) *whyNot = std::move(why);
    return {};
}

}  // namespace

Image DecodePng(std::span<const std::uint8_t> bytes) {
    return Decode(bytes, Format::Png, {}, nullptr);
}

std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality) {
    std::vector<std::uint8_t> out;
    if (image.empty()) {
        LogError("image: cannot encode an empty image as JPEG");
        return out;
    }
    tjhandle tj = tjInitCompress();
    if (!tj) {
        LogError("image: cannot start the JPEG encoder");
        return out;
    }
    // A null buffer makes TurboJPEG allocate the output itself, so it must be released with
    // tjFree, which also accepts null after a failure.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int q = std::clamp(quality, 1, 100);
    // JPEG has no alpha, so that channel is dropped. TJSAMP_420 stores colour at half resolution
    // in both directions, which shrinks the data but softens sharp colour edges.
    if (tjCompress2(tj, image.data(), image.width(), static_cast<int>(image.stride()), image.height(),
                    TJPF_RGBA, &buf, &size, TJSAMP_420, q, TJFLAG_ACCURATEDCT) != 0) {
        LogError(std::string("image: JPEG encoding failed (") + tjGetErrorStr2(tj) + ")");
    } else {
        out.assign(buf, buf + size);
    }
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

Image DecodeJpeg(std::span<const std::uint8_t> bytes) {
    return Decode(bytes, Format::Jpeg, {}, nullptr);
}

Image DecodeImage(std::span<const std::uint8_t> bytes) {
    return Decode(bytes, Format::Any, {}, nullptr);
}

Image DecodeNamedImage(std::span<const std::uint8_t> bytes, std::string_view name, std::string* whyNot) {
    return Decode(bytes, Format::Any, name, whyNot);
}

Image LoadImageFile(const std::string& path) {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        LogError("image: cannot read '" + path + "'");
        return {};
    }
    // The span points into bytes, which lives until the call returns. The format comes from the
    // content, not the file extension, and the path serves as the name in error messages.
    return DecodeNamedImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, path);
}

bool SavePng(const Image& image, const std::string& path) {
    std::vector<std::uint8_t> bytes = EncodePng(image);
    // The encoder has already logged why it failed; this line adds the path. Returning here leaves
    // an existing file at that path as it was.
    if (bytes.empty()) {
        LogError("image: nothing written to '" + path + "'");
        return false;
    }
    return WriteFileAtomic(path, AsChars(bytes));
}

bool SaveJpeg(const Image& image, const std::string& path, int quality) {
    std::vector<std::uint8_t> bytes = EncodeJpeg(image, quality);
    if (bytes.empty()) {
        LogError("image: nothing written to '" + path + "'");
        return false;
    }
    return WriteFileAtomic(path, AsChars(bytes));
}

}  // namespace engine
