// ActionEnd: one output of a step, saying what the list does after the step has run.
#pragma once

#include "fw/actions/action_enums.h"
#include "fw/actions/action_list.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"

namespace fw {

class Action;
class ActionListAsset;

struct ActionEnd {
    ResultAction resultAction = ResultAction::Continue;
    // Index of the step to jump to (Skip); -1 when unset.
    int skipAction = -1;
    // The step to jump to by reference; preferred over the index when it is in the running list.
    Action* skipActionActual = nullptr;
    SceneRef<Cutscene> linkedCutscene;
    // Preferred over linkedCutscene.
    AssetRef<ActionListAsset> linkedAsset;

    ActionEnd() = default;
    explicit ActionEnd(bool stopAfter)
        : resultAction(stopAfter ? ResultAction::Stop : ResultAction::Continue) {}
    explicit ActionEnd(int skipIndex) : skipAction(skipIndex) {}
    explicit ActionEnd(Action* skipTo) : resultAction(ResultAction::Skip), skipActionActual(skipTo) {}
    explicit ActionEnd(Cutscene* cutscene) : resultAction(ResultAction::RunCutscene) {
        if (cutscene) linkedCutscene.Bind(cutscene->object());
    }
    explicit ActionEnd(std::shared_ptr<const ActionListAsset> asset)
        : resultAction(ResultAction::RunCutscene) {
        linkedAsset.Set({}, std::move(asset));
    }
    ActionEnd(const ActionEnd&) = default;
    ActionEnd& operator=(const ActionEnd&) = default;

    void VisitFields(FieldVisitor& v);
};

}  // namespace fw
