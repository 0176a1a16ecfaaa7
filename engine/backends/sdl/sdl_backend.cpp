/*
 * Runs a world in an SDL window with a renderer, an audio device, and keyboard, mouse, touch and
 * controller input. BeginFrame paces the frame, measures its length, turns SDL events into input,
 * focus and pause calls, and keeps the sound moving. Render draws the batches into an off-screen
 * target of the screen's size, and Present scales that target into a letterbox in the window.
 * Textures are uploaded on first use and cached by id and version. The mixer pointer is shared
 * with the audio callback, so it changes only under the device lock. Render, Present and
 * CaptureFrame do nothing unless ok() holds.
 */
#include "engine/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/application.h"
#include "engine/audio_mixer.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

constexpr int kAudioRate = 48000;
constexpr int kAudioChannels = 2;
// The length BeginFrame reports when ok() fails, so that a world without a window still moves on.
constexpr double kFallbackFrameSeconds = 1.0 / 60.0;

// SDL keeps one message for the latest error, so this has to be called before another SDL call can
// replace it.
std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// The device plays float32 stereo at kAudioRate exactly (SDL converts to the hardware's format), so the
// callback only needs the mixer. SDL holds the device lock while it runs.
void SDLCALL AudioCallback(void* user, Uint8* stream, int len) {
    // user points at the backend's mixer_ pointer, not at a mixer, so AttachMixer can swap mixers
    // while the device stays open.
    AudioMixer* mixer = *static_cast<AudioMixer**>(user);
    // len counts bytes: 8192 bytes are 1024 stereo frames of two 4-byte floats.
    int frames = len / static_cast<int>(sizeof(float) * kAudioChannels);
    if (mixer && frames > 0)
        mixer->Mix(reinterpret_cast<float*>(stream), frames, kAudioChannels, kAudioRate);
    else
        std::memset(stream, 0, static_cast<std::size_t>(len));
}

// The pixels whose centres lie inside the clip: x from ceil(x - 0.5) up to ceil(x + width - 0.5).
bool ClipToPixels(const Rect& clip, int width, int height, SDL_Rect& out) {
    // A clip with x = 10.6 and width 5 gives ceil(10.1) = 11 and ceil(15.1) = 16, so pixels 11 to
    // 15. The far edge is exclusive, and both ends are held within the picture.
    int x0 = std::max(0, static_cast<int>(std::ceil(clip.x - 0.5f)));
    int y0 = std::max(0, static_cast<int>(std::ceil(clip.y - 0.5f)));
    int x1 = std::min(width, static_cast<int>(std::ceil(clip.x + clip.width - 0.5f)));
    int y1 = std::min(height, static_cast<int>(std::ceil(clip.y + clip.height - 0.5f)));
    // Nothing is visible through this clip; Render skips the batch.
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// SDL filters straight (not premultiplied) colour, so a fully transparent texel's colour bleeds into
// its visible neighbours when a picture is scaled with filtering: the usual black under transparency
// would ring every sprite with a dark fringe. Each fully transparent texel next to a visible one
// takes their alpha-weighted average colour instead (alpha stays 0), which filters like the engine's
// premultiplied sampling. Null when no texel needs it.
std::optional<Image> ColourUnderTransparency(const Image& image) {
    const int w = image.width(), h = image.height();
    std::optional<Image> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Only fully transparent texels are rewritten. The averages read from image and are
            // written to out, so one filled texel does not feed the next.
            if (image.Row(y)[x * 4 + 3] != 0) continue;
            int r = 0, g = 0, b = 0, weight = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                    // The loops include the texel itself, but its alpha is 0 and adds nothing to
                    // the sums.
                    const std::uint8_t* p = image.Row(ny) + nx * 4;
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    weight += p[3];
                }
            if (weight == 0) continue;
            // The picture is copied at the first texel that needs a change, so others cost no
            // copy.
            if (!out) out = image;
            std::uint8_t* q = out->Row(y) + x * 4;
            // Adding half the weight rounds to nearest: two opaque neighbours with red 255 and 0
            // give (65025 + 255) / 510 = 128.
            q[0] = static_cast<std::uint8_t>((r + weight / 2) / weight);
            q[1] = static_cast<std::uint8_t>((g + weight / 2) / weight);
            q[2] = static_cast<std::uint8_t>((b + weight / 2) / weight);
        }
    return out;
}

