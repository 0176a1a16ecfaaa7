#include "fw/actions/action_list_manager.h"

#include <algorithm>

#include "engine/scene.h"
#include "engine/world.h"
#include "fw/actions/action.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_asset_manager.h"
#include "fw/actions/action_variables_port.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/core/conversation_port.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"

namespace fw {

namespace {

using Entries = std::vector<std::shared_ptr<ActiveList>>;

const Entries* AssetEntries() {
    ActionListAssetManager* assets = runner::AssetRegister();
    return assets ? &assets->ActiveLists() : nullptr;
}

bool AssetIsRunning(const ActionListAsset* asset) {
    if (const Entries* entries = AssetEntries())
        for (const auto& e : *entries)
            if (e->IsFor(asset) && e->IsRunning()) return true;
    return false;
}

}  // namespace

void ActionListManager::OnEnable() {
    endSubscription_ =
        runner::OnEndActionList([this](ActionList*, const ActionListAsset*, bool) { OnEndActionList(); });
    offSubscription_ = runner::OnManuallyTurnFWOff([this] { KillAllLists(); });
}

void ActionListManager::OnDisable() {
    endSubscription_.Reset();
    offSubscription_.Reset();
}

// ---- queries ----

bool ActionListManager::IsListRunning(const ActionList* list) const {
    if (!list) return false;
    if (auto* runtime = dynamic_cast<const RuntimeActionList*>(list))
        return AssetIsRunning(runtime->assetSource.get());
    for (const auto& e : activeLists_)
        if (e->IsFor(list) && e->IsRunning()) return true;
    return false;
}

bool ActionListManager::IsListRegistered(const ActionList* list) const {
    if (!list) return false;
    if (auto* runtime = dynamic_cast<const RuntimeActionList*>(list)) {
        if (const Entries* entries = AssetEntries())
            for (const auto& e : *entries)
                if (e->IsFor(runtime->assetSource.get())) return true;
        return false;
    }
    for (const auto& e : activeLists_)
        if (e->IsFor(list)) return true;
    return false;
}

bool ActionListManager::CanResetSkipVars(const ActionList* list) const {
    if (auto* runtime = dynamic_cast<const RuntimeActionList*>(list)) {
        if (const Entries* entries = AssetEntries()) {
            for (const auto& e : *entries)
                if (e->IsFor(list)) return e->CanResetSkipVars();
            for (const auto& e : *entries)
                if (e->IsFor(runtime->assetSource.get())) return e->CanResetSkipVars();
        }
        return true;
    }
    for (const auto& e : activeLists_)
        if (e->IsFor(list)) return e->CanResetSkipVars();
    return true;
}

bool ActionListManager::IsGameplayBlocked(const Action* ignoreAction, bool showSaveDebug) const {
    for (const auto& e : activeLists_) {
        ActionList* list = e->actionList.get();
        if (!e->IsRunning() || list->actionListType != ActionListType::PauseGameplay) continue;
        if (ignoreAction && list->Contains(ignoreAction)) continue;
        if (showSaveDebug)
            FWDebug::LogWarning(
                "Cannot save at this time - the ActionList '" + list->name() + "' is blocking gameplay.",
                list->object());
        return true;
    }
    if (const Entries* entries = AssetEntries()) {
        for (const auto& e : *entries) {
            ActionList* list = e->actionList.get();
            if (!e->IsRunning() || list->actionListType != ActionListType::PauseGameplay) continue;
            if (ignoreAction && list->Contains(ignoreAction)) continue;
            if (showSaveDebug)
                FWDebug::LogWarning("Cannot save at this time - the ActionListAsset '" +
                                        (e->actionListAsset ? e->actionListAsset->name : list->name()) +
                                        "' is blocking gameplay.",
                                    list->object());
            return true;
        }
    }
    return false;
}

bool ActionListManager::IsGameplayBlockedAndUnfrozen() const {
    for (const auto& e : activeLists_)
        if (e->IsRunning() && e->CanUnfreezePauseMenus()) return true;
    if (const Entries* entries = AssetEntries())
        for (const auto& e : *entries)
            if (e->IsRunning() && e->CanUnfreezePauseMenus()) return true;
    return false;
}

bool ActionListManager::HasSkipQueue() const {
    for (const auto& e : activeLists_)
        if (e->IsRunning() && e->inSkipQueue) return true;
    if (const Entries* entries = AssetEntries())
        for (const auto& e : *entries)
            if (e->IsRunning() && e->inSkipQueue) return true;
    return false;
}

bool ActionListManager::IsInSkippableCutscene() const {
    if (!IsGameplayBlocked()) return false;
    if (HasSkipQueue()) return true;
    for (const auto& e : activeLists_)
        if (e->IsRunning() && e->actionList->IsSkippable()) return true;
    if (const Entries* entries = AssetEntries())
        for (const auto& e : *entries)
            if (e->IsRunning() && e->actionListAsset && e->actionListAsset->IsSkippable()) return true;
    return false;
}

// ---- commands ----

bool ActionListManager::CanAddToSkipQueue(const ActionList* list, bool addToSkipQueue) {
    if (!list || !list->IsSkippable()) return false;
    if (!HasSkipQueue()) {
        // Who the player is when the queue starts, so that skipping gives the controls back.
        int playerID = 0;
        noPlayerOnStartQueue = !KickStarter::playerPort().CurrentPlayerID(playerID);
        if (!noPlayerOnStartQueue) playerIDOnStartQueue = playerID;
        return true;
    }
    return addToSkipQueue;
}

void ActionListManager::AddToList(ActionList* list, bool addToSkipQueue, int startIndex) {
    if (!list) return;
    std::erase_if(activeLists_, [list](const auto& e) { return e->IsFor(list); });
    bool queued = CanAddToSkipQueue(list, addToSkipQueue);
    activeLists_.push_back(std::make_shared<ActiveList>(list, queued, startIndex));
}

void ActionListManager::AddToList(const std::shared_ptr<ActiveList>& activeList) {
    if (activeList) activeLists_.push_back(activeList);
}

void ActionListManager::EndList(ActionList* list) {
    if (!list) return;
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) {
        if (e->IsFor(list)) {
            EndList(*e);
            return;
        }
    }
    if (ActionListAssetManager* assets = runner::AssetRegister()) {
        Entries assetSnapshot = assets->ActiveLists();
        for (const auto& e : assetSnapshot) {
            if (e->IsFor(list)) {
                EndList(*e);
                return;
            }
        }
    }
}

