/*
 * Both functions share one handler slot, a function-local static that is built on first use and so
 * is ready even during static initialisation.
 */
#include "fw/persistence/save_format.h"

namespace fw {

namespace {

std::shared_ptr<iFileFormatHandler>& Override() {
    static std::shared_ptr<iFileFormatHandler> handler;
    return handler;
}

}  // namespace

std::shared_ptr<iFileFormatHandler> SaveFileFormatHandler() {
    if (const auto& handler = Override()) return handler;
    return std::make_shared<FileFormatHandler_Binary>();
}

void SetSaveFileFormatHandler(std::shared_ptr<iFileFormatHandler> handler) {
    Override() = std::move(handler);
}

}  // namespace fw
