// Set-up for the flow-control step tests: the action-list world of actions_fixture.h plus the
// variables (globals on the persistent engine object, locals on the game engine object), the flow
// step classes, and helpers that build lists of steps.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../actions_fixture.h"
#include "fw/actions/steps/flow/flow_step_classes.h"
#include "fw/actions/steps/flow/message_targets.h"
#include "fw/variables/gvar.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/variable_classes.h"

namespace fwtest {

class FlowTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        log.clear();
        fw::MessageTargets::Clear();
        fw::RegisterVariableClasses();
        fw::RegisterFlowStepClasses();
        runtime = persistent->AddComponent<fw::RuntimeVariables>();
        locals = gameEngine->AddComponent<fw::LocalVariables>();
    }
    void TearDown() override {
        fw::MessageTargets::Clear();
        ActionsTest::TearDown();
    }

    // A step of class S added to `steps`, continuing to the next step.
    template <class S>
    S* Add(Steps& steps) {
        auto step = std::make_unique<S>();
        step->SetOutput(fw::ActionEnd(false));
        S* raw = step.get();
        steps.push_back(std::move(step));
        return raw;
    }

    fw::GVar& AddGlobal(fw::VariableType type, int id, const std::string& text = "") {
        fw::GVar v;
        v.type = type;
        v.id = id;
        v.label = "Global" + std::to_string(id);
        v.textVal = text;
        runtime->globalVars.push_back(std::move(v));
        return runtime->globalVars.back();
    }
    fw::GVar& AddLocal(fw::VariableType type, int id, const std::string& text = "") {
        fw::GVar v;
        v.type = type;
        v.id = id;
        v.label = "Local" + std::to_string(id);
        v.textVal = text;
        locals->localVars.push_back(std::move(v));
        return locals->localVars.back();
    }

    fw::RuntimeVariables* runtime = nullptr;
    fw::LocalVariables* locals = nullptr;
};

}  // namespace fwtest