void ActionListManager::EndList(ActiveList& activeList) {
    activeList.Reset(false);
    // A list that names a conversation opens it when it ends (a reply returning to its options).
    engine::Object* conversationObject = activeList.conversationOnEnd.get();
    if (!conversationObject) return;
    ResetSkipVars(false);
    activeList.conversationOnEnd = engine::Handle<engine::Object>();
    if (auto* conversation = conversationObject->GetComponent<ConversationPort>()) conversation->Interact();
}

void ActionListManager::EndCutscene() {
    if (!IsInSkippableCutscene()) return;
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings && settings->blackOutWhenSkipping) KickStarter::cameraPort().ForceOverlayForFrames(4);
    runner::RaiseSkipCutscene();
    if (StateHandler* handler = KickStarter::stateHandler()) handler->StopSkippableSounds();

    // A cutscene that switched players gives the controls back to the one it started with.
    if (runner::PlayerSwitchingAllowed() && !noPlayerOnStartQueue && playerIDOnStartQueue >= 0) {
        PlayerPort& players = KickStarter::playerPort();
        int current = 0;
        if (!players.CurrentPlayerID(current) || current != playerIDOnStartQueue)
            players.SwitchToPlayer(playerIDOnStartQueue);
    }

    // Scene entries, then asset entries: queued or unskippable ones are skipped (skipping acts only
    // on queued entries, so unskippable lists that are not queued play on); the rest are reset.
    Entries all = activeLists_;
    if (const Entries* entries = AssetEntries()) all.insert(all.end(), entries->begin(), entries->end());
    Entries toSkip;
    for (const auto& e : all) {
        bool skippable = e->actionListAsset ? e->actionListAsset->IsSkippable()
                                            : (e->actionList && e->actionList->IsSkippable());
        if (!e->inSkipQueue && skippable) {
            e->Reset(true);
        } else {
            toSkip.push_back(e);
        }
    }
    for (const auto& e : toSkip) e->Skip();
}

