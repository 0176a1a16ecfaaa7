/*
 * Delivers named messages to components without the sender knowing their types. Operations are
 * kept in two tables, one by class and one by single component, and Find picks at most one for
 * each component and name. Dispatch collects the receivers and their operations first and calls
 * them afterwards. The tables are shared static state with no locking here.
 */
#include "fw/actions/steps/flow/message_targets.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/transform.h"

namespace fw {

// The table is built on first use, so it exists even for a registration made during static
// initialisation.
std::vector<MessageTargets::ClassEntry>& MessageTargets::ClassEntries() {
    static std::vector<ClassEntry> entries;
    return entries;
}

std::vector<MessageTargets::ComponentEntry>& MessageTargets::ComponentEntries() {
    static std::vector<ComponentEntry> entries;
    return entries;
}

void MessageTargets::AddForClass(std::string_view name, const std::type_info& type,
                                 bool (*matches)(const engine::Component&), Call call) {
    auto& entries = ClassEntries();
    // Registering a class's operation again replaces it, so registration functions may run twice.
    for (auto& e : entries) {
        if (e.name == name && e.type == std::type_index(type)) {
            e.call = std::move(call);
            return;
        }
    }
    entries.push_back(ClassEntry{std::string(name), std::type_index(type), matches, std::move(call)});
}

void MessageTargets::AddForComponent(engine::Component* component, std::string_view name, Call call) {
    if (!component || name.empty()) return;
    auto& entries = ComponentEntries();
    // Entries of vanished components go first. A new component could get the same address as an
    // old one and would otherwise match its stale entry.
    std::erase_if(entries, [](const ComponentEntry& e) { return !e.component; });
    for (auto& e : entries) {
        if (e.key == component && e.name == name) {
            e.call = std::move(call);
            return;
        }
    }
    // The component is stored twice: as a handle that reads null once it is gone, and as a plain
    // key for comparing addresses.
    entries.push_back(ComponentEntry{std::string(name), component, component, std::move(call)});
}

void MessageTargets::Register(engine::Component* component, std::string_view name,
                              std::function<void()> operation) {
    // The wrapper drops the number. Both kinds of operation share one slot per component and name,
    // so registering the other kind later replaces the first.
    AddForComponent(component, name, [op = std::move(operation)](engine::Component&, int) { op(); });
}

void MessageTargets::Register(engine::Component* component, std::string_view name,
                              std::function<void(int)> operation) {
    AddForComponent(component, name,
                    [op = std::move(operation)](engine::Component&, int value) { op(value); });
}

void MessageTargets::Unregister(const engine::Component* component, std::string_view name) {
    std::erase_if(ComponentEntries(), [&](const ComponentEntry& e) {
        return !e.component || (e.key == component && e.name == name);
    });
}

void MessageTargets::Unregister(const engine::Component* component) {
    std::erase_if(ComponentEntries(),
                  [&](const ComponentEntry& e) { return !e.component || e.key == component; });
}

// A component's own operation comes first, then one for its exact class, then the first registered
// class it matches. The result points into a table, so it must be copied before anything can
// change the registrations.
const MessageTargets::Call* MessageTargets::Find(const engine::Component& component, std::string_view name) {
    for (const auto& e : ComponentEntries())
        if (e.key == &component && e.name == name && e.component) return &e.call;
    const auto& classes = ClassEntries();
    const std::type_index exact(typeid(component));
    for (const auto& e : classes)
        if (e.name == name && e.type == exact) return &e.call;
    for (const auto& e : classes)
        if (e.name == name && e.matches(component)) return &e.call;
    return nullptr;
}

bool MessageTargets::Accepts(const engine::Component& component, std::string_view name) {
    return Find(component, name) != nullptr;
}

namespace {

// Adds an object before its children, so parents receive the message first.
void CollectObjects(engine::Object& object, bool affectChildren, std::vector<engine::Object*>& out) {
    out.push_back(&object);
    if (!affectChildren) return;
    for (engine::Transform* child : object.transform().children()) CollectObjects(child->object(), true, out);
}

}  // namespace

int MessageTargets::Dispatch(engine::Object* object, std::string_view name, int value, bool affectChildren) {
    if (!object || name.empty()) return 0;
    std::vector<engine::Object*> objects;
    CollectObjects(*object, affectChildren, objects);

    // Gather first: operations may change the hierarchy, the components or the registrations.
    struct Pending {
        engine::Handle<engine::Component> component;
        Call call;
    };
    // Each entry holds a handle and a copy of the operation, so neither a removed component nor a
    // changed table leaves a dangling pointer.
    std::vector<Pending> pending;
    for (engine::Object* o : objects) {
        for (const auto& c : o->components()) {
            if (!c || !c->alive()) continue;
            if (const Call* call = Find(*c, name)) pending.push_back(Pending{c.get(), *call});
        }
    }
    // Counts the calls really made. With three operations gathered, if the first call removes the
    // third's component, the result is 2.
    int calls = 0;
    for (auto& p : pending) {
        engine::Component* c = p.component.get();
        if (!c) continue;
        p.call(*c, value);
        ++calls;
    }
    return calls;
}

int MessageTargets::Send(engine::Object* object, std::string_view name, bool affectChildren) {
    return Dispatch(object, name, 0, affectChildren);
}

int MessageTargets::Send(engine::Object* object, std::string_view name, int value, bool affectChildren) {
    return Dispatch(object, name, value, affectChildren);
}

// Also forgets the standard list messages; RegisterFlowStepClasses must run again before lists
// answer them.
void MessageTargets::Clear() {
    ClassEntries().clear();
    ComponentEntries().clear();
}

}  // namespace fw
