// Start-up pieces shared by the apps: registering every authored class, and loading a game folder
// or saying why it cannot start. The player and `fwtool validate` print the same report.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "fw/content/class_registry.h"
#include "fw/content/content_error.h"
#include "fw/content/game.h"

namespace apps {

// Registers the classes of every subsystem (and of the game) that content can create by name.
// Safe to call more than once.
void RegisterAllClasses(fw::ClassRegistry& registry = fw::ClassRegistry::Global());

// The report for a game folder that has errors: one line per error, then a summary line naming
// the folder and the count.
std::string DescribeContentErrors(const std::filesystem::path& folder, const fw::ContentErrors& errors);

// Loads the game and installs its References asset and PersistentEngine template
// (fw::Resource::InstallGame; fw::Resource::Clear() forgets them, as the game must outlive them). On
// any error writes DescribeContentErrors to `out`, installs nothing and returns null.
std::unique_ptr<fw::Game> LoadGameOrExplain(const std::filesystem::path& folder, std::ostream& out,
                                            const fw::ClassRegistry& classes = fw::ClassRegistry::Global());

}  // namespace apps
