// Where saves and options are kept: slot names, listing, labels and update keys, thumbnails,
// deletion, imports, and writes that fail without losing the previous save.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "engine/image.h"
#include "engine/prefs.h"
#include "fw/persistence/options_file_handler.h"
#include "fw/persistence/save_file_handler.h"
#include "log_capture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts the callbacks and keeps the latest result, so a test can tell a save that reported
// failure from one that never reported at all.
struct RecordingListener final : fw::iSaveRequestListener {
    void OnFinishSaveRequest(const fw::SaveFile& file, bool ok) override {
        ++calls;
        lastID = file.saveID;
        lastOk = ok;
    }
    int calls = 0;
    int lastID = -1;
    bool lastOk = false;
};

// The active profile is set even when profiles are off; it shows up in file names only with
// useProfiles on. Times are off by default so that labels can be compared as exact text.
fw::SaveStorageSettings Settings(bool profiles = false) {
    fw::SaveStorageSettings s;
    s.savePrefix = "Moorglass";
    s.useProfiles = profiles;
    s.activeProfileID = 2;
    s.saveTimeDisplay = fw::SaveTimeDisplay::None;
    return s;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty file system. Within
// one test all handlers share it, which lets a second handler with other settings see what the
// first one wrote.
class SystemFileTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryFileSystem> files = std::make_shared<engine::MemoryFileSystem>();
    std::shared_ptr<fw::iFileFormatHandler> json = std::make_shared<fw::FileFormatHandler_Json>();
    // The folder is relative to the file system, while "/data" is put in front of the paths the
    // handler reports. The same slot is therefore "Company/Moorglass/Moorglass_2.savj" to the file
    // system and "/data/Company/Moorglass/Moorglass_2.savj" in a SaveFile or a log message.
    fw::SaveFileHandler_SystemFile Handler(fw::SaveStorageSettings s = Settings()) {
        return fw::SaveFileHandler_SystemFile(s, files, "Company/Moorglass", "/data", json);
    }
    // A failed ASSERT returns only from this helper, not from the test that called it, so the test
    // carries on after the failure is recorded.
    void Write(fw::iSaveFileHandler& h, int id, const std::string& text, int profile = 0) {
        RecordingListener l;
        h.Save(fw::SaveFile(id, profile, "", "", nullptr, "", 0), text, l);
        ASSERT_EQ(l.calls, 1);
        ASSERT_TRUE(l.lastOk);
    }
};

TEST_F(SystemFileTest, SlotFileNamesFollowPrefixSuffixAndExtension) {
    auto plain = Handler();
    EXPECT_EQ(plain.GetSaveFilename(3), "Moorglass_3.savj");
    EXPECT_EQ(plain.GetSaveFilename(3, 0, ".jpg"), "Moorglass_3.jpg");
    auto profiles = Handler(Settings(true));
    EXPECT_EQ(profiles.GetSaveFilename(0, 2), "Moorglass_0_2.savj");
    EXPECT_EQ(profiles.GetSaveFilename(5), "Moorglass_5_2.savj");  // -1: the active profile
    // The extension comes from the format handler: the same slot is .savj with JSON and .savx with
    // XML.
    EXPECT_EQ(fw::SaveFileHandler_SystemFile(Settings(), files, "a", "/d",
                                             std::make_shared<fw::FileFormatHandler_Xml>())
                  .GetSaveFilename(1),
              "Moorglass_1.savx");
    EXPECT_EQ(plain.GetSaveDirectory(), "/data/Company/Moorglass");
}

