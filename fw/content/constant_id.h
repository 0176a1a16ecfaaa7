// ConstantID: the component that gives a scene object a fixed integer ID, so that content and save
// data can refer to the object across loads (0 means no ID). It is the base of the remembered
// components, which save the state of the object they sit on.
#pragma once

#include <string>

#include "engine/component.h"
#include "fw/content/fields.h"

namespace fw {

// Whether the editor assigns the ID (authoring only).
enum class AutoManual { Automatic = 0, Manual = 1 };
FW_ENUM(AutoManual, Automatic, Manual)

class ConstantID : public engine::Component, public Authored {
  public:
    int constantID = 0;
    // The ID is kept in templates; required for data saved on scene-independent objects and players.
    bool retainInTemplate = false;
    AutoManual autoManual = AutoManual::Automatic;

    void VisitFields(FieldVisitor& v) override;

    // The component's state as save text; the base has none.
    virtual std::string SaveData() { return ""; }
    virtual void LoadData(const std::string& /*stringData*/) {}
};

}  // namespace fw
