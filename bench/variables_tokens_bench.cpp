// Replacing text tokens in a shown text: about 1 KB with 50 tokens of mixed kinds (globals, locals,
// component variables, parameters, custom tokens, and tokens that stay as typed).
#include <benchmark/benchmark.h>

#include "engine/world.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/constant_id.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/text_tokens.h"
#include "fw/variables/variables.h"

namespace {

fw::GVar Var(fw::VariableType type, int id) {
    fw::GVar v;
    v.type = type;
    v.id = id;
    v.label = "Var" + std::to_string(id);
    return v;
}

// Builds the world that the tokens refer to. The world and KickStarter's variables are global, so
// they are cleared on the way in and again on the way out, and only one Scene may exist at a time.
struct Scene {
    std::vector<fw::ActionParameter> parameters;
    std::string text;

    Scene() {
        engine::World& world = engine::World::Instance();
        world.Reset();
        fw::KickStarter::ClearVariables();
        engine::Object* persistent = world.CreateObject("PersistentEngine");
        persistent->AddComponent<fw::StateHandler>();
        auto* runtime = persistent->AddComponent<fw::RuntimeVariables>();
        // Even IDs are strings and odd ones integers, though both value fields are filled for
        // each. Variable 3 holds 21 and variable 4 holds "name 4".
        for (int i = 0; i < 20; ++i) {
            runtime->globalVars.push_back(
                Var(i % 2 ? fw::VariableType::Integer : fw::VariableType::String, i));
            runtime->globalVars.back().val = i * 7;
            runtime->globalVars.back().textVal = "name " + std::to_string(i);
        }
        for (int i = 0; i < 5; ++i) runtime->SetCustomToken(i, "custom " + std::to_string(i));
        fw::KickStarter::SetPersistentEngine();

        engine::Object* gameEngine = world.CreateObject("GameEngine");
        gameEngine->AddComponent<fw::EventManager>();
        auto* locals = gameEngine->AddComponent<fw::LocalVariables>();
        for (int i = 0; i < 10; ++i) {
            locals->localVars.push_back(Var(fw::VariableType::Float, i));
            locals->localVars.back().floatVal = 0.5f * static_cast<float>(i);
        }
        fw::KickStarter::SetGameEngine(gameEngine);

        engine::Object* chest = world.CreateObject("Chest");
        // The 12 is the object ID in the token [compvar:12:0], and variable 0 added below is its
        // second number. Changing one side alone leaves that token without a target.
        chest->AddComponent<fw::ConstantID>()->constantID = 12;
        auto* variables = chest->AddComponent<fw::Variables>();
        variables->vars.push_back(Var(fw::VariableType::Boolean, 0));

        parameters.resize(3);
        // IDs 0 to 2 cover every number that i % 3 can put into a parameter token; their values
        // are 100 to 102.
        for (int i = 0; i < 3; ++i) {
            parameters[static_cast<std::size_t>(i)].ID = i;
            parameters[static_cast<std::size_t>(i)].parameterType = fw::ParameterType::Integer;
            parameters[static_cast<std::size_t>(i)].intValue = 100 + i;
        }

        // The percent sign marks where a number goes. Global IDs end at 19, so [var:99] names no
        // variable, and [var:x] has no number at all.
        const char* tokens[] = {"[var:%]",      "[Var:%]",   "[localvar:%]", "[compvar:12:0]", "[param:%]",
                                "[paramval:%]", "[token:%]", "[var:99]",     "[line:%]",       "[var:x]"};
        // Each of the ten patterns is used five times. For i = 14 the pattern is "[param:%]" and
        // 14 % 3 = 2, giving "[param:2]". The 50 pieces come to 965 characters, and eight paddings
        // bring the text to 1029.
        for (int i = 0; i < 50; ++i) {
            std::string token = tokens[i % 10];
            auto at = token.find('%');
            // Patterns without a percent sign are used as they stand.
            if (at != std::string::npos) token.replace(at, 1, std::to_string(i % 3));
            text += "Then ";
            text += token;
            text += " it. ";
        }
        while (text.size() < 1024) text += "padding ";
    }
    ~Scene() {
        fw::KickStarter::ClearVariables();
        engine::World::Instance().Reset();
    }
};

// The same source text goes in each time and the result goes to a new string, so no iteration sees
// tokens that are already replaced.
void BM_ConvertTokens(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        std::string out = fw::AdvGame::ConvertTokens(scene.text, 0, nullptr, &scene.parameters);
        benchmark::DoNotOptimize(out);
    }
    state.counters["input_bytes"] = static_cast<double>(scene.text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.text.size()));
}
BENCHMARK(BM_ConvertTokens);

// Measures a text with nothing to replace, which is the cost of looking for tokens alone. The
// scene is still built, so the globals are in the same state as in the benchmark above.
void BM_ConvertTokensNoTokens(benchmark::State& state) {
    Scene scene;
    std::string plain(1024, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(fw::AdvGame::ConvertTokens(plain));
}
BENCHMARK(BM_ConvertTokensNoTokens);

}  // namespace