TEST_F(SystemFileTest, SaveLoadGatherAndDelete) {
    auto h = Handler(Settings(true));
    Write(h, 5, "five", 1);
    Write(h, 5, "five of two", 2);
    Write(h, 0, "auto", 2);
    Write(h, 49, "last", 2);
    Write(h, 50, "beyond", 2);  // written, but never listed
    EXPECT_TRUE(files->Exists("Company/Moorglass/Moorglass_5_1.savj"));

    // Only profile 2 is asked for, so slot 5 of profile 1 stays out, and the result is in
    // ascending ID order: 0, 5, 49.
    std::vector<fw::SaveFile> found = h.GatherSaveFiles(2);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].saveID, 0);
    EXPECT_EQ(found[0].label, "Autosave");
    EXPECT_EQ(found[1].saveID, 5);
    EXPECT_EQ(found[1].label, "Save 5");
    EXPECT_EQ(found[1].fileName, "/data/Company/Moorglass/Moorglass_5_2.savj");
    EXPECT_EQ(found[2].saveID, 49);
    EXPECT_EQ(h.Load(found[1], true), "five of two");
    EXPECT_EQ(h.GatherSaveFiles(1).size(), 1u);

    // A file name that is not one of this handler's gives nothing.
    fw::SaveFile foreign = found[1];
    foreign.fileName = "/etc/passwd";
    EXPECT_EQ(h.Load(foreign, false), "");
    EXPECT_FALSE(h.Delete(foreign));

    EXPECT_TRUE(h.Delete(found[1]));
    // The file is already gone, so a second delete reports false.
    EXPECT_FALSE(h.Delete(found[1]));
    EXPECT_FALSE(h.GetSaveFile(5, 2));
    h.DeleteAll(2);
    EXPECT_TRUE(h.GatherSaveFiles(2).empty());
    // Slot 5 of profile 1 outlives DeleteAll(2), which shows that the deletion is bound to its
    // profile.
    EXPECT_EQ(h.GatherSaveFiles(1).size(), 1u);
}

TEST_F(SystemFileTest, AFailedWriteKeepsThePreviousSave) {
    auto h = Handler();
    Write(h, 2, "first");
    // Armed after the first save has succeeded, so that only the overwrite fails.
    files->FailNextWrites(1);
    fwtest::LogCapture log;
    RecordingListener l;
    h.Save(fw::SaveFile(2, 0, "", "", nullptr, "", 0), "second", l);
    EXPECT_EQ(l.calls, 1);
    EXPECT_FALSE(l.lastOk);
    EXPECT_TRUE(log.Contains("Could not save data to file '/data/Company/Moorglass/Moorglass_2.savj'",
                             engine::LogLevel::Warning));
    EXPECT_EQ(h.Load(*h.GetSaveFile(2, 0), false), "first");
    // Comparing the whole listing, not just the slot, also proves that the failed write left no
    // temporary file behind.
    EXPECT_EQ(files->ListDirectory("Company/Moorglass"), std::vector<std::string>{"Moorglass_2.savj"});
}

TEST_F(SystemFileTest, LabelsAndUpdateKeysComeFromTheLastWrite) {
    fw::SaveStorageSettings s = Settings();
    s.saveTimeDisplay = fw::SaveTimeDisplay::CustomFormat;
    // Quoted text and the character after a backslash are copied literally. The final \s therefore
    // prints the letter s instead of the seconds, giving "07:05 at 03s" for the time below.
    s.customSaveFormat = "yyyy-MM-dd HH:mm 'at' ss\\s";
    auto h = Handler(s);
    Write(h, 0, "auto");
    Write(h, 1, "old");
    Write(h, 2, "new");
    std::tm tm{};
    // std::tm counts years from 1900 and months from zero, so 124 and 2 mean March 2024.
    tm.tm_year = 2024 - 1900, tm.tm_mon = 2, tm.tm_mday = 9, tm.tm_hour = 7, tm.tm_min = 5, tm.tm_sec = 3;
    // A negative value lets mktime work out daylight saving for that date. The time is built as
    // local time and the label is printed in local time, so the expected text holds in any time
    // zone.
    tm.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // Write times are set by hand because the saves above happen almost together; the two slots
    // need a known gap of 60 seconds.
    files->SetLastWriteTime("Company/Moorglass/Moorglass_1.savj", when);
    files->SetLastWriteTime("Company/Moorglass/Moorglass_2.savj", when + 60s);

    std::vector<fw::SaveFile> found = h.GatherSaveFiles(0);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].label, "Save 1 (2024-03-09 07:05 at 03s)");
    EXPECT_EQ(found[0].updatedTime, 0);  // the autosave has no time key
    long long since2015 = fw::SecondsSince2015Local(when);
    // The key is a fixed base minus the seconds since 2015, so an ascending sort puts the newest
    // save first. One minute later gives a key smaller by 60.
    EXPECT_EQ(found[1].updatedTime, fw::SaveFile::kUpdateTimeBase - since2015);
    EXPECT_EQ(found[2].updatedTime, found[1].updatedTime - 60);  // newer saves get smaller keys

    EXPECT_TRUE(Handler().GetSaveFile(2, 0)->updatedTime == 0);  // None: no time, so ID order
    EXPECT_EQ(Handler().GetDefaultSaveLabel(0), "Autosave");
    EXPECT_EQ(Handler().GetDefaultSaveLabel(7), "Save 7");
}

