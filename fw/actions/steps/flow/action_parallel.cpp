/*
 * Copies the class's fixed category, title and description into each new step.
 */
#include "fw/actions/steps/flow/action_parallel.h"

namespace fw {

ActionParallel::ActionParallel() {
    category = Category();
    title = Title();
    description = Description();
}

}  // namespace fw
