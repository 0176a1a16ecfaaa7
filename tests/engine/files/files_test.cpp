// Confined paths, atomic replacement, whole-file reads, the user data folder, and the two file
// systems held to the same contract.
#include "engine/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/log.h"
#include "log_capture.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

using fwtest::LogCapture;

using fwtest::ReadText;
using fwtest::ScratchDir;
using fwtest::WriteText;

// Makes writes past `bytes` fail with EFBIG, as a full disk would fail them part-way.
struct FileSizeLimit {
    // The limits in force before the constructor ran. The destructor puts them back, so the cap
    // lasts only as long as this object.
    rlimit old{};
    void (*oldHandler)(int);
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. Ignoring it turns a write past the limit
        // into an ordinary EFBIG error, so this has to be in place before the limit drops.
        oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Starting from a copy keeps the hard limit as it was. An unprivileged process may raise
        // its soft limit again only up to the hard one, so lowering both could not be undone.
        rlimit lim = old;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Undoes the constructor in reverse: the limit goes up while the signal is still ignored, so
    // no write in between can end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
    }
};

// Names of the direct children of `dir`, sorted because directory_iterator gives no particular
// order. Names that start with a dot are listed too, so a leftover temporary file would show up in
// a comparison.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- ResolveInside ----

TEST(ResolveInside, AcceptsPathsThatStayInsideAndRejectsEscapes) {
    ScratchDir scratch;
    const fs::path root = scratch.path / "root";
    const fs::path outside = scratch.path / "outside";
    fs::create_directories(root / "sub");
    fs::create_directories(outside);
    WriteText(outside / "secret.txt", "secret");
    // A relative link target is resolved from the folder that holds the link, so this one leads
    // from root up to scratch/outside.
    fs::create_directory_symlink("../outside", root / "out");
    // The same destination through an absolute target, so both kinds of link are tried.
    fs::create_directory_symlink(outside, root / "abs_out");
    fs::create_directory_symlink("sub", root / "in");
    // The link's target does not exist, so a plain existence test would report nothing there.
    // Creating a file through the link would still put it in `outside`, which is why the path has
    // to be refused.
    fs::create_symlink(outside / "not-yet-there", root / "dangling");
    // A link to itself: following it never ends in a real path, and the system reports an error
    // instead.
    fs::create_symlink("loop", root / "loop");

    struct Case {
        std::string relative;
        // An empty string is a valid result and means root itself, as for "."; it is not the same
        // as nullopt.
        std::optional<std::string> expected;  // relative to root; nullopt = rejected
    };
    // Backslashes count as separators, so "sub/..\\..\\x" reads as sub/../../x and ends one level
    // above root. "sub/../a.txt" climbs too but stops at root, so it is accepted. "in/b.txt" comes
    // back under the link's own name, not as sub/b.txt. The string with a NUL is built with an
    // explicit length of 3, as it would otherwise end after the "a".
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"sub/b.txt", "sub/b.txt"},
        {"sub\\b.txt", "sub/b.txt"},
        {"./sub/./b.txt", "sub/b.txt"},
        {"sub/../a.txt", "a.txt"},
        {"sub/", "sub"},
        {".", ""},
        {"in/b.txt", "in/b.txt"},  // a link that stays inside is fine
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\etc\\passwd", std::nullopt},
        {"C:/Windows", std::nullopt},
        {"..", std::nullopt},
        {"../outside/secret.txt", std::nullopt},
        {"sub/../../outside/secret.txt", std::nullopt},
        {"sub/..\\..\\x", std::nullopt},
        {"a//b", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {"out/secret.txt", std::nullopt},
        {"out", std::nullopt},
        {"abs_out/new.txt", std::nullopt},
        {"dangling", std::nullopt},
        {"loop/x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("relative = \"" + c.relative + "\"");
        // A fresh capture for each path, so the counts below belong to this path alone.
        LogCapture log;
        auto got = ResolveInside(root, c.relative);
        if (c.expected) {
            ASSERT_TRUE(got.has_value());
            // Appending an empty path would add a trailing separator, and "root/" does not compare
            // equal to "root"; the case where root itself is expected is therefore compared
            // directly.
            EXPECT_EQ(*got, c.expected->empty() ? root : root / *c.expected);
            EXPECT_TRUE(log.entries().empty());
        } else {
            EXPECT_FALSE(got.has_value()) << got->string();
            EXPECT_GT(log.Count(LogLevel::Warning), 0);
        }
    }
}

