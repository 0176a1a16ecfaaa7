/*
 * Keeps the register of asset list runs as shared entries in activeLists_, and ends, pauses,
 * resumes, saves and reloads runs through it. Being registered is not the same as running: an
 * entry can stay after its run stopped, which is why queries also ask IsRunning. Ending or
 * resetting a run may change the register, so those loops walk a copy whose shared pointers keep
 * the entries alive. DestroyAssetList and KillAllLists erase nothing themselves; PurgeLists drops
 * entries that are no longer necessary, and GetSaveData calls it first.
 */
#include "fw/actions/action_list_asset_manager.h"

#include <algorithm>

#include "fw/actions/action_list_asset.h"
#include "fw/actions/action_list_manager.h"
#include "fw/actions/adv_game_lists.h"
#include "fw/actions/runner_services.h"
#include "fw/actions/runtime_action_list.h"
#include "fw/core/fw_debug.h"

namespace fw {

namespace {
using Entries = std::vector<std::shared_ptr<ActiveList>>;

// Ends an entry the way the scene register does (opening its conversation), or plainly without one.
void EndEntry(ActiveList& entry) {
    if (ActionListManager* manager = runner::SceneRegister()) {
        manager->EndList(entry);
    } else {
        entry.Reset(false);
    }
}
}  // namespace

// A paused entry that only waits to be resumed does not count, which lets Resume go ahead for an
// asset that runs once at a time.
bool ActionListAssetManager::IsListRunning(const ActionListAsset* asset) const {
    for (const auto& e : activeLists_)
        if (e->IsFor(asset) && e->IsRunning()) return true;
    return false;
}

int ActionListAssetManager::GetNumInstances(const ActionListAsset* asset) const {
    int n = 0;
    for (const auto& e : activeLists_)
        if (e->IsFor(asset) && e->IsRunning()) ++n;
    return n;
}

void ActionListAssetManager::AddToList(RuntimeActionList* runtimeActionList,
                                       std::shared_ptr<const ActionListAsset> actionListAsset,
                                       bool addToSkipQueue, int startIndex, bool removeMultipleInstances) {
    if (!runtimeActionList || !actionListAsset) return;
    const ActionListAsset* asset = actionListAsset.get();
    // Other entries survive only if the asset allows several instances and the caller did not ask
    // for their removal; the other three combinations clear them.
    if (!(asset->canRunMultipleInstances && !removeMultipleInstances)) {
        Entries snapshot = activeLists_;
        for (const auto& e : snapshot)
            // The entry that already names this run (a resume) is replaced, not reset: resetting it
            // would destroy the run being resumed.
            if (e->IsFor(asset) && !e->IsFor(runtimeActionList)) e->Reset(false);
        // Also drops the entry that names this run, which the loop above left alone, since a new
        // one is added below.
        std::erase_if(activeLists_, [asset](const auto& e) { return e->IsFor(asset); });
    }
    // One entry per run: a resumed run replaces the entry it resumed from.
    std::erase_if(activeLists_, [runtimeActionList](const auto& e) { return e->IsFor(runtimeActionList); });

    // Decided after the old entries are gone and before the new one is added, so neither a
    // replaced entry nor the new one counts as an existing queue below.
    bool queued = false;
    if (ActionListManager* manager = runner::SceneRegister()) {
        queued = manager->CanAddToSkipQueue(runtimeActionList, addToSkipQueue);
    } else if (runtimeActionList->IsSkippable()) {
        bool hasQueue = std::any_of(activeLists_.begin(), activeLists_.end(),
                                    [](const auto& e) { return e->IsRunning() && e->inSkipQueue; });
        // Without a scene register, a skippable run joins the queue if no running entry is in it
        // yet, or if the caller asks for it.
        queued = !hasQueue || addToSkipQueue;
    }
    auto entry = std::make_shared<ActiveList>(runtimeActionList, queued, startIndex);
    // The entry shares ownership of the asset, so the asset lives at least as long as its entry.
    entry->actionListAsset = std::move(actionListAsset);
    activeLists_.push_back(std::move(entry));
}

// Appends the entry as it is, without the replacement and skip queue rules of the other overload.
// Null is ignored.
void ActionListAssetManager::AddToList(const std::shared_ptr<ActiveList>& activeList) {
    if (activeList) activeLists_.push_back(activeList);
}

void ActionListAssetManager::DestroyAssetList(const ActionListAsset* asset) {
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot)
        if (e->IsFor(asset)) e->Reset(true);
}

