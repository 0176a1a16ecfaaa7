// The saved text of a list's parameters, read into a list with one parameter of every type.
// Beyond not crashing: whatever is read, writing the values and reading that text back gives the
// same text again, and the text has one piece per parameter.
#include "fuzz_support.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/constant_id.h"
#include "fw/core/saved_text.h"

namespace {

constexpr fw::ParameterType kTypes[] = {
    fw::ParameterType::SceneObject,   fw::ParameterType::InventoryItem, fw::ParameterType::GlobalVariable,
    fw::ParameterType::LocalVariable, fw::ParameterType::String,        fw::ParameterType::Float,
    fw::ParameterType::Integer,       fw::ParameterType::Boolean,       fw::ParameterType::AssetObject,
    fw::ParameterType::Vector3,       fw::ParameterType::Document,      fw::ParameterType::ComponentVariable,
    fw::ParameterType::PopUp};

struct Setting {
    fuzz::FrameworkWorld world;
    fw::ActionList* list = nullptr;
    std::vector<fw::ActionParameter> blank;

    Setting() {
        engine::World& w = engine::World::Instance();
        engine::Object* door = w.CreateObject("Door");
        door->AddComponent<fw::ConstantID>()->constantID = 77;
        fw::LoadableAssets::Register("Bell", std::make_shared<const int>(1));
        fw::LoadableAssets::Register("Key:ring", std::make_shared<const int>(2));
        for (fw::ParameterType type : kTypes) {
            blank.emplace_back(static_cast<int>(blank.size()));
            blank.back().parameterType = type;
        }
        list = w.CreateObject("List")->AddComponent<fw::Cutscene>();
        list->useParameters = true;
    }

    // The list's parameters as read from `text`, written out again.
    std::string ReadAndWrite(const std::string& text) {
        list->parameters = blank;
        list->SetParameterData(text);
        return list->GetParameterData();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static Setting* setting = new Setting();  // kept for the whole run: building it is the slow part
    std::string text(fuzz::Text(data, size));

    std::string written = setting->ReadAndWrite(text);
    FUZZ_CHECK(
        fw::SavedText::Split(written, fw::ActionList::parameterSeparator).size() == setting->blank.size(),
        "pieces broken: " + written);
    std::string rewritten = setting->ReadAndWrite(written);
    FUZZ_CHECK(rewritten == written, "'" + written + "' reads back as '" + rewritten + "'");

    // One parameter of each type read from the whole text on its own.
    for (const fw::ActionParameter& b : setting->blank) {
        fw::ActionParameter p = b;
        p.LoadData(text);
        fw::ActionParameter q = b;
        q.LoadData(p.GetSaveData());
        FUZZ_CHECK(q.GetSaveData() == p.GetSaveData(),
                   "'" + p.GetSaveData() + "' reads back as '" + q.GetSaveData() + "'");
    }
    return 0;
}
