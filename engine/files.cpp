/*
 * Confines relative paths to a root, finds the per-user data folder, and implements the
 * file-system interface on disk and in memory. Paths first pass through NormalizeRelativePath,
 * which works on text alone. The disk version then goes through ResolveInside, which checks
 * symbolic links, before it touches a file. The memory version uses the normalised string as the
 * key into files_, times_ and dirs_, which its methods read and change under one mutex. Those
 * three containers must stay in step: a file has an entry in both maps, and its parent folder is
 * in dirs_.
 */
#include "engine/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "engine/log.h"
#include "engine/platform.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (char c : s) out += (c == '\0') ? '?' : c;  // keeps a NUL from cutting the log line short
    out += '"';
    return out;
}

// Drops the trailing empty element a path gets from a final separator, so element-wise comparison
// of two directories works.
fs::path WithoutTrailingSeparator(fs::path p) {
    p = p.lexically_normal();
    // "a/b/" has an empty file name, so its parent, "a/b", is taken. A bare "/" has no relative
    // part and is left alone.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// Compares whole path elements, not characters, so "/data/ab" is not within "/data/a". A path
// counts as within itself.
bool IsWithin(const fs::path& root, const fs::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == candidate.end() || *r != *c) return false;
    }
    return true;
}

// The parent of a normalised relative path ("." for a top-level entry).
std::string ParentOf(const std::string& norm) {
    auto slash = norm.rfind('/');
    return slash == std::string::npos ? std::string(".") : norm.substr(0, slash);
}

std::string NameOf(const std::string& norm) {
    auto slash = norm.rfind('/');
    return slash == std::string::npos ? norm : norm.substr(slash + 1);
}

// A company or product name turned into one safe folder name.
std::string SafeFolderName(std::string_view name) {
    std::string out;
    for (char c : name) {
        // Where char is signed, bytes above 0x7f are negative and would pass the `< 0x20` test;
        // the cast keeps UTF-8 names intact.
        auto u = static_cast<unsigned char>(c);
        out += (IsSeparator(c) || u < 0x20 || u == 0x7f) ? '_' : c;
    }
    // "." and ".." contain no character replaced above, yet as folder names they would point at
    // the current or parent folder.
    if (out.empty() || out == "." || out == "..") out = "_";
    return out;
}

}  // namespace