// Returns how many entries left the register. For an asset that allows several instances,
// forceEndAll decides how far it goes: with three entries that can all be dropped, false ends the
// first and returns 1, true ends all and returns 3. Other assets go through every entry either
// way.
int ActionListAssetManager::EndAssetList(const ActionListAsset* asset, const Action* action,
                                         bool forceEndAll) {
    if (!asset) return 0;
    int count = 0;
    // One pass over the entries as they stood: ending one may change the register, and an entry
    // that was kept is not ended (nor warned about) again.
    Entries snapshot = activeLists_;
    for (const std::shared_ptr<ActiveList>& e : snapshot) {
        if (!e->IsFor(asset)) continue;
        // Ending an earlier entry may already have taken this one out of the register.
        if (std::find(activeLists_.begin(), activeLists_.end(), e) == activeLists_.end()) continue;
        // Spares a run that contains the given step, so a step can end the other runs of its asset
        // without ending its own. Runs that share the asset's step objects all contain it.
        if (action && e->actionList && e->actionList->Contains(action)) continue;
        std::size_t before = activeLists_.size();
        // Parked steps are dropped before ending, so the ended entry has nothing left to resume.
        e->resumeIndices.clear();
        EndEntry(*e);
        // An ended entry that nothing else keeps (skip queue) leaves the register now.
        if (!e->IsNecessary()) std::erase(activeLists_, e);
        // The size was taken before EndEntry, so a removal there counts just like the erase above.
        // A retained entry is not counted, and the loop moves on to the next one.
        if (activeLists_.size() == before) {
            FWDebug::LogWarning("Ended asset " + asset->name + ", but ActiveList data is retained.");
            continue;
        }
        ++count;
        if (asset->canRunMultipleInstances && !forceEndAll) return count;
    }
    return count;
}

void ActionListAssetManager::EndAssetList(RuntimeActionList* runtimeActionList) {
    if (!runtimeActionList) return;
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) {
        if (e->IsFor(runtimeActionList)) {
            EndEntry(*e);
            // One run has one entry, so the search stops at the first match. The entry itself is
            // not erased here.
            return;
        }
    }
}

// Prefers the entry of the given run. With two runs of one asset, passing the second run changes
// only its entry; passing null, or a run that is not registered, gives the indices to both.
void ActionListAssetManager::AssignResumeIndices(const ActionListAsset* asset,
                                                 const std::vector<int>& indices, const ActionList* list) {
    bool assigned = false;
    if (list) {
        for (const auto& e : activeLists_) {
            if (e->IsFor(list)) {
                e->resumeIndices = indices;
                assigned = true;
            }
        }
    }
    if (assigned) return;
    for (const auto& e : activeLists_)
        if (e->IsFor(asset)) e->resumeIndices = indices;
}

std::vector<RuntimeActionList*> ActionListAssetManager::Pause(const ActionListAsset* asset) {
    std::vector<RuntimeActionList*> paused;
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) {
        if (!e->IsFor(asset)) continue;
        auto* runtime = dynamic_cast<RuntimeActionList*>(e->actionList.get());
        if (!runtime) continue;
        // Running steps may still finish after this call, so a returned run need not have stopped
        // yet.
        runtime->Pause();
        e->UpdateParameterData();
        paused.push_back(runtime);
    }
    return paused;
}

