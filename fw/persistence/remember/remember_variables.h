// Remembered components of the object's variables and of its action list's parameter values.
#pragma once

#include <string>

#include "fw/persistence/remember.h"

namespace fw {

// The object's component variables (the Variables component beside it). Each variable is taken
// from its link before saving; on loading the values are updated in place, pushed to their links
// and backed up, and the Variables component is told not to take them from the links when it
// starts. The record carries no object ID or savePrevented flag.
class RememberVariables : public Remember {
  public:
    bool loadedData = false;

    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

// The parameter values of the action list on the object.
class RememberActionListParameters : public Remember {
  public:
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

}  // namespace fw