std::optional<std::string> NormalizeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    if (IsSeparator(relative.front())) return std::nullopt;
    const char first = relative.front();
    // Catches "C:x" as well as "C:/x", since a drive letter and colon are enough to leave the root
    // on Windows.
    if (relative.size() >= 2 && relative[1] == ':' &&
        ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return std::nullopt;

    // Acts as a stack of the components kept so far. The views point into `relative`, so nothing
    // is copied until the result is joined.
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < relative.size()) {
        std::size_t j = i;
        while (j < relative.size() && !IsSeparator(relative[j])) ++j;
        std::string_view part = relative.substr(i, j - i);
        // An empty part comes from a doubled separator. One trailing separator never gets here,
        // because the loop ends first: "a/" is accepted and "a//" is not.
        if (part.empty()) return std::nullopt;
        if (part == "..") {
            // Climbing with nothing left to pop would leave the root, so "a/../../b" fails at its
            // second "..", even though a later name follows.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
        // Skips the separator. After the last part this is one past the size, which ends the loop.
        i = j + 1;
    }
    if (parts.empty()) return std::string(".");
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::optional<fs::path> ResolveInside(const fs::path& root, std::string_view relative) {
    // Every refusal goes through here, so each one is logged with the path, the root and the
    // reason.
    auto reject = [&](std::string_view why) -> std::optional<fs::path> {
        LogWarning("files: rejected path " + Quoted(relative) + " under " + Quoted(root.string()) + ": " +
                   std::string(why));
        return std::nullopt;
    };
    if (root.empty()) return reject("no root folder");
    auto norm = NormalizeRelativePath(relative);
    if (!norm) return reject("not a relative path that stays inside the root");
    fs::path candidate = *norm == "." ? root : root / fs::path(*norm);

    // weakly_canonical treats a dangling link as a plain missing name, yet creating a file through
    // it would land wherever the link points; refuse those outright.
    std::error_code ec;
    // Walks down from the root one component at a time, looking at each name itself rather than at
    // what it links to.
    fs::path walked = root;
    if (*norm != ".") {
        for (const fs::path& part : fs::path(*norm)) {
            walked /= part;
            fs::file_status st = fs::symlink_status(walked, ec);
            // Tested before ec because a missing name can set ec as well. Nothing can exist below
            // a missing name, so the walk ends there and the path may still be created.
            if (st.type() == fs::file_type::not_found) break;
            if (ec) return reject("cannot inspect " + walked.string() + ": " + ec.message());
            if (fs::is_symlink(st)) {
                fs::file_status target = fs::status(walked, ec);
                // A target that cannot be examined also fails this test, so the link is refused
                // then too.
                if (!fs::exists(target)) return reject("dangling symbolic link " + walked.string());
            }
        }
    }

    fs::path canonRoot = fs::weakly_canonical(root, ec);
    if (ec) return reject("cannot resolve root: " + ec.message());
    // Resolves links in the part that exists and appends the rest, so a file not yet created can
    // still be checked.
    fs::path canonCandidate = fs::weakly_canonical(candidate, ec);
    if (ec) return reject("cannot resolve: " + ec.message());
    if (!IsWithin(WithoutTrailingSeparator(canonRoot), WithoutTrailingSeparator(canonCandidate)))
        return reject("leads outside the root through a symbolic link");
    // The path is returned with its links unresolved; the canonical forms serve only for the
    // comparison.
    return candidate;
}

fs::path UserDataFolder(std::string_view company, std::string_view product) {
    fs::path folder;
    // An empty value counts as unset. When the override applies, company and product play no part
    // in the path.
    if (const char* overridden = std::getenv("FW_USER_DATA_DIR"); overridden && overridden[0]) {
        folder = overridden;
    } else {
        fs::path base;
        // Relative values of XDG_DATA_HOME are invalid and ignored, as the convention asks.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
            base = xdg;
        } else if (auto home = platform::HomeFolder()) {
            base = *home / ".local" / "share";
        } else {
            LogError("files: no home folder, so there is no user data folder");
            return {};
        }
        folder = base / SafeFolderName(company) / SafeFolderName(product);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false when the folder already exists, so success is judged
    // by ec and by what is there now.
    if (ec || !fs::is_directory(folder, ec))
        LogError("files: cannot create user data folder " + Quoted(folder.string()) +
                 (ec ? ": " + ec.message() : std::string()));
    return folder;
}

// ---- DiskFileSystem ----

DiskFileSystem::DiskFileSystem(fs::path root) : root_(std::move(root)) {}

// The other methods reach the disk only through this call, so a path it rejects is never opened,
// listed or changed.
std::optional<fs::path> DiskFileSystem::Resolve(std::string_view path) const {
    return ResolveInside(root_, path);
}

std::optional<std::string> DiskFileSystem::ReadFile(std::string_view path) {
    auto p = Resolve(path);
    if (!p) return std::nullopt;
    return ReadFileBytes(*p);
}

bool DiskFileSystem::WriteFileAtomic(std::string_view path, std::string_view bytes) {
    auto p = Resolve(path);
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return p && engine::WriteFileAtomic(*p, bytes);
}

bool DiskFileSystem::Exists(std::string_view path) {
    auto p = Resolve(path);
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

std::optional<std::chrono::system_clock::time_point> DiskFileSystem::LastWriteTime(std::string_view path) {
    auto p = Resolve(path);
    if (!p) return std::nullopt;
    std::error_code ec;
    // Folders give an empty result here, as they do in the memory version.
    if (!fs::is_regular_file(*p, ec)) return std::nullopt;
    return platform::LastWriteTime(*p);
}

bool DiskFileSystem::Remove(std::string_view path) {
    // Compares the normalised form, so "a/.." is caught as well as ".". An invalid path is not
    // equal to "." and goes on to Resolve, which logs it.
    if (NormalizeRelativePath(path) == ".") {
        LogWarning("files: refusing to remove the root folder " + Quoted(root_.string()));
        return false;
    }
    auto p = Resolve(path);
    if (!p) return false;
    std::error_code ec;
    // A missing entry gives false with no error, so it is not logged; a folder that still has
    // entries sets ec and is.
    bool removed = fs::remove(*p, ec);
    if (ec) LogError("files: cannot remove " + Quoted(p->string()) + ": " + ec.message());
    return removed && !ec;
}

std::vector<std::string> DiskFileSystem::ListDirectory(std::string_view dir) {
    std::vector<std::string> names;
    auto p = Resolve(dir);
    if (!p) return names;
    std::error_code ec;
    fs::file_status st = fs::status(*p, ec);
    if (st.type() == fs::file_type::not_found) return names;
    if (!fs::is_directory(st)) {
        LogWarning("files: cannot list " + Quoted(p->string()) + ": not a directory");
        return names;
    }
    // A failed step ends the loop through ec; the names gathered before it are still returned,
    // after the error is logged.
    for (fs::directory_iterator it(*p, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) LogError("files: cannot list " + Quoted(p->string()) + ": " + ec.message());
    // Directory iteration has no defined order, so sorting is what makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool DiskFileSystem::CreateDirectories(std::string_view dir) {
    auto p = Resolve(dir);
    if (!p) return false;
    std::error_code ec;
    fs::create_directories(*p, ec);
    if (ec) {
        LogError("files: cannot create folder " + Quoted(p->string()) + ": " + ec.message());
        return false;
    }
    // Asks for the end state, because create_directories reports false for a folder that was
    // already there.
    return fs::is_directory(*p, ec);
}

bool DiskFileSystem::Rename(std::string_view from, std::string_view to) {
    if (NormalizeRelativePath(from) == "." || NormalizeRelativePath(to) == ".") {
        LogWarning("files: refusing to rename the root folder " + Quoted(root_.string()));
        return false;
    }
    auto a = Resolve(from);
    auto b = Resolve(to);
    if (!a || !b) return false;
    std::error_code ec;
    fs::rename(*a, *b, ec);
    if (ec) {
        LogError("files: cannot rename " + Quoted(a->string()) + " to " + Quoted(b->string()) + ": " +
                 ec.message());
        return false;
    }
    return true;
}

// ---- MemoryFileSystem ----

namespace {
// Shared entry check for the memory methods. It needs no lock, as it touches no member data.
std::optional<std::string> MemoryPath(std::string_view path) {
    auto norm = NormalizeRelativePath(path);
    if (!norm)
        LogWarning("files: rejected path " + Quoted(path) + " in memory files: not a confined relative path");
    return norm;
}
void MemoryError(std::string_view what, const std::string& path) {
    LogError("files: memory files: cannot " + std::string(what) + " " + Quoted(path));
}
}  // namespace

// The "Locked" suffix means the caller already holds mutex_. std::mutex is not recursive, so
// locking it again here would be an error.
bool MemoryFileSystem::IsDirLocked(const std::string& path) const {
    return dirs_.count(path) != 0;
}

bool MemoryFileSystem::HasChildrenLocked(const std::string& dir) const {
    const std::string prefix = dir == "." ? std::string() : dir + "/";
    // dirs_ contains "." itself, so an empty root counts as 1 and anything more is a child.
    if (prefix.empty()) return files_.size() + dirs_.size() > 1;
    // Keys are sorted, so if any key starts with the prefix, the first one not less than it does.
    // The slash in the prefix keeps "ab" from counting as a child of "a".
    auto f = files_.lower_bound(prefix);
    if (f != files_.end() && f->first.compare(0, prefix.size(), prefix) == 0) return true;
    auto d = dirs_.lower_bound(prefix);
    return d != dirs_.end() && d->compare(0, prefix.size(), prefix) == 0;
}

std::optional<std::string> MemoryFileSystem::ReadFile(std::string_view path) {
    auto norm = MemoryPath(path);
    if (!norm) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto it = files_.find(*norm);
    if (it == files_.end()) {
        if (IsDirLocked(*norm)) MemoryError("read a directory", *norm);
        return std::nullopt;
    }
    return it->second;
}

bool MemoryFileSystem::WriteFileAtomic(std::string_view path, std::string_view bytes) {
    auto norm = MemoryPath(path);
    if (!norm) return false;
    std::lock_guard lock(mutex_);
    // Comes after the path check but before the folder checks, so a rejected path does not use up
    // a simulated failure, while a write into a missing folder does.
    if (failWrites_ > 0) {
        --failWrites_;
        MemoryError("write (simulated failure)", *norm);
        return false;
    }
    if (IsDirLocked(*norm)) {
        MemoryError("write over a directory", *norm);
        return false;
    }
    // Keeps the rule that a file's parent is in dirs_. For a top-level file the parent is ".",
    // which is never removed.
    if (!IsDirLocked(ParentOf(*norm))) {
        MemoryError("write without its folder", *norm);
        return false;
    }
    files_[*norm] = std::string(bytes);
    times_[*norm] = std::chrono::system_clock::now();
    return true;
}

bool MemoryFileSystem::Exists(std::string_view path) {
    auto norm = MemoryPath(path);
    if (!norm) return false;
    std::lock_guard lock(mutex_);
    return files_.count(*norm) != 0 || IsDirLocked(*norm);
}

bool MemoryFileSystem::Remove(std::string_view path) {
    auto norm = MemoryPath(path);
    if (!norm) return false;
    if (*norm == ".") {
        LogWarning("files: refusing to remove the root of memory files");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (files_.erase(*norm) != 0) {
        // The time must go with the file, or LastWriteTime would still report one for a path that
        // no longer exists.
        times_.erase(*norm);
        return true;
    }
    if (!IsDirLocked(*norm)) return false;
    // Removing a folder that has entries would leave keys whose parent is not in dirs_.
    if (HasChildrenLocked(*norm)) {
        MemoryError("remove a folder that is not empty", *norm);
        return false;
    }
    dirs_.erase(*norm);
    return true;
}

std::vector<std::string> MemoryFileSystem::ListDirectory(std::string_view dir) {
    std::vector<std::string> names;
    auto norm = MemoryPath(dir);
    if (!norm) return names;
    std::lock_guard lock(mutex_);
    if (!IsDirLocked(*norm)) {
        if (files_.count(*norm))
            LogWarning("files: cannot list " + Quoted(*norm) + " in memory files: not a directory");
        return names;
    }
    auto collect = [&](const std::string& entry) {
        // ParentOf(".") is ".", so without the first test the root would list itself. Listing
        // "saves" takes "saves/a.txt" as "a.txt" but skips "saves/old/b", whose parent is
        // "saves/old".
        if (entry != "." && ParentOf(entry) == *norm) names.push_back(NameOf(entry));
    };
    for (const auto& [path, bytes] : files_) collect(path);
    for (const auto& path : dirs_) collect(path);
    // Files and folders were collected in two sorted runs, so they need one more sort to
    // interleave.
    std::sort(names.begin(), names.end());
    return names;
}

bool MemoryFileSystem::CreateDirectories(std::string_view dir) {
    auto norm = MemoryPath(dir);
    if (!norm) return false;
    std::lock_guard lock(mutex_);
    if (*norm == ".") return true;
    std::string prefix;
    // Adds each ancestor in turn: "a/b/c" gives "a", "a/b" and "a/b/c". On the last pass slash is
    // npos, so substr returns the whole path. Folders already present are left as they are.
    for (std::size_t start = 0;;) {
        std::size_t slash = norm->find('/', start);
        prefix = norm->substr(0, slash);
        if (files_.count(prefix)) {
            MemoryError("create a folder where a file is", prefix);
            return false;
        }
        dirs_.insert(prefix);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

bool MemoryFileSystem::Rename(std::string_view from, std::string_view to) {
    auto a = MemoryPath(from);
    auto b = MemoryPath(to);
    if (!a || !b) return false;
    if (*a == "." || *b == ".") {
        LogWarning("files: refusing to rename the root of memory files");
        return false;
    }
    std::lock_guard lock(mutex_);
    // Checked before the source is looked up, so a missing target folder is the error reported
    // even if the source is missing too.
    if (!IsDirLocked(ParentOf(*b))) {
        MemoryError("rename into a missing folder", *b);
        return false;
    }
    if (auto file = files_.find(*a); file != files_.end()) {
        // Renaming a file to itself succeeds without change.
        if (*a == *b) return true;
        if (IsDirLocked(*b)) {
            MemoryError("rename a file over a directory", *b);
            return false;
        }
        // The bytes are moved out before the erase, which destroys the element that `file` refers
        // to. An existing file at the target is then overwritten.
        std::string bytes = std::move(file->second);
        files_.erase(file);
        files_[*b] = std::move(bytes);
        if (auto time = times_.find(*a); time != times_.end()) {
            auto when = time->second;
            times_.erase(time);
            times_[*b] = when;
        }
        return true;
    }
    if (!IsDirLocked(*a)) {
        MemoryError("rename what does not exist", *a);
        return false;
    }
    if (*a == *b) return true;
    const std::string fromPrefix = *a + "/";
    // Moving "a" to "a/b" would leave the folder beneath a parent that no longer exists.
    if (b->compare(0, fromPrefix.size(), fromPrefix) == 0) {
        MemoryError("move a folder inside itself", *b);
        return false;
    }
    // An empty folder at the target is allowed; the moved folder takes over its entry in dirs_.
    if (files_.count(*b) || (IsDirLocked(*b) && HasChildrenLocked(*b))) {
        MemoryError("rename a folder over a file or a folder that is not empty", *b);
        return false;
    }
    // Swaps the leading part of a path: moving "saves" to "old" turns "saves/x.txt" into "old" +
    // "/x.txt". The folder's own path leaves an empty tail and becomes just "old".
    auto moved = [&](const std::string& path) { return *b + path.substr(a->size()); };
    // Keys in a map or set cannot be changed in place, so all three containers are rebuilt and
    // then swapped in together under the lock.
    std::map<std::string, std::string> files;
    for (auto& [path, bytes] : files_) {
        if (path.compare(0, fromPrefix.size(), fromPrefix) == 0)
            files[moved(path)] = std::move(bytes);
        else
            files[path] = std::move(bytes);
    }
    std::set<std::string> dirs;
    for (const auto& path : dirs_) {
        // The folder itself lacks the trailing slash of fromPrefix, so it needs its own test; the
        // file loops do not, since *a is no file here.
        if (path == *a || path.compare(0, fromPrefix.size(), fromPrefix) == 0)
            dirs.insert(moved(path));
        else
            dirs.insert(path);
    }
    std::map<std::string, std::chrono::system_clock::time_point> times;
    for (const auto& [path, when] : times_) {
        if (path.compare(0, fromPrefix.size(), fromPrefix) == 0)
            times[moved(path)] = when;
        else
            times[path] = when;
    }
    files_ = std::move(files);
    dirs_ = std::move(dirs);
    times_ = std::move(times);
    return true;
}

std::optional<std::chrono::system_clock::time_point> MemoryFileSystem::LastWriteTime(std::string_view path) {
    auto norm = MemoryPath(path);
    if (!norm) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Only files have times, so a folder gives an empty result, just like a missing path.
    auto time = times_.find(*norm);
    if (time == times_.end()) return std::nullopt;
    return time->second;
}

bool MemoryFileSystem::SetLastWriteTime(std::string_view path, std::chrono::system_clock::time_point time) {
    auto norm = MemoryPath(path);
    if (!norm) return false;
    std::lock_guard lock(mutex_);
    // Refusing paths that are not files keeps times_ from gaining an entry with no file behind it.
    if (!files_.count(*norm)) return false;
    times_[*norm] = time;
    return true;
}

void MemoryFileSystem::FailNextWrites(int count) {
    std::lock_guard lock(mutex_);
    // Replaces any pending count rather than adding to it, and a negative count acts as 0.
    failWrites_ = std::max(count, 0);
}

}  // namespace engine
