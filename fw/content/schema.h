// The machine-readable description of the content format, in the style of JSON Schema: every file
// kind (game.json, scenes, manager and other JSON assets) and every registered class, with field
// types, defaults and enumeration names. Built from the same field descriptions that loading uses.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fw/content/class_registry.h"

namespace fw {

// `problems`, when given, receives mistakes found in field descriptions (a field name used twice
// in one class, an empty name). Members keep the order of the field descriptions.
nlohmann::ordered_json BuildContentSchema(const ClassRegistry& classes,
                                          std::vector<std::string>* problems = nullptr);

}  // namespace fw