// SDL's software renderer draws a rectangle of two triangles as a scaled copy onto whole pixels,
// truncating its corners, so a picture at x = 10.6 would start at pixel 10 where the engine's
// rasteriser starts it at pixel 11 (the first pixel whose centre it covers). A triangle with two
// edges along the axes (half of such a rectangle) gets its corners moved to the pixel edges that
// bound the pixels whose centres it covers, so the copy fills exactly those pixels. Other triangles
// are left as they are.
void SnapAxisAlignedTriangle(SDL_Vertex* t) {
    // True when exactly two of the three corners share this coordinate. The comparison is exact,
    // so a slightly rotated rectangle does not match and keeps its corners.
    auto twoValues = [t](float SDL_FPoint::*axis) {
        const float a = t[0].position.*axis, b = t[1].position.*axis, c = t[2].position.*axis;
        return (a == b) != (b == c) || (a == c && a != b);
    };
    if (!twoValues(&SDL_FPoint::x) || !twoValues(&SDL_FPoint::y)) return;
    for (int i = 0; i < 3; ++i) {
        // The same rounding as in ClipToPixels: 10.6 becomes 11 and 10.5 becomes 10. Texture
        // coordinates are left alone.
        t[i].position.x = std::ceil(t[i].position.x - 0.5f);
        t[i].position.y = std::ceil(t[i].position.y - 0.5f);
    }
}

SDL_ScaleMode ScaleModeOf(FilterMode filter) {
    return filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

// The performance counter, and sleeps that wake on time: sleep coarsely, then yield for the last
// couple of milliseconds, which sleeping overshoots.
class SdlPaceClock : public FramePacer::Clock {
  public:
    double Now() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void Sleep(double seconds) override {
        // For a wait of 10 ms this asks SDL for 8 (8.5 with the fraction cut off).
        // FramePacer::Wait then reads the clock and calls again with the rest, which at 2 ms or
        // less only yields.
        double ms = seconds * 1000.0;
        if (ms > 2.0)
            SDL_Delay(static_cast<Uint32>(ms - 1.5));
        else
            SDL_Delay(0);
    }
};

}  // namespace

SdlBackend::SdlBackend() : SdlBackend(Options{}) {}

// The pacer keeps a reference to the clock, so the clock must be made first and outlive it. Each
// required step below returns when it fails, leaving the later handles unset; the methods and the
// destructor test the handles they use.
SdlBackend::SdlBackend(Options options)
    : options_(std::move(options)),
      paceClock_(std::make_unique<SdlPaceClock>()),
      pacer_(std::make_unique<FramePacer>(*paceClock_)) {
    counterFrequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    counterStart_ = lastCounter_ = SDL_GetPerformanceCounter();

    // The engine makes its own mouse from touches; SDL's copies would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Windows otherwise scales a DPI-unaware window up blurrily; elsewhere the hint is ignored.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError(SdlError("Could not start SDL video"));
        return;
    }
    // Only subsystems that started are recorded, so the destructor gives back exactly what was
    // taken here.
    initFlags_ |= SDL_INIT_VIDEO;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        initFlags_ |= SDL_INIT_GAMECONTROLLER;
    else
        LogInfo(SdlError("Game controllers are not available"));

    // With high DPI allowed, the window's size and the renderer's output size may differ;
    // WindowToScreen and DrawSoftwareCursor convert between the two.
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullScreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options_.windowWidth), std::max(1, options_.windowHeight), windowFlags);
    if (!window_) {
        LogError(SdlError("Could not open a window"));
        return;
    }

    Uint32 rendererFlags = SDL_RENDERER_TARGETTEXTURE;
    if (options_.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
    // Each attempt asks for less: first without vsync, then the software renderer. All of them ask
    // for render targets, because Render draws into a texture.
    if (!renderer_ && options_.vsync) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        LogError(SdlError("Could not create a renderer"));
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        // What the renderer reports counts, not what was asked for, since a fallback above may
        // have dropped vsync. Pace hands this on to the pacer.
        vsyncActive_ = options_.vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
        LogInfo(std::string("SDL renderer: ") + info.name + (vsyncActive_ ? " (vsync)" : ""));
    }
    // Batches without a texture blend by the renderer's draw mode; textured ones use the mode set
    // on their texture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL sends SDL_TEXTINPUT only while text input is on, and HandleEvent checks the same state
    // before it adds editing keys as text.
    SDL_StartTextInput();
    reportedFullScreen_ = IsFullScreen();

    if (options_.audio) OpenAudio();
}

SdlBackend::~SdlBackend() {
    // The order matters: the audio device goes first, as its callback reads mixer_, then
    // everything made with the renderer, then the renderer, and the window last.
    CloseAudio();
    ReleaseTextures();
    if (target_) SDL_DestroyTexture(target_);
    ReleaseHardwareCursor();
    for (Controller& c : controllers_) SDL_GameControllerClose(c.handle);
    controllers_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initFlags_) SDL_QuitSubSystem(initFlags_);
    // The last user of SDL also releases what SDL keeps outside its subsystems.
    if (initFlags_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// ---- sound ----

void SdlBackend::OpenAudio() {
    // Sound is optional. On failure audioDevice_ stays 0, and BeginFrame then advances the mixer
    // itself.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogInfo(SdlError("No sound: the audio system did not start") + "; playback advances silently");
        return;
    }
    initFlags_ |= SDL_INIT_AUDIO;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = kAudioChannels;
    want.samples = 1024;  // about 21 ms: short enough for clicks, long enough not to starve
    // A fixed-step run queues each frame's sound itself; otherwise the device pulls from the mixer.
    if (options_.fixedFrameSeconds <= 0) {
        want.callback = AudioCallback;
        want.userdata = &mixer_;
    }
    SDL_AudioSpec have{};
    // No changes to the format are allowed, so SDL converts where the hardware differs and the
    // callback can rely on float stereo at kAudioRate.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice_ == 0) {
        LogInfo(SdlError("No sound device") + "; playback advances silently");
        return;
    }
    deviceSamples_ = have.samples;
    // SDL opens devices paused; this starts playback.
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void SdlBackend::CloseAudio() {
    if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
}

