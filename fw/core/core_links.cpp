/*
 * Holds the one shared link table, created empty on first use.
 */
#include "fw/core/core_links.h"

namespace fw {

CoreLinks& Links() {
    static CoreLinks links;
    return links;
}

}  // namespace fw
