// The content commands of fwtool, callable in-process (tests) as well as from main().
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fw/content/class_registry.h"

namespace apps {

// `fwtool validate <folder>`: every error of the game folder, or a line saying there are none.
// Returns the exit status: 0 without errors, 1 with.
int RunValidate(const std::filesystem::path& folder, std::ostream& out,
                const fw::ClassRegistry& classes = fw::ClassRegistry::Global());

// Scenes named in the build list whose scene-specific player IDs (taken from a hash of the name)
// are the same, so their players' saved data would mix: one line for each such pair.
std::vector<std::string> PlayerIDCollisions(const std::vector<std::string>& sceneNames);

// `fwtool schema`: the content schema of every registered class, as indented JSON. Returns 0, or 1
// (with the problems on `err`) when a field description is faulty.
int RunSchema(std::ostream& out, std::ostream& err,
              const fw::ClassRegistry& classes = fw::ClassRegistry::Global());

}  // namespace apps
