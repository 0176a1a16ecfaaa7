// A started scene for the dialogue tests: a headless back end with a scripted input, a game
// engine object with the event hub, the list register, the player input and the dialogue
// service, settings and a speech manager to fill before Begin, and a recorder of the speech and
// conversation events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/common/game_loading.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/headless/input_script.h"
#include "engine/object.h"
#include "engine/world.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/actions_manager.h"
#include "fw/actions/steps/action_classes.h"
#include "fw/characters/char.h"
#include "fw/content/class_registry.h"
#include "fw/core/core_classes.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/scene_manager.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/multi_scene_checker.h"
#include "fw/core/references.h"
#include "fw/core/resource.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/conversation.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/dialogue/steps/dialogue_classes.h"
#include "fw/input/input_classes.h"
#include "fw/input/player_input.h"
#include "fw/inventory/inventory_manager.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/menus/menu_manager.h"
#include "fw/variables/variables_manager.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace dlgtest {

// Twenty frames make one second. Tests turn times into frame counts with it, such as 22 frames for
// a timer of 1 s, and leave a frame or two of margin around each limit.
inline constexpr double kFrameSeconds = 0.05;

inline engine::InputAxisDef Button(std::string name, std::string key) {
    engine::InputAxisDef a;
    a.name = std::move(name);
    a.positiveButton = std::move(key);
    return a;
}

// The speech and conversation events, in order, as short texts.
class EventLog {
  public:
    // The handlers capture this, so a log has to stay where it was built. Only events raised after
    // its construction are recorded, which is why tests create it before the step they watch.
    EventLog() {
        using E = fw::EventManager;
        // A null character means narration. Otherwise the object's name is used, not the speech
        // label, so a character labelled "Aunt Ann" on an object named "Ann" is logged as "Ann".
        auto who = [](fw::Char* c) { return c ? c->object()->name() : std::string("narrator"); };
        subs_.push_back(E::OnStartSpeech.Subscribe([this, who](fw::Char* c, const std::string& text, int) {
            entries.push_back("Start " + who(c) + " " + text);
        }));
        subs_.push_back(
            E::OnStopSpeech.Subscribe([this, who](fw::Char* c) { entries.push_back("Stop " + who(c)); }));
        subs_.push_back(E::OnStartSpeechScroll.Subscribe(
            [this](fw::Char*, const std::string&, int) { entries.push_back("ScrollStart"); }));
        subs_.push_back(E::OnEndSpeechScroll.Subscribe(
            [this](fw::Char*, const std::string&, int) { entries.push_back("ScrollEnd"); }));
        subs_.push_back(E::OnCompleteSpeechScroll.Subscribe(
            [this](fw::Char*, const std::string&, int) { entries.push_back("ScrollComplete"); }));
        // One event covers both kinds of skip: the flag is true when the skip only completes the
        // scroll and false when it ends the line.
        subs_.push_back(E::OnSkipSpeech.Subscribe([this](fw::Speech*, bool completing) {
            entries.push_back(completing ? "SkipScroll" : "SkipLine");
        }));
        subs_.push_back(
            E::OnSpeechToken.Subscribe([this](fw::Char*, int, const std::string& k, const std::string& v) {
                entries.push_back("Token " + k + "=" + v);
            }));
        subs_.push_back(E::OnStartConversation.Subscribe(
            [this](fw::Conversation* c) { entries.push_back("StartConversation " + c->object()->name()); }));
        subs_.push_back(E::OnEndConversation.Subscribe(
            [this](fw::Conversation* c) { entries.push_back("EndConversation " + c->object()->name()); }));
        // The number is the option's ID, not the slot that was chosen.
        subs_.push_back(E::OnClickConversation.Subscribe(
            [this](fw::Conversation*, int id) { entries.push_back("Click " + std::to_string(id)); }));
    }

    // Entries must match in full, so "Start Ann" does not count "Start Ann Hello". Each comparison
    // adds 0 or 1.
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : entries) n += e == entry;
        return n;
    }

    std::vector<std::string> entries;

  private:
    // Declared after entries, so it is destroyed first and the handlers' storage outlives the
    // subscriptions.
    std::vector<fw::Subscription> subs_;
};

class DialogueTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The resources and KickStarter's variables are static and would carry over from one test
        // to the next, so they are cleared both before and after each test.
        Clean();
        settings = std::make_shared<fw::SettingsManager>();
        settings->spawnPersistentEngineTemplate = false;
        settings->movementMethod = fw::MovementMethod::None;
        speech = std::make_shared<fw::SpeechManager>();
        // Without a delay a conversation reopens within the few frames that the tests allow for
        // it.
        speech->conversationDelay = 0.0f;
    }
    void TearDown() override {
        // The base takes the world down first; the static state is cleared only after that.
        fwtest::WorldTest::TearDown();
        Clean();
    }
    static void Clean() {
        fw::Resource::Clear();
        fw::KickStarter::ClearVariables();
    }

    // Starts the scene with the settings and speech manager as filled in.
    void Begin() {
        apps::RegisterAllClasses();
        backend = std::make_unique<engine::HeadlessBackend>(kFrameSeconds);
        // The world gets a plain pointer while the fixture keeps ownership, so the back end must
        // not be replaced while the world is in use.
        world().SetBackend(backend.get());
        engine::InputMap map;
        // Only these three keys have named buttons. The number keys of the conversation tests work
        // without an entry here.
        map.axes = {Button("InteractionA", "space"), Button("SkipSpeech", "return"),
                    Button("EndCutscene", "escape")};
        world().input().SetInputMap(map);

        auto refs = std::make_shared<fw::References>();
        refs->sceneManager.Set("managers/scene.json", std::make_shared<fw::SceneManager>());
        refs->settingsManager.Set("managers/settings.json", settings);
        refs->actionsManager.Set("managers/actions.json", std::make_shared<fw::ActionsManager>());
        refs->variablesManager.Set("managers/variables.json", std::make_shared<fw::VariablesManager>());
        refs->inventoryManager.Set("managers/inventory.json", std::make_shared<fw::InventoryManager>());
        refs->speechManager.Set("managers/speech.json", speech);
        refs->cursorManager.Set("managers/cursor.json", std::make_shared<fw::CursorManager>());
        refs->menuManager.Set("managers/menu.json", std::make_shared<fw::MenuManager>());
        // The managers are in place before any component is added, so that components can find
        // them as they start.
        fw::Resource::SetReferences(refs);

        // The engine components go in as one group, between the begin and end of construction,
        // rather than starting one at a time while others are still absent.
        world().BeginConstruction();
        engine::Object* o = world().CreateObject("GameEngine");
        o->AddComponent<fw::KickStarter>();
        o->AddComponent<fw::MultiSceneChecker>();
        o->AddComponent<fw::EventManager>();
        o->AddComponent<fw::ActionListManager>();
        input = o->AddComponent<fw::PlayerInput>();
        dialog = o->AddComponent<fw::Dialog>();
        world().EndConstruction();
        Frames(1, kFrameSeconds);
    }

    void Script(const std::string& text) {
        std::vector<std::string> errors;
        // The new script replaces the one before it, so a test can call this several times.
        backend->SetScript(engine::InputScript::Parse(text, &errors));
        // A failed assertion returns only from this helper; the test that called it is marked as
        // failed but carries on.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    void Run(int frames) { Frames(frames, kFrameSeconds); }

    fw::Char* MakeCharacter(const std::string& name, const std::string& label = "") {
        engine::Object* o = world().CreateObject(name);
        auto* c = o->AddComponent<fw::Char>();
        // With an empty label the speaker goes by the object's name: MakeCharacter("Ann") speaks
        // as "Ann".
        c->speechLabel = label;
        return c;
    }

    // Shared with the references set in Begin, so later changes to these two objects are seen by
    // the running scene.
    std::shared_ptr<fw::SettingsManager> settings;
    std::shared_ptr<fw::SpeechManager> speech;
    std::unique_ptr<engine::HeadlessBackend> backend;
    // Owned by the "GameEngine" object in the world, not by the fixture.
    fw::PlayerInput* input = nullptr;
    fw::Dialog* dialog = nullptr;
};

}  // namespace dlgtest
