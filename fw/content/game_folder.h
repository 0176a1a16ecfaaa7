// A game folder on disk, and the only way content reaches files: every content path is resolved
// inside the folder.
//
// Content paths are relative, with "/" separators ("scenes/Village.json"). A path is refused when it
// is absolute, contains a backslash, an empty, "." or ".." component, or when the file it names
// (after following links) lies outside the folder. Reads are bounded in size.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class GameFolder {
  public:
    // Opens an existing directory; nullopt with a reason otherwise.
    static std::optional<GameFolder> Open(const std::filesystem::path& root, std::string& whyNot);

    // The canonical path of the folder.
    const std::filesystem::path& root() const { return root_; }

    // Resolves a content path to the canonical path of an existing regular file inside the folder.
    // On failure `whyNot` completes "found \"<path>\" ..." (e.g. "(leaves the game folder)").
    std::optional<std::filesystem::path> Resolve(std::string_view contentPath, std::string& whyNot) const;

    // Reads a resolved file of at most maxBytes bytes.
    static bool ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                         std::string& whyNot);

  private:
    explicit GameFolder(std::filesystem::path root) : root_(std::move(root)) {}
    std::filesystem::path root_;
};

// Whether a content path is well formed (relative, "/"-separated, no "." / ".." / empty parts).
bool IsWellFormedContentPath(std::string_view path);

}  // namespace fw