TEST_F(SystemFileTest, ThumbnailsAreWrittenListedAndDeleted) {
    fw::SaveStorageSettings s = Settings();
    s.saveScreenshots = fw::SaveScreenshots::ExceptWhenAutosaving;
    auto h = Handler(s);
    Write(h, 0, "auto");
    Write(h, 3, "three");
    // The slot handed over is built by hand with only an ID and a texture; SaveScreenshot derives
    // the .jpg name from the ID.
    fw::SaveFile slot(3, 0, "", "", engine::Texture::Create(engine::Image(8, 4, {200, 10, 10, 255})), "", 0);
    h.SaveScreenshot(slot);
    ASSERT_TRUE(files->Exists("Company/Moorglass/Moorglass_3.jpg"));

    auto three = h.GetSaveFile(3, 0);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->screenshotFilename, "/data/Company/Moorglass/Moorglass_3.jpg");
    ASSERT_TRUE(three->screenShot);
    EXPECT_EQ(three->screenShot->image().width(), 8);
    EXPECT_EQ(h.GetSaveFile(0, 0)->screenshotFilename, "");  // autosaves have none

    // A corrupt thumbnail lists the slot without one.
    files->WriteFileAtomic("Company/Moorglass/Moorglass_3.jpg", "not a jpeg");
    // The slot is read again from storage here, so the broken picture is met during listing. Only
    // the texture is dropped; the slot itself must still be returned.
    EXPECT_FALSE(h.GetSaveFile(3, 0)->screenShot);

    // Deleting the slot takes its thumbnail along, even one that cannot be decoded.
    EXPECT_TRUE(h.Delete(*three));
    EXPECT_FALSE(files->Exists("Company/Moorglass/Moorglass_3.jpg"));
}

TEST_F(SystemFileTest, ImportsReadOnlyAnotherGamesFolderBesideOurs) {
    // OtherGame is a sibling of our own folder, the one place imports may come from. The secret
    // file sits at the root, exactly where a project name of ".." would lead: Company/Moorglass
    // with its last segment replaced becomes Company/.., which is the root.
    ASSERT_TRUE(files->CreateDirectories("Company/OtherGame"));
    files->WriteFileAtomic("Company/OtherGame/Other_1.savj", "theirs");
    files->WriteFileAtomic("secret_1.savj", "outside");
    auto h = Handler();
    EXPECT_EQ(h.GetSaveDirectory("OtherGame"), "/data/Company/OtherGame");

    auto imports = h.GatherImportFiles(0, -1, "OtherGame", "Other");
    ASSERT_TRUE(imports);
    ASSERT_EQ(imports->size(), 1u);
    EXPECT_EQ((*imports)[0].label, "Import 1");
    // Load accepts a path in the other game's folder when the SaveFile came from an import
    // listing.
    EXPECT_EQ(h.Load((*imports)[0], false), "theirs");

    fwtest::LogCapture log;
    // Project names that climb or name a drive, and prefixes that contain either kind of slash,
    // must all be refused. A refusal is an empty optional, unlike the empty list returned further
    // down when the folder is fine but no save passes the check.
    for (auto [project, prefix] :
         std::vector<std::pair<std::string, std::string>>{{"..", "secret"},
                                                          {"../..", "secret"},
                                                          {"Other/../..", "x"},
                                                          {"OtherGame", "../Moorglass/Moorglass"},
                                                          {"OtherGame", "a\\b"},
                                                          {"C:", "x"}}) {
        EXPECT_FALSE(h.GatherImportFiles(0, -1, project, prefix)) << project << " " << prefix;
    }
    EXPECT_TRUE(log.Contains("Cannot import save files", engine::LogLevel::Warning));
    EXPECT_FALSE(h.GatherImportFiles(0, -1, "", "Other"));
    // A refused project name gives an empty directory, not our own folder.
    EXPECT_EQ(h.GetSaveDirectory("../x"), "");

    // With a check, only saves that pass it are listed.
    struct OnlyTheirs final : fw::iImportCheck {
        // The check gets the save's full text and the ID given to GatherImportFiles, so the same
        // file passes with 4 and is left out with 5.
        bool DoImportCheck(const std::string& data, int boolID) override {
            return data == "theirs" && boolID == 4;
        }
    } check;
    // The handler is given the address of a local object, so the check must stay alive through
    // both calls below.
    h.SetImportCheck(&check);
    EXPECT_EQ(h.GatherImportFiles(0, 4, "OtherGame", "Other")->size(), 1u);
    EXPECT_EQ(h.GatherImportFiles(0, 5, "OtherGame", "Other")->size(), 0u);
}

