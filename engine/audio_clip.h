// Audio clips: a sound decoded once into memory, ready for the mixer to play.
//
// An AudioClip holds interleaved 32-bit float samples in -1..1 at the clip's own sample rate
// (frequency, in Hz) and channel count (1 = mono, 2 = stereo; frame f, channel c is at f * channels + c).
// A clip is immutable once made, so one clip may be shared (std::shared_ptr) by any number of voices
// and read from any thread, including the audio device's, without locking.
//
// Sources: WAV (RIFF "WAVE" with PCM 8-bit unsigned, 16/24/32-bit signed integer, or 32/64-bit IEEE
// float, plain or in the extensible format header) and Ogg Vorbis. The format is recognised from the
// bytes, not from a file extension. Decoding never trusts its input: truncated data, chunk sizes that
// run past the end, impossible format fields, more than two channels, or more than kMaxClipFrames
// frames give a null pointer and a logged error naming the clip. Non-finite float samples decode as 0.
// An Ogg stream damaged or cut short after its headers gives the part that decodes. A well-formed file
// with no sample data gives a clip of zero frames.
//
// Clip names: LoadFile names the clip after the file name without folder and extension; LoadBytes uses
// `nameHint` as given. All functions here are free of shared state and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Upper bound on decoded length: about 46 minutes at 48 kHz (1 GiB of stereo floats).
inline constexpr int kMaxClipFrames = 1 << 27;
// Largest sample rate a clip may declare, in Hz.
inline constexpr int kMaxClipFrequency = 768000;

class AudioClip {
  public:
    // Reads and decodes a WAV or Ogg Vorbis file. Null (and a logged error) when the file cannot be read
    // or decoded.
    static std::shared_ptr<const AudioClip> LoadFile(const std::string& path);
    // Decodes WAV or Ogg Vorbis bytes. `nameHint` becomes the clip's name and appears in error messages.
    static std::shared_ptr<const AudioClip> LoadBytes(std::span<const std::uint8_t> bytes,
                                                      std::string_view nameHint);
    // Wraps samples made in code (generated tones, tests). `interleaved` must hold a whole number of
    // frames; channels must be 1 or 2 and frequency 1..kMaxClipFrequency. Otherwise null and a logged
    // error. Non-finite samples become 0.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                        int channels, int frequency);

    const std::string& name() const { return name_; }
    // Number of frames (one sample per channel each).
    int samples() const { return frames_; }
    int channels() const { return channels_; }
    // Sample rate in Hz.
    int frequency() const { return frequency_; }
    // Duration in seconds: samples / frequency.
    double length() const { return static_cast<double>(frames_) / frequency_; }
    // All samples, interleaved; size is samples() * channels().
    std::span<const float> data() const { return data_; }
    // One sample; frame and channel must be in range (unchecked).
    float Sample(int frame, int channel) const {
        return data_[static_cast<std::size_t>(frame) * channels_ + channel];
    }

  private:
    struct Key {
        explicit Key() = default;
    };

  public:
    // Reachable only through the factory functions (Key is private); public for std::make_shared.
    AudioClip(Key, std::string name, std::vector<float> data, int channels, int frequency);

  private:
    std::string name_;
    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
