// File access for the engine and the framework: confined paths, atomic replacement, the per-user
// data folder, and a small file-system interface with a disk and an in-memory implementation.
//
// Contract:
// - Relative paths given to `ResolveInside` and to `IFileSystem` use '/' (a '\' also separates, so
//   content written on any desktop resolves the same way). They never leave the root: absolute
//   paths, drive prefixes ("C:"), ".." that climbs above the root, empty components ("a//b"), NUL
//   bytes and (on disk) symbolic links that lead outside the root are rejected. "." names the root
//   itself. A trailing '/' is tolerated.
// - Every write that replaces a file is atomic: readers see either the old bytes or the new ones,
//   never a mix, and a failed write leaves the old file untouched and no temporary file behind.
// - Nothing here throws. Failures log through engine/log.h and return false / an empty value. A
//   missing file is not logged by the read functions: the caller knows whether that is an error.
// - `DiskFileSystem` is stateless apart from its root and may be used from any thread.
//   `MemoryFileSystem` guards its contents with a mutex, so a save worker may write to it too.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Largest file the read functions accept unless told otherwise.
inline constexpr std::size_t kDefaultMaxFileBytes = std::size_t{256} * 1024 * 1024;

// Lexically checks and normalises a relative path: "a/./b/../c" -> "a/c", "." or "a/.." -> ".".
// Returns empty for anything `ResolveInside` rejects on lexical grounds. Does not touch the disk and
// does not log.
std::optional<std::string> NormalizeRelativePath(std::string_view relative);

// Returns root/relative (lexically normalised) if it stays inside root, following any symbolic links
// that already exist on the way; a dangling link is rejected because a write through it could create
// a file anywhere. Rejections log a warning. The check is made at call time: a link swapped in
// afterwards by another process is not caught.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   std::string_view relative);

// Replaces `path` with `bytes` atomically: writes a uniquely named temporary file beside it, syncs it
// to disk, renames it over the target and syncs the directory. The parent directory must exist. An
// existing target keeps its permission bits. On failure the temporary file is removed, the old file
// is left as it was, an error is logged and false is returned.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole regular file. Returns empty if it is missing (not logged), is not a regular file, is
// larger than maxBytes, or cannot be read (logged).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         std::size_t maxBytes = kDefaultMaxFileBytes);

// The per-user folder for a product's data (preferences, saves), created if missing:
// $FW_USER_DATA_DIR if set (used as is; tests and the headless runner point it at a scratch folder),
// else $XDG_DATA_HOME/<company>/<product>, else ~/.local/share/<company>/<product>.
// Company and product are reduced to safe single folder names (separators and control characters
// become '_', an empty or dot-only name becomes "_"). Returns an empty path, after logging an error,
// if no home folder can be found; logs an error but still returns the path if it cannot be created.
std::filesystem::path UserDataFolder(std::string_view company, std::string_view product);

// A tree of files addressed by relative paths (see the contract above). Writing a file needs its
// parent directory to exist in both implementations, so code that forgets CreateDirectories fails
// the same way in tests as on disk.
class IFileSystem {
  public:
    virtual ~IFileSystem() = default;

    // The whole file, or empty if it is missing or unreadable.
    virtual std::optional<std::string> ReadFile(std::string_view path) = 0;
    // Atomic replace or create; false (old content kept) on failure.
    virtual bool WriteFileAtomic(std::string_view path, std::string_view bytes) = 0;
    // True for a file or a directory.
    virtual bool Exists(std::string_view path) = 0;
    // Removes a file or an empty directory. False if nothing was there (not logged) or on failure
    // (logged). The root itself cannot be removed.
    virtual bool Remove(std::string_view path) = 0;
    // Names (not paths) of the entries directly inside `dir`, sorted by byte value. Empty if `dir`
    // is missing.
    virtual std::vector<std::string> ListDirectory(std::string_view dir) = 0;
    // Creates `dir` and its missing parents. True if it exists as a directory afterwards.
    virtual bool CreateDirectories(std::string_view dir) = 0;
    // Moves a file or directory; an existing target file is replaced atomically.
    virtual bool Rename(std::string_view from, std::string_view to) = 0;
    // When a file was last written; empty if it is missing (not logged) or the time cannot be read.
    virtual std::optional<std::chrono::system_clock::time_point> LastWriteTime(std::string_view path) = 0;
};

// Files under a folder on disk. Every path is confined with ResolveInside.
class DiskFileSystem final : public IFileSystem {
  public:
    explicit DiskFileSystem(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    std::optional<std::string> ReadFile(std::string_view path) override;
    bool WriteFileAtomic(std::string_view path, std::string_view bytes) override;
    bool Exists(std::string_view path) override;
    bool Remove(std::string_view path) override;
    std::vector<std::string> ListDirectory(std::string_view dir) override;
    bool CreateDirectories(std::string_view dir) override;
    bool Rename(std::string_view from, std::string_view to) override;
    std::optional<std::chrono::system_clock::time_point> LastWriteTime(std::string_view path) override;

  private:
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;
    std::filesystem::path root_;
};

// Files kept in memory, with the same path rules and the same failure behaviour as DiskFileSystem.
// Starts with an empty root directory.
class MemoryFileSystem final : public IFileSystem {
  public:
    std::optional<std::string> ReadFile(std::string_view path) override;
    bool WriteFileAtomic(std::string_view path, std::string_view bytes) override;
    bool Exists(std::string_view path) override;
    bool Remove(std::string_view path) override;
    std::vector<std::string> ListDirectory(std::string_view dir) override;
    bool CreateDirectories(std::string_view dir) override;
    bool Rename(std::string_view from, std::string_view to) override;
    // The time of the last WriteFileAtomic (a rename keeps it).
    std::optional<std::chrono::system_clock::time_point> LastWriteTime(std::string_view path) override;
    // Sets a file's last-write time, as a test that needs old files would. False if there is no
    // such file.
    bool SetLastWriteTime(std::string_view path, std::chrono::system_clock::time_point time);

    // The next `count` calls of WriteFileAtomic fail as a full disk would: they log, return false
    // and leave any old content in place. 0 cancels pending failures.
    void FailNextWrites(int count);

  private:
    bool IsDirLocked(const std::string& path) const;
    bool HasChildrenLocked(const std::string& dir) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;                            // normalised path -> bytes
    std::map<std::string, std::chrono::system_clock::time_point> times_;  // normalised path -> last write
    std::set<std::string> dirs_{"."};  // normalised paths of directories, "." is the root
    int failWrites_ = 0;
};

}  // namespace engine
