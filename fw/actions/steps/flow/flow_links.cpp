/*
 * Holds the one shared set of links, created on first use.
 */
#include "fw/actions/steps/flow/flow_links.h"

namespace fw {

FlowLinks& FlowStepLinks() {
    static FlowLinks links;
    return links;
}

}  // namespace fw
