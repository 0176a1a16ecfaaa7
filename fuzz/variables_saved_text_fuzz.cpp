// The saved text of variables, read into a list with one variable of every type (and the live
// globals). Beyond not crashing: whatever is read, writing the values and reading that text back
// gives the same text again; a record's free text never breaks the record structure; and values
// stay finite.
#include <algorithm>
#include <cmath>

#include "fuzz_support.h"
#include "fw/content/constant_id.h"
#include "fw/core/saved_text.h"
#include "fw/variables/gvar.h"
#include "fw/variables/variables_save_text.h"

namespace {

using fw::VariableLocation;
using fw::VariableType;
using fw::VariablesSaveText::CreateVariablesData;
using fw::VariablesSaveText::UnloadVariablesData;

fw::GVar MakeVar(VariableType type, int id) {
    fw::GVar v;
    v.type = type;
    v.id = id;
    v.label = "Var" + std::to_string(id);
    return v;
}

struct Setting {
    fuzz::FrameworkWorld world;
    std::vector<fw::GVar> vars;  // one of each type, IDs 0..9

    Setting() {
        engine::Object* door = engine::World::Instance().CreateObject("Door");
        door->AddComponent<fw::ConstantID>()->constantID = 77;
        fw::LoadableAssets::Register("Key|ring:1", std::make_shared<const int>(3));
        for (VariableType type : {VariableType::Boolean, VariableType::Integer, VariableType::String,
                                  VariableType::Float, VariableType::PopUp, VariableType::Vector3,
                                  VariableType::SceneObject, VariableType::AssetObject}) {
            vars.push_back(MakeVar(type, static_cast<int>(vars.size())));
        }
        vars[4].popUps = {"x", "y", "z"};
        // A second string and an options-linked integer, so both kinds of record are read.
        vars.push_back(MakeVar(VariableType::String, 8));
        vars.push_back(MakeVar(VariableType::Integer, 9));
        vars.back().link = fw::VarLink::OptionsData;
        world.manager->vars = vars;
    }
};

void CheckStructure(const std::string& text, std::size_t records) {
    FUZZ_CHECK(static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) + 1 == records,
               "records broken: " + text);
    for (const std::string& record : fw::SavedText::Split(text, "|")) {
        auto fields = fw::SavedText::Split(record, ":");
        int id = 0;
        FUZZ_CHECK(fields.size() >= 2 && fw::SavedText::TryParseInt(fields[0], id), "bad record: " + record);
    }
}

void CheckFinite(const std::vector<fw::GVar>& vars) {
    for (const fw::GVar& v : vars) {
        FUZZ_CHECK(std::isfinite(v.floatVal), "non-finite float in " + v.label);
        FUZZ_CHECK(
            std::isfinite(v.vector3Val.x) && std::isfinite(v.vector3Val.y) && std::isfinite(v.vector3Val.z),
            "non-finite vector in " + v.label);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static Setting* setting = new Setting();  // kept for the whole run: building it is the slow part
    std::string text(fuzz::Text(data, size));

    for (bool fromOptions : {false, true}) {
        std::vector<fw::GVar> read = UnloadVariablesData(text, false, &setting->vars, fromOptions);
        FUZZ_CHECK(read.size() == setting->vars.size(), "variables lost");
        CheckFinite(read);
        std::string written = CreateVariablesData(read, false, VariableLocation::Component);
        CheckStructure(written, read.size());
        std::vector<fw::GVar> again = UnloadVariablesData(written, false, &setting->vars, fromOptions);
        std::string rewritten = CreateVariablesData(again, false, VariableLocation::Component);
        FUZZ_CHECK(rewritten == written, "'" + written + "' reads back as '" + rewritten + "'");
    }

    // Typed text of any content keeps its record whole.
    std::vector<fw::GVar> typed = setting->vars;
    typed[2].textVal = text;
    typed[8].textVal = text + "|:" + text;
    CheckStructure(CreateVariablesData(typed, false, VariableLocation::Local), typed.size());

    // The live globals, as a save file's main record and its options record set them.
    setting->world.runtime->TransferFromManager();
    fw::VariablesSaveText::AssignVariables(text, false);
    fw::VariablesSaveText::AssignVariables(text, true);
    CheckFinite(setting->world.runtime->globalVars);
    return 0;
}
