#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/play_session.h"
#include "engine/world.h"
#include "fw/characters/char.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/conversation.h"

namespace {

namespace fs = std::filesystem;

// The fixture game played headless from an input script, through the player's own start-up: the
// keeper's greeting scrolls and is skipped (a key completes the scroll, the pointer ends the line),
// then the conversation's options are chosen with the number keys of the main row and the keypad.
TEST(DialogueGameTest, SubtitlesAreSkippedAndOptionsChosenByNumberKeys) {
    fs::path dir = fs::temp_directory_path() / "fw_dialogue_game_test";
    fs::create_directories(dir);
    fs::path script = dir / "input.txt";
    {
        std::ofstream(script) << "0.4 tap return\n"  // completes the greeting's scroll
                                 "0.5 tap return\n"  // too soon after: not taken
                                 "0.9 click 0\n"     // ends the greeting
                                 "1.4 tap 1\n"       // "Who are you?"
                                 "2.0 tap return\n"
                                 "2.4 tap return\n"  // the answer ends: the options come back
                                 "2.9 tap [2]\n"     // "Goodbye"
                                 "3.5 tap return\n"
                                 "3.9 tap return\n"
                                 "4.5 move 1 1\n";
    }

    std::vector<std::string> events;
    auto who = [](fw::Char* c) { return c ? c->speechLabel : std::string("narrator"); };
    std::vector<fw::Subscription> subs;
    subs.push_back(fw::EventManager::OnStartSpeech.Subscribe([&](fw::Char* c, const std::string& text, int) {
        events.push_back("Start " + who(c) + ": " + text);
    }));
    subs.push_back(
        fw::EventManager::OnStopSpeech.Subscribe([&](fw::Char* c) { events.push_back("Stop " + who(c)); }));
    subs.push_back(fw::EventManager::OnSkipSpeech.Subscribe(
        [&](fw::Speech*, bool completing) { events.push_back(completing ? "Skip scroll" : "Skip line"); }));
    subs.push_back(fw::EventManager::OnClickConversation.Subscribe(
        [&](fw::Conversation*, int id) { events.push_back("Choose " + std::to_string(id)); }));
    subs.push_back(
        fw::EventManager::OnEndConversation.Subscribe([&](fw::Conversation*) { events.push_back("End"); }));

    apps::PlayOptions o;
    o.gameFolder = fs::path(FW_FIXTURES_DIR) / "dialogue";
    o.headless = true;
    o.script = script;
    apps::PlaySession session;
    std::ostringstream said;
    ASSERT_TRUE(session.Open(o, said)) << said.str();
    while (session.Step()) {
    }
    auto conversations = engine::World::Instance().FindObjectsOfType<fw::Conversation>(true);
    ASSERT_EQ(conversations.size(), 1u);
    EXPECT_TRUE(conversations[0]->options[0].hasBeenChosen);
    EXPECT_TRUE(conversations[0]->options[1].hasBeenChosen);
    EXPECT_EQ(fw::KickStarter::stateHandler()->gameState(), fw::GameState::Normal);
    session.Close();
    fs::remove_all(dir);

    EXPECT_EQ(events, (std::vector<std::string>{"Start Keeper: Hello, traveller.", "Skip scroll", "Skip line",
                                                "Stop Keeper", "Start Keeper: I keep the light.", "Choose 1",
                                                "Skip scroll", "Skip line", "Stop Keeper",
                                                "Start Keeper: Safe travels.", "Choose 2", "Skip scroll",
                                                "Skip line", "Stop Keeper", "End"}));
}

}  // namespace
