// Text-token replacement in shown texts. The input is a value a player could have typed (its first
// line, stored in a global string variable) and the text to show (the rest). Beyond not crashing:
// the text grows by at most kMaxTokenGrowth characters whatever the values hold, and a text without
// any token comes back as it was.
#include "fuzz_support.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/constant_id.h"
#include "fw/variables/gvar.h"
#include "fw/variables/text_tokens.h"
#include "fw/variables/variables.h"

namespace {

fw::GVar MakeVar(fw::VariableType type, int id) {
    fw::GVar v;
    v.type = type;
    v.id = id;
    v.label = "Var" + std::to_string(id);
    return v;
}

// Globals 1-9 (one holds the typed value, others refer to each other or to themselves), a local, a
// variables component on an object with a Constant ID, and parameters of several kinds.
struct Setting {
    fuzz::FrameworkWorld world;
    std::vector<fw::ActionParameter> parameters;

    Setting() {
        auto add = [&](fw::VariableType type, int id) -> fw::GVar& {
            world.manager->vars.push_back(MakeVar(type, id));
            return world.manager->vars.back();
        };
        add(fw::VariableType::Integer, 1).val = 42;
        add(fw::VariableType::String, 2);
        add(fw::VariableType::String, 4).textVal = "<[var:5][var:2]>";
        add(fw::VariableType::Float, 5).floatVal = 2.5f;
        add(fw::VariableType::String, 6).textVal = "[var:6]";
        add(fw::VariableType::String, 7).textVal = "[var:8]!";
        add(fw::VariableType::String, 8).textVal = "[var:7]?";
        add(fw::VariableType::String, 9).textVal = "[var:9][var:9]";
        fw::GVar& popUp = add(fw::VariableType::PopUp, 10);
        popUp.popUps = {"left", "[var:2]", "right"};
        popUp.val = 1;
        world.runtime->TransferFromManager();

        world.locals->localVars.push_back(MakeVar(fw::VariableType::String, 3));
        world.locals->localVars.back().textVal = "[localvar:3][var:2]";

        engine::Object* chest = engine::World::Instance().CreateObject("Chest");
        chest->AddComponent<fw::ConstantID>()->constantID = 12;
        auto* variables = chest->AddComponent<fw::Variables>();
        variables->vars.push_back(MakeVar(fw::VariableType::String, 0));
        variables->vars.back().textVal = "[compvar:12:0]x";

        parameters.emplace_back(0);
        parameters.back().parameterType = fw::ParameterType::String;
        parameters.emplace_back(1);
        parameters.back().parameterType = fw::ParameterType::GlobalVariable;
        parameters.back().intValue = 2;
        parameters.emplace_back(2);
        parameters.back().parameterType = fw::ParameterType::Integer;
        parameters.back().intValue = -7;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static Setting* setting = new Setting();  // kept for the whole run: building it is the slow part
    std::string_view input = fuzz::Text(data, size);
    std::size_t newline = input.find('\n');
    std::string typed(input.substr(0, newline));
    std::string text(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));

    fw::GlobalVariables::GetVariable(2)->textVal = typed;
    setting->parameters[0].stringValue = typed;

    auto check = [&](const std::vector<fw::ActionParameter>* parameters) {
        std::string out = fw::AdvGame::ConvertTokens(text, 0, nullptr, parameters);
        FUZZ_CHECK(out.size() <= text.size() + fw::kMaxTokenGrowth,
                   "grew from " + std::to_string(text.size()) + " to " + std::to_string(out.size()));
        if (text.find('[') == std::string::npos) FUZZ_CHECK(out == text, "a text without tokens changed");
    };
    check(nullptr);
    check(&setting->parameters);
    return 0;
}
