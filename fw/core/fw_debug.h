// The framework's logger.
//
// Each message is first offered to the event hub's OnDebugLog listeners (through the scene's
// EventManager, when there is one), which may replace its text; the settings' showDebugLogs then
// decides whether it is printed (with no settings asset everything is). Printed messages end with
// kSuffix and go to the engine's log sink at the matching level. A message logged by an OnDebugLog
// listener while it runs is printed without being offered again, so a listener that logs cannot
// recurse without end. Messages logged on another thread (a save's worker) are printed as they are:
// the settings and the listeners are only consulted on the main thread.
//
// Every message of the framework goes through here (steps use Action::Log*, which call it); the
// one exception is an event listener's failure, which goes straight to the engine's sink because
// this logger raises an event itself.
#pragma once

#include <string>
#include <string_view>

#include "fw/core/event_types.h"

namespace engine {
class Object;
class Component;
}  // namespace engine

namespace fw {

class FWDebug {
  public:
    static constexpr std::string_view kSuffix = "\n\n -> FW debug logger";

    static void Log(std::string_view message, const engine::Object* context = nullptr);
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
    // The same with a component as context: its object is the context.
    static void Log(std::string_view message, const engine::Component* context);
    static void LogWarning(std::string_view message, const engine::Component* context);
    static void LogError(std::string_view message, const engine::Component* context);

    // A warning that is logged the first time its text (with the context's name) comes up in the
    // current scene and dropped after that: for conditions checked every frame, such as a missing
    // input. True when it was logged now.
    static bool LogWarningOnce(std::string_view message, const engine::Object* context = nullptr);
    // Forgets which warnings LogWarningOnce has logged (a new scene starts; KickStarter calls it).
    static void ForgetWarningsOnce();

    static void Write(DebugLogType type, std::string_view message, const engine::Object* context);
};

}  // namespace fw
