// The saved text of running lists, read into both registers: scene lists (named by Constant ID) and
// list-asset runs (named by asset). Beyond not crashing: whatever is read, writing the registers and
// reading that text back gives the same text again, and a register holds at most one entry per
// record read.
#include <algorithm>

#include "fuzz_support.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/content/constant_id.h"
#include "fw/core/saved_text.h"

namespace {

// A scene list with Constant ID 40, a conversation object with 12, and two loadable list assets
// ("Walk", and "Door:1|x" whose name needs escaping).
struct Setting {
    fuzz::FrameworkWorld world;

    Setting() {
        engine::World& w = engine::World::Instance();
        engine::Object* holder = w.CreateObject("Paused");
        holder->AddComponent<fw::ConstantID>()->constantID = 40;
        holder->AddComponent<fw::Cutscene>();
        w.CreateObject("Talk")->AddComponent<fw::ConstantID>()->constantID = 12;
        for (const char* name : {"Walk", "Door:1|x"}) {
            auto asset = std::make_shared<fw::ActionListAsset>();
            asset->name = name;
            fw::ActionListAsset::RegisterLoadable(asset);
        }
    }
};

std::size_t Records(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    Setting setting;  // a fresh world for every input, so that no input depends on the ones before
    std::string text(fuzz::Text(data, size));

    fw::ActionListManager& scenes = *setting.world.sceneRegister;
    scenes.LoadData(text);
    FUZZ_CHECK(scenes.ActiveLists().size() <= Records(text), "more scene entries than records");
    std::string written = scenes.GetSaveData();
    scenes.LoadData(written);
    std::string rewritten = scenes.GetSaveData();
    FUZZ_CHECK(rewritten == written, "scene register: '" + written + "' reads back as '" + rewritten + "'");

    fw::ActionListAssetManager& assets = *setting.world.assetRegister;
    assets.LoadData(text);
    FUZZ_CHECK(assets.ActiveLists().size() <= Records(text), "more asset entries than records");
    written = assets.GetSaveData();
    assets.LoadData(written);
    rewritten = assets.GetSaveData();
    FUZZ_CHECK(rewritten == written, "asset register: '" + written + "' reads back as '" + rewritten + "'");

    // A scene's own record, read into the register beside what it holds.
    scenes.LoadData(text, engine::World::Instance().activeScene());
    return 0;
}
