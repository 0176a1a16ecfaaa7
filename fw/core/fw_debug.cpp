/*
 * Turns each log call into one pass through Write, which works out whether the settings show the
 * message, lets listeners reword it, then prints it. The overloads only choose the type and reduce
 * a component to its object. A thread-local flag stops listeners from being re-entered, and a
 * mutex guards the set of warnings already given.
 */
#include "fw/core/fw_debug.h"

#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/component.h"
#include "engine/log.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"

namespace fw {

namespace {

// Set while OnDebugLog listeners run on this thread.
thread_local bool offering = false;

// Namespace-scope objects are initialised on the main thread before main() runs.
const std::thread::id mainThread = std::this_thread::get_id();

bool IsDisplayed(DebugLogType type) {
    const SettingsManager* settings = KickStarter::settingsManager();
    if (!settings) return true;
    switch (settings->showDebugLogs) {
        case ShowDebugLogs::Always:
            return true;
        case ShowDebugLogs::OnlyWarningsOrErrors:
            return type != DebugLogType::Info;
        case ShowDebugLogs::Never:
            return false;
    }
    // A stored value outside the three cases shows the message rather than hiding it.
    return true;
}

engine::LogLevel LevelOf(DebugLogType type) {
    switch (type) {
        case DebugLogType::Warning:
            return engine::LogLevel::Warning;
        case DebugLogType::Error:
            return engine::LogLevel::Error;
        case DebugLogType::Info:
            break;
    }
    return engine::LogLevel::Info;
}

// A null or dead component gives no context, so the message is logged without a name.
const engine::Object* ObjectOf(const engine::Component* c) {
    return c && c->alive() ? c->object() : nullptr;
}

std::mutex warnedMutex;
// Callers hold warnedMutex for as long as they use the returned reference.
std::set<std::string>& WarnedTexts() {
    static std::set<std::string> texts;
    return texts;
}

}  // namespace

void FWDebug::Write(DebugLogType type, std::string_view message, const engine::Object* context) {
    std::string text(message);
    if (std::this_thread::get_id() != mainThread) {
        // The settings, the scene and the listeners belong to the main thread: print as it is.
        text.append(kSuffix);
        engine::Log(LevelOf(type), text);
        return;
    }
    // Decided before the listeners run, because they are told the result; a setting they change
    // affects later messages only.
    bool displayed = IsDisplayed(type);
    if (!offering) {
        if (EventManager* events = KickStarter::eventManager()) {
            // The destructor clears the flag even if the call throws; otherwise this thread would
            // never offer a message again.
            struct Offering {
                Offering() { offering = true; }
                ~Offering() { offering = false; }
            } guard;
            text = events->Call_OnDebugLog(std::move(text), type, const_cast<engine::Object*>(context),
                                           displayed);
        }
    }
    // Hidden messages stop here, after the listeners have received them.
    if (!displayed) return;
    // The object concerned is named after the message, so the reader can find it.
    if (context && context->alive()) text += " '" + context->name() + "'";
    // "No path" about an object named Gate becomes "No path 'Gate'", then the suffix.
    text.append(kSuffix);
    engine::Log(LevelOf(type), text);
}

void FWDebug::Log(std::string_view message, const engine::Object* context) {
    Write(DebugLogType::Info, message, context);
}
void FWDebug::LogWarning(std::string_view message, const engine::Object* context) {
    Write(DebugLogType::Warning, message, context);
}
void FWDebug::LogError(std::string_view message, const engine::Object* context) {
    Write(DebugLogType::Error, message, context);
}
bool FWDebug::LogWarningOnce(std::string_view message, const engine::Object* context) {
    std::string key(message);
    if (context && context->alive()) key += " '" + context->name() + "'";
    {
        std::lock_guard lock(warnedMutex);
        // The text counts as seen even when the settings then hide it. The lock ends with this
        // block, since a listener called from Write may itself call LogWarningOnce, and the mutex
        // is not recursive.
        if (!WarnedTexts().insert(std::move(key)).second) return false;
    }
    Write(DebugLogType::Warning, message, context);
    return true;
}

void FWDebug::ForgetWarningsOnce() {
    std::lock_guard lock(warnedMutex);
    WarnedTexts().clear();
}

void FWDebug::Log(std::string_view message, const engine::Component* context) {
    Write(DebugLogType::Info, message, ObjectOf(context));
}
void FWDebug::LogWarning(std::string_view message, const engine::Component* context) {
    Write(DebugLogType::Warning, message, ObjectOf(context));
}
void FWDebug::LogError(std::string_view message, const engine::Component* context) {
    Write(DebugLogType::Error, message, ObjectOf(context));
}

}  // namespace fw
