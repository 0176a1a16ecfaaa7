/*
 * Snapshots the remembered state of a scene into a SingleLevelData record and applies such a
 * record back to a scene by constant ID. The storing methods go through StoreSceneData, which
 * builds a record with SaveSceneData and puts it in allLevelData; the restoring ones look it up
 * with FindRecord and hand a copy to LoadSceneData. Transforms are restored before script
 * components, since that step deletes and recreates the objects the later step looks for.
 * Scene-independent objects and the player bypass allLevelData: their component data travels in
 * the caller's MainData and PlayerData.
 */
#include "fw/persistence/level_storage.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "fw/actions/action_list_manager.h"
#include "fw/characters/nav_mesh.h"
#include "fw/characters/player.h"
#include "fw/core/engine_world.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/persistence/loadable_templates.h"
#include "fw/persistence/remember.h"
#include "fw/persistence/remember_transform.h"
#include "fw/scenes/scene_settings.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/variables_save_text.h"

namespace fw {

namespace {

// May be null; callers test the result and skip the work that depends on constant IDs.
ConstantIDManager* Manager() {
    return ConstantIDManager::Active();
}

// Without a settings manager the answer is false, so records are then matched by build index.
bool ByName() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings && settings->referenceScenesInSave == ChooseSceneBy::Name;
}

// The first component of type T on a root object of the scene (the scene's game engine object).
template <class T>
T* FindInScene(const engine::Scene& scene) {
    for (engine::Object* root : scene.GetRootGameObjects())
        if (T* found = root->GetComponent<T>()) return found;
    return nullptr;
}

// An enabled component still counts as off when a parent of its object is inactive.
bool ActiveAndEnabled(const engine::Component& c) {
    return c.enabled() && c.object()->activeInHierarchy();
}

void WarnNoID(const engine::Object& object) {
    FWDebug::LogWarning(
        "GameObject '" + object.name() + "' was not saved because its ConstantID number has not been set!",
        &object);
}

// A ScriptData of each remembered component, with the warnings for components that cannot be
// saved on scene-independent objects and players.
std::vector<ScriptData> SaveRetainedComponents(const std::vector<Remember*>& components) {
    std::vector<ScriptData> out;
    for (Remember* r : components) {
        // Either refusal skips just this component; the others are still saved. An ID of 0 means
        // unset, so a record under it could not be matched to its component on loading.
        if (r->constantID == 0) {
            WarnNoID(*r->object());
            continue;
        }
        if (!r->retainInTemplate) {
            FWDebug::LogWarning("Could not save GameObject '" + r->object()->name() +
                                    "' because its setting 'Retain in prefab?' is not checked.",
                                r->object());
            continue;
        }
        out.emplace_back(r->constantID, r->SaveData());
    }
    return out;
}

// Loads a record into every component with its ID, so components that share an ID receive the same
// data. A record whose ID no component has is ignored. Loading follows the order of the records,
// not of the components.
void LoadInto(const std::vector<ScriptData>& records, const std::vector<Remember*>& components) {
    for (const ScriptData& record : records) {
        if (record.data.empty()) continue;
        for (Remember* r : components)
            if (r->constantID == record.objectID) r->LoadData(record.data);
    }
}

}  // namespace

// ---- Storing ----

void LevelStorage::StoreCurrentLevelData() {
    StoreSceneData(*World().activeScene());
}

void LevelStorage::StoreSubSceneData(engine::Scene& subScene) {
    StoreSceneData(subScene);
}

// The active scene is stored first and left out of the loop, so it is not stored twice. A scene
// that is listed but not loaded is passed over, which leaves its older record untouched.
void LevelStorage::StoreAllOpenLevelData() {
    engine::Scene* active = World().activeScene();
    StoreSceneData(*active);
    for (int i = 0; i < World().sceneCount(); ++i)
        if (engine::Scene* scene = World().GetSceneAt(i); scene && scene != active && scene->isLoaded())
            StoreSceneData(*scene);
}

// The new data is built before the lookup, so `existing` cannot be left dangling by a change to
// allLevelData while components save. Overwriting in place keeps repeated stores of a scene from
// adding records.
void LevelStorage::StoreSceneData(engine::Scene& scene) {
    SingleLevelData data = SaveSceneData(scene);
    if (SingleLevelData* existing = FindRecord(scene))
        *existing = std::move(data);
    else
        allLevelData.push_back(std::move(data));
}

