// How the variables subsystem reaches the rest of the framework.
//
// The core lookups (the variables manager, the live globals, the current scene's locals, the event
// hub, logging) are gathered here so that the subsystem depends on them in one place. Services of
// subsystems built on top of this one (translations, options, menus, loadable templates) are
// entries that their owners fill from their registration functions; an empty entry is skipped and
// reads as its stated default, exactly as a missing component would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}

namespace fw {

class EventManager;
class LocalVariables;
class RuntimeVariables;
struct VariablesManagerFields;

// What a menu element gives as text for ActionVarSet (SetAsMenuElementText).
struct MenuElementText {
    bool found = false;  // false: no such element in that menu
    bool isInputBox = false;
    std::string text;  // an input box's contents, or the element's label for the slot
};

struct VariablesLinks {
    // ---- translations (RuntimeLanguages) ----
    std::function<bool()> hasRuntimeLanguages;  // false when empty
    std::function<std::vector<std::string>(int lineID)> getTranslations;
    std::function<std::string(int lineID)> getCurrentLanguageText;  // "" when empty
    std::function<int()> currentLanguage;                           // 0 when empty
    std::function<bool(int language)> languageReadsRightToLeft;     // false when empty

    // ---- options ----
    std::function<void()> savePrefs;                      // Options.SavePrefs
    std::function<std::string()> optionsLinkedVariables;  // optionsData.linkedVariables

    // ---- menus ----
    // The element `elementName` of menu `menuName`: an input box's contents, or (after its menu is
    // recalculated) its label for the slot in `language`.
    std::function<MenuElementText(const std::string& menuName, const std::string& elementName, int slot,
                                  bool slotAccountsForOffset, int language)>
        menuElementText;

    // ---- templates ----
    // The loadable template object of that name ("SaveableData/Prefabs"), or null.
    std::function<engine::Object*(const std::string& name)> findTemplate;
};

// The process's entries. Tests replace the whole set (VariableLinks() = {}).
VariablesLinks& VariableLinks();

namespace variables_core {

// The variables manager's content; null without one.
const VariablesManagerFields* Manager();
// Makes `manager` the variables manager (tests, and tools without a full game).
void SetManager(std::shared_ptr<const VariablesManagerFields> manager);

RuntimeVariables* Runtime();
LocalVariables* CurrentLocalVariables();
// The scene's event hub; null when there is none (raising is then skipped).
EventManager* Events();

void Warning(std::string_view message, const engine::Object* context = nullptr);
void Log(std::string_view message, const engine::Object* context = nullptr);

// The current language (0 the original).
int CurrentLanguage();

}  // namespace variables_core
}  // namespace fw
