// The desktop back end on SDL2: a window, a 2D renderer, the sound device and the platform's input.
//
// Construction opens a resizable, high-DPI aware window and a renderer (hardware accelerated if
// available, otherwise software; SDL_RENDER_DRIVER chooses). ok() is false, with an error logged, if
// either cannot be made; such a back end does nothing and its frames last 1/60 s, so the app can fall
// back to the headless back end instead. One SdlBackend at a time per process.
//
// Frames (see backend.h):
// - BeginFrame waits out the frame pace, then measures the real time since the previous frame with
//   the performance counter (capped at Options::maxFrameDelta so a stall or a debugger stop does not
//   become a jump). Pacing (engine/backends/sdl/frame_pacer.h): Application::targetFrameRate() when
//   set; otherwise the display's vertical sync when it is in effect, the window is shown and presents
//   are measured to wait for the display (else the display mode's refresh rate); otherwise
//   Options::fallbackFrameRate (0: as fast as possible). It then drains SDL's event queue into the world's
//   input and application events (below), applies the full-screen flag (Screen::fullScreen, which the game
//   may set) and the cursor state, and, when there is no sound device, advances the mixer by the frame time.
// - Render draws the frame's draw list into an off-screen picture of the reference resolution
//   (world.screen() width x height), cleared to opaque black, batch by batch with its clip.
// - Present scales that picture into the window, letterboxed (black bars where the aspect ratios
//   differ), draws the software cursor over it, and shows the window.
// - CaptureFrame reads the off-screen picture back: an RGBA image of the reference resolution without
//   the cursor (empty before the first Render). Under SDL_VIDEODRIVER=dummy and
//   SDL_RENDER_DRIVER=software the pixels are the same on every run. They are close to, not equal
//   to, engine/software_renderer's: SDL's software renderer draws axis-aligned quads as scaled copies
//   (texel edges may land a pixel off where a quad is clipped or has fractional edges), blends in
//   8 bits, samples point-filtered only, and maps uvs of other triangles (rotated quads) onto
//   (size - 1) texels, so those come out up to a texel off.
//
// A fixed-step run (Options::fixedFrameSeconds) reports that frame time whatever the real time
// taken, paces to its rate, mixes each frame's sound into the device's queue and takes its input from
// SetFrameInput instead of the platform when Options::platformInput is off: the player app plays an
// input script this way and reaches the states and frames of the headless back end.
//
// Textures are uploaded on first use and cached by Texture::id(); a texture whose version() has moved
// is uploaded again, and a cached copy is released once the engine texture is gone. Textures larger
// than the renderer allows are scaled down to fit (uvs are relative, so drawing is unaffected).
//
// Input: positions are mapped from the window through the letterbox into reference pixels with y from
// the bottom (engine/input.h); the bars map outside the screen. Mouse buttons 1 left, 2 right,
// 3 middle, 4 and 5 the side buttons are engine buttons 0, 1, 2, 3, 4. Wheel steps away from the user
// are +y. Keys follow engine/backends/sdl/sdl_mapping.h; while text input is on, Backspace and Return
// also type "\b" and "\n", as held keys repeat. Touches use SDL's finger events, each finger given the
// lowest free finger id from 0; SDL's mouse events made from touches are ignored, since the engine
// makes its own. Game controllers are numbered from 1 in order of connection (a number is reused after
// a disconnect) and report their buttons as JoystickButtonN keys and their axes as JoystickAxis events
// (layout in sdl_mapping.h). Window focus reaches the world as SendApplicationFocus, minimising and
// restoring as SendApplicationPause; closing the window sets quitRequested(). Alt+Return toggles full
// screen when Options::altReturnTogglesFullScreen is set.
//
// Cursor: the system cursor follows input.cursorVisible and cursorLockState (Confined keeps it in the
// window, Locked also hides it and holds the reported position at the screen centre).
// SetHardwareCursor replaces the system cursor's picture with a texture (hot spot at clickOffset,
// texture pixels from its top-left); if the platform cannot make it, the texture is drawn as the
// software cursor instead. A software cursor is drawn at the mouse at the game's scale.
//
// Sound: a float32 stereo 48 kHz device whose callback mixes the world's mixer (World::audio()),
// from the first BeginFrame on; the world must outlive the back end. Failing to open a device (none,
// or SDL_AUDIODRIVER set to something unusable) is logged as information, not as an error; the mixer
// is then advanced by each frame's time instead, as the headless back end does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend.h"
#include "engine/backends/sdl/frame_pacer.h"
#include "engine/backends/sdl/sdl_mapping.h"
#include "engine/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