// ---- WriteFileAtomic ----

TEST(WriteFileAtomic, ReplacesContentKeepsPermissionsAndLeavesNoTemporary) {
    ScratchDir scratch;
    const fs::path target = scratch.path / "data.bin";
    ASSERT_TRUE(WriteFileAtomic(target, "first"));
    ::chmod(target.c_str(), 0640);
    // The explicit length of 11 (three raw bytes, a space and seven letters) is needed because the
    // text starts with a NUL, where a C string would already end.
    const std::string binary("\0\x01\xff payload", 11);
    ASSERT_TRUE(WriteFileAtomic(target, binary));
    EXPECT_EQ(ReadText(target), binary);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits. 0640 differs from the 0600
    // that mkstemp gives a new file, so a replacement that kept its temporary file's mode would
    // show.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(scratch.path), std::vector<std::string>{"data.bin"});

    ASSERT_TRUE(WriteFileAtomic(target, ""));
    EXPECT_EQ(ReadText(target), "");
}

TEST(WriteFileAtomic, FailedWriteKeepsTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        // Prepares the folder; returns the target path and an optional guard active during the write.
        std::function<fs::path(const fs::path& dir, std::unique_ptr<FileSizeLimit>& guard)> setup;
        // Set for cases that rely on permission bits, which do not stop root.
        bool needsNonRoot = false;
    };
    const std::string oldContent = "old content that must survive";
    // Four times the 1024-byte limit used below, so the first part of the write fits and a later
    // part fails.
    const std::string newContent(4096, 'n');
    const Case cases[] = {
        {"target is a directory",
         [](const fs::path& dir, auto&) {
             // A file cannot be renamed over a directory. The inner file lets the test see that
             // the directory's contents were left alone.
             fs::create_directory(dir / "data.bin");
             WriteText(dir / "data.bin" / "inner.txt", "inner");
             return dir / "data.bin";
         }},
        {"folder is missing", [](const fs::path& dir, auto&) { return dir / "missing" / "data.bin"; }},
        {"disk fills up part-way",
         [&](const fs::path& dir, auto& guard) {
             // The old file is written before the limit is set, so only the write under test runs
             // into it.
             WriteText(dir / "data.bin", oldContent);
             guard = std::make_unique<FileSizeLimit>(1024);
             return dir / "data.bin";
         }},
        {"folder is read-only",
         [&](const fs::path& dir, auto&) {
             // The file must exist before the folder becomes read-only, as creating it needs write
             // permission on the folder.
             WriteText(dir / "data.bin", oldContent);
             ::chmod(dir.c_str(), 0555);
             return dir / "data.bin";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes through permission bits
        ScratchDir scratch;
        std::unique_ptr<FileSizeLimit> guard;
        const fs::path target = c.setup(scratch.path, guard);
        // Taken after the setup and before the write, so the comparison below finds both a
        // leftover temporary file and a lost target. For the missing folder it is an empty list.
        const auto before = Entries(scratch.path);
        // Remembered from before the write. Asking only afterwards would skip the content check if
        // the failed write had removed the file.
        const bool wasFile = fs::is_regular_file(target);
        LogCapture log;
        EXPECT_FALSE(WriteFileAtomic(target, newContent));
        // Lifts the size limit before the checks, whose own output could otherwise run into it. In
        // cases without a guard this does nothing.
        guard.reset();
        EXPECT_GT(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(Entries(scratch.path), before);
        if (wasFile) {
            EXPECT_EQ(ReadText(target), oldContent);
        }
        if (fs::is_directory(target)) {
            EXPECT_EQ(ReadText(target / "inner.txt"), "inner");
        }
    }
}

// ---- ReadFileBytes ----

TEST(ReadFileBytes, ReturnsEmptyForWhatIsNotASmallRegularFile) {
    ScratchDir scratch;
    WriteText(scratch.path / "ten.txt", "0123456789");
    // Opening a fifo for reading normally waits until some process opens it for writing. None does
    // here, so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((scratch.path / "fifo").c_str(), 0600), 0);

    // The limit is inclusive: ten bytes pass with a maximum of 10, and the "too large" case below
    // fails the same file with 9.
    EXPECT_EQ(ReadFileBytes(scratch.path / "ten.txt", 10), "0123456789");

    struct Case {
        const char* name;
        fs::path path;
        std::size_t maxBytes;
        // Whether an error must be logged. An absent file is an ordinary answer and stays silent,
        // while something that exists but cannot be returned is reported.
        bool logged;
    };
    // "missing folder" uses a regular file as the parent, for which the system reports "not a
    // directory" instead of "no such file"; it is still expected to count as missing.
    const Case cases[] = {
        {"missing", scratch.path / "nothing.txt", 100, false},
        {"missing folder", scratch.path / "ten.txt" / "x", 100, false},
        {"too large", scratch.path / "ten.txt", 9, true},
        {"directory", scratch.path, 100, true},
        {"fifo (must not block)", scratch.path / "fifo", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(ReadFileBytes(c.path, c.maxBytes).has_value());
        EXPECT_EQ((log.Count(LogLevel::Error) > 0), c.logged);
    }
}

// ---- UserDataFolder ----

struct EnvGuard {
    std::string name;
    // nullopt means the variable was not set at all, so the destructor removes it instead of
    // setting it to an empty string.
    std::optional<std::string> old;
    // Sets the variable to `value`, or removes it when `value` is null. The old value is copied
    // first, because a later setenv may invalidate the pointer that getenv returned.
    EnvGuard(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    ~EnvGuard() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(UserDataFolder, OverrideIsUsedAsIsAndNamesCannotClimbOut) {
    ScratchDir scratch;
    {
        // Neither level exists yet, so the check below also shows that the folder is created with
        // its parents.
        const fs::path overridden = scratch.path / "override" / "deep";
        EnvGuard env("FW_USER_DATA_DIR", overridden.c_str());
        EXPECT_EQ(UserDataFolder("Company", "Product"), overridden);
        EXPECT_TRUE(fs::is_directory(overridden));
    }
    // Removes an override that the surrounding environment may have set; with one in place,
    // XDG_DATA_HOME would not decide the result.
    EnvGuard noOverride("FW_USER_DATA_DIR", nullptr);
    const fs::path xdg = scratch.path / "xdg";
    EnvGuard env("XDG_DATA_HOME", xdg.c_str());
    struct Case {
        const char* company;
        const char* product;
        const char* expected;  // relative to xdg
    };
    // Separators and control characters become "_", so "../.." turns into the harmless single name
    // ".._..". A name that is empty or exactly ".." becomes "_". Each input thus gives one folder
    // level, and the result stays two levels below xdg.
    const Case cases[] = {
        {"Inkwell Games", "Moorglass", "Inkwell Games/Moorglass"},
        {"../..", "..", ".._../_"},
        {"/etc", "a/b\\c", "_etc/a_b_c"},
        {"", "line\nbreak", "_/line_break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const fs::path got = UserDataFolder(c.company, c.product);
        EXPECT_EQ(got, xdg / c.expected);
        EXPECT_TRUE(fs::is_directory(got));
    }
}

// ---- IFileSystem: both implementations, one contract ----

struct FileSystemMaker {
    // Also used as the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::function<std::unique_ptr<IFileSystem>(const fs::path& scratch)> make;
};

class FileSystemContract : public testing::TestWithParam<FileSystemMaker> {
  protected:
    // A new file system for each test. `files` is declared after `scratch` and so is destroyed
    // first, while the folder still exists.
    void SetUp() override { files = GetParam().make(scratch.path); }
    ScratchDir scratch;
    std::unique_ptr<IFileSystem> files;
};

TEST_P(FileSystemContract, WritesNeedTheirFolderAndReplaceWhole) {
    IFileSystem& fsys = *files;
    LogCapture log;
    // A write does not create its folder, and the next check makes sure that the failed attempt
    // did not leave one behind.
    EXPECT_FALSE(fsys.WriteFileAtomic("saves/slot1.json", "x"));
    EXPECT_FALSE(fsys.Exists("saves"));

    ASSERT_TRUE(fsys.CreateDirectories("saves/auto"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(fsys.CreateDirectories("saves"));
    ASSERT_TRUE(fsys.WriteFileAtomic("saves/slot1.json", "a long first version"));
    // Names the same file with a backslash. The new text is shorter than the old, so a write that
    // did not replace the whole file would leave a tail behind "v2".
    ASSERT_TRUE(fsys.WriteFileAtomic("saves\\slot1.json", "v2"));
    EXPECT_EQ(fsys.ReadFile("saves/slot1.json"), "v2");
    EXPECT_EQ(fsys.ReadFile("saves/auto/../slot1.json"), "v2");
    EXPECT_FALSE(fsys.ReadFile("saves/none.json").has_value());

    // A folder cannot be replaced by a file, and a file cannot act as a folder. The read after
    // these three attempts shows that the refusals changed nothing.
    EXPECT_FALSE(fsys.WriteFileAtomic("saves", "over a directory"));
    EXPECT_FALSE(fsys.WriteFileAtomic("saves/slot1.json/inner", "under a file"));
    EXPECT_FALSE(fsys.CreateDirectories("saves/slot1.json/sub"));
    EXPECT_EQ(fsys.ReadFile("saves/slot1.json"), "v2");
}

TEST_P(FileSystemContract, ListsNamesSortedByByteValue) {
    IFileSystem& fsys = *files;
    ASSERT_TRUE(fsys.CreateDirectories("d/sub/deeper"));
    for (const char* name : {"d/beta", "d/Zeta", "d/alpha", "d/sub/hidden", "top"})
        ASSERT_TRUE(fsys.WriteFileAtomic(name, name));
    // By byte value "Z" (0x5A) comes before "a" (0x61). Folders are listed among the files, and
    // what lies inside "sub" is not.
    EXPECT_EQ(fsys.ListDirectory("d"), (std::vector<std::string>{"Zeta", "alpha", "beta", "sub"}));
    EXPECT_EQ(fsys.ListDirectory("."), (std::vector<std::string>{"d", "top"}));
    // A missing folder gives the same empty list as an empty one; callers that need the difference
    // have to ask Exists.
    EXPECT_TRUE(fsys.ListDirectory("nowhere").empty());
}

TEST_P(FileSystemContract, RenameReplacesAndRemoveTakesOnlyEmptyFolders) {
    IFileSystem& fsys = *files;
    LogCapture log;
    ASSERT_TRUE(fsys.CreateDirectories("saves/auto"));
    ASSERT_TRUE(fsys.WriteFileAtomic("saves/a.json", "A"));
    ASSERT_TRUE(fsys.WriteFileAtomic("saves/b.json", "B"));
    ASSERT_TRUE(fsys.WriteFileAtomic("saves/auto/c.json", "C"));

    EXPECT_TRUE(fsys.Rename("saves/a.json", "saves/b.json"));
    EXPECT_EQ(fsys.ReadFile("saves/b.json"), "A");
    EXPECT_FALSE(fsys.Exists("saves/a.json"));
    // The source is gone since the rename above. The next two are refused because the target is a
    // folder, and because the target's folder does not exist.
    EXPECT_FALSE(fsys.Rename("saves/a.json", "saves/z.json"));
    EXPECT_FALSE(fsys.Rename("saves/b.json", "saves/auto"));
    EXPECT_FALSE(fsys.Rename("saves/b.json", "nowhere/b.json"));

    // Renaming a folder takes its whole content along, including the file in the nested folder.
    EXPECT_TRUE(fsys.Rename("saves", "old"));
    EXPECT_EQ(fsys.ReadFile("old/auto/c.json"), "C");
    EXPECT_FALSE(fsys.Exists("saves"));

    EXPECT_FALSE(fsys.Remove("old/auto"));  // not empty
    EXPECT_TRUE(fsys.Remove("old/auto/c.json"));
    // Removing something that is no longer there is reported as a failure.
    EXPECT_FALSE(fsys.Remove("old/auto/c.json"));
    EXPECT_TRUE(fsys.Remove("old/auto"));
    EXPECT_EQ(fsys.ListDirectory("old"), std::vector<std::string>{"b.json"});
    EXPECT_FALSE(fsys.Remove("."));
}

TEST_P(FileSystemContract, PathsCannotLeaveTheRoot) {
    IFileSystem& fsys = *files;
    LogCapture log;
    // "a/../../escape.txt" starts inside but comes down to "../escape.txt". The empty path and the
    // empty part in "a//b" are refused as malformed, although they do not climb.
    for (std::string_view bad : {"../escape.txt", "/tmp/escape.txt", "a/../../escape.txt", "", "a//b"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(fsys.WriteFileAtomic(bad, "x"));
        EXPECT_FALSE(fsys.ReadFile(bad).has_value());
        EXPECT_FALSE(fsys.Exists(bad));
        EXPECT_FALSE(fsys.CreateDirectories(bad));
        EXPECT_TRUE(fsys.ListDirectory(bad).empty());
    }
    // The disk version has its root at scratch/root, so "../escape.txt" would land in the scratch
    // folder. The parent is checked as well, which covers "/tmp/escape.txt" when the temporary
    // folder is /tmp.
    EXPECT_FALSE(fs::exists(scratch.path / "escape.txt"));
    EXPECT_FALSE(fs::exists(scratch.path.parent_path() / "escape.txt"));
}

INSTANTIATE_TEST_SUITE_P(Both, FileSystemContract,
                         testing::Values(FileSystemMaker{"Disk",
                                                         [](const fs::path& scratch) {
                                                             // The root lies one level below the scratch folder,
                                                             // so that a file escaping by one level lands where a
                                                             // test can find it and the cleanup removes it.
                                                             fs::create_directory(scratch / "root");
                                                             return std::unique_ptr<IFileSystem>(
                                                                 new DiskFileSystem(scratch / "root"));
                                                         }},
                                         FileSystemMaker{"Memory",
                                                         [](const fs::path&) {
                                                             return std::unique_ptr<IFileSystem>(
                                                                 new MemoryFileSystem());
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFileSystem, SimulatedWriteFailuresKeepTheOldContent) {
    MemoryFileSystem fsys;
    ASSERT_TRUE(fsys.WriteFileAtomic("slot.json", "old"));
    // Both failing writes below use up one of the two failures, although they name different
    // files; the third write goes through.
    fsys.FailNextWrites(2);
    LogCapture log;
    EXPECT_FALSE(fsys.WriteFileAtomic("slot.json", "new"));
    EXPECT_FALSE(fsys.WriteFileAtomic("other.json", "new"));
    EXPECT_GT(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(fsys.ReadFile("slot.json"), "old");
    EXPECT_FALSE(fsys.Exists("other.json"));
    EXPECT_TRUE(fsys.WriteFileAtomic("slot.json", "new"));
    EXPECT_EQ(fsys.ReadFile("slot.json"), "new");
}

}  // namespace
}  // namespace engine