SingleLevelData LevelStorage::SaveSceneData(engine::Scene& scene) {
    SingleLevelData data;
    // Both keys are stored whichever one the settings use, so GetLevelData can look a record up by
    // name or by number.
    data.sceneNumber = scene.buildIndex();
    data.sceneName = scene.name();
    ConstantIDManager* manager = Manager();
    if (manager) {
        // Registration is enough here, while the script components below must also be active and
        // enabled. The difference matters on restore: UnloadTransformData takes the absence of a
        // transform record as a sign that the object was gone.
        for (RememberTransform* t : manager->GetComponents<RememberTransform>(scene)) {
            if (!manager->IsRegistered(*t)) continue;
            if (t->constantID == 0) {
                WarnNoID(*t->object());
                continue;
            }
            data.allTransformData.push_back(t->SaveTransformData());
        }
        for (Remember* r : manager->GetComponents<Remember>(scene)) {
            if (!manager->IsRegistered(*r) || !ActiveAndEnabled(*r)) continue;
            if (r->constantID == 0) {
                WarnNoID(*r->object());
                continue;
            }
            data.allScriptData.emplace_back(r->constantID, r->SaveData());
        }
    }

    // The action list manager gets null for the active scene and the scene's address for a
    // sub-scene. LoadSceneData uses the same convention, so the two must change together.
    const bool isActive = &scene == World().activeScene();
    if (ActionListManager* lists = KickStarter::actionListManager())
        data.activeLists = lists->GetSaveData(isActive ? nullptr : &scene);

    if (SceneSettings* settings = FindInScene<SceneSettings>(scene)) {
        if (settings->cutsceneOnLoad)
            data.onLoadCutscene = Serializer::GetConstantID(settings->cutsceneOnLoad.get(), false);
        if (settings->cutsceneOnStart)
            data.onStartCutscene = Serializer::GetConstantID(settings->cutsceneOnStart.get(), false);
    }
    if (LocalVariables* locals = FindInScene<LocalVariables>(scene))
        data.localVariablesData =
            VariablesSaveText::CreateVariablesData(locals->localVars, false, VariableLocation::Local);
    return data;
}

// ---- Restoring ----

void LevelStorage::ReturnCurrentLevelData() {
    engine::Scene& scene = *World().activeScene();
    if (SingleLevelData* data = FindRecord(scene)) {
        // Loading works on a copy: if a restored component's own load code stores or clears level
        // data, a pointer into allLevelData would no longer be valid.
        SingleLevelData copy = *data;
        LoadSceneData(copy, scene);
    }
}

void LevelStorage::ReturnSubSceneData(engine::Scene& subScene) {
    if (SingleLevelData* data = FindRecord(subScene)) {
        SingleLevelData copy = *data;
        LoadSceneData(copy, subScene);
    }
}

// The steps have a fixed order. Script data has to follow the transforms, because
// UnloadTransformData makes objects again and their components can be found by ID only after that.
void LevelStorage::LoadSceneData(const SingleLevelData& data, engine::Scene& scene) {
    const bool isActive = &scene == World().activeScene();
    if (ActionListManager* lists = KickStarter::actionListManager())
        lists->LoadData(data.activeLists, isActive ? nullptr : &scene);

    if (SceneSettings* settings = FindInScene<SceneSettings>(scene)) {
        // Changes the reference only when a cutscene with the stored ID is found in this scene;
        // otherwise the authored one stays. ID and bound object are set together so that they
        // agree.
        auto restore = [&](SceneRef<Cutscene>& ref, int id) {
            if (auto* cutscene = ConstantID::GetComponent<Cutscene>(id, scene)) {
                ref.SetConstantID(id);
                ref.Bind(cutscene->object());
            }
        };
        restore(settings->cutsceneOnLoad, data.onLoadCutscene);
        restore(settings->cutsceneOnStart, data.onStartCutscene);
    }

    UnloadTransformData(data.allTransformData, scene);
    UnloadScriptData(data.allScriptData, scene);

    if (LocalVariables* locals = FindInScene<LocalVariables>(scene))
        VariablesSaveText::UnloadVariablesData(data.localVariablesData, true, &locals->localVars, false);
}

