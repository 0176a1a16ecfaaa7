// Application facts and actions: which web addresses may be opened and how the default opener
// launches them, the device language, the platform override.
#include "engine/application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "log_capture.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

using fwtest::LogCapture;

// Checks which web addresses reach the opener, how the default opener launches xdg-open, how
// locale names become languages, and the platform override. The capture struct installs an opener
// that records each address and returns a settable result, and its destructor puts the default
// back. That opener holds a pointer to the struct, so the struct must stay where it is while
// installed. Opener, environment and platform are shared by the whole process, so the tests put
// back what they replace.
struct OpenerCapture {
    std::vector<std::string> opened;
    bool result = true;
    OpenerCapture() {
        Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return result;
        });
    }
    ~OpenerCapture() { Application::SetUrlOpener({}); }
};

TEST(OpenURL, OnlyWellFormedWebAddressesReachTheOpener) {
    const char* accepted[] = {
        "http://example.com",   "https://example.com/path?q=1&r=two#frag",
        "HTTPS://EXAMPLE.COM/", "https://user@example.com:8443/a",
        "https://[::1]:8080/",  "https://example.com/;touch${IFS}x$(id)`id`|&",
        "https://例え.jp/パス",
    };
    // These are std::string because one entry contains a zero byte: its explicit length of 25
    // keeps the 20 characters before it, the zero and "tail". A plain C string would end at the
    // zero.
    const std::string rejected[] = {
        "",
        "example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com",
        "httpx://example.com",
        "http:/example.com",
        "http://",
        "https:///path",
        "https://user@/path",
        "https://:80/",
        " https://example.com",
        "https://example.com/a b",
        "https://example.com/\n--help",
        "https://example.com/\t",
        "https://example.com/\x7f",
        std::string("https://example.com/\0tail", 25),
        "https://example.com/\xc2\x85",  // U+0085, a C1 control
        "https://example.com\\@evil.com",
        "https://example.com/" + std::string(9000, 'a'),
    };
    OpenerCapture opener;
    for (const char* url : accepted) {
        SCOPED_TRACE(url);
        LogCapture log;
        EXPECT_TRUE(Application::OpenURL(url));
        // ASSERT stops the test here if nothing was recorded, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(opener.opened.empty());
        EXPECT_EQ(opener.opened.back(), url);
        EXPECT_TRUE(log.entries().empty());
    }
    const std::size_t openedBefore = opener.opened.size();
    for (const std::string& url : rejected) {
        // The trace is shortened because one entry is over 9000 characters long.
        SCOPED_TRACE(url.substr(0, 60));
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL(url));
        EXPECT_FALSE(Application::IsOpenableUrl(url));
        EXPECT_GT(log.Count(LogLevel::Warning), 0);
    }
    // An unchanged count proves that none of the rejected addresses was handed on.
    EXPECT_EQ(opener.opened.size(), openedBefore);

    opener.result = false;  // the opener's own failure is passed back
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

// Replaces PATH for the length of a scope. The old value is copied into a string first, because
// setenv may invalidate the pointer that getenv returned.
struct PathGuard {
    std::string old;
    explicit PathGuard(const std::string& path) {
        if (const char* p = std::getenv("PATH")) old = p;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathGuard() { ::setenv("PATH", old.c_str(), 1); }
};

using fwtest::ScratchDir;

// The default opener hands the address to xdg-open as one argument, so shell syntax in it stays
// inert. A stand-in xdg-open on PATH records what it was given.
TEST(OpenURL, DefaultOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    ScratchDir scratch;
    const fs::path out = scratch.path / "argv.txt";
    const fs::path script = scratch.path / "xdg-open";
    {
        // The inner scope closes the file before it is run, so the script is complete and no
        // longer open for writing.
        std::ofstream s(script);
        // The script writes the argument count and the first argument to a temporary name, then
        // renames it. The wait below looks for the final name and so never finds a half-written
        // file.
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp' && mv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    // The address uses ${IFS} where a shell command would need a space, as a real space would be
    // refused.
    const std::string url =
        "https://example.com/;touch${IFS}" + (scratch.path / "pwned").string() + "&x=$(id)";

    PathGuard path(scratch.path.string() + ":/usr/bin:/bin");
    Application::SetUrlOpener({});
    ASSERT_TRUE(Application::OpenURL(url));
    // xdg-open runs detached; wait for it to finish writing.
    for (int i = 0; i < 2000 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait ends after about 20 seconds at most. If the file never came, the text read is empty
    // and the comparison fails.
    std::ifstream in(out);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(fs::exists(scratch.path / "pwned"));
}

TEST(OpenURL, DefaultOpenerReportsAMissingLauncher) {
    ScratchDir scratch;
    // PATH holds nothing but the scratch directory, where this test puts no launcher.
    PathGuard path(scratch.path.string());
    Application::SetUrlOpener({});
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_GT(log.Count(LogLevel::Error), 0);
}

TEST(Application, LanguageFromLocaleName) {
    // Either separator works, letter case does not matter, and the encoding is ignored. For
    // Chinese the region or script picks the variant, and a bare code stays general. A full word
    // such as "english" is not a language code.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"fr_FR.UTF-8@euro", "French"},
        {"de", "German"},
        {"pt-BR", "Portuguese"},
        {"NB_no", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"zh_CN.GB2312", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh-Hant-HK", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"english", "Unknown"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(Application::LanguageForLocale(locale), language) << locale;
}

TEST(Application, SystemLanguageFollowsLocaleVariablesInOrder) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
    // The optional keeps an unset variable apart from an empty one, so the end of the test can
    // unset it again.
    for (auto& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;

    ::setenv("LANG", "fr_FR.UTF-8", 1);
    ::setenv("LC_MESSAGES", "", 1);  // set but empty: skipped
    ::unsetenv("LC_ALL");
    EXPECT_EQ(Application::systemLanguage(), "French");
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    // LANG is still French here, so LC_ALL must take precedence.
    EXPECT_EQ(Application::systemLanguage(), "Japanese");

    for (auto& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

TEST(Application, PlatformOverrideMakesADesktopBuildActAsAPhone) {
    const RuntimePlatform built = Application::platform();
    EXPECT_FALSE(Application::isMobilePlatform());
    Application::OverridePlatform(RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    // An empty override brings back the platform recorded at the start.
    Application::OverridePlatform(std::nullopt);
    EXPECT_EQ(Application::platform(), built);
}

}  // namespace
}  // namespace engine
