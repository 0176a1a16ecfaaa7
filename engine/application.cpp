/*
 * Keeps process-wide application settings behind one mutex, turns locale names into language
 * names, and checks web addresses before opening them. Each settings accessor fetches the same
 * lazily built state, locks it and copies a value in or out. The quit request lives apart in an
 * atomic flag, so it needs no lock. An address goes through a text check first, and just an
 * accepted one reaches the installed opener or, when none is set, the platform. The mutex is not
 * recursive, so code holding it must not call another accessor.
 */
#include "engine/application.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/log.h"

#include "engine/platform.h"

namespace engine {

namespace {

// In bytes; an address of exactly this size still passes, because the test is "greater than".
constexpr std::size_t kMaxUrlLength = 8192;

// Every field but the mutex is read and written with the mutex held.
struct State {
    std::mutex mutex;
    std::optional<RuntimePlatform> platformOverride;
    Application::UrlOpener opener;
    std::string productName;
    std::string companyName;
    std::string version;
    bool runInBackground = false;
    int targetFrameRate = -1;
};

// The local static is built on the first call, so code running during static initialization can
// use it, and the language guarantees a single construction even if threads race here.
State& GetState() {
    static State state;
    return state;
}

std::atomic<bool> g_quitRequested{false};

// Independent of the C locale, unlike std::tolower; bytes outside A-Z, including UTF-8 ones, pass
// unchanged.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && LowerAscii(s.substr(0, prefix.size())) == prefix;
}

// Why an address is refused, or empty if it may be opened.
std::string_view UrlProblem(std::string_view url) {
    if (url.size() > kMaxUrlLength) return "too long";
    std::size_t schemeEnd;
    if (StartsWithNoCase(url, "http://"))
        schemeEnd = 7;
    else if (StartsWithNoCase(url, "https://"))
        schemeEnd = 8;
    else
        return "only http:// and https:// addresses can be opened";
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative without this cast and
        // be refused as control characters.
        auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7f) return "contains a space or a control character";
        // U+0080..U+009F, the C1 controls, in UTF-8.
        if (c == 0xC2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) <= 0x9F)
            return "contains a control character";
        if (c == '\\') return "contains a backslash";
    }
    std::string_view rest = url.substr(schemeEnd);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return "has no host";
    return {};
}

}  // namespace

RuntimePlatform Application::platform() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.platformOverride.value_or(platform::BuildPlatform());
}

void Application::OverridePlatform(std::optional<RuntimePlatform> platform) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.platformOverride = platform;
}

// Takes no lock itself, as platform() does; an override therefore changes this answer too.
bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// Reads forms such as "de_DE.UTF-8" or "pt-BR": the part before the first separator, lowered, is
// the language. The result views a string literal, so it outlives the argument.
std::string_view Application::LanguageForLocale(std::string_view locale) {
    std::size_t end = locale.find_first_of("_-.@");
    std::string language = LowerAscii(locale.substr(0, end));

    if (language == "zh") {
        // Region or script after the language decides the writing system.
        std::string_view rest = end == std::string_view::npos ? std::string_view() : locale.substr(end);
        // Drops encoding and modifier, so "zh_TW.UTF-8" leaves "_TW", whose token "tw" gives
        // ChineseTraditional. The first token that decides wins: "zh-Hant-CN" is traditional.
        rest = rest.substr(0, rest.find_first_of(".@"));
        std::size_t i = 0;
        while (i < rest.size()) {
            while (i < rest.size() && (rest[i] == '_' || rest[i] == '-')) ++i;
            std::size_t j = rest.find_first_of("_-", i);
            std::string token = LowerAscii(rest.substr(i, j == std::string_view::npos ? j : j - i));
            if (token == "hant" || token == "tw" || token == "hk" || token == "mo")
                return "ChineseTraditional";
            if (token == "hans" || token == "cn" || token == "sg") return "ChineseSimplified";
            if (j == std::string_view::npos) break;
            i = j;
        }
        return "Chinese";
    }

    // Codes are lower case to match the folded language; several may share a name, as "he" and
    // "iw" do. Chinese never gets this far.
    static constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hi", "Hindi"},         {"hu", "Hungarian"},
        {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},
        {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
        {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},
        {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},       {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
        {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    for (const auto& [code, name] : kLanguages)
        if (language == code) return name;
    return "Unknown";
}

// The first variable that is set and not empty decides, even if its language is unknown: with
// LC_ALL=C and LANG=de_DE the answer is "Unknown".
std::string Application::systemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(var); value && value[0])
            return std::string(LanguageForLocale(value));
    }
    return "Unknown";
}

// Only raises the flag, which stays up until ResetQuitRequest; the caller keeps running and
// something must poll quitRequested.
void Application::Quit() {
    g_quitRequested.store(true);
}
bool Application::quitRequested() {
    return g_quitRequested.load();
}
void Application::ResetQuitRequest() {
    g_quitRequested.store(false);
}

bool Application::IsOpenableUrl(std::string_view url) {
    return UrlProblem(url).empty();
}

bool Application::OpenURL(std::string_view url) {
    if (std::string_view problem = UrlProblem(url); !problem.empty()) {
        // The address is shown only in part: it is outside text and may hold terminal escapes.
        std::string shown;
        for (char c : url.substr(0, 200)) {
            auto u = static_cast<unsigned char>(c);
            shown += (u < 0x20 || u == 0x7f) ? '?' : c;
        }
        LogWarning("application: refused to open \"" + shown + "\": " + std::string(problem));
        return false;
    }
    // Copied under the lock but called after its release, so an opener may itself use Application
    // without deadlocking.
    UrlOpener opener;
    {
        auto& s = GetState();
        std::lock_guard lock(s.mutex);
        opener = s.opener;
    }
    return opener ? opener(url) : platform::OpenUrl(url);
}

// Returns the previous opener so that a caller can put it back; an empty one restores the
// platform's own. An OpenURL call that has already taken its copy still uses the old opener.
Application::UrlOpener Application::SetUrlOpener(UrlOpener opener) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.opener, std::move(opener));
}

void Application::Vibrate() {}

// Returns a copy, since a reference would be read after the lock is released, while a setter might
// be replacing the string.
std::string Application::productName() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.productName;
}
void Application::SetProductName(std::string name) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.productName = std::move(name);
}
std::string Application::companyName() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.companyName;
}
void Application::SetCompanyName(std::string name) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.companyName = std::move(name);
}
std::string Application::version() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.version;
}
void Application::SetVersion(std::string version) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.version = std::move(version);
}

bool Application::runInBackground() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.runInBackground;
}
void Application::SetRunInBackground(bool run) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.runInBackground = run;
}

int Application::targetFrameRate() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.targetFrameRate;
}
// Stores the number unchecked, zero and negatives included; nothing here applies it.
void Application::SetTargetFrameRate(int fps) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.targetFrameRate = fps;
}

}  // namespace engine
