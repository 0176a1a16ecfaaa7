// What the engine core asks of the variables subsystem when the persistent engine object starts
// (the live global variables) and when a scene starts (its local variables).
//
// VariablesPort is implemented by RuntimeVariables, found on the persistent engine object;
// LocalVariablesPort by LocalVariables, found on the game engine object (KickStarter::variablesPort,
// localVariablesPort). Without the component, the null port does nothing.
#pragma once

namespace fw {

class VariablesPort {
  public:
    virtual ~VariablesPort() = default;

    // Copies the manager's global variables into the live ones.
    virtual void TransferFromManager() = 0;
    virtual void OnInitPersistentEngine() = 0;

    static VariablesPort& Null();
};

class LocalVariablesPort {
  public:
    virtual ~LocalVariablesPort() = default;

    virtual void OnInitGameEngine() = 0;

    static LocalVariablesPort& Null();
};

}  // namespace fw
