// The engine's platform unit: the few operating-system services the engine itself needs (the
// user's home folder, durable file writes and reads, the build's platform, opening a web address).
// engine/platform.cpp is the only engine file outside engine/backends/ that includes a platform
// header; WriteFileAtomic and ReadFileBytes (files.h) are defined there too.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/application.h"

namespace engine::platform {

// The platform this build targets.
RuntimePlatform BuildPlatform();

// The user's home folder: $HOME when it is absolute, else the account's entry; none when unknown.
std::optional<std::filesystem::path> HomeFolder();

// When the file at this path was last written (whole seconds); none when it cannot be read.
std::optional<std::chrono::system_clock::time_point> LastWriteTime(const std::filesystem::path& path);

// Opens a checked http or https address with the desktop's launcher, without a shell. False, with
// the reason logged, when it cannot (or the platform has no launcher).
bool OpenUrl(std::string_view url);

}  // namespace engine::platform
