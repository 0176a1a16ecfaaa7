/*
 * Carries one register entry through running, pausing, skipping and saving. The constructor ties
 * it to a list and, for a run-time list, to the asset behind it. That asset then decides the path:
 * asset entries are skipped by starting a new run and saved by name, while scene entries act on
 * the list itself and are saved by constant ID. UpdateParameterData must run before GetSaveData
 * for the record to hold the list's current parameters, and LoadData fills an entry that Resume
 * can later continue from.
 */
#include "fw/actions/active_list.h"

#include "engine/scene.h"
#include "engine/world.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/content/constant_id.h"
#include "fw/core/fw_debug.h"

namespace fw {

namespace {

// The object with this constant ID, within `scene` when one is given.
engine::Object* FindConstantID(int id, const engine::Scene* scene) {
    // An ID of 0 means the object has none, so it must not match anything.
    if (id == 0) return nullptr;
    if (!scene) return FindObjectByConstantID(id);
    // The scene is compared as well as the ID, so an object with the same ID in another scene is
    // passed over.
    for (ConstantID* c : engine::World::Instance().FindObjectsOfType<ConstantID>(true))
        if (c->constantID == id && c->object()->scene() == scene) return c->object();
    return nullptr;
}

bool SameScene(const engine::Scene* a, const engine::Scene* b) {
    if (!a || !b) return false;
    if (runner::ReferenceScenesByName()) return a->name() == b->name();
    return a->buildIndex() == b->buildIndex();
}

}  // namespace

ActiveList::ActiveList(ActionList* list, bool addToSkipQueue, int startIndex_)
    : actionList(list), startIndex(startIndex_), inSkipQueue(addToSkipQueue), isRunning(true) {
    // Remembering the asset lets the entry be matched, skipped and saved after the run-time list
    // has destroyed itself.
    if (auto* runtime = dynamic_cast<RuntimeActionList*>(list)) actionListAsset = runtime->assetSource;
    if (list) {
        SceneRef<engine::Object> ref = list->conversation;
        conversationOnEnd = ref.Resolve();
    }
    gamePausedWhenStarted = runner::GameIsPaused();
}

bool ActiveList::IsRunning() const {
    return actionList.get() && isRunning;
}

// A stopped entry still matters while a skip may replay it or while it holds indices to resume
// from.
bool ActiveList::IsNecessary() const {
    return IsRunning() || inSkipQueue || !resumeIndices.empty();
}

bool ActiveList::CanUnfreezePauseMenus() const {
    return actionListAsset && actionListAsset->unfreezePauseMenus &&
           actionListAsset->actionListType == ActionListType::PauseGameplay && gamePausedWhenStarted;
}

bool ActiveList::IsFor(const ActionList* list) const {
    return list && actionList.get() == list;
}
bool ActiveList::IsFor(const ActionListAsset* asset) const {
    return asset && actionListAsset.get() == asset;
}

void ActiveList::Reset(bool removeFromSkipQueue) {
    isRunning = false;
    if (ActionList* list = actionList.get()) {
        list->ResetList();
        if (auto* runtime = dynamic_cast<RuntimeActionList*>(list)) runtime->DestroySelf();
    }
    if (removeFromSkipQueue) inSkipQueue = false;
}

void ActiveList::Skip() {
    // Scene lists restart in place from startIndex; asset lists get a fresh run, whose list
    // replaces the old handle.
    if (!inSkipQueue) return;
    if (actionListAsset) {
        // The flags and the asset are held in locals across DestroyAssetList, so whatever that
        // call does to this entry, its state can be put back and the asset stays alive for the new
        // run.
        bool wasRunning = isRunning;
        bool wasQueued = inSkipQueue;
        std::shared_ptr<const ActionListAsset> asset = actionListAsset;
        if (ActionListAssetManager* assets = runner::AssetRegister()) assets->DestroyAssetList(asset.get());
        isRunning = wasRunning;
        inSkipQueue = wasQueued;
        actionList = AdvGameLists::SkipActionListAsset(asset, startIndex, conversationOnEnd.get());
    } else if (ActionList* list = actionList.get()) {
        list->Skip(startIndex);
    }
}

void ActiveList::Resume(RuntimeActionList* runtimeActionList, bool rerunPausedActions) {
    // An asset entry needs a new run-time list to resume on; with null, the entry goes on with the
    // list it already has.
    if (runtimeActionList) {
        actionList = runtimeActionList;
        isRunning = true;
    }
    if (ActionList* list = actionList.get())
        list->Resume(startIndex, resumeIndices, parameterData, rerunPausedActions);
    // Taken again because CanUnfreezePauseMenus asks about the pause state at the latest start,
    // not the first one.
    gamePausedWhenStarted = runner::GameIsPaused();
}

void ActiveList::UpdateParameterData() {
    ActionList* list = actionList.get();
    parameterData = list ? list->GetParameterData() : std::string();
}

std::string ActiveList::GetSaveData(const engine::Scene* subScene) const {
    if (IsRunning()) return "";
    std::string first;
    if (actionListAsset) {
        first = runner::PrepareStringForSaving(actionListAsset->name);
    } else {
        ActionList* list = actionList.get();
        if (!list) return "";
        const engine::Scene* listScene = list->object()->scene();
        // Without a sub-scene only lists of the active scene are written, otherwise only those of
        // that sub-scene, so a list is not recorded under the wrong scene.
        if (!subScene) {
            if (listScene != engine::World::Instance().activeScene()) return "";
        } else if (!SameScene(listScene, subScene)) {
            return "";
        }
        int id = ConstantIDOf(list->object());
        // LoadData finds a scene list by this ID alone, so a record without one could not be
        // restored.
        if (id == 0) {
            FWDebug::LogWarning(
                "Data for the ActionList '" + list->name() + "' was not saved because it has no Constant ID.",
                list->object());
            return "";
        }
        first = std::to_string(id);
    }

    // Indices are joined by "]" because ":" separates the fields. A scene list with ID 1234,
    // resume indices 2 and 5, start index 0 and a place in the skip queue, but no conversation or
    // parameter data, gives "1234:2]5:0:1:0::".
    std::string indices;
    for (std::size_t i = 0; i < resumeIndices.size(); ++i) {
        if (i > 0) indices += "]";
        indices += std::to_string(resumeIndices[i]);
    }
    std::string conversationID;
    if (int id = ConstantIDOf(conversationOnEnd.get()); id != 0) conversationID = std::to_string(id);

    // Parameter data holds free text (names, strings), so it is made safe for the record too.
    return first + ":" + indices + ":" + std::to_string(startIndex) + ":" + (inSkipQueue ? "1" : "0") + ":" +
           (isRunning ? "1" : "0") + ":" + conversationID + ":" +
           runner::PrepareStringForSaving(parameterData);
}

bool ActiveList::LoadData(const std::string& text, const engine::Scene* subScene, Register target) {
    if (text.empty()) return false;
    std::vector<std::string> pieces = runner::Split(text, ":");
    // A record with fewer pieces is accepted: each absent field keeps the value the entry already
    // has.
    auto piece = [&](std::size_t i) -> const std::string* {
        return i < pieces.size() ? &pieces[i] : nullptr;
    };

    std::string name = runner::PrepareStringForLoading(pieces[0]);
    if (const std::string* p = piece(1)) {
        for (const std::string& s : runner::Split(*p, "]")) {
            int v = 0;
            // Indices are appended, so the entry should be a fresh one; text that is not a number,
            // or is negative, is dropped.
            if (runner::ParseInt(s, v) && v >= 0) resumeIndices.push_back(v);
        }
    }
    if (const std::string* p = piece(2)) {
        int v = 0;
        if (runner::ParseInt(*p, v)) startIndex = v;
    }
    if (const std::string* p = piece(3)) inSkipQueue = *p == "1";
    if (const std::string* p = piece(4)) isRunning = *p == "1";
    if (const std::string* p = piece(5)) {
        int id = 0;
        if (runner::ParseInt(*p, id) && id != 0) conversationOnEnd = FindConstantID(id, subScene);
    }
    if (const std::string* p = piece(6)) parameterData = runner::PrepareStringForLoading(*p);

    // The fields above are already filled in when this or a later check returns false, so such an
    // entry must be dropped rather than registered.
    if (name.empty()) return false;
    if (target == Register::Scene) {
        int id = 0;
        // Scene records hold a number here; any other text finds no holder and ends in the
        // warning.
        engine::Object* holder = runner::ParseInt(name, id) ? FindConstantID(id, subScene) : nullptr;
        ActionList* list = holder ? holder->GetComponent<ActionList>() : nullptr;
        if (!list) {
            FWDebug::LogWarning("Cannot restore data for the ActionList with Constant ID " + name +
                                " because no such ActionList could be found.");
            return false;
        }
        actionList = list;
        return true;
    }
    // Only the asset is set; actionList stays empty until Resume is given a run-time list.
    actionListAsset = ActionListAsset::RetrieveLoadable(name);
    if (!actionListAsset) {
        FWDebug::LogWarning("Cannot restore data for the ActionList asset '" + name +
                            "' because it could not be found by name.");
        return false;
    }
    return true;
}

}  // namespace fw
