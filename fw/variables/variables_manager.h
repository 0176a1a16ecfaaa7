// The variables manager asset: the global variables, their presets and the pop-up label lists.
#pragma once

#include "fw/variables/variables_manager_fields.h"

namespace fw {

struct VariablesManager : VariablesManagerFields {};

}  // namespace fw
