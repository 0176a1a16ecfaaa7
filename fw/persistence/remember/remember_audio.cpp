/*
 * Saves and restores what a Sound is doing and which clips a character's footsteps use.
 * RememberSound leaves the content of its record to the Sound component and only decides whether a
 * loaded record may reach it. RememberFootstepSounds stores clip paths and turns them back into
 * clip references on load.
 */
#include "fw/persistence/remember/remember_audio.h"

#include <vector>

#include "engine/object.h"
#include "engine/world.h"
#include "fw/audio/footstep_sounds.h"
#include "fw/audio/sound.h"
#include "fw/audio/soundtrack.h"
#include "fw/core/saved_text.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

// ---- RememberSound ----

std::string RememberSound::SaveData() {
    auto record = NewRecord<SoundData>();
    // The returned record replaces the one passed in, so objectID and savePrevented have to come
    // back through GetSaveData.
    if (auto* sound = object()->GetComponent<Sound>()) record = sound->GetSaveData(record);
    return Serialise(record);
}

void RememberSound::LoadData(const std::string& stringData) {
    auto record = RecordToApply<SoundData>(stringData);
    if (!record) return;
    auto* sound = object()->GetComponent<Sound>();
    // RecordToApply has already run here, so savePrevented is taken from the record even when the
    // sound itself is left alone.
    if (!sound || dynamic_cast<Soundtrack*>(sound)) return;
    if (sound->surviveSceneChange && object()->scene() != engine::World::Instance().persistentScene()) return;
    sound->LoadData(*record);
}

// ---- RememberFootstepSounds ----

namespace {

using ClipList = std::vector<AssetRef<engine::AudioClip>>;

std::string ClipPaths(const ClipList& clips) {
    std::vector<std::string> paths;
    for (const auto& clip : clips) paths.push_back(clip.path());
    return SavedText::ArrayToString(paths);
}

// The clips the paths name, looked for among the component's own clips first; unknown ones are
// left out.
ClipList FindClips(const std::string& text, const FootstepSounds& footsteps) {
    ClipList found;
    // The result keeps the order of the paths, including repeats.
    for (const std::string& path : SavedText::StringToStringArray(text)) {
        if (path.empty()) continue;
        AssetRef<engine::AudioClip> clip;
        for (const ClipList* own : {&footsteps.walkSounds, &footsteps.runSounds})
            for (const auto& c : *own)
                if (c && c.path() == path) clip = c;
        // Sound::FindClip is asked only when neither of the component's lists holds the path.
        if (!clip)
            if (engine::AudioClipPtr known = Sound::FindClip(path)) clip.Set(path, std::move(known));
        if (clip) found.push_back(std::move(clip));
    }
    return found;
}

}  // namespace

std::string RememberFootstepSounds::SaveData() {
    auto record = NewRecord<FootstepSoundData>();
    if (auto* footsteps = object()->GetComponent<FootstepSounds>()) {
        record.walkSounds = ClipPaths(footsteps->walkSounds);
        record.runSounds = ClipPaths(footsteps->runSounds);
    }
    return Serialise(record);
}

void RememberFootstepSounds::LoadData(const std::string& stringData) {
    auto record = RecordToApply<FootstepSoundData>(stringData);
    if (!record) return;
    auto* footsteps = object()->GetComponent<FootstepSounds>();
    if (!footsteps) return;
    // Both lists are looked up before either changes, so a clip may move from one to the other.
    ClipList walk = FindClips(record->walkSounds, *footsteps);
    ClipList run = FindClips(record->runSounds, *footsteps);
    // An empty result never clears a list, but a partly found one replaces it: if two of three
    // paths resolve, the character is left with two walking clips.
    if (!walk.empty()) footsteps->walkSounds = std::move(walk);
    if (!run.empty()) footsteps->runSounds = std::move(run);
}

}  // namespace fw
