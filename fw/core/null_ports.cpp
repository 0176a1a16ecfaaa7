// The null objects of the core's ports: the answers of a missing component.
#include "fw/core/action_list_port.h"
#include "fw/core/scenes_port.h"

namespace fw {

namespace {

class NullActionListPort final : public ActionListPort {
  public:
    bool IsGameplayBlocked() const override { return false; }
    bool IsGameplayBlockedAndUnfrozen() const override { return false; }
    bool RunActionListAsset(const std::shared_ptr<const ActionListAsset>&) override { return false; }
};

class NullScenesPort final : public ScenesPort {
  public:
    void OnStart() override {}
};

}  // namespace

ActionListPort& ActionListPort::Null() {
    static NullActionListPort port;
    return port;
}

ScenesPort& ScenesPort::Null() {
    static NullScenesPort port;
    return port;
}

}  // namespace fw
