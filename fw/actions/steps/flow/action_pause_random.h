// ActionPauseRandom ("Wait Random"): waits a random time of game time, between two values (both
// included), before the list goes on.
#pragma once

#include <string>
#include <vector>

#include "fw/actions/action.h"

namespace fw {

class ActionPauseRandom : public Action {
  public:
    ActionPauseRandom();
    FW_ACTION_CLONE(ActionPauseRandom)

    float timeToPauseMin = 0;
    float timeToPauseMax = 0;
    // Float parameters that replace the two values.
    int parameterIDMin = -1;
    int parameterIDMax = -1;

    ActionCategory Category() const override { return ActionCategory::Engine; }
    std::string Title() const override { return "Wait Random"; }
    std::string Description() const override { return "Waits a random time between the values continuing."; }

    void VisitFields(FieldVisitor& v) override;
    // Negative values become 0.
    void AssignValues(std::vector<ActionParameter>* parameters) override;
    float Run() override;

  private:
    float runtimeMin_ = 0;
    float runtimeMax_ = 0;
};

// A uniform random float between `a` and `b`, both included, in either order; from the steps'
// generator, so that runs repeat for a seed.
float RandomBetween(float a, float b);

}  // namespace fw
