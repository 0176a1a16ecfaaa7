// The framework's entry points for running and skipping list assets (AdvGame's list functions).
// Each returns the new run, or null when the asset cannot run.
#pragma once

#include <memory>

namespace engine {
class Object;
}

namespace fw {

class ActionListAsset;
class RuntimeActionList;
struct AssetObject;

namespace AdvGameLists {

// The main form: a new host object named after the asset (with " " and the number of running
// instances when some run already) carrying a RuntimeActionList that downloads the asset.
RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset,
                                      engine::Object* endConversation, int startIndex, bool doSkip,
                                      bool addToSkipQueue);
RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset);
RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset, int startIndex,
                                      bool addToSkipQueue);
RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset,
                                      engine::Object* endConversation);
// Sets an integer-based run-time parameter first (when parameterID >= 0).
RuntimeActionList* RunActionListAsset(const std::shared_ptr<const ActionListAsset>& asset, int parameterID,
                                      int value);
// Sets the first parameter to a scene object first, when it is an object parameter.
RuntimeActionList* RunActionListAssetWithObject(const std::shared_ptr<const ActionListAsset>& asset,
                                                engine::Object* objectValue);
RuntimeActionList* SkipActionListAsset(const std::shared_ptr<const ActionListAsset>& asset);
RuntimeActionList* SkipActionListAsset(const std::shared_ptr<const ActionListAsset>& asset, int startIndex,
                                       engine::Object* endConversation);

}  // namespace AdvGameLists
}  // namespace fw

namespace fw::AdvGameLists {
// A new scene object for a run of `asset`, named after it (" N" appended when N runs are already
// under way), carrying a RuntimeActionList that has not downloaded anything yet.
RuntimeActionList* CreateRunHost(const ActionListAsset& asset);
}  // namespace fw::AdvGameLists
