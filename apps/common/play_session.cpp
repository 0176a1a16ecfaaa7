/*
 * Turns command-line arguments into options and runs a game with them, one frame at a time. Open
 * loads the game, reads any input script, picks a windowed or headless back end and attaches both
 * to the single engine::World. Step then advances that world until a limit, a quit request or the
 * end of the script stops it, and Close detaches everything in dependency order. Because the
 * world, the preferences and the installed resources are shared by the whole process, only one
 * session should be open at a time.
 */
#include "apps/common/play_session.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "apps/common/game_loading.h"
#include "engine/application.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "fw/content/game.h"
#include "fw/core/kick_starter.h"
#include "fw/core/resource.h"
#ifdef FW_HAVE_SDL
#include "engine/backends/sdl/sdl_backend.h"
#endif

namespace apps {
namespace {

// Accepts the text only if the number uses all of it: "12" passes, while "12x", " 12" and an empty
// string fail.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

std::optional<std::string> ParseFrameList(const std::string& text, std::set<std::int64_t>& frames) {
    std::stringstream in(text);
    std::string item;
    // An empty item between commas, as in "5,,6", is an error, but a trailing comma as in "5,"
    // adds no item. The set drops repeats and sorts the frames.
    while (std::getline(in, item, ',')) {
        std::int64_t f = 0;
        if (!ParseNumber(item, f) || f < 1) return "--frames takes frame numbers from 1, separated by commas";
        frames.insert(f);
    }
    return std::nullopt;
}

}  // namespace

std::string PlayUsage() {
    return "usage: moorglass <game folder> [--headless] [--script FILE] [--frames N,M,...] [--frames-dir "
           "DIR]\n"
           "                 [--max-frames N] [--frame-time SECONDS] [--fast] [--fullscreen] [--width W]\n"
           "                 [--height H]\n";
}

std::optional<std::string> ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. Whatever
        // follows is taken, even text starting with a dash; `a` still refers to the option itself.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        auto missing = [&] { return a + " needs a value"; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--fullscreen") {
            o.fullScreen = true;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return missing();
            o.script = *v;
        } else if (a == "--frames") {
            auto v = value();
            if (!v) return missing();
            if (auto err = ParseFrameList(*v, o.captureFrames)) return err;
        } else if (a == "--frames-dir") {
            auto v = value();
            if (!v) return missing();
            o.framesDir = *v;
        } else if (a == "--max-frames") {
            auto v = value();
            std::int64_t n = 0;
            if (!v) return missing();
            if (!ParseNumber(*v, n) || n < 1) return "--max-frames takes a whole number from 1";
            o.maxFrames = n;
        } else if (a == "--frame-time") {
            auto v = value();
            double t = 0;
            if (!v) return missing();
            // Written as a negated range so that a parsed NaN, for which both comparisons are
            // false, is refused too.
            if (!ParseNumber(*v, t) || !(t > 0 && t <= 1))
                return "--frame-time takes seconds above 0 and at most 1";
            o.frameTime = t;
        } else if (a == "--width" || a == "--height") {
            auto v = value();
            int n = 0;
            if (!v) return missing();
            // Both bounds are inclusive: 64 and 16384 are accepted, 63 and 16385 are not.
            if (!ParseNumber(*v, n) || n < 64 || n > 16384)
                return a + " takes a whole number of pixels from 64";
            (a == "--width" ? o.windowWidth : o.windowHeight) = n;
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option " + a;
        } else if (o.gameFolder.empty()) {
            o.gameFolder = a;
        } else {
            return "only one game folder may be given";
        }
    }
    if (o.gameFolder.empty()) return "no game folder given";
    return std::nullopt;
}

PlaySession::~PlaySession() {
    Close();
}

