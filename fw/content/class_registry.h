// The registry of classes that content creates by name: components, steps, menu elements...
//
// Classes are grouped by the base class they are created as (their category): Register<Base,
// Derived>("Name") makes "Name" creatable wherever a std::unique_ptr<Base> is read. Registration is
// explicit, by the registration functions each subsystem provides and the app calls at start-up
// (static initialisers would be dropped from static libraries). Registering the same class again
// under the same name does nothing, so those functions may run more than once.
//
// The registry also knows how to load asset types that are not JSON (images, sounds: a loader
// function per type) and which class each of the eight manager slots of game.json holds.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "fw/content/fields.h"

namespace fw {

struct ClassInfo {
    std::string name;
    std::string categoryName;  // display name of the base, e.g. "Component", "Action"
    const std::type_info* base;
    const std::type_info* type;
    void* (*create)();                  // a new instance, as a Base*
    Authored* (*authored)(void* base);  // the same instance seen as Authored
    void (*destroy)(void* base);        // deletes an instance made by create
};

// A non-JSON asset file, already read within the size limit.
struct AssetFile {
    std::string contentPath;  // as written in content, relative to the game folder
    std::string realPath;     // the checked file on disk
    std::string bytes;
};

// Makes an asset from its file, or returns null and says why (e.g. "not a PNG image").
using AssetLoadFunction = std::function<std::shared_ptr<void>(const AssetFile&, std::string& whyNot)>;

// The eight manager assets named in game.json, in the order the framework tests for them.
enum class ManagerKind { Scene = 0, Settings, Actions, Variables, Inventory, Speech, Cursor, Menu };
inline constexpr std::size_t kManagerCount = 8;
// "sceneManager", "settingsManager", ...: the member names in game.json's "references".
std::string_view ManagerFieldName(ManagerKind kind);

class ClassRegistry {
  public:
    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The registry the app fills at start-up and content loading uses by default.
    static ClassRegistry& Global();

    // Makes Derived creatable by `name` as a Base. False (with a logged error) when the name is
    // already taken in that category by another class, or the class is already registered under
    // another name.
    template <class Base, class Derived>
    bool Register(std::string_view name) {
        static_assert(std::is_base_of_v<Base, Derived>, "Derived must derive from Base");
        static_assert(std::is_base_of_v<Authored, Derived>, "registered classes implement fw::Authored");
        static_assert(std::is_polymorphic_v<Base> && std::has_virtual_destructor_v<Base>,
                      "Base needs a virtual destructor");
        static_assert(std::is_default_constructible_v<Derived>,
                      "registered classes are default-constructible");
        ClassInfo info;
        info.name = std::string(name);
        info.base = &typeid(Base);
        info.type = &typeid(Derived);
        info.create = []() -> void* { return static_cast<Base*>(new Derived()); };
        info.authored = [](void* b) -> Authored* { return static_cast<Derived*>(static_cast<Base*>(b)); };
        info.destroy = [](void* b) { delete static_cast<Base*>(b); };
        return Add(std::move(info));
    }

    // A new instance of the class registered as `name` in Base's category; null when there is none.
    template <class Base>
    std::unique_ptr<Base> CreateByName(std::string_view name) const {
        const ClassInfo* info = Find(typeid(Base), name);
        return info ? std::unique_ptr<Base>(static_cast<Base*>(info->create())) : nullptr;
    }

    // The registration of an instance's dynamic class in Base's category, or null.
    template <class Base>
    const ClassInfo* ClassOf(const Base& object) const {
        return FindType(typeid(Base), typeid(object));
    }

    const ClassInfo* Find(const std::type_info& base, std::string_view name) const;
    const ClassInfo* FindType(const std::type_info& base, const std::type_info& type) const;
    // Registrations of `name` in any category (to explain a class used in the wrong place).
    std::vector<const ClassInfo*> FindAnyCategory(std::string_view name) const;
    // Every registration, by category name and then class name.
    std::vector<const ClassInfo*> Classes() const;
    std::vector<const ClassInfo*> ClassesOf(const std::type_info& base) const;

    // Non-JSON asset types: how to make a T from its file.
    template <class T>
    void RegisterAssetLoader(std::function<std::shared_ptr<T>(const AssetFile&, std::string& whyNot)> load) {
        AddAssetLoader(typeid(T), [load = std::move(load)](const AssetFile& f, std::string& why) {
            return std::shared_ptr<void>(load(f, why));
        });
    }
    const AssetLoadFunction* FindAssetLoader(const std::type_info& type) const;

    // The class a manager slot of game.json holds (a plain struct with VisitFields, loaded as a
    // JSON asset). A slot with no class registered must be left empty in game.json.
    template <class T>
    void RegisterManager(ManagerKind kind) {
        static_assert(detail::Described<T>, "manager assets are structs with VisitFields");
        SetManagerType(kind, &TypeOf<T>());
    }
    const TypeInfo* ManagerType(ManagerKind kind) const;

  private:
    bool Add(ClassInfo info);
    void AddAssetLoader(const std::type_info& type, AssetLoadFunction load);
    void SetManagerType(ManagerKind kind, const TypeInfo* type);

    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::vector<std::pair<const std::type_info*, AssetLoadFunction>> loaders_;
    const TypeInfo* managers_[kManagerCount] = {};
};

}  // namespace fw
