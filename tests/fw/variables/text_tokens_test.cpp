#include <gtest/gtest.h>

#include "fw/actions/action_parameter.h"
#include "fw/variables/text_tokens.h"
#include "variables_fixture.h"

namespace {

using fw::VariableType;
using fw::AdvGame::ConvertTokens;

class TextTokensTest : public vartest::VariablesTest {
  protected:
    void SetUp() override {
        VariablesTest::SetUp();
        AddGlobal(VariableType::Integer, 1).val = 42;
        AddGlobal(VariableType::String, 2).textVal = "Ann";
        AddGlobal(VariableType::String, 4).textVal = "<[var:5]>";
        AddGlobal(VariableType::Float, 5).floatVal = 2.5f;
        AddGlobal(VariableType::String, 6).textVal = "[var:6]";
        AddGlobal(VariableType::String, 7).textVal = "[var:8]!";
        AddGlobal(VariableType::String, 8).textVal = "[var:7]?";
        AddGlobal(VariableType::String, 9).textVal = "[var:9][var:9]";
        Transfer();
        AddLocal(VariableType::Boolean, 3).val = 1;
        engine::Object* chest = MakeObject("Chest", 12);
        auto* variables = chest->AddComponent<fw::Variables>();
        variables->vars.push_back(vartest::MakeVar(VariableType::Integer, 0));
        variables->vars.back().val = 7;
    }
};

TEST_F(TextTokensTest, ReplacesEveryValidTokenAndLeavesTheRest) {
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"", ""},
        {"no tokens", "no tokens"},
        {"[var:1]", "42"},
        {"[Var:1] and [var:1]", "42 and 42"},
        {"Hello [var:2], you have [var:1] coins", "Hello Ann, you have 42 coins"},
        {"[var:x] [var:1]", "[var:x] 42"},    // a bad token does not hide later ones
        {"[var:99] [var:1]", "[var:99] 42"},  // unknown ID stays as typed
        {"[var:] [var:1", "[var:] [var:1"},   // empty and unclosed
        {"[var:[var:1]]", "[var:42]"},        // the inner one resolves; the outer is then not a number
        {"[var: 1 ]", "42"},
        {"[var:4]", "<2.5>"},  // a value holding a token resolves on the next pass
        {"[localvar:3]", "True"},
        {"[localvar:8]", "[localvar:8]"},
        {"[compvar:12:0]", "7"},
        {"[compvar:0:0] [compvar:12:5] [compvar:12]", "[compvar:0:0] [compvar:12:5] [compvar:12]"},
        {"[param:1]", "[param:1]"},  // no parameters given
        {"[line:3]", "[line:3]"},    // no translation service
        {"[token:1]", "[token:1]"},  // no such custom token
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConvertTokens(c.text), c.result);
    }
}

TEST_F(TextTokensTest, SelfReferringValuesAreBounded) {
    fwtest::LogCapture logs;
    // A value that is its own token changes nothing, so replacing stops at once and quietly.
    EXPECT_EQ(ConvertTokens("[var:6]"), "[var:6]");
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 0);

    // Two values that refer to each other stop after a bounded number of passes.
    std::string cycle = ConvertTokens("[var:7]");
    EXPECT_TRUE(cycle.starts_with("[var:"));
    EXPECT_TRUE(logs.Contains("passes", engine::LogLevel::Warning));

    // A value that doubles on each pass stops growing at the length bound.
    logs.Clear();
    std::string grown = ConvertTokens("[var:9]");
    EXPECT_LE(grown.size(), std::string("[var:9]").size() + fw::kMaxTokenGrowth);
    EXPECT_TRUE(logs.Contains("unreplaced", engine::LogLevel::Warning));
}

TEST_F(TextTokensTest, ParameterTokens) {
    std::vector<fw::ActionParameter> parameters(4);
    parameters[0].ID = 1;
    parameters[0].parameterType = fw::ParameterType::Integer;
    parameters[0].intValue = 5;
    parameters[1].ID = 2;
    parameters[1].label = "Whose";
    parameters[1].parameterType = fw::ParameterType::GlobalVariable;
    parameters[1].intValue = 2;
    parameters[2].ID = 3;
    parameters[2].parameterType = fw::ParameterType::LocalVariable;
    parameters[2].intValue = 3;
    // A pop-up parameter shows the label of its index in its shared list.
    manager->popUpLabelData.push_back(fw::PopUpLabelData({}, {"calm", "cross"}));
    parameters[3].ID = 4;
    parameters[3].parameterType = fw::ParameterType::PopUp;
    parameters[3].popUpID = manager->popUpLabelData.back().id;
    parameters[3].intValue = 1;
    EXPECT_EQ(ConvertTokens("[param:1] [paramval:1] [paramlabel:1]", 0, nullptr, &parameters), "5 5 5");
    // A variable parameter's label is the variable's.
    EXPECT_EQ(ConvertTokens("[param:2] [paramval:2] [paramlabel:2]", 0, nullptr, &parameters), "2 Ann Var2");
    EXPECT_EQ(ConvertTokens("[param:4] [paramlabel:4]", 0, nullptr, &parameters), "cross cross");
    EXPECT_EQ(ConvertTokens("[paramval:3] [param:9]", 0, nullptr, &parameters), "True [param:9]");
}

TEST_F(TextTokensTest, TextEventAndCustomTokens) {
    runtime->textEventTokenKeys = {"", "mood"};
    std::vector<std::string> asked;
    auto sub = fw::EventManager::OnRequestTextTokenReplacement.Subscribe(
        [&](const std::string& key, const std::string& value) {
            asked.push_back(key + "=" + value);
            return value == "happy" ? std::string(":)") : std::string(":(");
        });
    runtime->SetCustomToken(1, "[var:1]");
    EXPECT_EQ(ConvertTokens("[mood:happy] [mood:sad] [mood:happy] [token:1]"), ":) :( :) [var:1]");
    EXPECT_EQ(asked, (std::vector<std::string>{"mood=happy", "mood=sad"}));
}

TEST_F(TextTokensTest, ParametersReachTheConverterThroughTheVariablesPort) {
    // Text given to a parameter has its tokens replaced by the live variables.
    fw::ActionParameter parameter(0);
    parameter.parameterType = fw::ParameterType::String;
    parameter.SetValue(std::string("Coins: [var:1]"));
    EXPECT_EQ(parameter.stringValue, "Coins: 42");

    // Without the live variables the text keeps its tokens.
    world().DestroyImmediate(runtime);
    parameter.SetValue(std::string("Coins: [var:1]"));
    EXPECT_EQ(parameter.stringValue, "Coins: [var:1]");
}

}  // namespace