bool PlaySession::Open(const PlayOptions& options, std::ostream& out) {
    // Ends a run that is still open, so a session can be reused and backend_ is null when the
    // choice below is made.
    Close();
    options_ = options;
    RegisterAllClasses();
    game_ = LoadGameOrExplain(options.gameFolder, out);
    if (!game_) return false;

    engine::InputScript script;
    if (!options.script.empty()) {
        // The script may be at most 1 << 24 bytes, which is 16 MiB.
        auto text = engine::ReadFileBytes(options.script, 1 << 24);
        if (!text) {
            out << "Cannot read the input script " << options.script.string() << "\n";
            // open_ is still false here, so Close would do nothing; each failing path after the
            // load has to drop the game and clear the resources itself.
            game_.reset();
            fw::Resource::Clear();
            return false;
        }
        std::vector<std::string> errors;
        script = engine::InputScript::Parse(*text, &errors);
        if (!errors.empty()) {
            for (auto& e : errors) out << options.script.string() << ": " << e << "\n";
            game_.reset();
            fw::Resource::Clear();
            return false;
        }
    }

    engine::Application::SetProductName(game_->title());
    engine::Application::SetCompanyName(game_->company());
    // The preferences folder depends on the company and title, so it can be set only after
    // loading, and it is set before the first scene is requested.
    engine::Prefs::SetInstanceFolder(engine::UserDataFolder(game_->company(), game_->title()));

    if (!options.captureFrames.empty()) {
        std::error_code ec;
        // A folder that already exists is no error, so repeated runs can write to the same place.
        std::filesystem::create_directories(options.framesDir, ec);
        if (ec) {
            out << "Cannot create the frames folder " << options.framesDir.string() << ": " << ec.message()
                << "\n";
            game_.reset();
            fw::Resource::Clear();
            return false;
        }
    }

    engine::World& world = engine::World::Instance();
    headless_ = nullptr;
    sdl_ = nullptr;
    bool wantWindow = !options.headless;
#ifdef FW_HAVE_SDL
    if (wantWindow) {
        engine::SdlBackend::Options so;
        so.title = game_->title();
        so.windowWidth = options.windowWidth;
        so.windowHeight = options.windowHeight;
        so.fullScreen = options.fullScreen;
        so.pace = !options.fast;
        // With a script, frame length and input must not depend on the machine, so time advances
        // by a fixed step and the platform's own input is switched off.
        if (!options.script.empty()) {
            so.fixedFrameSeconds = options.frameTime;
            so.platformInput = false;
        }
        auto b = std::make_unique<engine::SdlBackend>(so);
        if (b->ok()) {
            sdl_ = b.get();
            if (!options.script.empty()) {
                // The script is copied, not moved. The callback below captures `this`, so the
                // session must stay in place while the back end lives; copying is disabled, and
                // Close destroys the back end before it resets windowScript_.
                windowScript_ = engine::ScriptPlayer(script);
                sdl_->SetFrameInput([this](engine::World& w, std::int64_t frame, double frameStart) {
                    windowScript_.Deliver(w, frame, frameStart);
                });
            }
            if (!options.captureFrames.empty())
                sdl_->SetCaptureFrames(options.captureFrames, options.framesDir);
            backend_ = std::move(b);
        } else {
            out << "No window could be opened; playing headless instead.\n";
        }
    }
#else
    if (wantWindow) out << "This build has no desktop back end; playing headless.\n";
#endif
    // Reached with no back end when headless was asked for, when the window failed to open, or
    // when SDL is not built in. The script has not been moved from in any of these cases.
    if (!backend_) {
        auto b = std::make_unique<engine::HeadlessBackend>(options.frameTime);
        headless_ = b.get();
        headless_->SetScript(std::move(script));
        if (!options.captureFrames.empty())
            headless_->SetCaptureFrames(options.captureFrames, options.framesDir);
        backend_ = std::move(b);
    }

    world.SetBackend(backend_.get());
    game_->Install(world);
    world.LoadScene(0);

    // An explicit maximum wins. Otherwise a headless run without a script stops at 600 frames, 10
    // seconds of game time at the default 1/60, even if it only fell back to headless; other runs
    // have no practical limit.
    limit_ = options.maxFrames.value_or(headless_ && options.script.empty() ? 600 : INT64_MAX);
    scriptDoneLastFrame_ = false;
    open_ = true;
    return true;
}

bool PlaySession::Step() {
    if (!open_) return false;
    engine::World& world = engine::World::Instance();
    // Checked before running as well as after, so another call once the limit is reached does not
    // run an extra frame.
    if (world.time().frameCount >= limit_) return false;
    world.RunFrame();
    if (engine::Application::quitRequested()) return false;
    if (headless_ ? headless_->quitRequested() : windowScript_.quitRequested()) return false;
    // One more frame after the last scripted event, so its effect is seen.
    if (!options_.script.empty()) {
        // The flag holds the previous frame's result. If the script finishes in frame 40, that
        // call returns true (unless the limit is reached), and the next call runs frame 41 and
        // returns false.
        if (scriptDoneLastFrame_) return false;
        scriptDoneLastFrame_ = headless_ ? headless_->scriptFinished() : windowScript_.finished();
    }
#ifdef FW_HAVE_SDL
    if (sdl_ && sdl_->quitRequested()) return false;
#endif
    return world.time().frameCount < limit_;
}

void PlaySession::Close() {
    if (!open_) return;
    // Cleared first, so a repeated call, such as the destructor's after an explicit Close, returns
    // at once.
    open_ = false;
    engine::World& world = engine::World::Instance();
    // The quit notification goes out while the world and game still exist, and the preferences are
    // saved after it, so changes made by its handlers are kept.
    world.SendApplicationQuit();
    engine::Prefs::Instance().Save();
    world.Reset();
    // The world holds a raw pointer to the back end, so it is detached before backend_ is
    // destroyed below.
    world.SetBackend(nullptr);
    world.SetSceneBuilder({});
    fw::KickStarter::ClearVariables();
    fw::Resource::Clear();
    backend_.reset();
    headless_ = nullptr;
    sdl_ = nullptr;
    windowScript_ = {};
    // Destroyed last, after the scene builder and the installed resources that may refer to it are
    // gone.
    game_.reset();
}

int RunPlay(const PlayOptions& options, std::ostream& out) {
    PlaySession session;
    if (!session.Open(options, out)) return 1;
    while (session.Step()) {
    }
    session.Close();
    return 0;
}

}  // namespace apps
