/*
 * Holds the one shared set of links, built on first use.
 */
#include "fw/input/input_links.h"

namespace fw {

PlayerInputLinks& InputLinks() {
    static PlayerInputLinks links;
    return links;
}

}  // namespace fw
