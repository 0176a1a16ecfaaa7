// Facts about the running application and the few actions it can take on the host: which platform
// this is, the device language, quitting, opening a web address, vibrating.
//
// Contract:
// - All state is process-wide and static, and every call is safe from any thread (a save worker may
//   read the product name, a signal-handling thread may call Quit()).
// - Quit() only sets a flag; the frame loop reads quitRequested() and ends the run after the current
//   frame, so the quit calls of components still happen in order.
// - OpenURL accepts only http:// and https:// addresses with a host and without spaces, control
//   characters or backslashes (browsers read those as '/'); anything else logs a warning and returns
//   false without reaching the opener. The default opener on Linux runs "xdg-open" with the address
//   as its single argument (never through a shell) and returns false if it could not be started.
//   Back ends and tests replace it with SetUrlOpener; the opener only ever sees accepted addresses.
//   The opener is called on the caller's thread, outside any lock.
// - productName, companyName and version are set by the app at start-up (from game.json); they
//   also name the per-user data folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, WebGLPlayer, Android, IPhonePlayer };

class Application {
  public:
    using UrlOpener = std::function<bool(std::string_view url)>;

    // The platform this build runs on, unless a test or back end has overridden it.
    static RuntimePlatform platform();
    // Pretends to be another platform (tests of phone behaviour on a desktop); empty restores.
    static void OverridePlatform(std::optional<RuntimePlatform> platform);
    static bool isEditor() { return false; }
    static bool isMobilePlatform();

    // The device language as an English name ("English", "French", "ChineseSimplified", ...), read
    // from LC_ALL, LC_MESSAGES or LANG, the first that is set; "Unknown" if none names a language
    // this knows.
    static std::string systemLanguage();
    // The language a locale name such as "pt_BR.UTF-8" or "de" stands for; "Unknown" if none.
    static std::string_view LanguageForLocale(std::string_view locale);

    static void Quit();
    static bool quitRequested();
    // Clears a pending quit, for runners that start another run in the same process.
    static void ResetQuitRequest();

    // Opens a web address in the user's browser; see the contract above.
    static bool OpenURL(std::string_view url);
    // True if OpenURL would pass the address on to the opener.
    static bool IsOpenableUrl(std::string_view url);
    // Replaces the opener; an empty function restores the default. Returns the previous opener
    // (empty if it was the default).
    static UrlOpener SetUrlOpener(UrlOpener opener);

    // Nothing to do on a desktop or in a browser.
    static void Vibrate();

    static std::string productName();
    static void SetProductName(std::string name);
    static std::string companyName();
    static void SetCompanyName(std::string name);
    static std::string version();
    static void SetVersion(std::string version);

    // Whether the game keeps running while its window is not focused.
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // Frames per second the back end aims for; -1 (the default) leaves it to the back end.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
