#include "fw/core/event.h"

#include <string>

#include "engine/log.h"

namespace fw::detail {

void ReportListenerFailure(const std::exception* error) {
    // Straight to the engine's sink: the framework logger raises an event itself.
    engine::LogError(std::string("An event listener failed: ") +
                     (error ? error->what() : "unknown exception"));
}

}  // namespace fw::detail
