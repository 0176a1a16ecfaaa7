/*
 * Keeps the tables that content loading consults: classes by category and name, loaders by asset
 * type, and one type per manager slot. The templates in the header turn C++ types into type_info
 * and function pointers and pass them to the private adders here. Lookups are linear scans that
 * return null when nothing matches, so registration has to come before the content that needs it.
 */
#include "fw/content/class_registry.h"

#include <algorithm>

#include "engine/log.h"
#include "fw/content/type_name.h"

namespace fw {

// The names are indexed by the enum's value, so both must keep the same order: Speech is 5 and
// gives "speechManager". A value out of range gives an empty view.
std::string_view ManagerFieldName(ManagerKind kind) {
    static constexpr std::string_view kNames[kManagerCount] = {
        "sceneManager",     "settingsManager", "actionsManager", "variablesManager",
        "inventoryManager", "speechManager",   "cursorManager",  "menuManager"};
    auto i = static_cast<std::size_t>(kind);
    return i < kManagerCount ? kNames[i] : std::string_view{};
}

ClassRegistry& ClassRegistry::Global() {
    // Built on the first call, so it exists whenever registration starts.
    static ClassRegistry registry;
    return registry;
}

bool ClassRegistry::Add(ClassInfo info) {
    info.categoryName = ShortTypeName(*info.base);
    if (info.name.empty()) {
        engine::LogError("Cannot register " + FullTypeName(*info.type) + " with an empty class name");
        return false;
    }
    for (const auto& c : classes_) {
        // Names and types need to be unique only within one base, so a class may be registered
        // under several categories. Comparing the type_info objects, not their addresses, matters
        // because one type may have more than one.
        if (*c->base != *info.base) continue;
        bool sameName = c->name == info.name, sameType = *c->type == *info.type;
        // Once "Door" stands for a class, the same pair again succeeds without a second entry,
        // while "Door" for another class or a second name for this one is refused below.
        if (sameName && sameType) return true;
        if (sameName) {
            engine::LogError("Cannot register " + FullTypeName(*info.type) + " as " + info.categoryName +
                             " '" + info.name + "': the name is taken by " + FullTypeName(*c->type));
            return false;
        }
        if (sameType) {
            engine::LogError("Cannot register " + FullTypeName(*info.type) + " as " + info.categoryName +
                             " '" + info.name + "': it is already registered as '" + c->name + "'");
            return false;
        }
    }
    // Each ClassInfo has its own allocation, so pointers from the lookups survive later
    // registrations.
    classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
    return true;
}

// Add refuses duplicates within a base, so the first match is the only one.
const ClassInfo* ClassRegistry::Find(const std::type_info& base, std::string_view name) const {
    for (const auto& c : classes_)
        if (*c->base == base && c->name == name) return c.get();
    return nullptr;
}

const ClassInfo* ClassRegistry::FindType(const std::type_info& base, const std::type_info& type) const {
    for (const auto& c : classes_)
        if (*c->base == base && *c->type == type) return c.get();
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::FindAnyCategory(std::string_view name) const {
    std::vector<const ClassInfo*> out;
    for (const auto& c : classes_)
        if (c->name == name) out.push_back(c.get());
    return out;
}

std::vector<const ClassInfo*> ClassRegistry::Classes() const {
    std::vector<const ClassInfo*> out;
    for (const auto& c : classes_) out.push_back(c.get());
    std::sort(out.begin(), out.end(), [](const ClassInfo* a, const ClassInfo* b) {
        return a->categoryName != b->categoryName ? a->categoryName < b->categoryName : a->name < b->name;
    });
    return out;
}

std::vector<const ClassInfo*> ClassRegistry::ClassesOf(const std::type_info& base) const {
    std::vector<const ClassInfo*> out;
    // Filtering the sorted list leaves the result in order of class name.
    for (const ClassInfo* c : Classes())
        if (*c->base == base) out.push_back(c);
    return out;
}

// Unlike Add, a second registration for the same type replaces the first.
void ClassRegistry::AddAssetLoader(const std::type_info& type, AssetLoadFunction load) {
    for (auto& [t, f] : loaders_) {
        if (*t == type) {
            f = std::move(load);
            return;
        }
    }
    loaders_.emplace_back(&type, std::move(load));
}

const AssetLoadFunction* ClassRegistry::FindAssetLoader(const std::type_info& type) const {
    // Points into the vector itself, so adding a loader for another type may invalidate it.
    for (const auto& [t, f] : loaders_)
        if (*t == type) return &f;
    return nullptr;
}

void ClassRegistry::SetManagerType(ManagerKind kind, const TypeInfo* type) {
    auto i = static_cast<std::size_t>(kind);
    if (i < kManagerCount) managers_[i] = type;
}

const TypeInfo* ClassRegistry::ManagerType(ManagerKind kind) const {
    auto i = static_cast<std::size_t>(kind);
    // Null stands both for a slot with no class and for a kind out of range.
    return i < kManagerCount ? managers_[i] : nullptr;
}

}  // namespace fw