TEST_F(SystemFileTest, OnlyTheLastFolderSegmentNamesTheOtherGame) {
    // A folder whose last segment also appears earlier in the path.
    fw::SaveFileHandler_SystemFile h(Settings(), files, "Moorglass/saves/Moorglass", "/data/Moorglass", json);
    // Replacing every "Moorglass" in the path, or the first one found, would give a wrong folder;
    // just the final segment may change.
    EXPECT_EQ(h.GetSaveDirectory("Other"), "/data/Moorglass/Moorglass/saves/Other");
}

TEST(CustomHandler, KeepsSavesInTheGamesOwnFolder) {
    auto files = std::make_shared<engine::MemoryFileSystem>();
    fw::SaveFileHandler_Custom h(Settings(), files, "/user", std::make_shared<fw::FileFormatHandler_Json>());
    // The project name makes no difference to this handler: even "Anything" yields the game's own
    // folder.
    EXPECT_EQ(h.GetSaveDirectory("Anything"), "/user/idbfs/Moorglass");
    RecordingListener l;
    h.Save(fw::SaveFile(1, 0, "", "", nullptr, "", 0), "text", l);
    EXPECT_TRUE(l.lastOk);
    EXPECT_EQ(files->ReadFile("idbfs/Moorglass/Moorglass_1.savj"), "text");
    EXPECT_EQ(h.GatherSaveFiles(0).size(), 1u);
}

// Uses a real temporary folder, one per test, because the tests open a second Prefs on the same
// folder to prove that values reached the disk.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "fw-saveprefs-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place with a unique ending, so it needs the string's
        // writable buffer.
        folder = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(PrefsTest, PreferenceSlotsAreWrittenThroughAndListed) {
    fw::SaveStorageSettings s = Settings();
    s.saveTimeDisplay = fw::SaveTimeDisplay::DateOnly;
    s.saveScreenshots = fw::SaveScreenshots::Always;
    {
        // The inner scope destroys the first Prefs and its handler before the folder is opened
        // again, so nothing below can come from their memory.
        engine::Prefs prefs(folder);
        fw::SaveFileHandler_Preferences h(s, prefs);
        EXPECT_FALSE(h.SupportsSaveThreading());
        RecordingListener l;
        h.Save(fw::SaveFile(0, 0, "", "", nullptr, "", 0), "auto", l);
        h.Save(fw::SaveFile(4, 0, "", "", nullptr, "", 0), "four", l);
        EXPECT_EQ(l.calls, 2);
        EXPECT_TRUE(l.lastOk);
        h.SaveScreenshot(
            fw::SaveFile(4, 0, "", "", engine::Texture::Create(engine::Image(4, 4, {1, 2, 3, 255})), "", 0));
        EXPECT_EQ(h.GetDefaultSaveLabel(4), "Save 4");
    }
    // Another process (a fresh Prefs on the same folder) sees everything.
    engine::Prefs prefs(folder);
    fw::SaveFileHandler_Preferences h(s, prefs);
    // Each slot spreads over several keys built on its name: Moorglass_4 for the text, with
    // _timestamp and _screenshot added for the rest.
    EXPECT_TRUE(prefs.HasKey("Moorglass_4_timestamp"));
    std::vector<fw::SaveFile> found = h.GatherSaveFiles(0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].label, "Autosave");
    EXPECT_EQ(found[0].updatedTime, 0);
    // The date depends on the day the test runs, so only the part before it is compared.
    EXPECT_TRUE(found[1].label.starts_with("Save 4 ("));
    EXPECT_NE(found[1].updatedTime, 0);  // counted from 2015, as for files
    EXPECT_LT(found[1].updatedTime, fw::SaveFile::kUpdateTimeBase);
    EXPECT_EQ(found[1].fileName, "Moorglass_4");
    ASSERT_TRUE(found[1].screenShot);
    EXPECT_EQ(h.Load(found[1], false), "four");
    EXPECT_TRUE(h.Delete(found[1]));
    // Delete has to remove the companion keys as well, or an old picture could turn up beside a
    // later save in the same slot.
    EXPECT_FALSE(prefs.HasKey("Moorglass_4_screenshot"));
    EXPECT_EQ(h.GatherSaveFiles(0).size(), 1u);
}

