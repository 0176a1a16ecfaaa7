/*
 * Forwards the subsystem's lookups to KickStarter, except that a manager given to SetManager takes
 * precedence over the game's own.
 */
#include "fw/variables/variables_core.h"

#include <type_traits>

#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables_manager.h"

namespace fw {

namespace variables_core {

namespace {
// Function-local, so it is built on first use and does not depend on the order in which other
// files' statics are initialized.
std::shared_ptr<const VariablesManagerFields>& ManagerOverride() {
    static std::shared_ptr<const VariablesManagerFields> manager;
    return manager;
}
}  // namespace

const VariablesManagerFields* Manager() {
    if (const auto& set = ManagerOverride()) return set.get();
    return KickStarter::variablesManager();
}

// Passing null brings KickStarter's manager back. Replacing an override drops its shared
// ownership, which can invalidate pointers Manager() returned earlier.
void SetManager(std::shared_ptr<const VariablesManagerFields> manager) {
    ManagerOverride() = std::move(manager);
}

RuntimeVariables* Runtime() {
    return KickStarter::runtimeVariables();
}

LocalVariables* CurrentLocalVariables() {
    return KickStarter::localVariables();
}

EventManager* Events() {
    return KickStarter::eventManager();
}

}  // namespace variables_core
}  // namespace fw