void SdlBackend::AttachMixer(AudioMixer* mixer) {
    // Taking the lock waits for a running callback to end, so once this method returns the
    // callback no longer uses the previous mixer. With a null mixer the callback writes silence.
    if (audioDevice_) SDL_LockAudioDevice(audioDevice_);
    mixer_ = mixer;
    if (audioDevice_) SDL_UnlockAudioDevice(audioDevice_);
}

void SdlBackend::QueueFrameSound(World& world) {
    // The sound due by the end of this frame, rounded over the whole run so that no drift builds up.
    const auto due = static_cast<std::int64_t>(
        std::llround(static_cast<double>(framesBegun_) * options_.fixedFrameSeconds * kAudioRate));
    // At 144 frames a second a frame is 333.33 samples long: due runs 333, 667, 1000, so the
    // frames get 333, 334 and 333.
    const auto frames = static_cast<int>(due - samplesQueued_);
    samplesQueued_ = due;
    if (frames <= 0) return;
    mixBuffer_.assign(static_cast<std::size_t>(frames) * kAudioChannels, 0.0f);
    world.audio().Mix(mixBuffer_.data(), frames, kAudioChannels, kAudioRate);
    // A run ahead of the device (unpaced) would queue without end: past a quarter of a second waiting,
    // the frame's sound is dropped (it was mixed, so playback still moves on with the frames).
    constexpr Uint32 kMostQueued = kAudioRate / 4 * kAudioChannels * sizeof(float);
    // SDL counts bytes here, as does the limit: 12000 stereo frames of 8 bytes are 96000.
    const Uint32 queued = SDL_GetQueuedAudioSize(audioDevice_);
    if (queued > kMostQueued) return;
    if (queued == 0) {
        // Starting, or the device ran dry: two device buffers of silence first, so that the frames'
        // uneven timing does not leave the device short of sound (a gap) between two of them.
        std::vector<float> lead(static_cast<std::size_t>(deviceSamples_) * 2 * kAudioChannels, 0.0f);
        SDL_QueueAudio(audioDevice_, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
    }
    if (SDL_QueueAudio(audioDevice_, mixBuffer_.data(),
                       static_cast<Uint32>(mixBuffer_.size() * sizeof(float))) != 0)
        LogWarning(SdlError("Could not queue sound"));
}

// ---- frame ----

double SdlBackend::RealTime() const {
    // In a fixed-step run time is counted in frames, so it does not depend on how fast the machine
    // is.
    if (options_.fixedFrameSeconds > 0) return static_cast<double>(framesBegun_) * options_.fixedFrameSeconds;
    return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) / counterFrequency_;
}

void SdlBackend::Pace() {
    if (!ok()) return;
    FramePacer::Settings settings;
    settings.targetFrameRate = Application::targetFrameRate();
    settings.vsync = vsyncActive_;
    // A minimised or hidden window may present without waiting for the display.
    settings.windowShown =
        window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    // mode is read only if both calls succeed; otherwise the refresh rate stays 0, which the pacer
    // takes as unknown.
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        settings.displayRefreshRate = mode.refresh_rate;
    settings.fallbackFrameRate = options_.fallbackFrameRate;
    // A fixed step sets its own pace: 1/60 s gives 60. Steps longer than 2 s would round to 0,
    // which means no target, so the rate is kept at 1 or more.
    if (options_.fixedFrameSeconds > 0) {
        settings.targetFrameRate =
            std::max(1, static_cast<int>(std::lround(1.0 / options_.fixedFrameSeconds)));
        settings.vsync = false;
    }
    // Tested last so that it also overrides the fixed step. With all three at zero, Wait finds no
    // rate and returns without sleeping.
    if (!options_.pace) {
        settings.targetFrameRate = 0;
        settings.vsync = false;
        settings.fallbackFrameRate = 0;
    }
    pacer_->Wait(settings);
}

