/*
 * Checks how FWDebug turns a call into a log line: the message, the context object's name in
 * quotes, then a fixed suffix, at the level that matches the call. Before printing, the text is
 * offered to the OnDebugLog listeners, who may replace it and are told whether it will be shown.
 * The showDebugLogs setting decides that last part. LogCapture records what reaches the engine's
 * log, so it has to exist before the calls under test.
 */
#include "fw/core/fw_debug.h"

#include <gtest/gtest.h>

#include <thread>

#include "core_test_support.h"

namespace {

class FWDebugTest : public coretest::CoreTest {
  protected:
    // Swaps in settings with the given log mode. ClearVariables comes last so that the next lookup
    // takes the new references instead of an object cached under the old ones.
    void UseSettings(fw::ShowDebugLogs show) {
        auto settings = coretest::QuietSettings();
        settings->showDebugLogs = show;
        fw::Resource::SetReferences(coretest::FullReferences(settings));
        fw::KickStarter::ClearVariables();
    }
};

}  // namespace

TEST_F(FWDebugTest, PrintsWithTheSuffixAtTheMatchingLevel) {
    fwtest::LogCapture log;
    fw::FWDebug::Log("plain");
    fw::FWDebug::LogWarning("careful");
    fw::FWDebug::LogError("broken");
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message, "plain\n\n -> FW debug logger");
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.entries()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.entries()[2].message, "broken\n\n -> FW debug logger");
    EXPECT_EQ(log.entries()[2].level, engine::LogLevel::Error);
}

TEST_F(FWDebugTest, AContextObjectIsNamedInSingleQuotesAfterTheMessage) {
    engine::Object* lamp = world().CreateObject("Old Lamp");
    fwtest::LogCapture log;
    fw::FWDebug::LogWarning("Cannot light", lamp);
    // A component may be the context too; the name printed is that of the object it sits on.
    fw::FWDebug::LogError("Cannot light", lamp->AddComponent<coretest::Stub>());
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message, "Cannot light 'Old Lamp'\n\n -> FW debug logger");
    EXPECT_EQ(log.entries()[1].message, "Cannot light 'Old Lamp'\n\n -> FW debug logger");
}

TEST_F(FWDebugTest, AWarningOnceIsGivenOncePerTextAndContextUntilTheNextScene) {
    engine::Object* lamp = world().CreateObject("Lamp");
    engine::Object* door = world().CreateObject("Door");
    // Forgets earlier warnings, so that the first call below is sure to count as new.
    fw::KickStarter::ClearVariables();
    fwtest::LogCapture log;
    EXPECT_TRUE(fw::FWDebug::LogWarningOnce("No oil", lamp));
    EXPECT_FALSE(fw::FWDebug::LogWarningOnce("No oil", lamp));
    EXPECT_TRUE(fw::FWDebug::LogWarningOnce("No oil", door));
    EXPECT_TRUE(fw::FWDebug::LogWarningOnce("No oil"));
    EXPECT_FALSE(fw::FWDebug::LogWarningOnce("No oil"));
    // Text and context together form the key: lamp, door and no context each print once, while the
    // two repeats return false and print nothing.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 3);
    EXPECT_EQ(log.entries()[1].message, "No oil 'Door'\n\n -> FW debug logger");

    // A new scene's start-up forgets them.
    fw::KickStarter::ClearVariables();
    EXPECT_TRUE(fw::FWDebug::LogWarningOnce("No oil", lamp));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
}

TEST_F(FWDebugTest, SettingsDecideWhatIsPrintedAndListenersAreToldSo) {
    struct Case {
        fw::ShowDebugLogs show;
        fw::DebugLogType type;
        bool printed;
    };
    const Case cases[] = {
        {fw::ShowDebugLogs::Always, fw::DebugLogType::Info, true},
        {fw::ShowDebugLogs::OnlyWarningsOrErrors, fw::DebugLogType::Info, false},
        {fw::ShowDebugLogs::OnlyWarningsOrErrors, fw::DebugLogType::Warning, true},
        {fw::ShowDebugLogs::OnlyWarningsOrErrors, fw::DebugLogType::Error, true},
        {fw::ShowDebugLogs::Never, fw::DebugLogType::Error, false},
    };
    MakeGameEngine(false);
    for (const auto& c : cases) {
        UseSettings(c.show);
        // Starts as the opposite of the expected answer, so a listener that is not called at all
        // fails the check below.
        bool toldDisplayed = !c.printed;
        // The token ends with the loop body, so each case has just its own listener.
        auto sub = fw::EventManager::OnDebugLog.Subscribe(
            [&](const std::string& m, fw::DebugLogType, engine::Object*, bool isDisplayed) {
                toldDisplayed = isDisplayed;
                return m;
            });
        fwtest::LogCapture log;
        fw::FWDebug::Write(c.type, "message", nullptr);
        EXPECT_EQ(log.Contains("message"), c.printed)
            << fw::EnumToName(c.show) << " " << fw::EnumToName(c.type);
        EXPECT_EQ(toldDisplayed, c.printed);
    }
}

TEST_F(FWDebugTest, ListenersReplaceTheTextAndMayLogWithoutRecursing) {
    engine::Object* engineObject = MakeGameEngine(false);
    fwtest::LogCapture log;
    int offered = 0;
    engine::Object* seenContext = nullptr;
    auto sub = fw::EventManager::OnDebugLog.Subscribe(
        [&](const std::string& m, fw::DebugLogType, engine::Object* context, bool) {
            ++offered;
            seenContext = context;
            fw::FWDebug::LogWarning("listener saw " + m);  // printed, not offered again
            return "[" + m + "]";
        });
    // Drops whatever was logged during the set-up, so the entry indexes below start at the call
    // under test.
    log.Clear();
    fw::FWDebug::Log("text", engineObject);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(seenContext, engineObject);
    ASSERT_EQ(log.entries().size(), 2u);
    // The listener's own warning comes first, because the outer message is still waiting for its
    // replacement text. The listener was given the bare "text", without name or suffix.
    EXPECT_EQ(log.entries()[0].message, "listener saw text\n\n -> FW debug logger");
    // The name and the suffix are added after the replacement, so a listener cannot lose them by
    // returning other text.
    EXPECT_EQ(log.entries()[1].message, "[text] 'GameEngine'\n\n -> FW debug logger");
}

TEST_F(FWDebugTest, OtherThreadsPrintWithoutTheHub) {
    MakeGameEngine(false);
    int offered = 0;
    auto sub = fw::EventManager::OnDebugLog.Subscribe(
        [&](const std::string& m, fw::DebugLogType, engine::Object*, bool) {
            ++offered;
            return m;
        });
    fwtest::LogCapture log;
    std::thread worker([] { fw::FWDebug::LogError("from the worker"); });
    // Joining first makes it valid to read the plain int and the log from this thread.
    worker.join();
    // Listeners are not run on the worker's thread, yet the message still has to reach the log.
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(log.Contains("from the worker\n\n -> FW debug logger", engine::LogLevel::Error));
}
