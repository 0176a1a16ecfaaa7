// Remembered components of a plain scene object: its name, its tag, whether its collider is on and
// whether (and in which colour) it is drawn.
#pragma once

#include <string>

#include "fw/persistence/remember.h"

namespace fw {

class RememberName : public Remember {
  public:
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

class RememberTag : public Remember {
  public:
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

// The enabled state of the object's 3D collider, else its 2D collider.
class RememberCollider : public Remember {
  public:
    FW_OnOff startState = FW_OnOff::On;
    // True once a record was applied: the start state is then not applied.
    bool loadedData = false;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

// Whether the object is shown: through its visibility limiter when it has one (off locks it hidden),
// else whether its sprite renderer (and, with affectChildren, every child's) is enabled; with a
// SpriteFader on the object, its fade in progress or its alpha; otherwise, with saveColour, the
// sprite's colour.
class RememberVisibility : public Remember {
  public:
    FW_OnOff startState = FW_OnOff::On;
    bool affectChildren = false;
    bool saveColour = false;
    bool loadedData = false;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;

  private:
    void SetVisible(bool on);
};

}  // namespace fw