double SdlBackend::BeginFrame(World& world) {
    // The wait comes before the clock is read, so the time slept is part of this frame's delta.
    Pace();
    ++framesBegun_;
    std::uint64_t now = SDL_GetPerformanceCounter();
    double delta = ok() ? static_cast<double>(now - lastCounter_) / counterFrequency_ : kFallbackFrameSeconds;
    lastCounter_ = now;
    // A long stall is cut to maxFrameDelta. lastCounter_ has already moved on, so the time cut off
    // is dropped and not carried into the next frame.
    delta = std::clamp(delta, 0.0, std::max(0.0, options_.maxFrameDelta));
    const bool fixed = options_.fixedFrameSeconds > 0;
    if (fixed) delta = options_.fixedFrameSeconds;

    if (ok()) {
        // The game may set the flag itself (Screen::fullScreen); honour it before reading events.
        if (world.screen().fullScreen != reportedFullScreen_) SetFullScreen(world.screen().fullScreen);
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event, world);
        // Read back from the window after the events, as Alt+Return or a failed switch may leave
        // it in another state than the game asked for. The world's flag then shows what is really
        // on screen.
        reportedFullScreen_ = IsFullScreen();
        world.screen().fullScreen = reportedFullScreen_;
        world.input().touchSupported = SDL_GetNumTouchDevices() > 0;

        int display = SDL_GetWindowDisplayIndex(window_);
        // The density is asked for only when the window moves to another display. If SDL cannot
        // tell, the world keeps the value it had.
        if (display != displayIndex_) {
            displayIndex_ = display;
            float dpi = 0;
            if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0)
                world.screen().dpi = dpi;
        }
        ApplyCursorState(world);
        // The cursor was made from a copy of the pixels, so a changed texture needs a new one.
        if (hardwareCursorTexture_ && hardwareCursorTexture_->version() != hardwareCursorVersion_)
            RefreshHardwareCursor();
    }
    // Runs after the platform's events, so anything the hook queues comes behind them. In a
    // fixed-step run it is given the frame's start, as in the headless back end: frame 1 gets 0.
    if (frameInput_)
        frameInput_(world, framesBegun_,
                    fixed ? static_cast<double>(framesBegun_ - 1) * options_.fixedFrameSeconds : RealTime());
    // Done before the sound step, so a new world's mixer is in place first. Then there are three
    // cases: with no device the mixer is advanced silently, a fixed step queues its own sound, and
    // otherwise the callback pulls it.
    if (mixer_ != &world.audio()) AttachMixer(&world.audio());
    if (audioDevice_ == 0)
        world.audio().Advance(delta);
    else if (fixed)
        QueueFrameSound(world);
    return delta;
}

// ---- events ----

Vector2 SdlBackend::WindowToScreen(Vector2 p, int referenceWidth, int referenceHeight) const {
    Vector2 window = windowSize(), output = outputSize();
    // Mouse positions come in window units and the letterbox is in output pixels. In an 800 x 600
    // window with a 1600 x 1200 output, (400, 300) becomes (800, 600).
    if (window.x > 0 && window.y > 0) p = {p.x * output.x / window.x, p.y * output.y / window.y};
    return OutputToScreen(CurrentLetterbox(referenceWidth, referenceHeight), p, referenceWidth,
                          referenceHeight);
}

Vector2 SdlBackend::MouseToScreen(int x, int y, World& world) const {
    const Screen& s = world.screen();
    // While the cursor is locked its position means nothing, so the pointer rests at the middle of
    // the screen.
    if (cursorLocked_) return {static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f};
    return WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, s.width, s.height);
}

