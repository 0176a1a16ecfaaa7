// The format that saves and remembered components are written in: the handler game code installed,
// else a new binary handler on every use (handlers keep no state between calls).
#pragma once

#include <memory>

#include "fw/persistence/file_format_handler.h"

namespace fw {

std::shared_ptr<iFileFormatHandler> SaveFileFormatHandler();
// Null goes back to the default (binary).
void SetSaveFileFormatHandler(std::shared_ptr<iFileFormatHandler> handler);

}  // namespace fw
