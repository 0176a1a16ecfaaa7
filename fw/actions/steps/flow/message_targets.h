// MessageTargets: the operations that components accept by name, for the steps that send messages
// to scene objects (ActionSendMessage) and call authored callbacks (ActionEvent).
//
// There is no reflection: a message reaches only an operation registered here, never anything
// else, so a name that comes from a parameter or a variable cannot call arbitrary code. The
// framework's standard messages are "Interact", "TurnOn", "TurnOff" and "Kill"; a component may
// declare custom ones too.
//
// Two ways to register:
//   - for a component class, once at start-up (every component of that class, or of a class derived
//     from it, accepts the message):
//         MessageTargets::Register<Door>("Open", [](Door& d) { d.Open(); });
//   - for one component, usually in OnEnable (with Unregister in OnDisable):
//         MessageTargets::Register(this, "Ring", [this](int times) { Ring(times); });
// An operation either takes no value or takes an integer. A message sent with a value gives it to
// integer operations and is ignored by the others; one sent without a value gives integer
// operations 0.
//
// Sending a message calls, for each component of the object (and with `affectChildren` of every
// object below it, depth first), the one operation of that name it accepts: its own registration
// first, else the one registered for exactly its class, else the first registered for a base class.
// A component without such an operation is passed over: that is no error. The components are
// gathered before any operation runs, so an operation may destroy objects or register others; a
// component destroyed meanwhile is skipped.
//
// Main thread only, like the object model.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Object;
}

namespace fw {

class MessageTargets {
  public:
    // ---- registration by class ----
    template <class T>
    static void Register(std::string_view name, std::function<void(T&)> operation) {
        AddForClass(name, typeid(T), &IsA<T>,
                    [op = std::move(operation)](engine::Component& c, int) { op(dynamic_cast<T&>(c)); });
    }
    template <class T>
    static void Register(std::string_view name, std::function<void(T&, int)> operation) {
        AddForClass(name, typeid(T), &IsA<T>, [op = std::move(operation)](engine::Component& c, int value) {
            op(dynamic_cast<T&>(c), value);
        });
    }

    // ---- registration for one component (replaces an earlier one of the same name) ----
    static void Register(engine::Component* component, std::string_view name,
                         std::function<void()> operation);
    static void Register(engine::Component* component, std::string_view name,
                         std::function<void(int)> operation);
    static void Unregister(const engine::Component* component, std::string_view name);
    // Every operation registered for this component.
    static void Unregister(const engine::Component* component);

    // ---- sending; each returns how many operations ran ----
    static int Send(engine::Object* object, std::string_view name, bool affectChildren = false);
    static int Send(engine::Object* object, std::string_view name, int value, bool affectChildren = false);

    // Whether the component accepts the message.
    static bool Accepts(const engine::Component& component, std::string_view name);

    // Forgets every registration (tests, and a restart of the app's class set-up).
    static void Clear();

  private:
    using Call = std::function<void(engine::Component&, int value)>;

    template <class T>
    static bool IsA(const engine::Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }

    static void AddForClass(std::string_view name, const std::type_info& type,
                            bool (*matches)(const engine::Component&), Call call);
    static void AddForComponent(engine::Component* component, std::string_view name, Call call);
    // The operation of that name the component accepts; null when none.
    static const Call* Find(const engine::Component& component, std::string_view name);
    static int Dispatch(engine::Object* object, std::string_view name, int value, bool affectChildren);

    struct ClassEntry {
        std::string name;
        std::type_index type;
        bool (*matches)(const engine::Component&);
        Call call;
    };
    struct ComponentEntry {
        std::string name;
        // The address is the key; the handle tells a live component from a dead one that left its
        // address to a new component.
        const engine::Component* key;
        engine::Handle<engine::Component> component;
        Call call;
    };
    static std::vector<ClassEntry>& ClassEntries();
    static std::vector<ComponentEntry>& ComponentEntries();
};

}  // namespace fw