class AudioMixer;

class SdlBackend : public Backend {
  public:
    struct Options {
        std::string title = "Fablewick";
        // Window size in screen coordinates (on high-DPI displays the window has more pixels).
        int windowWidth = 1280;
        int windowHeight = 720;
        bool fullScreen = false;
        bool vsync = true;
        // Frames per second to pace to when neither the application's target rate nor vsync applies.
        int fallbackFrameRate = 60;
        // Longest frame time BeginFrame reports, in seconds.
        double maxFrameDelta = 0.25;
        // Open a sound device.
        bool audio = true;
        bool altReturnTogglesFullScreen = true;
        // Above 0: every frame lasts exactly this many seconds and RealTime() moves by as much, so a
        // scripted run repeats frame for frame as on the headless back end. Frames are then paced to
        // that rate (not to vsync or the application's target), and sound is mixed frame by frame into
        // the device's queue, so playback follows the frames rather than the device's clock.
        // 0: frames last the real time they took.
        double fixedFrameSeconds = 0;
        // Off: no waiting between frames at all (a fixed-step run then plays as fast as it can draw).
        bool pace = true;
        // Pass the platform's keys, text, mouse, touches and controllers to the world. Off for a
        // scripted run, which a pointer crossing the window must not disturb; window events (closing,
        // focus, minimising) still come through.
        bool platformInput = true;
    };

