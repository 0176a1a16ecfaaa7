/*
 * Tests whether the current or the previous scene is the one chosen by index or by name.
 * AssignValues resolves the parameters first; CheckCondition then loads the examined scene into
 * one record, turns away a record without a usable name or index, compares, and applies
 * intCondition last.
 */
#include "fw/scenes/steps/action_scene_check.h"

#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/scenes/scene_changer.h"
#include "fw/variables/text_tokens.h"

namespace fw {

ActionSceneCheck::ActionSceneCheck() {
    category = Category();
    title = Title();
    description = Description();
}

void ActionSceneCheck::VisitFields(FieldVisitor& v) {
    ActionCheck::VisitFields(v);
    v.Field("chooseSceneBy", chooseSceneBy);
    v.Field("sceneToCheck", sceneToCheck);
    v.Field("sceneNumber", sceneNumber);
    v.Field("sceneNumberParameterID", sceneNumberParameterID);
    v.Field("sceneName", sceneName);
    v.Field("sceneNameParameterID", sceneNameParameterID);
    v.Field("intCondition", intCondition);
}

void ActionSceneCheck::AssignValues(std::vector<ActionParameter>* parameters) {
    runtimeSceneNumber_ = AssignInteger(parameters, sceneNumberParameterID, sceneNumber);
    runtimeSceneName_ = AssignString(parameters, sceneNameParameterID, sceneName);
}

bool ActionSceneCheck::CheckCondition() {
    // Either scene is put into the same record type, so the guards and the comparison below serve
    // both.
    PreviousScene examined;
    if (sceneToCheck == SceneToCheck::Current) {
        examined = {SceneChanger::CurrentSceneIndex(), SceneChanger::CurrentSceneName()};
    } else if (SceneChanger* changer = KickStarter::sceneChanger()) {
        examined = changer->GetPreviousScene();
    }
    const std::string which = sceneToCheck == SceneToCheck::Current ? "Current" : "Previous";
    const bool byName = chooseSceneBy == ChooseSceneBy::Name;
    // This returns before intCondition is applied, so NotEqualTo is also unmet when the examined
    // scene has no name, rather than counting as different.
    if (byName && examined.name.empty()) {
        LogWarning("The " + which + " scene's name is currently empty - is this the game's first scene?");
        return false;
    }
    // Only the key in use is tested. Index 0 is valid; a negative index means there is no scene to
    // compare.
    if (!byName && examined.index < 0) {
        LogWarning("The " + which + " scene's Build Index is currently " + std::to_string(examined.index) +
                   " - is this the game's first scene?");
        return false;
    }
    bool same;
    if (byName) {
        // Tokens are expanded at each check, so the name follows their values at that moment. The
        // comparison is exact, including case.
        const std::string name = AdvGame::ConvertTokens(runtimeSceneName_);
        // With no name to compare, a test of the previous scene asks only whether there is one.
        same = name.empty() && sceneToCheck == SceneToCheck::Previous ? true : name == examined.name;
    } else {
        same = runtimeSceneNumber_ == examined.index;
    }
    // With index 2 wanted and 3 examined, same is false: EqualTo fails and NotEqualTo is met. An
    // empty name tested against an existing previous scene gives true, which NotEqualTo turns into
    // false.
    return intCondition == SceneCheckCondition::NotEqualTo ? !same : same;
}

// intCondition stays EqualTo; a caller wanting the opposite test sets it on the returned step.
std::unique_ptr<ActionSceneCheck> ActionSceneCheck::CreateNew(int sceneIndex, SceneToCheck sceneToCheck) {
    auto step = std::make_unique<ActionSceneCheck>();
    step->chooseSceneBy = ChooseSceneBy::Number;
    step->sceneNumber = sceneIndex;
    step->sceneToCheck = sceneToCheck;
    return step;
}

std::unique_ptr<ActionSceneCheck> ActionSceneCheck::CreateNew(const std::string& sceneName,
                                                              SceneToCheck sceneToCheck) {
    auto step = std::make_unique<ActionSceneCheck>();
    step->chooseSceneBy = ChooseSceneBy::Name;
    step->sceneName = sceneName;
    step->sceneToCheck = sceneToCheck;
    return step;
}

}  // namespace fw
