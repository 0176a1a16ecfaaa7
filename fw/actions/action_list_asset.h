// ActionListAsset: a list of steps kept as authored data outside any scene. It runs through a new
// scene object that carries a RuntimeActionList, which copies the asset's settings and steps.
//
// The authored default parameters are never handed out to running lists: each use goes through
// run-time copies (made on first use, kept until ResetParameters), so values written while running
// never change the authored data. An asset that allows several instances at once gives each run
// its own copies of the steps; otherwise runs share the asset's step objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fw/actions/action_enums.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/fields.h"

namespace engine {
class Object;
}

namespace fw {

class Action;
class RuntimeActionList;

class ActionListAsset : public std::enable_shared_from_this<ActionListAsset> {
  public:
    ActionListAsset();
    ~ActionListAsset();
    ActionListAsset(const ActionListAsset&) = delete;
    ActionListAsset& operator=(const ActionListAsset&) = delete;

    // The asset's name (messages, host object names and save games). Assets loaded from content
    // are named after their file (without folder and extension) when first referenced.
    mutable std::string name;

    std::vector<std::unique_ptr<Action>> actions;
    bool isSkippable = true;
    ActionListType actionListType = ActionListType::PauseGameplay;
    bool unfreezePauseMenus = true;
    bool useParameters = false;
    bool canRunMultipleInstances = false;
    bool canSurviveSceneChanges = false;
    bool revertToDefaultParametersAfterRunning = false;
    // The authored default parameters.
    std::vector<ActionParameter> parameters;
    int tagID = 0;
    // Run-time copies of the defaults, made on demand. Run-time state of a read-only asset.
    mutable std::vector<ActionParameter> runtimeParameters;

    void VisitFields(FieldVisitor& v);

    bool IsSkippable() const { return isSkippable && actionListType == ActionListType::PauseGameplay; }
    int NumActions() const { return static_cast<int>(actions.size()); }
    bool Contains(const Action* action) const;
    int IndexOf(const Action* action) const;

    // ---- running (each returns the new run, or null) ----
    RuntimeActionList* Interact() const;
    RuntimeActionList* Interact(const std::vector<ActionParameter>& newParameters) const;
    RuntimeActionList* RunFromIndex(int index) const;
    RuntimeActionList* Interact(int parameterID, int value) const;
    std::vector<RuntimeActionList*> GetRuntimeInstances() const;
    void KillAllInstances() const;

    // ---- parameters ----
    ActionParameter* GetParameter(int id) const;
    std::vector<ActionParameter>* GetParameters() const;
    void AssignParameterValues(const std::vector<ActionParameter>& newParameters) const;
    void ResetParameters() const;
    void AfterDownloading() const;
    const std::vector<ActionParameter>& DefaultParameters() const { return parameters; }
    int NumParameters() const { return useParameters ? static_cast<int>(parameters.size()) : 0; }

    // The shared pointer that owns this asset; null for an asset not held by one.
    std::shared_ptr<const ActionListAsset> Shared() const { return weak_from_this().lock(); }

    // "OpenDoor" for "actions/OpenDoor.json".
    static std::string NameFromPath(std::string_view path);
    // Names an asset from its reference path when it has no name yet.
    static void NameFromReference(const ActionListAsset* asset, std::string_view path);

    // Names an asset and makes it retrievable by that name (save games refer to assets by name).
    static void RegisterLoadable(const std::shared_ptr<const ActionListAsset>& asset);
    static std::shared_ptr<const ActionListAsset> RetrieveLoadable(std::string_view name);
};

}  // namespace fw
