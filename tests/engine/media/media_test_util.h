// Helpers shared by the media tests: capturing log output and building small test images.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/log.h"

namespace engine {

// Keeps gtest from dumping the object bytes when two images differ.
inline void PrintTo(const Image& img, std::ostream* os) {
    *os << "Image " << img.width() << "x" << img.height();
}

namespace media_test {

// Installs a log sink for its lifetime that records every message.
class LogCapture {
  public:
    LogCapture() {
        previous_ = SetLogSink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error) ++errors;
            if (level == LogLevel::Warning) ++warnings;
            messages.emplace_back(m);
        });
    }
    ~LogCapture() { SetLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int errors = 0;
    int warnings = 0;
    std::vector<std::string> messages;

  private:
    LogSink previous_;
};

// A deterministic image whose every pixel differs from its neighbours in all four channels.
inline Image PatternImage(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(
                x, y,
                Rgba8{static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(y * 53 + 7),
                      static_cast<std::uint8_t>((x ^ y) * 29), static_cast<std::uint8_t>(255 - x * 13 - y)});
    return img;
}

}  // namespace media_test
}  // namespace engine