void LevelStorage::UnloadTransformData(const std::vector<TransformData>& records, engine::Scene& scene) {
    ConstantIDManager* manager = Manager();
    if (!manager) return;

    // Deletion: an object whose presence is remembered and that has no record was gone when the
    // scene was stored. An object with a record stays whatever the record says: one that carries
    // savePrevented keeps its authored state rather than being deleted.
    for (RememberTransform* t : manager->GetComponents<RememberTransform>(scene)) {
        // An unregistered transform is not written by SaveSceneData, so the lack of a record says
        // nothing about its object, which is left alone.
        if (!t->saveScenePresence || t->savePrevented || !manager->IsRegistered(*t)) continue;
        const bool recorded = std::any_of(records.begin(), records.end(), [&](const TransformData& record) {
            return record.objectID == t->constantID;
        });
        if (!recorded) KickStarter::sceneChangerPort().ScheduleForDeletion(*t->object());
    }

    // Recreation and loading.
    bool templatesLooked = false;
    // Fetched at the first record that needs a template and reused for the rest. The separate flag
    // is needed because an empty list is a valid result and should not be fetched again.
    std::vector<const ObjectTemplate*> templates;
    for (const TransformData& record : records) {
        // Marks the ID as taken before a new block may be reserved below, so that a copy does not
        // receive the ID of a recorded object.
        manager->NoteRuntimeID(record.objectID);
        RememberTransform* found = nullptr;
        // An object awaiting destruction is passed over, since whatever is loaded into it would be
        // lost; the record then counts as having no object and may lead to a new one.
        for (RememberTransform* t : manager->GetComponents<RememberTransform>(scene))
            if (t->constantID == record.objectID && !t->object()->destroyPending()) {
                found = t;
                break;
            }
        // Making an object again needs both bringBack and a record whose saving was not prevented.
        // Any other record without an object has no effect.
        if (!found && record.bringBack && !record.savePrevented) {
            if (!templatesLooked) {
                templates = LoadableTemplates::ForSaveableObjects();
                templatesLooked = true;
            }
            // Looks for the template the object was copied from if the record names one, else for
            // the object's own ID. With objectID 9001 and linkedTemplateID 500 the search is for
            // 500; with linkedTemplateID 0 it is for 9001.
            const int wanted = record.linkedTemplateID != 0 ? record.linkedTemplateID : record.objectID;
            const ObjectTemplate* match = nullptr;
            // Templates without a RememberTransform have the ID 0, so 0 must not count as a match.
            for (const ObjectTemplate* t : templates)
                if (t->transformID == wanted && t->transformID != 0) {
                    match = t;
                    break;
                }
            if (!match) {
                FWDebug::LogWarning("Could not find a loadable template with ID " +
                                    std::to_string(record.objectID) +
                                    " - is it placed among the loadable assets (" +
                                    std::string(LoadableTemplates::kSaveableFolder) + ")?");
                continue;
            }
            engine::Object* made = match->instantiate ? match->instantiate(scene) : nullptr;
            // A template that has no instantiate function, or whose copy fails, drops the record
            // without a warning.
            if (!made) continue;
            made->SetName(match->name);
            if (record.linkedTemplateID != 0) {
                // The children's IDs follow the object's in its block, as when it was first made.
                const int first = ConstantIDManager::IsRuntimeID(record.objectID)
                                      ? record.objectID
                                      : manager->ReserveRuntimeIDBlock();
                // A recorded runtime ID is itself the start of the block, so the children get back
                // the IDs under which their records were stored. For another kind of ID a fresh
                // block is reserved for them.
                RememberTransform::AssignIDBlock(*made, first);
                // The root's own components take the recorded ID even when the block starts
                // elsewhere, because transform and script records are matched by it.
                for (ConstantID* c : made->GetComponents<ConstantID>()) c->constantID = record.objectID;
            }
            found = made->GetComponent<RememberTransform>();
            // Keeps the link to the template, so that a later save of this object can name it
            // again.
            if (found) found->linkedTemplateID = record.linkedTemplateID;
        }
        if (found) found->LoadTransformData(record);
    }

    // Objects made again, or moved, collide with the walkable areas no more than authored ones do.
    for (NavMeshBase* mesh : World().FindObjectsOfType<NavMeshBase>()) mesh->IgnoreNavMeshCollisions();
}

