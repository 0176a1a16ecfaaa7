// A writer process saving into one slot over and over is killed at random moments: after each kill
// the slot holds a complete, loadable save (the last one written or the one being written), never a
// partial file. The moments come from a printed seed; FW_KILL_SEED replays a run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/save_file_handler.h"
#include "fw/persistence/serializer.h"

namespace {

namespace fs = std::filesystem;

struct Listener final : fw::iSaveRequestListener {
    void OnFinishSaveRequest(const fw::SaveFile&, bool) override {}
};

// The save text numbered `n`: its number in the main record and a body large enough that a write
// takes a while.
std::string SaveText(int n, fw::iFileFormatHandler& format) {
    fw::SaveData data;
    data.mainData.activeArrows = n;
    data.mainData.runtimeVariablesData =
        std::string(static_cast<std::size_t>(20000 + (n % 7) * 3000), 'a' + n % 26);
    data.playerData.emplace_back();
    return fw::MergeSaveText(data, {}, format);
}

TEST(KillWriterTest, AKilledWriterLeavesTheSlotWholeEveryTime) {
    unsigned seed = std::random_device{}();
    if (const char* given = std::getenv("FW_KILL_SEED")) seed = static_cast<unsigned>(std::stoul(given));
    std::printf("kill writer seed: %u (set FW_KILL_SEED to replay)\n", seed);
    std::mt19937 random(seed);

    const fs::path root = fs::temp_directory_path() / ("fw_kill_writer_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fw::SaveStorageSettings settings;
    settings.savePrefix = "Kill";
    auto format = std::make_shared<fw::FileFormatHandler_Binary>();
    auto handler = fw::SaveFileHandler_SystemFile::ForFolder(settings, root, format);
    Listener listener;
    handler->Save(fw::SaveFile(1, 0, "", "", nullptr, "", 0), SaveText(0, *format), listener);
    const std::optional<fw::SaveFile> found = handler->GetSaveFile(1, 0);
    ASSERT_TRUE(found);
    const fw::SaveFile slot = *found;

    int lastSeen = 0;
    constexpr int kKills = 220;
    for (int kill = 0; kill < kKills; ++kill) {
        const int first = lastSeen + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: saves numbered from `first` on until it is killed.
            for (int n = first;; ++n) handler->Save(slot, SaveText(n, *format), listener);
        }
        std::uniform_int_distribution<int> moment(0, 3000);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::string text = handler->Load(slot, false);
        std::optional<fw::SaveData> read = fw::ExtractMainData(text, *format);
        ASSERT_TRUE(read) << "kill " << kill << " (seed " << seed << ") left an unreadable slot of "
                          << text.size() << " bytes";
        const int n = read->mainData.activeArrows;
        ASSERT_GE(n, lastSeen) << "kill " << kill << " (seed " << seed << ") went back to an older save";
        ASSERT_EQ(text, SaveText(n, *format))
            << "kill " << kill << " (seed " << seed << ") left a changed save";
        lastSeen = n;
    }
    fs::remove_all(root);
}

}  // namespace