void SdlBackend::HandleEvent(const SDL_Event& e, World& world) {
    // Only input events are dropped here. Quit, window and application events still get through,
    // so the window can be closed, resized and paused while input comes from elsewhere.
    if (!options_.platformInput) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                return;
            default:
                break;
        }
    }
    Input& input = world.input();
    auto sendPause = [&](bool paused) {
        // One change can arrive as several events, such as restored and shown, so the world is
        // told only when the state differs from the last one sent.
        if (paused == pauseSent_) return;
        pauseSent_ = paused;
        world.SendApplicationPause(paused);
    };
    auto sendFocus = [&](bool focus) {
        if (focusSent_ == static_cast<int>(focus)) return;
        focusSent_ = focus;
        world.SendApplicationFocus(focus);
    };
    // SDL counts the middle button before the right one, while the engine uses 0 left, 1 right, 2
    // middle. Unknown buttons give -1 and are dropped by the caller.
    auto mouseButton = [](Uint8 b) {
        switch (b) {
            case SDL_BUTTON_LEFT:
                return 0;
            case SDL_BUTTON_RIGHT:
                return 1;
            case SDL_BUTTON_MIDDLE:
                return 2;
            case SDL_BUTTON_X1:
                return 3;
            case SDL_BUTTON_X2:
                return 4;
            default:
                return -1;
        }
    };

    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quitRequested_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            sendPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            sendPause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    sendFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    sendFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    sendPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    sendPause(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_KeyboardEvent& k = e.key;
            bool down = e.type == SDL_KEYDOWN;
            bool isReturn = k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER;
            // The shortcut is swallowed: this press reaches the game neither as a key nor as text.
            // Repeats are swallowed too, but do not toggle, or holding the keys would flip the
            // window back and forth.
            if (down && isReturn && options_.altReturnTogglesFullScreen && (k.keysym.mod & KMOD_ALT)) {
                if (!k.repeat) SetFullScreen(!IsFullScreen());
                break;
            }
            Key key = KeyFromSdl(k.keysym.sym, k.keysym.scancode);
            // Text entry sees editing keys as typed characters, repeats included.
            if (down && SDL_IsTextInputActive()) {
                InputEvent text;
                text.type = InputEvent::Type::Text;
                if (key == Key::Backspace) text.text = "\b";
                if (key == Key::Return || key == Key::KeypadEnter) text.text = "\n";
                if (!text.text.empty()) input.QueueEvent(std::move(text));
            }
            // Tested only after the text step above, so a held Backspace goes on deleting while
            // the key itself goes down once.
            if (key == Key::None || k.repeat) break;
            InputEvent ev;
            ev.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            ev.key = key;
            input.QueueEvent(ev);
            break;
        }
        case SDL_TEXTINPUT: {
            InputEvent ev;
            ev.type = InputEvent::Type::Text;
            ev.text = e.text.text;
            input.QueueEvent(std::move(ev));
            break;
        }
        case SDL_MOUSEMOTION: {
            // Mouse events that SDL made from touches are skipped, since HandleTouch already
            // reports the finger.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            InputEvent ev;
            ev.type = InputEvent::Type::MouseMove;
            ev.position = MouseToScreen(e.motion.x, e.motion.y, world);
            input.QueueEvent(ev);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = mouseButton(e.button.button);
            if (button < 0) break;
            // The press happens where the button event says, even if no motion preceded it.
            InputEvent move;
            move.type = InputEvent::Type::MouseMove;
            move.position = MouseToScreen(e.button.x, e.button.y, world);
            input.QueueEvent(move);
            InputEvent ev;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            ev.index = button;
            ev.position = move.position;
            input.QueueEvent(ev);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With natural scrolling SDL reports the values reversed; this turns them back, so one
            // direction means the same on all systems.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputEvent ev;
            ev.type = InputEvent::Type::Wheel;
            ev.position = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            input.QueueEvent(ev);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleTouch(e, world);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleController(e, world);
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone with the device; they are uploaded again on next use.
            ReleaseTextures();
            if (target_) SDL_DestroyTexture(target_);
            target_ = nullptr;
            // Until the next Render there is no picture, so Present shows black and CaptureFrame
            // returns an empty image.
            rendered_ = false;
            break;
        default:
            break;
    }
}

// Gives each finger a small id that stays the same from down to up, in place of SDL's own ids. An
// id is free again once its finger lifts.
void SdlBackend::HandleTouch(const SDL_Event& e, World& world) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const FingerSlot& s) {
        return s.touchId == f.touchId && s.fingerId == f.fingerId;
    });
    Vector2 window = windowSize();
    InputEvent ev;
    // SDL gives finger positions as fractions of the window, so they are scaled to window units
    // first.
    ev.position =
        WindowToScreen({f.x * window.x, f.y * window.y}, world.screen().width, world.screen().height);
    if (e.type == SDL_FINGERDOWN) {
        // A second down for a finger already held is ignored, as are moves and lifts of a finger
        // whose down was not seen.
        if (it != fingers_.end()) return;
        int id = 0;
        // Finds the lowest free id: with fingers 0 and 1 down and 0 lifted, the next finger gets 0
        // while 1 keeps its own.
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const FingerSlot& s) { return s.id == id; }))
            ++id;
        fingers_.push_back({f.touchId, f.fingerId, id});
        ev.type = InputEvent::Type::TouchDown;
        ev.index = id;
    } else {
        if (it == fingers_.end()) return;
        // Read before the slot is erased, after which the iterator is invalid.
        ev.index = it->id;
        ev.type = e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp : InputEvent::Type::TouchMove;
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
    }
    world.input().QueueEvent(ev);
}

