/*
 * Replaces a character's walking or running clips. AssignValues finds the component and keeps the
 * pointer that Run then writes through, so it has to come first.
 */
#include "fw/audio/steps/action_footstep_sounds.h"

#include "engine/object.h"
#include "fw/audio/footstep_sounds.h"

namespace fw {

ActionFootstepSounds::ActionFootstepSounds() {
    category = ActionCategory::Sound;
    title = "Change footsteps";
    description = "Gives a character's footstep sounds new walking or running clips.";
}

void ActionFootstepSounds::VisitFields(FieldVisitor& v) {
    Action::VisitFields(v);
    v.Field("constantID", constantID);
    v.Field("parameterID", parameterID);
    v.Field("footstepSoundType", footstepSoundType);
    v.Field("newSounds", newSounds);
}

void ActionFootstepSounds::AssignValues(std::vector<ActionParameter>* parameters) {
    // The ID names a plain object, so the component may sit on it or on a child.
    engine::Object* target =
        AssignFile(parameters, parameterID, constantID, static_cast<engine::Object*>(nullptr));
    runtimeFootstepSounds_ = target ? target->GetComponentInChildren<FootstepSounds>(true) : nullptr;
}

float ActionFootstepSounds::Run() {
    if (!runtimeFootstepSounds_) {
        LogWarning("Cannot find the footstep sounds to change.");
        return 0;
    }
    // The whole list is replaced, not added to: an empty newSounds leaves that gait without clips.
    if (footstepSoundType == FootstepSoundType::Walk)
        runtimeFootstepSounds_->walkSounds = newSounds;
    else
        runtimeFootstepSounds_->runSounds = newSounds;
    return 0;
}

}  // namespace fw
