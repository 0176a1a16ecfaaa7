/*
 * Enters the sound components and sound steps in a class registry, each under its base type and a
 * name equal to its class name.
 */
#include "fw/audio/steps/audio_classes.h"

#include "fw/actions/action.h"
#include "fw/audio/footstep_sounds.h"
#include "fw/audio/sound.h"
#include "fw/audio/soundtrack.h"
#include "fw/audio/steps/action_footstep_sounds.h"
#include "fw/audio/steps/action_sound.h"
#include "fw/audio/steps/action_soundtrack.h"

namespace fw {

void RegisterAudioClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, Sound>("Sound");
    registry.Register<engine::Component, Music>("Music");
    registry.Register<engine::Component, Ambience>("Ambience");
    registry.Register<engine::Component, FootstepSounds>("FootstepSounds");

    // Steps are registered under Action, including ActionCheckMusicvol, whose direct base is
    // ActionCheck. ActionSoundtrack has no entry because its pure virtual Engine() means it cannot
    // be created; only its two concrete subclasses are listed.
    registry.Register<Action, ActionSound>("ActionSound");
    registry.Register<Action, ActionSoundShot>("ActionSoundShot");
    registry.Register<Action, ActionVolume>("ActionVolume");
    registry.Register<Action, ActionMusic>("ActionMusic");
    registry.Register<Action, ActionAmbience>("ActionAmbience");
    registry.Register<Action, ActionFootstepSounds>("ActionFootstepSounds");
    registry.Register<Action, ActionMixerSnapshot>("ActionMixerSnapshot");
    registry.Register<Action, ActionCheckMusicvol>("ActionCheckMusicvol");
    registry.Register<Action, SoundOnOff>("SoundOnOff");
}

}  // namespace fw
