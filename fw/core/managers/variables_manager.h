// The variables manager asset. Its fields (the global variables, presets and pop-up label lists)
// belong to the variables subsystem, which describes them in VariablesManagerFields.
#pragma once

#include "fw/variables/variables_manager_fields.h"

namespace fw {

struct VariablesManager : VariablesManagerFields {};

}  // namespace fw