void SdlBackend::HandleController(const SDL_Event& e, World& world) {
    Input& input = world.input();
    auto find = [&](SDL_JoystickID id) {
        return std::find_if(controllers_.begin(), controllers_.end(),
                            [&](const Controller& c) { return c.instanceId == id; });
    };
    auto axisEvent = [&](int number, int axis, float value) {
        InputEvent ev;
        ev.type = InputEvent::Type::JoystickAxis;
        ev.index = number;
        ev.axis = axis;
        ev.value = value;
        input.QueueEvent(ev);
    };

    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device, which is an index into the current device list. The other
            // controller events carry the instance id, which stays with the device while it is
            // connected, so that id is what gets stored.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) {
                LogWarning(SdlError("Could not open a game controller"));
                return;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (find(id) != controllers_.end()) {  // already open: balance SDL's reference count
                SDL_GameControllerClose(gc);
                return;
            }
            // Numbers start at 1 and the lowest free one is taken: if controller 1 is unplugged, 2
            // keeps its number and the next one connected becomes 1.
            int number = 1;
            while (std::any_of(controllers_.begin(), controllers_.end(),
                               [&](const Controller& c) { return c.number == number; }))
                ++number;
            controllers_.push_back({gc, id, number, 0, 0});
            InputEvent ev;
            ev.type = InputEvent::Type::JoystickConnected;
            ev.index = number;
            const char* name = SDL_GameControllerName(gc);
            ev.text = name ? name : "Controller";
            input.QueueEvent(std::move(ev));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = find(e.cdevice.which);
            if (it == controllers_.end()) return;
            InputEvent ev;
            ev.type = InputEvent::Type::JoystickDisconnected;
            ev.index = it->number;
            input.QueueEvent(ev);
            // The event goes out with the number first, because closing and erasing end the use of
            // this entry.
            SDL_GameControllerClose(it->handle);
            controllers_.erase(it);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = find(e.cbutton.which);
            if (it == controllers_.end()) return;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            Key key = ControllerButtonKey(e.cbutton.button);
            // A button without a key still goes on to the d-pad step below.
            if (key != Key::None) {
                InputEvent ev;
                ev.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                ev.key = key;
                input.QueueEvent(ev);
            }
            // The d-pad also reads as a pair of axes, as input maps for controllers expect.
            int dx = it->dpadX, dy = it->dpadY;
            // Pressing up sets the vertical axis to 1, pressing down to -1, and letting go returns
            // it to 0. Other buttons leave through the default case without touching the axes.
            int v = down ? 1 : 0;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    dy = v;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    dy = -v;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    dx = -v;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    dx = v;
                    break;
                default:
                    return;
            }
            // Axis events are sent only for a value that changed; the last values are kept with
            // each controller.
            if (dx != it->dpadX) axisEvent(it->number, kDpadAxisX, static_cast<float>(dx));
            if (dy != it->dpadY) axisEvent(it->number, kDpadAxisY, static_cast<float>(dy));
            it->dpadX = dx;
            it->dpadY = dy;
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = find(e.caxis.which);
            int axis = ControllerAxisIndex(e.caxis.axis);
            if (it == controllers_.end() || axis < 0) return;
            axisEvent(it->number, axis, ControllerAxisValue(e.caxis.value));
            break;
        }
        default:
            break;
    }
}

// ---- window and cursor ----

