// RuntimeActionList: the scene list that runs one run of a list asset. Its host object is made for
// the run and destroyed when the run's register entry is reset (end, skip, kill), or with its scene,
// unless the asset may survive scene changes.
#pragma once

#include <memory>

#include "fw/actions/action_list.h"
#include "fw/actions/runner_services.h"

namespace fw {

class ActionListAsset;

class RuntimeActionList : public ActionList {
  public:
    // The asset this run was made from.
    std::shared_ptr<const ActionListAsset> assetSource;

    void OnEnable() override;
    void OnDisable() override;

    // Copies the asset's settings, parameters and steps, then (unless dontRun) runs or skips it.
    void DownloadActions(std::shared_ptr<const ActionListAsset> asset, engine::Object* endConversation,
                         int startIndex, bool doSkip, bool addToSkipQueue, bool dontRun);
    void DestroySelf();

    void BeginActionList(int index, bool addToSkipQueue) override;
    void Kill() override;
    void ReturnLastResultToSource(int index, int i) override;
    void FinishPause() override;
    void PrintActionComment(Action* action) override;
    void AddResumeToManager(int startIndex) override;

    const ActionListAsset* RunAsset() const override { return assetSource.get(); }
    bool IsRegisteredRunning() const override;
    bool IsRegistered() const override;

  private:
    bool survivesSceneChanges_ = false;
    runner::Subscription beforeSceneChange_;
    runner::Subscription afterSceneChange_;
};

}  // namespace fw
