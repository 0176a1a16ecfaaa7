// Hand and foot targeting of characters: an IKLimbController per limb holds at most two IKCommands,
// the outgoing target first and the incoming one last, and blends the limb's goal between them.
//
// A command's weight follows its curve: while active, its time runs up to the curve's length (the
// last key's time), while inactive it runs back to 0, and the weight is the curve at time ÷ length,
// clamped to 0..1. A curve of no length blends in no time: an active command is at its end at once
// (fully applied) and an inactive one at its start.
//
// The goal computed in the IK pass (OnAnimatorIK) is what the engine's IK solver is given: weights
// for position and rotation and the point and rotation to reach.
//
// Saved text (CreateSaveData): "" unless the limb is controlling and its last command is active; else
// the target's constant ID, ":" and the curve, its keys as time "," value joined by "#".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "fw/core/animation_curve.h"

namespace fw {

struct IKGoal {
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::Identity();
};

class IKCommand {
  public:
    IKCommand(engine::Object* target, AnimationCurve curve, bool isInstant);

    engine::Handle<engine::Object> targetTransform;
    float transitionDuration = 0.0f;
    AnimationCurve transitionCurve;
    float transitionTime = 0.0f;
    float actualWeight = 0.0f;
    bool isActive = true;

    void Update(float deltaTime);
    // Writes this command into the goal, blending from `from` when given.
    void OnAnimatorIK(IKGoal& goal, const IKCommand* from = nullptr) const;
    // Starts fading out, over the new curve's length when one is given (the weight curve stays).
    void Deactivate(const AnimationCurve* curve = nullptr);
    bool HasTarget(const engine::Object* target) const { return target && targetTransform.get() == target; }

    bool IsActive() const { return isActive; }
    bool IsReadyToDestroy() const { return !isActive && actualWeight <= 0.0f; }
    bool IsInTransition() const;
    // How far along the transition the command is, 0..1.
    float ProportionAlong() const;
    engine::Vector3 Position() const;
    engine::Quaternion Rotation() const;

    std::string GetSaveData() const;
    // Nothing for a malformed string or a target that cannot be found (with a warning).
    static std::optional<IKCommand> LoadData(const std::string& data);
    static std::string CurveToString(const AnimationCurve& curve);
    // Pairs that are not two numbers are skipped.
    static AnimationCurve StringToCurve(const std::string& text);

  private:
    void UpdateWeight();
};

class IKLimbController {
  public:
    bool isControlling = false;
    std::vector<IKCommand> ikCommands;

    void AddTarget(engine::Object* target, const AnimationCurve* curve, bool isInstant);
    void Clear(bool isInstant);
    // Per frame.
    void Update(float deltaTime);
    // Per IK pass, for this limb's goal.
    void OnAnimatorIK(IKGoal& goal);
    std::string CreateSaveData() const;
    void LoadData(const std::string& data);
    IKCommand* GetLastActiveCommand();
};

}  // namespace fw
