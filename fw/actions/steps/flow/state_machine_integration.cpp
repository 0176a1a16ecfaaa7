/*
 * Gives the bridge's calls neutral bodies. The parameters are unnamed and never read, so a null
 * object or an unknown variable name gets the same answer as a valid one. Nothing is stored
 * either: the calls share no state and may come in any order.
 */
#include "fw/actions/steps/flow/state_machine_integration.h"

#include "fw/actions/asset_object.h"

namespace fw {

bool StateMachineIntegration::HasStateMachine(const engine::Object*) {
    return false;
}

void StateMachineIntegration::CallEvent(engine::Object*, const std::string&, const std::string&) {}

// The getters cannot tell a missing variable from one that really holds the default, so a false
// here says nothing about the variable.
bool StateMachineIntegration::GetBool(const std::string&, const engine::Object*, const std::string&) {
    return false;
}
int StateMachineIntegration::GetInt(const std::string&, const engine::Object*, const std::string&) {
    return 0;
}
float StateMachineIntegration::GetFloat(const std::string&, const engine::Object*, const std::string&) {
    return 0;
}
std::string StateMachineIntegration::GetString(const std::string&, const engine::Object*,
                                               const std::string&) {
    return {};
}
engine::Vector3 StateMachineIntegration::GetVector3(const std::string&, const engine::Object*,
                                                    const std::string&) {
    return {};
}
// Callers have to cope with null whatever name they ask for.
engine::Object* StateMachineIntegration::GetObject(const std::string&, const engine::Object*,
                                                   const std::string&) {
    return nullptr;
}
// Returning AssetObject by value needs its full definition, which is why asset_object.h is
// included above; the header only declares the type.
AssetObject StateMachineIntegration::GetAsset(const std::string&, const engine::Object*, const std::string&) {
    return {};
}

// A value set here is dropped: SetInt with 5 followed by GetInt of the same name still gives 0.
void StateMachineIntegration::SetBool(const std::string&, bool, engine::Object*, const std::string&) {}
void StateMachineIntegration::SetInt(const std::string&, int, engine::Object*, const std::string&) {}
void StateMachineIntegration::SetFloat(const std::string&, float, engine::Object*, const std::string&) {}
void StateMachineIntegration::SetString(const std::string&, const std::string&, engine::Object*,
                                        const std::string&) {}
void StateMachineIntegration::SetVector3(const std::string&, const engine::Vector3&, engine::Object*,
                                         const std::string&) {}
void StateMachineIntegration::SetObject(const std::string&, engine::Object*, engine::Object*,
                                        const std::string&) {}
void StateMachineIntegration::SetAsset(const std::string&, const AssetObject&, engine::Object*,
                                       const std::string&) {}

}  // namespace fw