TEST_F(PrefsTest, OptionsInPreferences) {
    engine::Prefs prefs(folder);
    fw::OptionsFileHandler_Preferences h("My Game", prefs);
    // The space in the game's name becomes an underscore; an empty name falls back to "Profile" in
    // the next check.
    EXPECT_EQ(h.GetPrefKeyName(3), "FW_My_Game_3");
    EXPECT_EQ(fw::OptionsFileHandler_Preferences("", prefs).GetPrefKeyName(0), "FW_Profile_0");
    EXPECT_FALSE(h.DoesProfileExist(3));
    EXPECT_TRUE(h.SaveOptions(3, "Json{}", false));
    EXPECT_TRUE(h.DoesProfileExist(3));
    EXPECT_EQ(h.GetActiveProfile(), 0);
    h.SetActiveProfile(3);
    // The first Prefs is still open here, so the options and the active profile must have been
    // written out without waiting for it to close.
    engine::Prefs reread(folder);
    fw::OptionsFileHandler_Preferences again("My Game", reread);
    EXPECT_EQ(again.LoadOptions(3, true), "Json{}");
    EXPECT_EQ(again.GetActiveProfile(), 3);
    again.DeleteOptions(3);
    EXPECT_FALSE(again.DoesProfileExist(3));
}

TEST(OptionsSystemFile, FilesPerProfileAndAFailedWriteKeepsTheOld) {
    auto files = std::make_shared<engine::MemoryFileSystem>();
    fw::OptionsFileHandler_SystemFile h("Moorglass", ".savj", files, "/user");
    EXPECT_EQ(h.GetFilename(2), "Moorglass_ProfileData_2.savj");
    EXPECT_TRUE(h.SaveOptions(2, "one", true));
    // Exactly one write fails. The one after it, made by SetActiveProfile, works again.
    files->FailNextWrites(1);
    EXPECT_FALSE(h.SaveOptions(2, "two", true));
    EXPECT_EQ(h.LoadOptions(2, false), "one");
    EXPECT_TRUE(h.DoesProfileExist(2));
    EXPECT_FALSE(h.DoesProfileExist(1));

    EXPECT_EQ(h.GetActiveProfile(), 0);
    h.SetActiveProfile(7);
    EXPECT_EQ(files->ReadFile("Moorglass_ActiveProfileData.savj"), "7");
    EXPECT_EQ(h.GetActiveProfile(), 7);
    // Text that is not a number counts as no active profile and gives 0, the same answer as when
    // the file does not exist.
    files->WriteFileAtomic("Moorglass_ActiveProfileData.savj", "seven");
    EXPECT_EQ(h.GetActiveProfile(), 0);
    h.DeleteOptions(2);
    EXPECT_FALSE(h.DoesProfileExist(2));
}

TEST(Base64, RoundTripsAndRefusesOtherText) {
    // The last entry passes its length because it begins with a zero byte, which would otherwise
    // end the string at once.
    for (std::string bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                              std::string("\0\xFF\x10 binary", 10)}) {
        std::string text = fw::EncodeBase64(bytes);
        EXPECT_EQ(text.find('|'), std::string::npos);
        // Empty input encodes without trouble but cannot make the round trip, since the decoder
        // refuses empty text, as checked below.
        if (bytes.empty()) continue;
        EXPECT_EQ(fw::DecodeBase64(text), bytes);
    }
    EXPECT_EQ(fw::EncodeBase64("ab"), "YWI=");
    // In turn: empty text, a length that is not a multiple of four, padding before a letter, too
    // much padding, a space, and padding in the middle of otherwise valid text.
    for (std::string bad : {"", "abc", "ab=c", "a===", "YW I", "YWI=YWI="})
        EXPECT_FALSE(fw::DecodeBase64(bad)) << bad;
}

}  // namespace
