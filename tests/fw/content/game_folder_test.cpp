// Content paths stay inside the game folder, and reads are bounded.
#include <gtest/gtest.h>

#include "content_test_util.h"
#include "fw/content/game_folder.h"

namespace contenttest {
namespace {

// Covers both ways out of the folder, by the spelling of the path and by symbolic links, along
// with malformed paths and things that are not files. Each refusal must give its own reason.
TEST(GameFolderTest, PathsAreResolvedInsideTheFolderOnly) {
    TempFolder outside;
    outside.Write("secret.json", "{}");
    TempFolder root;
    root.Write("scenes/a.json", "{}");
    // Two links lead out, one to a file and one to a directory, and a third stays inside. The last
    // must still resolve, so links are judged by where they lead.
    std::filesystem::create_symlink(outside.path() / "secret.json", root.path() / "link_out.json");
    std::filesystem::create_symlink(outside.path(), root.path() / "dir_out");
    std::filesystem::create_symlink(root.path() / "scenes/a.json", root.path() / "link_in.json");

    std::string why;
    auto folder = fw::GameFolder::Open(root.path(), why);
    ASSERT_TRUE(folder) << why;

    struct Case {
        const char* path;
        const char* whyNot;  // null: resolves
    };
    // A ".." part is refused even where the path would end up inside again, as in
    // "scenes/../scenes/a.json".
    const Case cases[] = {
        {"scenes/a.json", nullptr},
        {"link_in.json", nullptr},
        {"../secret.json", "(leaves the game folder)"},
        {"scenes/../../secret.json", "(leaves the game folder)"},
        {"scenes/../scenes/a.json", "(leaves the game folder)"},
        {"..", "(leaves the game folder)"},
        {"/etc/passwd", "(leaves the game folder)"},
        {"link_out.json", "(links out of the game folder)"},
        {"dir_out/secret.json", "(links out of the game folder)"},
        {"scenes\\a.json", "(not a relative path with \"/\" separators)"},
        {"./scenes/a.json", "(not a relative path with \"/\" separators)"},
        {"scenes//a.json", "(not a relative path with \"/\" separators)"},
        {"C:/scenes/a.json", "(not a relative path with \"/\" separators)"},
        {"", "(not a relative path with \"/\" separators)"},
        {"scenes/missing.json", "(no such file)"},
        {"scenes", "(not a regular file)"},
    };
    for (const auto& c : cases) {
        // Neighbouring cases often expect the same reason, so one left over from the previous case
        // could hide a missing message.
        why.clear();
        auto resolved = folder->Resolve(c.path, why);
        if (!c.whyNot) {
            ASSERT_TRUE(resolved) << c.path << ": " << why;
            // The result is the real path, so link_in.json comes back as its target. The expected
            // side is made canonical too, since the temporary folder may itself be reached through
            // a link.
            EXPECT_EQ(*resolved, std::filesystem::canonical(root.path() / "scenes/a.json")) << c.path;
        } else {
            EXPECT_FALSE(resolved) << c.path;
            EXPECT_EQ(why, c.whyNot) << c.path;
        }
    }
}

// The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
TEST(GameFolderTest, ReadsStopAtTheSizeLimit) {
    TempFolder root;
    root.Write("ten.txt", "0123456789");
    std::string out, why;
    EXPECT_TRUE(fw::GameFolder::ReadFile(root.path() / "ten.txt", 10, out, why));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(fw::GameFolder::ReadFile(root.path() / "ten.txt", 9, out, why));
    EXPECT_EQ(why, "(larger than the limit of 9 bytes)");
    // The string still held the ten digits of the first read, so this shows that a refused read
    // clears it.
    EXPECT_TRUE(out.empty());
}

TEST(GameFolderTest, OpeningAMissingFolderSaysSo) {
    std::string why;
    EXPECT_FALSE(fw::GameFolder::Open("/no/such/folder/anywhere", why));
    EXPECT_EQ(why, "no such folder");
}

}  // namespace
}  // namespace contenttest
