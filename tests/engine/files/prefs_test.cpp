// Stored preferences: what is saved reads back exactly and with its type, unusable files are kept
// aside, and a failed save leaves the previous file whole.
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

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

// Comparing bit patterns tells -0.0f from 0.0f, which == treats as equal.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(Prefs, ValuesReadBackExactlyAndKeepTheirType) {
    ScratchDir scratch;
    // Values that are easily lost in text: fractions with no exact binary form, the sign of zero,
    // the ends of the range, and infinities and NaN, for which JSON has no number. 16777217 is
    // 2^24 + 1, which float cannot hold, so the array already stores a neighbour.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            3.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            16777217.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // Keys may be any UTF-8 text, including characters that JSON has to escape and the empty
    // string.
    const std::string keys[] = {"volume", "名前", "ключ", "🎲 dice", "quote\" back\\slash\nnewline", ""};
    {
        // Neither folder exists yet, so saving has to create them.
        Prefs prefs(scratch.path / "nested" / "folder");
        for (std::size_t i = 0; i < std::size(floats); ++i)
            prefs.SetFloat("f" + std::to_string(i), floats[i]);
        for (const std::string& key : keys) prefs.SetString(key, "value of " + key);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetInt("max", std::numeric_limits<int>::max());
        prefs.SetString("text", "multi\nline \"quoted\" ünïcödé \x01");
        ASSERT_TRUE(prefs.Save());
    }
    const std::string text = ReadText(scratch.path / "nested" / "folder" / "prefs.json");
    // 0.1f widened to double prints as 0.10000000149011612. Finding "0.1," with its comma shows
    // that no such digits follow.
    EXPECT_NE(text.find("0.1,"), std::string::npos) << "floats are written in their shortest form:\n" << text;

    Prefs loaded(scratch.path / "nested" / "folder");
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE("float #" + std::to_string(i));
        const std::string key = "f" + std::to_string(i);
        // The default is not among the stored values, so a missing key cannot pass for a correct
        // one.
        const float got = loaded.GetFloat(key, 12345.0f);
        // NaN does not compare equal even to itself, and its exact bits are not required to
        // survive.
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(Bits(got), Bits(floats[i])) << got;
        // A float stays a float even when its value is whole: "f2" holds 3.0, yet asking for an
        // int gives the default.
        EXPECT_EQ(loaded.GetInt(key, -7), -7);
        EXPECT_EQ(loaded.GetString(key, "none"), "none");
    }
    for (const std::string& key : keys) EXPECT_EQ(loaded.GetString(key), "value of " + key) << key;
    EXPECT_EQ(loaded.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(loaded.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Bits(loaded.GetFloat("max", 1.5f)), Bits(1.5f));
    EXPECT_EQ(loaded.GetString("text"), "multi\nline \"quoted\" ünïcödé \x01");
}

TEST(Prefs, WrongTypeOrMissingKeyGivesTheDefault) {
    ScratchDir scratch;
    Prefs prefs(scratch.path);
    prefs.SetInt("n", 5);
    // Text that looks like a number is not converted; GetInt on this key gives its default.
    prefs.SetString("s", "5");
    prefs.SetFloat("f", 5.0f);
    EXPECT_EQ(prefs.GetString("n", "d"), "d");
    EXPECT_EQ(prefs.GetFloat("n", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetInt("s", 9), 9);
    EXPECT_EQ(prefs.GetInt("f", 9), 9);
    EXPECT_EQ(prefs.GetInt("missing", 9), 9);
    EXPECT_FALSE(prefs.HasKey("missing"));

    // Setting with another type replaces the value, also across a save.
    prefs.SetString("n", "now text");
    ASSERT_TRUE(prefs.Save());
    Prefs loaded(scratch.path);
    // The key now holds only the text. Had the file kept the old int next to it, this would read
    // 5.
    EXPECT_EQ(loaded.GetInt("n", 9), 9);
    EXPECT_EQ(loaded.GetString("n"), "now text");
}

TEST(Prefs, DeletionsAreSaved) {
    ScratchDir scratch;
    {
        Prefs prefs(scratch.path);
        prefs.SetInt("keep", 1);
        prefs.SetInt("drop", 2);
        prefs.DeleteKey("drop");
        // Deleting an unknown key does nothing and does not spoil the save that follows.
        prefs.DeleteKey("never there");
        ASSERT_TRUE(prefs.Save());
    }
    {
        Prefs prefs(scratch.path);
        EXPECT_TRUE(prefs.HasKey("keep"));
        EXPECT_FALSE(prefs.HasKey("drop"));
        prefs.DeleteAll();
        ASSERT_TRUE(prefs.Save());
    }
    // A new object reads the file again, so this shows that DeleteAll reached the disk and not
    // only the object in memory.
    EXPECT_FALSE(Prefs(scratch.path).HasKey("keep"));
}

TEST(Prefs, UnusableFileIsKeptAsideAndPrefsStartEmpty) {
    // JSON that breaks off, valid JSON whose top level is not an object (an array and a number),
    // an empty file, and bytes that are not UTF-8.
    const std::string contents[] = {"{\"strings\": {\"a\": ", "[1, 2, 3]", "", "\xff\xfe garbage", "42"};
    for (const std::string& bad : contents) {
        SCOPED_TRACE("contents: " + bad);
        ScratchDir scratch;
        const fs::path file = scratch.path / "prefs.json";
        WriteText(file, bad);
        // Must exist before the Prefs object, because the file is read, and the warning logged,
        // during construction.
        LogCapture log;
        Prefs prefs(scratch.path);
        EXPECT_GT(log.Count(LogLevel::Warning), 0);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(ReadText(scratch.path / "prefs.json.corrupt"), bad);

        prefs.SetInt("a", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(scratch.path).GetInt("a"), 1);
        // The new save wrote prefs.json and left the copy kept aside as it was.
        EXPECT_EQ(ReadText(scratch.path / "prefs.json.corrupt"), bad);
    }

    // A second bad file does not overwrite the first one kept aside.
    ScratchDir scratch;
    LogCapture log;
    WriteText(scratch.path / "prefs.json", "first bad");
    // Built only for what its constructor does: it finds the bad file and moves it aside.
    Prefs{scratch.path};
    WriteText(scratch.path / "prefs.json", "second bad");
    Prefs{scratch.path};
    EXPECT_EQ(ReadText(scratch.path / "prefs.json.corrupt"), "first bad");
    EXPECT_EQ(ReadText(scratch.path / "prefs.json.corrupt.1"), "second bad");
}

TEST(Prefs, BadEntriesAreSkippedAndTheRestIsKept) {
    ScratchDir scratch;
    // 3000000000 is above the int maximum of 2147483647, 1.5 is not whole, and 1e300 is far above
    // the float maximum of about 3.4e38. A whole number among the floats is fine: 7 reads as 7.0.
    WriteText(scratch.path / "prefs.json", R"({
        "strings": {"s": "ok", "s_number": 3},
        "ints": {"i": -4, "i_text": "x", "i_huge": 1e20, "i_big": 3000000000, "i_frac": 1.5},
        "floats": {"f": 2.5, "f_int": 7, "f_text": "bogus", "f_huge": 1e300},
        "extra": "ignored"
    })");
    LogCapture log;
    Prefs prefs(scratch.path);
    EXPECT_EQ(prefs.GetString("s"), "ok");
    EXPECT_EQ(prefs.GetInt("i"), -4);
    EXPECT_EQ(prefs.GetFloat("f"), 2.5f);
    EXPECT_EQ(prefs.GetFloat("f_int"), 7.0f);
    for (const char* skipped : {"s_number", "i_text", "i_huge", "i_big", "i_frac", "f_text", "f_huge"})
        EXPECT_FALSE(prefs.HasKey(skipped)) << skipped;
    EXPECT_GT(log.Count(LogLevel::Warning), 0);
    // The file as a whole was readable, so single bad entries do not cause it to be put aside.
    EXPECT_FALSE(fs::exists(scratch.path / "prefs.json.corrupt"));
}

