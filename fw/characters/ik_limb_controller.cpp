/*
 * Blends a limb's goal from one target to the next over time, and turns the current target into
 * text and back. AddTarget appends a command and may start the older one fading; Update then moves
 * each command's time and weight, and OnAnimatorIK reads those weights to fill the goal and drops
 * an outgoing command that has faded. The flag isControlling gates both passes: AddTarget and a
 * successful LoadData set it, and the IK pass clears it once it finds the list empty.
 */
#include "fw/characters/ik_limb_controller.h"

#include <algorithm>

#include "engine/transform.h"
#include "engine/world.h"
#include "fw/content/constant_id.h"
#include "fw/core/fw_debug.h"
#include "fw/core/saved_text.h"

namespace fw {

namespace {

// An empty curve has no last key, and a last key before time 0 would give a negative duration, so
// both count as length 0.
float CurveLength(const AnimationCurve& curve) {
    if (curve.keys.empty()) return 0.0f;
    return std::max(curve.lastKeyTime(), 0.0f);
}

// Scans the ConstantID components found in the world; if two share an id, the first one found
// wins.
engine::Object* FindByConstantID(int id) {
    for (ConstantID* c : engine::World::Instance().FindObjectsOfType<ConstantID>()) {
        if (c->constantID == id) return c->object();
    }
    return nullptr;
}

}  // namespace

IKCommand::IKCommand(engine::Object* target, AnimationCurve curve, bool isInstant)
    : targetTransform(target), transitionCurve(std::move(curve)) {
    // Reads the member, because the parameter `curve` has already been moved from in the
    // initialiser list.
    transitionDuration = CurveLength(transitionCurve);
    transitionTime = isInstant ? transitionDuration : 0.0f;
    // An instant command gets full weight without consulting the curve; the next UpdateWeight
    // replaces it with the curve's value at the end of the transition.
    actualWeight = isInstant ? 1.0f : 0.0f;
    isActive = true;
}

float IKCommand::ProportionAlong() const {
    // No length: the blend happens at once, so the command sits at its end while active.
    if (transitionDuration <= 0.0f) return isActive ? 1.0f : 0.0f;
    return std::clamp(transitionTime / transitionDuration, 0.0f, 1.0f);
}

// Both ends are excluded, so a command that has not started or has finished is not in transition,
// nor is one without a length.
bool IKCommand::IsInTransition() const {
    return transitionDuration > 0.0f && transitionTime > 0.0f && transitionTime < transitionDuration;
}

void IKCommand::UpdateWeight() {
    actualWeight = std::clamp(transitionCurve.Evaluate(ProportionAlong()), 0.0f, 1.0f);
}

void IKCommand::Update(float deltaTime) {
    if (isActive) {
        transitionTime = std::min(transitionTime + deltaTime, transitionDuration);
    } else {
        transitionTime = std::max(transitionTime - deltaTime, 0.0f);
    }
    UpdateWeight();
}

void IKCommand::Deactivate(const AnimationCurve* curve) {
    if (curve) {
        const float newDuration = CurveLength(*curve);
        // Rescales the time so the proportion along stays the same and the weight does not jump: 1
        // second into a length of 2 becomes 2 seconds into a length of 4, still one half. This
        // must happen before transitionDuration is overwritten. A command that had no length
        // starts from the new end.
        transitionTime =
            transitionDuration > 0.0f ? transitionTime * newDuration / transitionDuration : newDuration;
        transitionDuration = newDuration;
    }
    // Cleared before UpdateWeight, since ProportionAlong uses the flag to choose between start and
    // end when the duration is 0.
    isActive = false;
    UpdateWeight();
}

engine::Vector3 IKCommand::Position() const {
    engine::Object* target = targetTransform.get();
    return target ? target->transform().position() : engine::Vector3{};
}

engine::Quaternion IKCommand::Rotation() const {
    engine::Object* target = targetTransform.get();
    return target ? target->transform().rotation() : engine::Quaternion::Identity();
}

void IKCommand::OnAnimatorIK(IKGoal& goal, const IKCommand* from) const {
    if (!from) {
        goal.positionWeight = goal.rotationWeight = actualWeight;
        goal.position = Position();
        goal.rotation = Rotation();
        return;
    }
    const float t = ProportionAlong();
    // The outgoing weight falls while the incoming one rises. With a straight 0 to 1 curve on
    // both, a quarter of the way through they are 0.75 and 0.25, so the limb stays at 1 while the
    // goal has moved a quarter of the way to the new target.
    goal.positionWeight = goal.rotationWeight = from->actualWeight + actualWeight;
    goal.position = engine::Vector3::Lerp(from->Position(), Position(), t);
    goal.rotation = engine::Quaternion::Lerp(from->Rotation(), Rotation(), t);
}

std::string IKCommand::CurveToString(const AnimationCurve& curve) {
    std::vector<std::string> keys;
    for (const Keyframe& k : curve.keys)
        keys.push_back(SavedText::ToText(k.time) + "," + SavedText::ToText(k.value));
    return SavedText::Join(keys, "#");
}

AnimationCurve IKCommand::StringToCurve(const std::string& text) {
    AnimationCurve curve;
    for (const std::string& pair : SavedText::Split(text, "#")) {
        const auto parts = SavedText::Split(pair, ",");
        float time = 0;
        float value = 0;
        if (parts.size() != 2 || !SavedText::TryParseFloat(parts[0], time) ||
            !SavedText::TryParseFloat(parts[1], value)) {
            continue;
        }
        // The text holds only time and value, so the key's other two members come back as 0
        // whatever they were before saving.
        curve.AddKey({time, value, 0.0f, 0.0f});
    }
    return curve;
}

std::string IKCommand::GetSaveData() const {
    int id = 0;
    if (engine::Object* target = targetTransform.get()) {
        // An id of 0 means there is none. The text is still written, but LoadData rejects an id of
        // 0 and restores nothing from it.
        if (auto* constant = target->GetComponent<ConstantID>()) id = constant->constantID;
        if (id == 0) {
            FWDebug::LogWarning("Cannot save IK target " + target->name() +
                                " because it has no Constant ID component.");
        }
    }
    return SavedText::ToText(id) + ":" + CurveToString(transitionCurve);
}

std::optional<IKCommand> IKCommand::LoadData(const std::string& data) {
    const auto parts = SavedText::Split(data, ":");
    if (parts.size() != 2) return std::nullopt;
    int id = 0;
    if (!SavedText::TryParseInt(parts[0], id) || id == 0) return std::nullopt;
    engine::Object* target = FindByConstantID(id);
    if (!target) {
        FWDebug::LogWarning("Could not find IK target with Constant ID = " + std::to_string(id));
        return std::nullopt;
    }
    AnimationCurve curve = StringToCurve(parts[1]);
    if (curve.keys.empty()) return std::nullopt;
    // The text holds no transition time, so a restored command starts as instant, at the end of
    // its curve.
    return IKCommand(target, std::move(curve), true);
}

// With two commands present the older is dropped first, leaving at most one to blend from. That
// one fades over the new curve's length, in step with the incoming command, only if it is at full
// weight. If it is still partly blended, or the switch is instant, it is discarded and the new
// command starts alone.
void IKLimbController::AddTarget(engine::Object* target, const AnimationCurve* curve, bool isInstant) {
    if (!target || !curve) return;
    while (ikCommands.size() >= 2) ikCommands.erase(ikCommands.begin());
    if (ikCommands.size() == 1) {
        IKCommand& current = ikCommands.front();
        if (current.HasTarget(target) && current.actualWeight >= 1.0f) return;
        if (isInstant || current.actualWeight < 1.0f) {
            ikCommands.clear();
        } else {
            current.Deactivate(curve);
        }
    }
    ikCommands.emplace_back(target, *curve, isInstant);
    isControlling = true;
}

void IKLimbController::Clear(bool isInstant) {
    // Leaves isControlling set, so the next IK pass still runs, finds the list empty and writes a
    // zero position weight before control ends.
    if (isInstant) {
        ikCommands.clear();
        return;
    }
    for (IKCommand& command : ikCommands) command.Deactivate();
}

void IKLimbController::Update(float deltaTime) {
    if (!isControlling) return;
    for (IKCommand& command : ikCommands) command.Update(deltaTime);
}

void IKLimbController::OnAnimatorIK(IKGoal& goal) {
    if (!isControlling) return;
    if (ikCommands.empty()) {
        goal.positionWeight = 0.0f;
        isControlling = false;
        return;
    }
    // Removed before the size is tested again, so the incoming command writes the goal alone from
    // this pass on.
    if (ikCommands.size() >= 2 && ikCommands.front().IsReadyToDestroy()) ikCommands.erase(ikCommands.begin());
    if (ikCommands.size() >= 2) {
        ikCommands[1].OnAnimatorIK(goal, &ikCommands[0]);
    } else {
        ikCommands.front().OnAnimatorIK(goal);
    }
}

std::string IKLimbController::CreateSaveData() const {
    if (!isControlling || ikCommands.empty() || !ikCommands.back().IsActive()) return "";
    return ikCommands.back().GetSaveData();
}

void IKLimbController::LoadData(const std::string& data) {
    // Clears first, so empty or unusable text leaves the limb without commands instead of with its
    // earlier ones.
    Clear(true);
    if (data.empty()) return;
    std::optional<IKCommand> command = IKCommand::LoadData(data);
    if (!command) return;
    ikCommands.push_back(std::move(*command));
    isControlling = true;
}

IKCommand* IKLimbController::GetLastActiveCommand() {
    for (auto it = ikCommands.rbegin(); it != ikCommands.rend(); ++it) {
        // The pointer refers into ikCommands and is valid only until the list next changes.
        if (it->IsActive()) return &*it;
    }
    return nullptr;
}

}  // namespace fw
