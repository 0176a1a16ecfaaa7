// Which mixer group a sound plays into.
#pragma once

#include <string>

#include "engine/audio_source.h"
#include "fw/core/event_types.h"

namespace fw::AdvGame {

// The settings' mixer group of the sound type (sound effects, music or speech; Other has none),
// found by name in the world's mixer. A type without a group, or a group the mixer does not have,
// leaves the source where it is.
void AssignMixerGroup(engine::AudioSource& source, SoundType type);
// A group by name: the source plays into it when the mixer has it. False when it does not.
bool AssignMixerGroup(engine::AudioSource& source, const std::string& groupName);

}  // namespace fw::AdvGame
