// A world with a persistent engine object (RuntimeVariables) and a game engine object
// (EventManager, LocalVariables, ActionListManager), a variables manager to fill, and a recorder of
// the variable events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fw/actions/action_list_manager.h"
#include "fw/content/constant_id.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/variables/gvar.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables.h"
#include "fw/variables/variables_core.h"
#include "fw/variables/variables_manager_fields.h"
#include "log_capture.h"
#include "world_fixture.h"

namespace vartest {

// Records OnVariableChange, OnUploadVariable and OnDownloadVariable while it lives.
class EventLog {
  public:
    // variables stays null for "change" entries, as that event carries only the variable; uploads
    // and downloads fill it with the component passed along.
    struct Entry {
        std::string event;
        fw::GVar* variable;
        fw::Variables* variables;
    };

    EventLog() {
        // The three handlers capture this, so the log must stay at one address while it is
        // subscribed.
        change_ = fw::EventManager::OnVariableChange.Subscribe([this](fw::GVar* v) {
            entries.push_back({"change", v, nullptr});
        });
        upload_ = fw::EventManager::OnUploadVariable.Subscribe([this](fw::GVar* v, fw::Variables* c) {
            entries.push_back({"upload", v, c});
        });
        download_ = fw::EventManager::OnDownloadVariable.Subscribe([this](fw::GVar* v, fw::Variables* c) {
            entries.push_back({"download", v, c});
        });
    }

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : entries) n += e.event == event ? 1 : 0;
        return n;
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;

  private:
    // Declared after entries, so these are destroyed before the list their handlers write to.
    fw::Subscription change_, upload_, download_;
};

// An empty label becomes "Var" plus the ID, so ID 2 gives "Var2", the text a test sees when it
// asks for that variable's label.
inline fw::GVar MakeVar(fw::VariableType type, int id, const std::string& label = "") {
    fw::GVar v;
    v.type = type;
    v.id = id;
    v.label = label.empty() ? "Var" + std::to_string(id) : label;
    return v;
}

// SetUp builds the state in dependency order: the world, the manager, the persistent object, then
// the game engine. A derived fixture calls this SetUp first, then adds globals, then calls
// Transfer().
class VariablesTest : public fwtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        fw::KickStarter::ClearVariables();
        manager = std::make_shared<fw::VariablesManagerFields>();
        fw::variables_core::SetManager(manager);

        persistent = world().CreateObject("PersistentEngine");
        persistent->AddComponent<fw::StateHandler>();
        runtime = persistent->AddComponent<fw::RuntimeVariables>();
        // Called once the object has its components; unlike SetGameEngine below, it is not told
        // which object to use.
        fw::KickStarter::SetPersistentEngine();

        gameEngine = world().CreateObject("GameEngine");
        gameEngine->AddComponent<fw::EventManager>();
        gameEngine->AddComponent<fw::ActionListManager>();
        locals = gameEngine->AddComponent<fw::LocalVariables>();
        fw::KickStarter::SetGameEngine(gameEngine);
    }

    // The manager and the KickStarter references are static state that would outlive the test, so
    // they are cleared before the base class takes the world down.
    void TearDown() override {
        fw::variables_core::SetManager(nullptr);
        fw::KickStarter::ClearVariables();
        WorldTest::TearDown();
    }

    // Adds a variable to the manager's globals; call Transfer() once all are added.
    fw::GVar& AddGlobal(fw::VariableType type, int id, const std::string& label = "") {
        // The caller sets the value through the returned reference, as in AddGlobal(type, 1).val =
        // 42. Do so at once, since adding another variable may move the stored ones.
        manager->vars.push_back(MakeVar(type, id, label));
        return manager->vars.back();
    }
    void Transfer() { runtime->TransferFromManager(); }
    // Looks among the global variables, not in the manager's list, and dereferences the result, so
    // the ID must exist there.
    fw::GVar& Global(int id) { return *fw::GlobalVariables::GetVariable(id); }

    fw::GVar& AddLocal(fw::VariableType type, int id, const std::string& label = "") {
        // Goes straight into the live component, so locals need no Transfer() and can be added
        // after it.
        locals->localVars.push_back(MakeVar(type, id, label));
        return locals->localVars.back();
    }

    // An object with a ConstantID component of that ID (none for 0).
    engine::Object* MakeObject(const std::string& name, int constantID = 0) {
        engine::Object* o = world().CreateObject(name);
        if (constantID != 0) o->AddComponent<fw::ConstantID>()->constantID = constantID;
        return o;
    }

    std::shared_ptr<fw::VariablesManagerFields> manager;
    engine::Object* persistent = nullptr;
    engine::Object* gameEngine = nullptr;
    fw::RuntimeVariables* runtime = nullptr;
    fw::LocalVariables* locals = nullptr;
};

}  // namespace vartest