    SdlBackend();
    explicit SdlBackend(Options options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const Options& options() const { return options_; }

    double BeginFrame(World& world) override;
    void Render(World& world, const DrawList& frame) override;
    void Present(World& world) override;
    Image CaptureFrame() override;
    double RealTime() const override;
    void SetFullScreen(bool fullScreen) override;
    void SetHardwareCursor(std::shared_ptr<Texture> texture, Vector2 clickOffset) override;
    void SetWindowTitle(const char* title) override;

    // Called in every BeginFrame after the platform's events, with the number of the frame beginning
    // (1-based) and the seconds since the back end started; it queues input of its own (the player
    // app plays an input script through it). Empty: none.
    using FrameInput = std::function<void(World& world, std::int64_t frame, double frameStart)>;
    void SetFrameInput(FrameInput input) { frameInput_ = std::move(input); }

    // Set when the window was closed (or the platform asked the app to quit).
    bool quitRequested() const { return quitRequested_; }
    void ClearQuitRequest() { quitRequested_ = false; }

    bool audioDeviceOpen() const { return audioDevice_ != 0; }

    // A texture drawn at the mouse after the frame (null: none). clickOffset is the hot spot in
    // texture pixels from its top-left; the texture is drawn at the game's scale.
    void SetSoftwareCursor(std::shared_ptr<Texture> texture, Vector2 clickOffset);
    bool hardwareCursorActive() const { return hardwareCursor_ != nullptr; }

    // Frames (1-based frame counts, as Time::frameCount) to write as PNG files "frame_NNNNNN.png" into
    // `folder` when they are presented.
    void SetCaptureFrames(std::set<std::int64_t> frames, std::filesystem::path folder);
    // Writes the last rendered frame as a PNG file; false (and a logged error) on failure.
    bool SaveScreenshot(const std::string& path);

    // The window's size in screen coordinates and the renderer's output in pixels.
    Vector2 windowSize() const;
    Vector2 outputSize() const;
    // Where the reference picture sits in the output for the given reference size.
    Letterbox CurrentLetterbox(int referenceWidth, int referenceHeight) const;
    // A point in window coordinates as a screen position (reference pixels, y from the bottom).
    Vector2 WindowToScreen(Vector2 windowPoint, int referenceWidth, int referenceHeight) const;
    bool vsyncActive() const { return vsyncActive_; }
    // False once presents were measured not to wait for the display although vsync is reported.
    bool vsyncBlocks() const { return pacer_->vsyncBlocks(); }

    // Texture cache counters, for tests and diagnostics.
    int cachedTextureCount() const { return static_cast<int>(textures_.size()); }
    std::int64_t textureUploads() const { return textureUploads_; }

  private:
    struct CachedTexture {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;  // of the SDL texture
        FilterMode filter = FilterMode::Bilinear;
    };
    struct Controller {
        _SDL_GameController* handle = nullptr;
        std::int32_t instanceId = -1;
        int number = 0;  // 1-based
        int dpadX = 0, dpadY = 0;
    };
    struct FingerSlot {
        std::int64_t touchId = 0, fingerId = 0;
        int id = 0;
    };

    void OpenAudio();
    // Waits for a running device callback to finish before switching.
    void AttachMixer(AudioMixer* mixer);
    void CloseAudio();
    // A fixed-step frame's share of sound, mixed and queued to the device.
    void QueueFrameSound(World& world);
    void Pace();
    void HandleEvent(const SDL_Event& event, World& world);
    void HandleController(const SDL_Event& event, World& world);
    void HandleTouch(const SDL_Event& event, World& world);
    void ApplyCursorState(World& world);
    void RefreshHardwareCursor();
    void ReleaseHardwareCursor();
    bool EnsureTarget(int width, int height);
    SDL_Texture* TextureFor(const std::shared_ptr<Texture>& texture);
    void EvictDeadTextures();
    void ReleaseTextures();
    void DrawSoftwareCursor(const Letterbox& box);
    Vector2 MouseToScreen(int x, int y, World& world) const;
    bool IsFullScreen() const;

    Options options_;
    std::uint32_t initFlags_ = 0;  // SDL subsystems this back end started
    int displayIndex_ = -1;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    int targetWidth_ = 0, targetHeight_ = 0;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;  // 0: no limit
    bool vsyncActive_ = false;
    bool rendered_ = false;

    std::uint64_t counterStart_ = 0, lastCounter_ = 0;
    double counterFrequency_ = 1;
    std::unique_ptr<FramePacer::Clock> paceClock_;
    std::unique_ptr<FramePacer> pacer_;

    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::int64_t textureUploads_ = 0;

    std::int64_t framesBegun_ = 0;
    FrameInput frameInput_;

    std::uint32_t audioDevice_ = 0;
    int deviceSamples_ = 0;           // sound frames the device takes at a time
    std::int64_t samplesQueued_ = 0;  // sound frames mixed for the queue since the start
    std::vector<float> mixBuffer_;
    AudioMixer* mixer_ = nullptr;  // the world's; read by the device callback under the device lock

    std::vector<Controller> controllers_;
    std::vector<FingerSlot> fingers_;
    int focusSent_ = -1;  // -1 none yet, else the last focus sent
    bool pauseSent_ = false;
    bool quitRequested_ = false;
    bool reportedFullScreen_ = false;
    bool cursorVisible_ = true;
    bool cursorLocked_ = false;

    std::shared_ptr<Texture> hardwareCursorTexture_;
    Vector2 hardwareCursorOffset_;
    std::uint64_t hardwareCursorVersion_ = 0;
    SDL_Cursor* hardwareCursor_ = nullptr;
    std::shared_ptr<Texture> softwareCursor_;
    Vector2 softwareCursorOffset_;
    bool softwareCursorFromHardware_ = false;

    std::set<std::int64_t> captureFrames_;
    std::filesystem::path captureFolder_;
};

}  // namespace engine
