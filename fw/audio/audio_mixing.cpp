/*
 * Routes an audio source to a mixer group. The overload for a sound type picks the group name from
 * the settings and passes it to the overload that looks the name up in the world's mixer.
 */
#include "fw/audio/audio_mixing.h"

#include "engine/audio_mixer.h"
#include "engine/world.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"

namespace fw::AdvGame {

bool AssignMixerGroup(engine::AudioSource& source, const std::string& groupName) {
    if (groupName.empty()) return false;
    engine::MixerGroupId group = engine::World::Instance().audio().FindGroup(groupName);
    // Leaving before the source is touched keeps its present group when the name is unknown.
    if (group == engine::kNoMixerGroup) return false;
    source.SetOutputAudioMixerGroup(group);
    return true;
}

void AssignMixerGroup(engine::AudioSource& source, SoundType type) {
    const SettingsManager* settings = KickStarter::settingsManager();
    // Without a settings manager there are no group names to read, so the source stays as it is.
    if (!settings) return;
    switch (type) {
        case SoundType::SFX:
            AssignMixerGroup(source, settings->sfxMixerGroup);
            break;
        case SoundType::Music:
            AssignMixerGroup(source, settings->musicMixerGroup);
            break;
        case SoundType::Speech:
            AssignMixerGroup(source, settings->speechMixerGroup);
            break;
        case SoundType::Other:
            break;
    }
}

}  // namespace fw::AdvGame
