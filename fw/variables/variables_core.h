// The core lookups the variables subsystem uses (the variables manager, the live globals, the
// current scene's locals, the event hub, logging), gathered so that the subsystem depends on them in
// one place.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace fw {

class EventManager;
class LocalVariables;
class RuntimeVariables;
struct VariablesManagerFields;

namespace variables_core {

// The variables manager's content; null without one.
const VariablesManagerFields* Manager();
// Makes `manager` the variables manager (tests, and tools without a full game).
void SetManager(std::shared_ptr<const VariablesManagerFields> manager);

RuntimeVariables* Runtime();
LocalVariables* CurrentLocalVariables();
// The scene's event hub; null when there is none (raising is then skipped).
EventManager* Events();

// The language texts are shown in: the original one (0), as the game has no translations yet.
inline constexpr int kOriginalLanguage = 0;

}  // namespace variables_core
}  // namespace fw
