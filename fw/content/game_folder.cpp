/*
 * Turns a content path written in a data file into bytes, in steps that each narrow what the next
 * one sees. Open fixes the canonical root, Resolve checks the path's text, then follows links on
 * disk and compares the result with that root, and ReadFile loads what Resolve returned. ReadFile
 * is static and repeats none of these checks, so its argument has to come from Resolve. Failures
 * come back as a reason in whyNot.
 */
#include "fw/content/game_folder.h"

#include <fstream>
#include <system_error>

namespace fw {

namespace fs = std::filesystem;

bool IsWellFormedContentPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    if (path.find('\0') != std::string_view::npos) return false;
    // A drive letter ("C:...") makes the path absolute on some systems.
    if (path.size() >= 2 && path[1] == ':') return false;
    std::size_t start = 0;
    // The <= gives a trailing slash its own empty last part: for "a/" start reaches 2, the size,
    // and the part there is empty, so the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<GameFolder> GameFolder::Open(const fs::path& root, std::string& whyNot) {
    std::error_code ec;
    fs::path canonical = fs::canonical(root, ec);
    if (ec || !fs::is_directory(canonical, ec)) {
        whyNot = "no such folder";
        return std::nullopt;
    }
    return GameFolder(canonical);
}

// Compares whole components, not characters, so "/game2/x" is not inside "/game". The root itself
// does not count as inside.
static bool IsInside(const fs::path& root, const fs::path& file) {
    auto r = root.begin(), f = file.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f) return false;
    return f != file.end();
}

std::optional<fs::path> GameFolder::Resolve(std::string_view contentPath, std::string& whyNot) const {
    if (!IsWellFormedContentPath(contentPath)) {
        // The path is already refused here; this only picks the message.
        bool escapes = contentPath.starts_with("/") || contentPath == ".." ||
                       contentPath.starts_with("../") || contentPath.find("/../") != std::string_view::npos ||
                       contentPath.ends_with("/..");
        whyNot = escapes ? "(leaves the game folder)" : "(not a relative path with \"/\" separators)";
        return std::nullopt;
    }
    std::error_code ec;
    fs::path joined = root_ / fs::path(std::string(contentPath));
    if (!fs::exists(joined, ec)) {
        whyNot = "(no such file)";
        return std::nullopt;
    }
    fs::path canonical = fs::canonical(joined, ec);
    if (ec) {
        whyNot = "(cannot be resolved: " + ec.message() + ")";
        return std::nullopt;
    }
    // Only the canonical path shows where a link really leads, so this must follow fs::canonical.
    if (!IsInside(root_, canonical)) {
        whyNot = "(links out of the game folder)";
        return std::nullopt;
    }
    if (!fs::is_regular_file(canonical, ec)) {
        whyNot = "(not a regular file)";
        return std::nullopt;
    }
    return canonical;
}

bool GameFolder::ReadFile(const fs::path& file, std::size_t maxBytes, std::string& out, std::string& whyNot) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        whyNot = "(cannot be opened)";
        return false;
    }
    // Read one byte past the limit instead of trusting the size on disk, which may change.
    out.clear();
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last, short read puts the stream in a failed state but still delivers gcount()
        // bytes, so they are appended before the loop tests the stream.
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            whyNot = "(larger than the limit of " + std::to_string(maxBytes) + " bytes)";
            out.clear();
            return false;
        }
    }
    if (in.bad()) {
        whyNot = "(read failed)";
        return false;
    }
    return true;
}

}  // namespace fw