Vector2 SdlBackend::windowSize() const {
    // Without a window both sizes stay 0, and callers check for that before they divide.
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 SdlBackend::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Letterbox SdlBackend::CurrentLetterbox(int referenceWidth, int referenceHeight) const {
    Vector2 out = outputSize();
    return ComputeLetterbox(static_cast<int>(out.x), static_cast<int>(out.y), referenceWidth,
                            referenceHeight);
}

bool SdlBackend::IsFullScreen() const {
    // The desktop full-screen flag contains this bit, so both kinds of full screen are found.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::SetFullScreen(bool fullScreen) {
    // Asking for the state the window is already in does nothing.
    if (!window_ || fullScreen == IsFullScreen()) return;
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        LogWarning(SdlError(fullScreen ? "Could not switch to full screen" : "Could not leave full screen"));
}

void SdlBackend::SetWindowTitle(const char* title) {
    if (window_ && title) SDL_SetWindowTitle(window_, title);
}

void SdlBackend::ApplyCursorState(World& world) {
    const Input& in = world.input();
    bool locked = in.cursorLockState == CursorLockMode::Locked;
    bool confined = in.cursorLockState == CursorLockMode::Confined;
    // Relative mode is switched only on a change, while the grab and the visibility are set again
    // in each frame.
    if (locked != cursorLocked_) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        cursorLocked_ = locked;
    }
    SDL_SetWindowGrab(window_, locked || confined ? SDL_TRUE : SDL_FALSE);
    // Kept for DrawSoftwareCursor, which has to follow the game's wish while the system cursor is
    // hidden in its favour.
    cursorVisible_ = in.cursorVisible && !locked;
    SDL_ShowCursor(cursorVisible_ && !softwareCursor_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::ReleaseHardwareCursor() {
    if (!hardwareCursor_) return;
    // The default cursor is put in place first, so that the one being freed is no longer in use.
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(hardwareCursor_);
    hardwareCursor_ = nullptr;
}

void SdlBackend::SetHardwareCursor(std::shared_ptr<Texture> texture, Vector2 clickOffset) {
    hardwareCursorTexture_ = std::move(texture);
    hardwareCursorOffset_ = clickOffset;
    RefreshHardwareCursor();
}

void SdlBackend::RefreshHardwareCursor() {
    ReleaseHardwareCursor();
    // Only a cursor that an earlier failure put here is dropped. One set through SetSoftwareCursor
    // stays.
    if (softwareCursorFromHardware_) {
        softwareCursor_.reset();
        softwareCursorFromHardware_ = false;
    }
    if (!hardwareCursorTexture_ || !window_) return;
    // Noted before the image is looked at, so an empty image or a failed cursor is not tried again
    // each frame, only when the texture changes.
    hardwareCursorVersion_ = hardwareCursorTexture_->version();
    const Image& image = hardwareCursorTexture_->image();
    if (image.empty()) return;
    // SDL needs the click point inside the picture: an offset of 40 on a cursor 32 pixels wide
    // becomes 31.
    int hotX = std::clamp(static_cast<int>(std::lround(hardwareCursorOffset_.x)), 0, image.width() - 1);
    int hotY = std::clamp(static_cast<int>(std::lround(hardwareCursorOffset_.y)), 0, image.height() - 1);
    // SDL only reads the pixels while making the cursor.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.data()), image.width(), image.height(), 32,
        static_cast<int>(image.stride()), SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (cursor) {
        SDL_SetCursor(cursor);
        hardwareCursor_ = cursor;
        return;
    }
    LogInfo(SdlError("No hardware cursor") + "; drawing the cursor in the frame instead");
    // From here on DrawSoftwareCursor paints the texture in Present, and ApplyCursorState hides
    // the system cursor from the next frame.
    softwareCursor_ = hardwareCursorTexture_;
    softwareCursorOffset_ = hardwareCursorOffset_;
    softwareCursorFromHardware_ = true;
}

void SdlBackend::SetSoftwareCursor(std::shared_ptr<Texture> texture, Vector2 clickOffset) {
    softwareCursor_ = std::move(texture);
    softwareCursorOffset_ = clickOffset;
    softwareCursorFromHardware_ = false;
}

void SdlBackend::DrawSoftwareCursor(const Letterbox& box) {
    // Also skipped while the mouse is over another window, or the cursor would be left at its last
    // place.
    if (!softwareCursor_ || !cursorVisible_ || box.empty() || SDL_GetMouseFocus() != window_) return;
    SDL_Texture* texture = TextureFor(softwareCursor_);
    if (!texture) return;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    Vector2 window = windowSize(), output = outputSize();
    if (window.x <= 0 || window.y <= 0) return;
    // Position and size are in output pixels. The click offset grows with the picture: at scale 2
    // an offset of 4 moves the cursor 8 pixels, so the click point stays under the mouse.
    SDL_FRect dest{static_cast<float>(mx) * output.x / window.x - softwareCursorOffset_.x * box.scale,
                   static_cast<float>(my) * output.y / window.y - softwareCursorOffset_.y * box.scale,
                   static_cast<float>(softwareCursor_->width()) * box.scale,
                   static_cast<float>(softwareCursor_->height()) * box.scale};
    SDL_RenderCopyF(renderer_, texture, nullptr, &dest);
}

// ---- drawing ----

bool SdlBackend::EnsureTarget(int width, int height) {
    // The target is kept from frame to frame and made anew only when the screen's size changes.
    if (target_ && targetWidth_ == width && targetHeight_ == height) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    targetWidth_ = target_ ? width : 0;
    targetHeight_ = target_ ? height : 0;
    rendered_ = false;
    if (!target_) {
        LogError(SdlError("Could not create the frame picture"));
        return false;
    }
    // The finished frame is copied to the window as it is; its alpha must not mix it with the
    // black bars' colour.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    return true;
}

SDL_Texture* SdlBackend::TextureFor(const std::shared_ptr<Texture>& texture) {
    CachedTexture& entry = textures_[texture->id()];
    if (entry.version == texture->version() && entry.texture) {
        // A new filter needs no upload, only another scale mode.
        if (entry.filter != texture->filter()) {
            entry.filter = texture->filter();
            SDL_SetTextureScaleMode(entry.texture, ScaleModeOf(entry.filter));
        }
        return entry.texture;
    }
    if (entry.version == texture->version()) return nullptr;  // empty image, or an upload that failed
    // The cache does not keep the texture alive; EvictDeadTextures uses this to see when its
    // owners have let go.
    entry.source = texture;
    // Set before the attempt, so a texture that cannot be created is logged once per version and
    // not in each frame.
    entry.version = texture->version();

    const Image* image = &texture->image();
    Image scaled;
    if (image->empty()) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        return nullptr;
    }
    bool tooWide = maxTextureWidth_ > 0 && image->width() > maxTextureWidth_;
    bool tooTall = maxTextureHeight_ > 0 && image->height() > maxTextureHeight_;
    if (tooWide || tooTall) {
        // The smaller factor is used for both sides, which keeps the shape: 16384 x 4096 with a
        // limit of 8192 gives 0.5 and so 8192 x 2048. Texture coordinates run from 0 to 1, so
        // drawing does not change.
        double f = std::min(tooWide ? static_cast<double>(maxTextureWidth_) / image->width() : 1.0,
                            tooTall ? static_cast<double>(maxTextureHeight_) / image->height() : 1.0);
        scaled = image->Resized(std::max(1, static_cast<int>(image->width() * f)),
                                std::max(1, static_cast<int>(image->height() * f)));
        LogWarning("Texture " + texture->name() +
                   " is larger than the renderer allows; drawing it scaled down");
        image = &scaled;
    }
    // Done after scaling, so that the colours are spread over the texels really uploaded. bled and
    // scaled own the pixels that image points to and must live until the upload.
    std::optional<Image> bled = ColourUnderTransparency(*image);
    if (bled) image = &*bled;
    // A new version of the same size reuses the SDL texture and only replaces its pixels.
    if (entry.texture && (entry.width != image->width() || entry.height != image->height())) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          image->width(), image->height());
        if (!entry.texture) {
            LogError(SdlError(("Could not create a texture for " + texture->name()).c_str()));
            return nullptr;
        }
        entry.width = image->width();
        entry.height = image->height();
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    entry.filter = texture->filter();
    SDL_SetTextureScaleMode(entry.texture, ScaleModeOf(entry.filter));
    if (SDL_UpdateTexture(entry.texture, nullptr, image->data(), static_cast<int>(image->stride())) != 0) {
        LogError(SdlError(("Could not upload texture " + texture->name()).c_str()));
        return nullptr;
    }
    ++textureUploads_;
    return entry.texture;
}

