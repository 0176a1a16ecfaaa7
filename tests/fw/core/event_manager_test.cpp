// The hub's raising operations: defaults of returning events, order of paired events and null
// guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.h"

using fw::EventManager;

namespace {

// Stand-in objects: the hub passes them on without looking inside.
template <class T>
T* Token(int& storage) {
    // Only the address matters: two different ints give two distinguishable pointers. The result
    // must never be dereferenced, and the int has to stay in scope while the pointer is in use.
    return reinterpret_cast<T*>(&storage);
}

// The events are static members of EventManager, so listeners subscribe through the class and
// still hear what `hub` raises. Tests of order append to `calls` from several listeners, which
// puts different events into one sequence.
class EventManagerTest : public coretest::CoreTest {
  protected:
    EventManager hub;  // raising needs no scene object
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(EventManagerTest, ReturningEventsWithoutListenersGiveTheirDefaults) {
    // The log event falls back to the message it was given, the replacement and label events to an
    // empty string.
    EXPECT_EQ(hub.Call_OnDebugLog("as given", fw::DebugLogType::Warning, nullptr, true), "as given");
    EXPECT_EQ(hub.Call_OnRequestTextTokenReplacement("key", "value"), "");
    EXPECT_EQ(hub.Call_OnRequestSpeechTokenReplacement(nullptr, "key", "value"), "");
    EXPECT_EQ(hub.Call_OnRequestMenuElementHotspotLabel(nullptr, nullptr, 0, 0), "");

    int a = 0, b = 0;
    // Two distinct tokens, so the comparison would notice a lost or reordered entry.
    std::vector<fw::Hotspot*> list{Token<fw::Hotspot>(a), Token<fw::Hotspot>(b)};
    EXPECT_EQ(hub.Call_OnModifyHotspotDetectorCollection(nullptr, list), list);

    int listenerCalls = 0;
    auto sub = EventManager::OnModifyHotspotDetectorCollection.Subscribe(
        [&](fw::DetectHotspots*, const std::vector<fw::Hotspot*>& in) {
            ++listenerCalls;
            // Keeps the first entry only, which makes the listener's answer differ from the
            // default; the range needs a list of at least one.
            return std::vector<fw::Hotspot*>(in.begin(), in.begin() + 1);
        });
    // Without a list the listener is not asked, even though it is subscribed, and the missing list
    // comes back as it was.
    EXPECT_EQ(hub.Call_OnModifyHotspotDetectorCollection(nullptr, std::nullopt), std::nullopt);
    EXPECT_EQ(listenerCalls, 0);
    EXPECT_EQ(hub.Call_OnModifyHotspotDetectorCollection(nullptr, list)->size(), 1u);
}

TEST_F(EventManagerTest, ReturningEventsTakeTheLastListenersResult) {
    auto first = EventManager::OnDebugLog.Subscribe(
        [](const std::string& m, fw::DebugLogType, engine::Object*, bool) { return "first: " + m; });
    auto second = EventManager::OnDebugLog.Subscribe(
        [](const std::string& m, fw::DebugLogType, engine::Object*, bool) { return "second: " + m; });
    // Both listeners receive the original message. Results are not chained, or this would read
    // "second: first: hello".
    EXPECT_EQ(hub.Call_OnDebugLog("hello", fw::DebugLogType::Info, nullptr, true), "second: hello");

    auto token = EventManager::OnRequestTextTokenReplacement.Subscribe(
        [](const std::string& key, const std::string& value) { return key + "=" + value; });
    EXPECT_EQ(hub.Call_OnRequestTextTokenReplacement("a", "b"), "a=b");
}

TEST_F(EventManagerTest, PairedEventsRaiseInTheirOrder) {
    auto exit = EventManager::OnExitGameState.Subscribe(
        [&](fw::GameState s) { calls.push_back("exit " + std::string(fw::EnumToName(s))); });
    auto enter = EventManager::OnEnterGameState.Subscribe(
        [&](fw::GameState s) { calls.push_back("enter " + std::string(fw::EnumToName(s))); });
    // The first argument is the state being left and the second the one entered, so Paused goes to
    // the exit event and Normal to the enter event.
    hub.Call_OnChangeGameState(fw::GameState::Paused, fw::GameState::Normal);

    auto plain = EventManager::OnStartSpeech.Subscribe(
        [&](fw::Char*, const std::string& text, int line) { calls.push_back(text + std::to_string(line)); });
    auto alt = EventManager::OnStartSpeech_Alt.Subscribe([&](fw::Speech*) { calls.push_back("alt"); });
    // Null speaker and speech do not stop either event: speech start has no null guard, unlike the
    // calls in the next test. The text and line number join to "hi4".
    hub.Call_OnStartSpeech(nullptr, nullptr, "hi", 4);

    EXPECT_EQ(calls, (std::vector<std::string>{"exit Paused", "enter Normal", "hi4", "alt"}));
}

TEST_F(EventManagerTest, NullGuardsRaiseNothing) {
    int raised = 0;
    // Takes any arguments, so one counter fits events of every signature.
    auto count = [&](auto&&...) { ++raised; };
    // The zero below proves something only for events subscribed here; a newly guarded call needs
    // its event added to this list as well.
    std::vector<fw::Subscription> subs;
    subs.push_back(EventManager::OnSetPlayer.Subscribe(count));
    subs.push_back(EventManager::OnPlayerSpawn.Subscribe(count));
    subs.push_back(EventManager::OnStartConversation.Subscribe(count));
    subs.push_back(EventManager::OnHotspotSelect.Subscribe(count));
    subs.push_back(EventManager::OnHotspotInteract.Subscribe(count));
    subs.push_back(EventManager::OnHotspotSetInteractionState.Subscribe(count));
    subs.push_back(EventManager::OnRunTrigger.Subscribe(count));
    subs.push_back(EventManager::OnTeleport.Subscribe(count));
    subs.push_back(EventManager::OnSwitchCamera.Subscribe(count));
    subs.push_back(EventManager::OnCharacterEnterTimeline.Subscribe(count));
    subs.push_back(EventManager::OnOccupyPlayerStart.Subscribe(count));
    subs.push_back(EventManager::OnRegisterHotspot.Subscribe(count));

    int h = 0, c = 0;
    hub.Call_OnSetPlayer(nullptr);
    hub.Call_OnPlayerSpawn(nullptr);
    hub.Call_OnStartConversation(nullptr);
    hub.Call_OnChangeHotspot(nullptr, true);
    hub.Call_OnInteractHotspot(nullptr, nullptr);
    hub.Call_OnHotspotSetInteractionState(Token<fw::Hotspot>(h), nullptr, true);  // no button
    hub.Call_OnRunTrigger(nullptr, nullptr);
    hub.Call_OnTeleport(nullptr);
    // The guard looks at the second camera only. Here just the first is given and nothing is
    // raised; the reverse call further down, with a null first camera, does raise.
    hub.Call_OnSwitchCamera(Token<fw::_Camera>(c), nullptr, 1.0f);
    hub.Call_OnCharacterTimeline(nullptr, nullptr, 0, true);
    hub.Call_OnOccupyPlayerStart(nullptr, nullptr);
    EXPECT_EQ(raised, 0);

    hub.Call_OnRegisterHotspot(nullptr, true);  // the one hotspot call without a guard
    hub.Call_OnSwitchCamera(nullptr, Token<fw::_Camera>(c), 1.0f);
    // The counter was still zero before these two calls, so two means that each raised one event.
    EXPECT_EQ(raised, 2);
}

TEST_F(EventManagerTest, SoundtrackFadeTimesAreNeverNegative) {
    std::vector<float> fades;
    // Music and ambience write to the same list because the second argument of the play call
    // selects between them; the test checks the fade times, not which event carried them.
    auto play =
        EventManager::OnPlayMusic.Subscribe([&](int, bool, float fade, int) { fades.push_back(fade); });
    auto ambience =
        EventManager::OnPlayAmbience.Subscribe([&](int, bool, float fade, int) { fades.push_back(fade); });
    auto stop = EventManager::OnStopMusic.Subscribe([&](float fade) { fades.push_back(fade); });
    hub.Call_OnPlaySoundtrack(3, true, true, -1.0f, 0);
    hub.Call_OnPlaySoundtrack(3, false, true, 2.0f, 0);
    hub.Call_OnStopSoundtrack(true, -0.5f);
    // Negative times become zero, -1 and -0.5 alike, while 2 passes unchanged. Three entries for
    // three calls also show that no call reached two of these listeners.
    EXPECT_EQ(fades, (std::vector<float>{0.0f, 2.0f, 0.0f}));
}