// Components are queried afresh for each record, so objects that an earlier LoadData adds or
// removes are taken into account. There is no break at the first match: active components sharing
// the ID each load the data.
void LevelStorage::UnloadScriptData(const std::vector<ScriptData>& records, engine::Scene& scene) {
    ConstantIDManager* manager = Manager();
    if (!manager) return;
    for (const ScriptData& record : records) {
        if (record.data.empty()) continue;
        for (Remember* r : manager->GetComponents<Remember>(scene))
            if (r->constantID == record.objectID && ActiveAndEnabled(*r) && !r->object()->destroyPending())
                r->LoadData(record.data);
    }
}

// ---- Records ----

bool LevelStorage::DataMatchesScene(const SingleLevelData& data, const engine::Scene& scene) {
    return ByName() ? data.sceneName == scene.name() : data.sceneNumber == scene.buildIndex();
}

// The pointer leads into allLevelData and must not be kept across a change to that list.
SingleLevelData* LevelStorage::FindRecord(const engine::Scene& scene) {
    for (SingleLevelData& data : allLevelData)
        if (DataMatchesScene(data, scene)) return &data;
    return nullptr;
}

void LevelStorage::ReplaceAllLevelData(std::vector<SingleLevelData> levels) {
    allLevelData = std::move(levels);
    // The IDs of scenes that are not open matter too: an object copied now could otherwise take
    // the ID of a stored one that comes back when its scene is restored.
    if (ConstantIDManager* manager = Manager())
        for (const SingleLevelData& level : allLevelData)
            for (const TransformData& record : level.allTransformData)
                manager->NoteRuntimeID(record.objectID);
}

SingleLevelData* LevelStorage::GetLevelData() {
    return FindRecord(*World().activeScene());
}

// Compares names whatever referenceScenesInSave says, unlike the overload without arguments.
SingleLevelData* LevelStorage::GetLevelData(const std::string& sceneName) {
    for (SingleLevelData& data : allLevelData)
        if (data.sceneName == sceneName) return &data;
    return nullptr;
}

SingleLevelData* LevelStorage::GetLevelData(int sceneNumber) {
    for (SingleLevelData& data : allLevelData)
        if (data.sceneNumber == sceneNumber) return &data;
    return nullptr;
}

// ---- Clearing ----

void LevelStorage::ClearLevelData(int sceneIndex) {
    // Removes every record with that build index, whereas the overload by name stops at the first
    // match.
    std::erase_if(allLevelData, [&](const SingleLevelData& d) { return d.sceneNumber == sceneIndex; });
}

void LevelStorage::ClearLevelData(const std::string& sceneName) {
    auto it = std::find_if(allLevelData.begin(), allLevelData.end(),
                           [&](const SingleLevelData& d) { return d.sceneName == sceneName; });
    if (it != allLevelData.end()) allLevelData.erase(it);
}

void LevelStorage::ClearCurrentLevelData() {
    const engine::Scene& scene = *World().activeScene();
    auto it = std::find_if(allLevelData.begin(), allLevelData.end(),
                           [&](const SingleLevelData& d) { return DataMatchesScene(d, scene); });
    if (it != allLevelData.end()) allLevelData.erase(it);
}

void LevelStorage::RemoveDataFromCurrentLevelData(int constantID) {
    if (SingleLevelData* data = GetLevelData()) data->RemoveDataForID(constantID);
}

// ---- Scene-independent objects and the player ----

MainData LevelStorage::SavePersistentData(MainData mainData) {
    std::vector<Remember*> components;
    if (ConstantIDManager* manager = Manager())
        components = manager->GetPersistentButNotPlayerComponents<Remember, Player>();
    // Replaces the list in mainData outright, so without a manager it becomes empty. The other
    // fields come back as they were passed in.
    mainData.persistentScriptData = SaveRetainedComponents(components);
    return mainData;
}

void LevelStorage::LoadPersistentData(const MainData& mainData) {
    if (ConstantIDManager* manager = Manager())
        LoadInto(mainData.persistentScriptData,
                 manager->GetPersistentButNotPlayerComponents<Remember, Player>());
}

// LoadPlayerData gathers the components with the same call, so saving and loading consider the
// same part of the player's hierarchy.
PlayerData LevelStorage::SavePlayerData(Player& player, PlayerData playerData) {
    playerData.playerScriptData =
        SaveRetainedComponents(player.object()->GetComponentsInChildren<Remember>(true));
    return playerData;
}

void LevelStorage::LoadPlayerData(Player& player, const PlayerData& playerData) {
    LoadInto(playerData.playerScriptData, player.object()->GetComponentsInChildren<Remember>(true));
}

}  // namespace fw