void SdlBackend::EvictDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // erase gives the next entry, so the iterator moves on only in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlBackend::ReleaseTextures() {
    // SDL textures belong to their renderer, so this has to run before the renderer is destroyed.
    for (auto& [id, entry] : textures_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    textures_.clear();
}

void SdlBackend::Render(World& world, const DrawList& frame) {
    if (!ok()) return;
    // Held to at least 1, as a texture cannot have a side of 0.
    int width = std::max(1, world.screen().width), height = std::max(1, world.screen().height);
    if (!EnsureTarget(width, height)) return;
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    std::vector<SDL_Vertex> vertices;
    for (const DrawBatch& batch : frame.batches()) {
        if (batch.vertices.size() < 3) continue;
        SDL_Texture* texture = nullptr;
        if (batch.texture) {
            texture = TextureFor(batch.texture);
            if (!texture) continue;  // an empty image samples as transparent
        }
        SDL_Rect clip;
        if (batch.clip) {
            if (!ClipToPixels(*batch.clip, width, height, clip)) continue;
            SDL_RenderSetClipRect(renderer_, &clip);
        } else {
            // The clip stays set between draws, so a batch without one has to clear what the batch
            // before it left.
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        // Only whole triangles are drawn: 8 vertices give 6.
        vertices.resize(batch.vertices.size() - batch.vertices.size() % 3);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& v = batch.vertices[i];
            Rgba8 c = ToRgba8(v.color);
            vertices[i] = {{v.position.x, v.position.y}, {c.r, c.g, c.b, c.a}, {v.uv.x, v.uv.y}};
        }
        // Works on the copies, so the draw list keeps its exact positions. It runs for all
        // renderers.
        for (std::size_t i = 0; i < vertices.size(); i += 3) SnapAxisAlignedTriangle(&vertices[i]);
        if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                               nullptr, 0) != 0)
            LogWarning(SdlError("Could not draw a batch"));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    rendered_ = true;
    // Runs once the batches are drawn, when textures that nobody holds any more can go.
    EvictDeadTextures();
}

void SdlBackend::Present(World& world) {
    if (!ok()) return;
    std::int64_t frame = world.time().frameCount;
    // Saved before the picture is put in the window, so the file has the screen's own size,
    // without the black bars or a software cursor.
    if (captureFrames_.count(frame)) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
        SaveScreenshot((captureFolder_ / name).string());
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (target_ && rendered_) {
        // Uses the size of the target, not of the world's screen, so the shape fits the picture
        // that was really drawn.
        Letterbox box = CurrentLetterbox(targetWidth_, targetHeight_);
        if (!box.empty()) {
            // Whole-number scales stay sharp; others are filtered so pixels do not vary in width.
            bool whole = std::fabs(box.scale - std::round(box.scale)) < 1e-4f;
            SDL_SetTextureScaleMode(target_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            SDL_Rect dest{box.x, box.y, box.width, box.height};
            SDL_RenderCopy(renderer_, target_, nullptr, &dest);
            DrawSoftwareCursor(box);
        }
    }
    // Only the present call itself lies between the two, so the pacer measures how long the
    // display held it and not the drawing.
    pacer_->BeforePresent();
    SDL_RenderPresent(renderer_);
    pacer_->AfterPresent();
}

Image SdlBackend::CaptureFrame() {
    if (!ok() || !target_ || !rendered_) return {};
    // The target in use is put back afterwards, so a capture between Render and Present does not
    // disturb either.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(targetWidth_) * targetHeight_ * 4);
    int result =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), targetWidth_ * 4);
    SDL_SetRenderTarget(renderer_, previous);
    if (result != 0) {
        LogError(SdlError("Could not read the frame back"));
        return {};
    }
    return Image::FromPixels(targetWidth_, targetHeight_, std::move(pixels));
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    Image image = CaptureFrame();
    // An empty image means that nothing has been rendered yet or that reading it back failed, so
    // no file is written.
    if (image.empty()) {
        LogError("No frame to save as " + path);
        return false;
    }
    return SavePng(image, path);
}

void SdlBackend::SetCaptureFrames(std::set<std::int64_t> frames, std::filesystem::path folder) {
    captureFrames_ = std::move(frames);
    captureFolder_ = std::move(folder);
}

}  // namespace engine