void ActionListAssetManager::Resume(const std::shared_ptr<const ActionListAsset>& asset,
                                    bool rerunPausedActions) {
    if (!asset) return;
    // A second run of an asset that runs once at a time would displace the one in progress, so the
    // request is ignored.
    if (IsListRunning(asset.get()) && !asset->canRunMultipleInstances) return;
    // Collected first because starting the hosts below can replace entries in activeLists_, while
    // these pointers keep the resume data alive.
    Entries toResume;
    for (const auto& e : activeLists_)
        if (e->IsFor(asset.get())) toResume.push_back(e);
    if (toResume.empty()) {
        FWDebug::LogWarning("No resume data found for '" + asset->name + "' - running from start.");
        AdvGameLists::RunActionListAsset(asset);
        return;
    }
    for (const auto& e : toResume) {
        RuntimeActionList* runtime = AdvGameLists::CreateRunHost(*asset);
        if (!runtime) continue;
        // The new host needs the asset's steps and settings before the entry can resume it at its
        // parked indices.
        runtime->DownloadActions(asset, e->conversationOnEnd.get(), e->startIndex, false, e->inSkipQueue,
                                 true);
        e->Resume(runtime, rerunPausedActions);
    }
}

void ActionListAssetManager::PurgeLists() {
    for (std::size_t i = 0; i < activeLists_.size(); ++i) {
        if (activeLists_[i]->IsNecessary()) continue;
        activeLists_.erase(activeLists_.begin() + static_cast<std::ptrdiff_t>(i));
        // Steps back so that the entry that moved into this place is checked too. At i = 0 the
        // unsigned index wraps to its maximum, and the loop's ++i brings it back to 0.
        --i;
    }
}

void ActionListAssetManager::KillAllLists() {
    Entries snapshot = activeLists_;
    for (const auto& e : snapshot) e->Reset(true);
}

std::string ActionListAssetManager::GetSaveData() {
    PurgeLists();
    std::string out;
    for (std::size_t i = 0; i < activeLists_.size(); ++i) {
        std::string text = activeLists_[i]->GetSaveData(nullptr);
        // An entry without save text adds neither text nor separator.
        if (text.empty()) continue;
        out += text;
        if (i + 1 < activeLists_.size()) out += "|";
    }
    return out;
}

void ActionListAssetManager::LoadData(const std::string& data) {
    // Forgets the present entries without ending their runs.
    activeLists_.clear();
    for (const std::string& piece : runner::Split(data, "|")) {
        auto entry = std::make_shared<ActiveList>();
        if (!entry->LoadData(piece, nullptr, ActiveList::Register::Asset)) continue;
        // An asset that runs once at a time has one entry: duplicates in the text are merged into
        // the first (its parked steps and its place in the skip queue).
        const ActionListAsset* asset = entry->actionListAsset.get();
        auto first = std::find_if(activeLists_.begin(), activeLists_.end(),
                                  [asset](const auto& e) { return e->IsFor(asset); });
        if (first == activeLists_.end() || asset->canRunMultipleInstances) {
            activeLists_.push_back(std::move(entry));
            continue;
        }
        ActiveList& kept = **first;
        // Indices already parked are not added twice: {2, 5} merged with {5, 7} gives {2, 5, 7}.
        // Whatever else the duplicate holds, such as its start index, is dropped in favour of the
        // first entry's.
        for (int index : entry->resumeIndices)
            if (std::find(kept.resumeIndices.begin(), kept.resumeIndices.end(), index) ==
                kept.resumeIndices.end())
                kept.resumeIndices.push_back(index);
        kept.inSkipQueue = kept.inSkipQueue || entry->inSkipQueue;
        kept.isRunning = kept.isRunning || entry->isRunning;
    }
}

// The heading is added with the first running entry, so the result is empty when nothing runs.
std::vector<std::string> ActionListAssetManager::DrawStatus() const {
    std::vector<std::string> lines;
    bool any = false;
    for (const auto& e : activeLists_) {
        if (!e->IsRunning()) continue;
        if (!any) lines.emplace_back("ActionList Assets running:");
        any = true;
        lines.push_back(e->actionList->name());
    }
    return lines;
}

std::mt19937& ActionListAssetManager::Random() {
    // One generator serves all callers and starts from a fixed seed, so the sequence repeats in
    // each session until SetRandomSeed changes it.
    static std::mt19937 generator(5489u);
    return generator;
}

void ActionListAssetManager::SetRandomSeed(std::uint32_t seed) {
    // Restarts the shared sequence for all users of Random; the same seed gives the same numbers
    // again.
    Random().seed(seed);
}

}  // namespace fw
