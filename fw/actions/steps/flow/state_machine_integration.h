// The bridge to an outside visual state-machine package: send an event to a named state machine on
// an object, and get or set the state machines' variables (global ones, or those of a machine on an
// object). That package is not part of this build, so the bridge reports it absent: the presence
// tests say false, getters give 0, false, "", the zero vector or no object, and setters and events do
// nothing. Steps and variable links that use it therefore have no effect.
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {
class Object;
}

namespace fw {

struct AssetObject;

class StateMachineIntegration {
  public:
    // Whether the package is present in this build.
    static bool IsDefinePresent() { return false; }
    // Whether the object carries a state machine of the package.
    static bool HasStateMachine(const engine::Object* object);

    // Sends `eventName` to the state machine `fsmName` on the object (any of its machines when empty).
    static void CallEvent(engine::Object* object, const std::string& eventName,
                          const std::string& fsmName = "");

    // Variables: with an object, those of its machine `fsmName`; without one, the package's globals.
    static bool GetBool(const std::string& name, const engine::Object* object = nullptr,
                        const std::string& fsmName = "");
    static int GetInt(const std::string& name, const engine::Object* object = nullptr,
                      const std::string& fsmName = "");
    static float GetFloat(const std::string& name, const engine::Object* object = nullptr,
                          const std::string& fsmName = "");
    static std::string GetString(const std::string& name, const engine::Object* object = nullptr,
                                 const std::string& fsmName = "");
    static engine::Vector3 GetVector3(const std::string& name, const engine::Object* object = nullptr,
                                      const std::string& fsmName = "");
    static engine::Object* GetObject(const std::string& name, const engine::Object* object = nullptr,
                                     const std::string& fsmName = "");
    static AssetObject GetAsset(const std::string& name, const engine::Object* object = nullptr,
                                const std::string& fsmName = "");

    static void SetBool(const std::string& name, bool value, engine::Object* object = nullptr,
                        const std::string& fsmName = "");
    static void SetInt(const std::string& name, int value, engine::Object* object = nullptr,
                       const std::string& fsmName = "");
    static void SetFloat(const std::string& name, float value, engine::Object* object = nullptr,
                         const std::string& fsmName = "");
    static void SetString(const std::string& name, const std::string& value, engine::Object* object = nullptr,
                          const std::string& fsmName = "");
    static void SetVector3(const std::string& name, const engine::Vector3& value,
                           engine::Object* object = nullptr, const std::string& fsmName = "");
    static void SetObject(const std::string& name, engine::Object* value, engine::Object* object = nullptr,
                          const std::string& fsmName = "");
    static void SetAsset(const std::string& name, const AssetObject& value, engine::Object* object = nullptr,
                         const std::string& fsmName = "");
};

}  // namespace fw
