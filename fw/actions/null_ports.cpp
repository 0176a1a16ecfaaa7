// The null object of the step model's variables port: the answers of a game without variables.
#include "fw/actions/action_variables_port.h"

namespace fw {

namespace {

class NullActionVariablesPort final : public ActionVariablesPort {
  public:
    bool PopUpLabel(int, int, std::string&) const override { return false; }
    bool VariableLabel(ParameterType, int, const engine::Component*, std::string&) const override {
        return false;
    }
    std::string ConvertTokens(const std::string& text, const std::vector<ActionParameter>*) const override {
        return text;
    }
    void BackUpVariables() override {}
    GVar* ParameterVariable(const ActionParameter&) const override { return nullptr; }
    engine::Component* VariablesComponentOn(engine::Object&) const override { return nullptr; }
};

}  // namespace

ActionVariablesPort& ActionVariablesPort::Null() {
    static NullActionVariablesPort port;
    return port;
}

}  // namespace fw
