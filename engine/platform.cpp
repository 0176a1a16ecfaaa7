// The engine's platform unit: every call into the operating system that the engine makes outside
// the back ends is here, so that the rest of the engine is plain C++.
#include "engine/platform.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/files.h"
#include "engine/log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/wait.h>
#define FW_HAVE_XDG_OPEN 1
#endif

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (char c : s) out += (c == '\0') ? '?' : c;  // keeps a NUL from cutting the log line short
    out += '"';
    return out;
}

#if FW_HAVE_XDG_OPEN
// Starts xdg-open on the address without a shell. The launcher is double-forked so that it never
// becomes a zombie of the game, and a close-on-exec pipe reports whether the exec itself worked.
bool OpenWithXdgOpen(std::string_view url) {
    std::string arg(url);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};

    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        LogError("application: cannot open a web address: " +
                 std::error_code(errno, std::generic_category()).message());
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        LogError("application: cannot open a web address: " +
                 std::error_code(err, std::generic_category()).message());
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::close(pipefd[0]);
        pid_t launcher = ::fork();
        if (launcher == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execvp(program, argv);
            int err = errno;
            ssize_t written = ::write(pipefd[1], &err, sizeof err);
            (void)written;
            ::_exit(127);
        }
        if (launcher < 0) {
            int err = errno;
            ssize_t written = ::write(pipefd[1], &err, sizeof err);
            (void)written;
        }
        ::_exit(0);
    }
    ::close(pipefd[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childErr = 0;
    ssize_t n;
    do {
        n = ::read(pipefd[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    ::close(pipefd[0]);
    if (n == static_cast<ssize_t>(sizeof childErr)) {
        LogError("application: cannot run xdg-open: " +
                 std::error_code(childErr, std::generic_category()).message());
        return false;
    }
    return true;
}
#endif

}  // namespace

namespace platform {

RuntimePlatform BuildPlatform() {
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return RuntimePlatform::IPhonePlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

std::optional<std::chrono::system_clock::time_point> LastWriteTime(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::chrono::system_clock::from_time_t(info.st_mtime);
}

std::optional<fs::path> HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

bool OpenUrl(std::string_view url) {
#if FW_HAVE_XDG_OPEN
    return OpenWithXdgOpen(url);
#else
    (void)url;
    LogWarning("application: this platform has no way to open web addresses");
    return false;
#endif
}

}  // namespace platform

bool WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename()) {
        LogError("files: cannot write " + Quoted(path.string()) + ": not a file name");
        return false;
    }
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");

    // The temporary name is hidden, tied to the target and unique per process and call; O_EXCL makes
    // a clash with anything already there (file, directory, link) just another try.
    static std::atomic<unsigned long> counter{0};
    std::string stem = path.filename().string().substr(0, 120);
    fs::path tmp;
    int fd = -1;
    int err = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        auto stamp =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        tmp = dir / ("." + stem + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                     "-" + std::to_string(stamp % 1000000007ULL));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            err = errno;
            break;
        }
    }
    if (fd < 0) {
        LogError("files: cannot create a temporary file beside " + Quoted(path.string()) + ": " +
                 ErrnoText(err ? err : EEXIST));
        return false;
    }

    auto fail = [&](std::string_view what, int code) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        LogError("files: cannot write " + Quoted(path.string()) + ": " + std::string(what) + ": " +
                 ErrnoText(code));
        return false;
    };

    // A replaced file keeps its permissions; a new one gets the usual 0666 less the umask.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write", n < 0 ? errno : EIO);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("sync", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);

    // The rename is only durable once the directory entry is on disk. The new file is already in
    // place by now, so a failure here is reported but not undone.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0)
        LogWarning("files: wrote " + Quoted(path.string()) +
                   " but could not sync its folder: " + ErrnoText(errno));
    if (dfd >= 0) ::close(dfd);
    return true;
}

std::optional<std::string> ReadFileBytes(const fs::path& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO at that path from hanging the open; it means nothing for regular files.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            LogError("files: cannot open " + Quoted(path.string()) + ": " + ErrnoText(errno));
        return std::nullopt;
    }
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        ::close(fd);
        LogError("files: cannot read " + Quoted(path.string()) + ": " + why);
        return std::nullopt;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail("larger than " + std::to_string(maxBytes) + " bytes");

    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ErrnoText(errno));
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    ::close(fd);
    return out;
}

}  // namespace engine
