// ActionListAssetManager: the persistent register of list-asset runs (on the persistent engine
// object). Each entry names the asset and its run-time list; entries outlive their scene, so a run
// can be paused in one scene and resumed in another, and the running state of asset runs is written
// into the main save record.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/actions/active_list.h"
#include "fw/content/fields.h"

namespace fw {

class Action;
class ActionListAsset;
class RuntimeActionList;

class ActionListAssetManager : public engine::Component, public Authored {
  public:
    void VisitFields(FieldVisitor&) override {}

    bool IsListRunning(const ActionListAsset* asset) const;
    // Running entries of the asset.
    int GetNumInstances(const ActionListAsset* asset) const;
    void AddToList(RuntimeActionList* runtimeActionList,
                   std::shared_ptr<const ActionListAsset> actionListAsset, bool addToSkipQueue,
                   int startIndex, bool removeMultipleInstances);
    void AddToList(const std::shared_ptr<ActiveList>& activeList);
    void DestroyAssetList(const ActionListAsset* asset);
    int EndAssetList(const ActionListAsset* asset, const Action* action, bool forceEndAll);
    void EndAssetList(RuntimeActionList* runtimeActionList);
    // Stores the indices in the entry of `list` when given, else in every entry of the asset.
    void AssignResumeIndices(const ActionListAsset* asset, const std::vector<int>& indices,
                             const ActionList* list = nullptr);
    std::vector<RuntimeActionList*> Pause(const ActionListAsset* asset);
    void Resume(const std::shared_ptr<const ActionListAsset>& asset, bool rerunPausedActions);
    void PurgeLists();
    void KillAllLists();

    std::string GetSaveData();
    void LoadData(const std::string& data);
    std::vector<std::string> DrawStatus() const;

    const std::vector<std::shared_ptr<ActiveList>>& ActiveLists() const { return activeLists_; }
    std::vector<std::shared_ptr<ActiveList>>& MutableActiveLists() { return activeLists_; }

    // The generator behind every random choice of steps, so that runs are repeatable for a seed.
    static std::mt19937& Random();
    static void SetRandomSeed(std::uint32_t seed);

  private:
    std::vector<std::shared_ptr<ActiveList>> activeLists_;
};

}  // namespace fw