void ActionListManager::Resume(ActionList* list, bool rerunPausedActions) {
    if (!list || IsListRunning(list)) return;
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) {
        if (e->IsFor(list)) {
            e->Resume(nullptr, rerunPausedActions);
            return;
        }
    }
    list->Interact();
}

void ActionListManager::AssignResumeIndices(const ActionList* list, const std::vector<int>& indices) {
    for (const auto& e : activeLists_)
        if (e->IsFor(list)) e->resumeIndices = indices;
}

void ActionListManager::KillAllLists() {
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) e->Reset(true);
    if (ActionListAssetManager* assets = runner::AssetRegister()) assets->KillAllLists();
}

void ActionListManager::KillAll() {
    if (ActionListManager* manager = runner::SceneRegister()) manager->KillAllLists();
}

void ActionListManager::KillAllFromScene(const std::function<bool(const engine::Scene&)>& inScene) {
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) {
        ActionList* list = e->actionList.get();
        if (e->actionListAsset || !list || !list->object()->scene()) continue;
        if (inScene(*list->object()->scene())) e->Reset(true);
    }
}

void ActionListManager::KillAllFromScene(int sceneIndex) {
    KillAllFromScene([sceneIndex](const engine::Scene& s) { return s.buildIndex() == sceneIndex; });
}

void ActionListManager::KillAllFromScene(const std::string& sceneName) {
    KillAllFromScene([&sceneName](const engine::Scene& s) { return s.name() == sceneName; });
}

void ActionListManager::ResetSkipVars(bool force) {
    if (!force && IsGameplayBlocked()) return;
    ignoreNextConversationSkip = false;
    for (const auto& e : activeLists_) e->inSkipQueue = false;
    if (ActionListAssetManager* assets = runner::AssetRegister())
        for (const auto& e : assets->ActiveLists()) e->inSkipQueue = false;
    KickStarter::actionVariablesPort().BackUpVariables();
}

void ActionListManager::PurgeLists() {
    for (std::size_t i = 0; i < activeLists_.size(); ++i) {
        if (activeLists_[i]->IsNecessary()) continue;
        activeLists_.erase(activeLists_.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
    }
    if (ActionListAssetManager* assets = runner::AssetRegister()) assets->PurgeLists();
}

void ActionListManager::OnEndActionList() {
    if (!IsGameplayBlocked()) ResetSkipVars(false);
    PurgeLists();
}

// ---- save data ----

std::string ActionListManager::GetSaveData(const engine::Scene* subScene) {
    PurgeLists();
    std::string out;
    for (std::size_t i = 0; i < activeLists_.size(); ++i) {
        if (i > 0) out += "|";
        out += activeLists_[i]->GetSaveData(subScene);
    }
    return out;
}

void ActionListManager::LoadData(const std::string& data, const engine::Scene* subScene) {
    playCutsceneOnVarChange = false;
    saveAfterCutscene = false;
    if (!subScene) activeLists_.clear();
    for (const std::string& piece : runner::Split(data, "|")) {
        auto entry = std::make_shared<ActiveList>();
        if (!entry->LoadData(piece, subScene, ActiveList::Register::Scene)) continue;
        ActionList* list = entry->actionList.get();
        std::erase_if(activeLists_, [list](const auto& e) { return e->IsFor(list); });
        activeLists_.push_back(std::move(entry));
    }
}

std::vector<std::string> ActionListManager::DrawStatus() const {
    std::vector<std::string> lines;
    bool any = false;
    for (const auto& e : activeLists_) {
        if (!e->IsRunning()) continue;
        if (!any) lines.emplace_back("ActionLists running:");
        any = true;
        lines.push_back(e->actionList->name());
    }
    return lines;
}

bool ActionListManager::RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset) {
    return AdvGameLists::RunActionListAsset(asset, -1, 0) != nullptr;
}

}  // namespace fw