TEST(Prefs, FailedSaveKeepsTheOldFile) {
    ScratchDir scratch;
    {
        Prefs prefs(scratch.path);
        prefs.SetString("name", "old");
        ASSERT_TRUE(prefs.Save());
    }
    Prefs prefs(scratch.path);
    // Well over the 1024-byte limit set below, so the save must fail after part of the file has
    // been written.
    prefs.SetString("name", std::string(8192, 'n'));
    {
        // Writes past 1 KiB fail part-way, as on a full disk.
        auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        // Only the soft limit is lowered; the hard one stays, so the old value can be set again
        // without privileges.
        lim.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        LogCapture log;
        // The result is kept and checked only after the limit is lifted, because the output of a
        // failed check could itself run into the limit.
        const bool saved = prefs.Save();
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
        EXPECT_GT(log.Count(LogLevel::Error), 0);
    }
    // Read through a new object, as `prefs` still holds the long text in memory.
    EXPECT_EQ(Prefs(scratch.path).GetString("name"), "old");
    // Just prefs.json: no temporary file is left, and nothing was put aside.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1);
}

TEST(Prefs, TextThatIsNotUtf8IsRefusedAndSavingStillWorks) {
    ScratchDir scratch;
    Prefs prefs(scratch.path);
    LogCapture log;
    // The byte 0xFF does not occur in UTF-8, so this key is refused, as are the next two values:
    // "/" encoded in two bytes instead of one, and an encoded surrogate (U+D800). Refusing them
    // when they are set keeps them out of the data that Save has to write.
    prefs.SetString("bad\xff", "v");
    prefs.SetString("good", "overlong \xc0\xaf");
    prefs.SetString("surrogate", "\xed\xa0\x80");
    prefs.SetString("ok", "fine");
    EXPECT_FALSE(prefs.HasKey("bad\xff"));
    EXPECT_FALSE(prefs.HasKey("good"));
    EXPECT_FALSE(prefs.HasKey("surrogate"));
    EXPECT_GT(log.Count(LogLevel::Warning), 0);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Prefs(scratch.path).GetString("ok"), "fine");
}

TEST(Prefs, InstanceFollowsItsFolderAndStaysTheSameObject) {
    ScratchDir scratch;
    {
        Prefs a(scratch.path / "a");
        a.SetInt("which", 1);
        ASSERT_TRUE(a.Save());
        Prefs b(scratch.path / "b");
        b.SetInt("which", 2);
        ASSERT_TRUE(b.Save());
    }
    // Set before the first Instance call here, so that the object reads folder "a".
    Prefs::SetInstanceFolder(scratch.path / "a");
    Prefs& first = Prefs::Instance();
    EXPECT_EQ(first.GetInt("which"), 1);
    Prefs::SetInstanceFolder(scratch.path / "b");
    // References obtained earlier stay valid when the folder changes. The same object now holds
    // the values from folder "b", as the next check shows through the old reference.
    EXPECT_EQ(&Prefs::Instance(), &first);
    EXPECT_EQ(first.GetInt("which"), 2);
}

}  // namespace
}  // namespace engine
