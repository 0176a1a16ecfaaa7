/*
 * Keeps the player's options (languages, subtitles, volumes, save labels, linked variables) in
 * step between memory, stored profiles and the running game. The loaded record lives in the shared
 * `optionsData`; setters change it, save it through SavePrefs and then raise an event so that
 * listeners react. Loading and saving go through a file handler, which knows the slots, and a
 * format handler, which turns a record into text; both can be overridden. Profiles are slots from
 * 0 to `maxProfiles` - 1, and with profiles turned off slot 0 is the active one. LoadPrefs has to
 * run before the setters have an effect, since they log a warning and return while `optionsData`
 * is empty.
 */
#include "fw/persistence/options.h"

#include <algorithm>
#include <cmath>

#include "engine/audio_mixer.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/saved_text.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/persistence/serializer.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables_save_text.h"

namespace fw {

namespace {

const SettingsManager* Settings() {
    return KickStarter::settingsManager();
}

// Without a settings manager profiles count as off, so callers fall back to slot 0.
bool UseProfiles() {
    const SettingsManager* s = Settings();
    return s && s->useProfiles;
}

bool SeparateVoiceLanguages() {
    const SpeechManager* speech = KickStarter::speechManager();
    return speech && speech->separateVoiceAndTextLanguages;
}

// GetNumLanguages is at least 1, so index 0 passes even when no language list exists. A true
// result is therefore no licence to index `languages` directly.
bool IsValidLanguage(int index) {
    return index >= 0 && index < Options::GetNumLanguages();
}

EventManager* Events() {
    return KickStarter::eventManager();
}

// A stored volume brought into 0..1; one that is not a number takes the fallback.
float RepairVolume(float value, float fallback) {
    // This test has to come before the clamp: std::clamp compares with < and would hand NaN
    // straight back. Infinities take the fallback too, while 1.7 becomes 1 and -0.2 becomes 0.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

// The method name that starts the text, when it is one of another format than `format`'s.
std::string OtherFormatName(std::string_view text, const iFileFormatHandler& format) {
    // Leading blanks are dropped on the local view, so the caller's text is unchanged and is still
    // parsed or kept whole.
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The format's own name is tested first, so a handler whose name begins with one of the names
    // below is not mistaken for a foreign one. The empty check matters because any text starts
    // with an empty string. An empty result means "no foreign name seen", not "readable": for a
    // Json handler, text starting "XML" returns "XML", while text starting "{" returns "" and goes
    // on to the parser.
    std::string own = format.GetSaveMethod();
    if (!own.empty() && text.starts_with(own)) return "";
    for (std::string_view other : {"XML", "Json", "Binary"})
        if (text.starts_with(other)) return std::string(other);
    return "";
}

void LogIfAbsent() {
    FWDebug::LogWarning("Could not find Options data!");
}

// Expects `optionsData` to be set; both callers check it first. The value is stored and saved
// before the event, so a listener that reads the options sees the new volume. `save` is false when
// stored values are merely announced again.
void StoreAndRaiseVolume(SoundType type, float value, bool save) {
    switch (type) {
        case SoundType::SFX:
            Options::optionsData->sfxVolume = value;
            break;
        case SoundType::Music:
            Options::optionsData->musicVolume = value;
            break;
        case SoundType::Speech:
            Options::optionsData->speechVolume = value;
            break;
        // This type has no field in the options, so nothing is stored, but the event below is
        // still raised with the value.
        case SoundType::Other:
            break;
    }
    if (save) Options::SavePrefs();
    if (EventManager* events = Events()) events->Call_OnChangeVolume(type, value);
}

// Sets one of the three volumes, and its mixer parameter when the settings control volume there.
void SetTypedVolume(SoundType type, float value, std::string SettingsManager::*parameter) {
    if (!Options::optionsData) return LogIfAbsent();
    // SetVolume makes the same check, but its early return would not stop the mixer call further
    // down. VolumeToDecibels turns NaN into the minimum level, so without this return the mixer
    // would go silent while the stored volume stayed as it was.
    if (!std::isfinite(value)) {
        FWDebug::LogWarning("Cannot set a volume to " + SavedText::ToText(value) +
                            ", which is not a number; the volume is left as it was.");
        return;
    }
    // Clamped here as well so that the mixer receives the same value that SetVolume stores.
    value = std::clamp(value, 0.0f, 1.0f);
    Options::SetVolume(type, value);
    const SettingsManager* s = Settings();
    if (s && s->volumeControl == VolumeControl::AudioMixerGroups)
        AdvGame::SetMixerVolume(s->*parameter, value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handlers

std::shared_ptr<iOptionsFileHandler> Options::OptionsFileHandler() {
    // Without an override a new handler is built on each call, from the save prefix the settings
    // hold at that moment. State must therefore not be kept in the default handler between calls;
    // the loops below fetch it once and reuse it.
    if (optionsFileHandlerOverride) return optionsFileHandlerOverride;
    const SettingsManager* s = Settings();
    return std::make_shared<OptionsFileHandler_Preferences>(s ? s->savePrefix : "",
                                                            engine::Prefs::Instance());
}

// Reloads at once, because `optionsData` still holds what the previous handler's storage gave. A
// null handler brings back the preferences-based default.
void Options::SetOptionsFileHandler(std::shared_ptr<iOptionsFileHandler> handler) {
    optionsFileHandlerOverride = std::move(handler);
    LoadPrefs();
}

std::shared_ptr<iFileFormatHandler> Options::OptionsFileFormatHandler() {
    if (optionsFileFormatHandlerOverride) return optionsFileFormatHandlerOverride;
    return std::make_shared<FileFormatHandler_Json>();
}

// ---------------------------------------------------------------------------------------------
// Component

void Options::OnEnable() {
    // The subscription is held in a member until OnDisable resets it. The lambda captures nothing,
    // so it does not depend on this component's address.
    onInitialiseScene_ = EventManager::OnInitialiseScene.Subscribe([] { ApplyVolumes(); });
}

void Options::OnDisable() {
    onInitialiseScene_.Reset();
}

void Options::OnInitPersistentEngine() {
    LoadPrefs();
    if (!optionsData) return;
    if (EventManager* events = Events()) events->Call_OnChangeLanguage(optionsData->language);
}

void Options::ApplyVolumes() {
    if (!optionsData) return;
    // Works on a copy, so a listener that changes the options while one volume is announced does
    // not alter the values still to be sent.
    OptionsData data = *optionsData;
    const SettingsManager* s = Settings();
    // With mixer groups the levels go straight to the mixer and no volume event is raised;
    // otherwise listeners are told through the event.
    if (s && s->volumeControl == VolumeControl::AudioMixerGroups) {
        AdvGame::SetMixerVolume(s->sfxAttenuationParameter, data.sfxVolume);
        AdvGame::SetMixerVolume(s->musicAttenuationParameter, data.musicVolume);
        AdvGame::SetMixerVolume(s->speechAttenuationParameter, data.speechVolume);
    } else {
        // The stored values are announced again; they are already saved.
        StoreAndRaiseVolume(SoundType::SFX, data.sfxVolume, false);
        StoreAndRaiseVolume(SoundType::Music, data.musicVolume, false);
        StoreAndRaiseVolume(SoundType::Speech, data.speechVolume, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Preferences

OptionsData Options::GenerateDefaultOptionsData(int profileID) {
    // The record keeps the values its constructor gives when there is no settings manager. Volumes
    // from the settings are repaired too, since LoadPrefsFromID uses this record as the fallback
    // for damaged stored volumes.
    OptionsData data(profileID);
    if (const SettingsManager* s = Settings()) {
        data.language = s->defaultLanguage;
        data.voiceLanguage = s->defaultVoiceLanguage;
        data.showSubtitles = s->defaultShowSubtitles;
        data.sfxVolume = RepairVolume(s->defaultSfxVolume, 0.9f);
        data.musicVolume = RepairVolume(s->defaultMusicVolume, 0.6f);
        data.speechVolume = RepairVolume(s->defaultSpeechVolume, 1.0f);
    }
    return data;
}

// Returns the record stored in a slot, or defaults when the slot is missing, empty or unreadable.
// `doSave` governs the missing and empty cases: when true, the defaults also become `optionsData`
// and are written to the slot. Unreadable text is replaced in storage whatever `doSave` says.
// Callers that only want to look at another profile pass false, so that the active options stay in
// place.
OptionsData Options::LoadPrefsFromID(int profileID, bool showLog, bool doSave) {
    std::shared_ptr<iOptionsFileHandler> handler = OptionsFileHandler();
    if (DoesProfileIDExist(profileID)) {
        std::string text = handler->LoadOptions(profileID, showLog);
        if (!text.empty()) {
            std::shared_ptr<iFileFormatHandler> format = OptionsFileFormatHandler();
            std::string other = OtherFormatName(text, *format);
            std::optional<OptionsData> read;
            // Text that names another format is not given to the parser, so the warning below can
            // say which format it is in.
            if (other.empty()) read = Serializer::DeserializeOptionsData(text, *format);
            if (read) {
                // Each volume is repaired on its own: a stored music volume of NaN takes the
                // default, while a valid sound effects volume beside it is kept.
                OptionsData defaults = GenerateDefaultOptionsData(profileID);
                read->ID = profileID;  // the storage slot, not the text, says whose options these are
                read->sfxVolume = RepairVolume(read->sfxVolume, defaults.sfxVolume);
                read->musicVolume = RepairVolume(read->musicVolume, defaults.musicVolume);
                read->speechVolume = RepairVolume(read->speechVolume, defaults.speechVolume);
                return *read;
            }
            std::string reason =
                other.empty()
                    ? "the text is not readable as " + format->GetSaveMethod() + " options"
                    : "the text is written in the " + other + " format, not " + format->GetSaveMethod();
            // What the player set is kept beside the profile before defaults replace it.
            bool kept = handler->KeepUnreadableOptions(profileID, text);
            FWDebug::LogWarning("Error retrieving OptionsData for profile #" + SavedText::ToText(profileID) +
                                " - rebuilding..\nException: " + reason +
                                (kept ? "; the unreadable text is kept beside the new options."
                                      : "; the unreadable text could not be kept: " + text));
            OptionsData fresh = GenerateDefaultOptionsData(profileID);
            SavePrefsToID(profileID, fresh, true);
            return fresh;
        }
    }
    OptionsData fresh = GenerateDefaultOptionsData(profileID);
    if (doSave) {
        optionsData = fresh;
        SavePrefsToID(profileID, fresh, showLog);
    }
    return fresh;
}

void Options::LoadPrefs() {
    // This assignment leaves `optionsData` set on every path, which is why the code below, and
    // SwitchProfileID after calling this, can use it without a check.
    optionsData = LoadPrefsFromID(GetActiveProfileID(), true, true);
    // Sounds already playing take the loaded profile's volumes.
    if (StateHandler* handler = KickStarter::stateHandler()) handler->UpdateAllMaxVolumes();
    bool changed = false;
    // Indices are checked only when a speech manager exists, as the number of languages comes from
    // it. With two languages a stored index of 2 is out of range and becomes 0.
    if (KickStarter::speechManager()) {
        if (!IsValidLanguage(optionsData->language)) {
            FWDebug::LogWarning("Language set to an invalid index - reverting to original language.");
            optionsData->language = 0;
            changed = true;
        }
        // The language is repaired before this step, so when voice and text share one setting the
        // voice copies an index that is already valid.
        if (SeparateVoiceLanguages()) {
            if (!IsValidLanguage(optionsData->voiceLanguage)) {
                FWDebug::LogWarning(
                    "Voice language set to an invalid index - reverting to original language.");
                optionsData->voiceLanguage = 0;
                changed = true;
            }
        } else if (optionsData->voiceLanguage != optionsData->language) {
            optionsData->voiceLanguage = optionsData->language;
            changed = true;
        }
    }
    // Passing false leaves `linkedVariables` as loaded. Passing true would rebuild it from the
    // variables now in the game, which may belong to the profile being left.
    if (changed) SavePrefs(false);
    // Raised after the repairs, so listeners receive an index that fits the language list.
    if (EventManager* events = Events()) events->Call_OnChangeLanguage(optionsData->language);
}

// With `updateVariables` the current global variables are written into the record first, replacing
// its `linkedVariables`. Without runtime variables or a list of globals, the text already there is
// saved again unchanged.
void Options::SavePrefs(bool updateVariables) {
    if (!optionsData) return;
    if (updateVariables && KickStarter::runtimeVariables()) {
        // Has to come before the text is built, so that the globals being serialised have been
        // refreshed.
        GlobalVariables::DownloadAll();
        if (std::vector<GVar>* globals = GlobalVariables::GetAllVars())
            optionsData->linkedVariables =
                VariablesSaveText::CreateVariablesData(*globals, true, VariableLocation::Global);
    }
    SavePrefsToID(GetActiveProfileID(), optionsData, true);
}

// An empty optional writes defaults for that slot. The result is false when serialising gives no
// text, in which case storage is not touched; otherwise it is the handler's own result.
bool Options::SavePrefsToID(int profileID, const std::optional<OptionsData>& data, bool showLog) {
    OptionsData record = data ? *data : GenerateDefaultOptionsData(profileID);
    std::shared_ptr<iFileFormatHandler> format = OptionsFileFormatHandler();
    std::string text = Serializer::SerializeObject(record, true, *format);
    if (text.empty()) return false;
    return OptionsFileHandler()->SaveOptions(profileID, text, showLog);
}

// The slot is made active first because LoadPrefs asks GetActiveProfileID which one to read.
void Options::LoadDefaultPrefs() {
    SetActiveProfileID(0);
    LoadPrefs();
}

void Options::SaveDefaultPrefs() {
    if (!optionsData) return LogIfAbsent();
    // The ID is changed on a copy, so the active profile keeps its own ID in memory.
    OptionsData record = *optionsData;
    record.ID = 0;
    SavePrefsToID(0, record, false);
}

// Builds one text of "id:label" entries joined by "|": saves 0 "Auto" and 3 "Cave" give
// "0:Auto|3:Cave". An empty list clears the stored names.
void Options::UpdateSaveLabels(const std::vector<SaveFile>& saveFiles) {
    if (!optionsData) return LogIfAbsent();
    std::string names;
    for (const SaveFile& file : saveFiles) {
        if (!names.empty()) names += "|";
        names += SavedText::ToText(file.saveID) + ":" + file.GetSafeLabel();
    }
    optionsData->saveFileNames = names;
    SavePrefs(true);
}

std::string Options::GetLinkedVariablesData() {
    return optionsData ? optionsData->linkedVariables : "";
}

// ---------------------------------------------------------------------------------------------
// Profiles

int Options::GetActiveProfileID() {
    if (!UseProfiles()) return 0;
    int id = OptionsFileHandler()->GetActiveProfile();
    // A stored number outside the range falls back to slot 0, so callers can use the result as a
    // slot without checking it.
    return id >= 0 && id < maxProfiles ? id : 0;
}

// Out-of-range IDs, and any call while profiles are off, are ignored without a message. Only the
// stored number changes; `optionsData` still holds the earlier profile until LoadPrefs runs.
void Options::SetActiveProfileID(int profileID) {
    if (!UseProfiles() || profileID < 0 || profileID >= maxProfiles) return;
    OptionsFileHandler()->SetActiveProfile(profileID);
}

bool Options::DoesProfileIDExist(int profileID) {
    // The argument is ignored here: with profiles off, the question is whether slot 0 holds
    // options.
    if (!UseProfiles()) return OptionsFileHandler()->DoesProfileExist(0);
    if (profileID < 0 || profileID >= maxProfiles) return false;
    return OptionsFileHandler()->DoesProfileExist(profileID);
}

bool Options::DoesProfileExist(int index, bool includeActive) {
    if (!UseProfiles()) return DoesProfileIDExist(0);
    return ProfileIndexToID(index, includeActive) >= 0;
}

// Compares labels exactly. Names of profiles other than the active one are read from storage, so a
// call may load several records.
bool Options::DoesProfileExist(const std::string& label) {
    if (!UseProfiles()) return optionsData && optionsData->label == label;
    for (int id = 0; id < maxProfiles; ++id)
        if (DoesProfileIDExist(id) && GetProfileIDName(id) == label) return true;
    return false;
}

// Turns a position in the list of existing profiles into a slot ID, or -1 when there is none. With
// slots 0, 2 and 5 in use and 2 active, index 1 gives 2 when the active profile is included and 5
// when it is not.
int Options::ProfileIndexToID(int index, bool includeActive) {
    if (index < 0) return -1;
    if (!UseProfiles()) return index == 0 && includeActive ? 0 : -1;
    int active = GetActiveProfileID();
    std::shared_ptr<iOptionsFileHandler> handler = OptionsFileHandler();
    for (int id = 0; id < maxProfiles; ++id) {
        if (!handler->DoesProfileExist(id) || (id == active && !includeActive)) continue;
        // `index` counts down over the slots that qualify, and the one that takes it below zero is
        // the answer.
        if (--index < 0) return id;
    }
    return -1;
}

// Returns 0 when no slot is free, which looks the same as slot 0 being free. CreateProfile
// therefore compares the number of profiles with the limit before calling this.
int Options::FindFirstEmptyProfileID() {
    for (int id = 0; id < maxProfiles; ++id)
        if (!DoesProfileIDExist(id)) return id;
    return 0;
}

int Options::GetNumProfiles() {
    if (!UseProfiles()) return 1;
    int count = 0;
    std::shared_ptr<iOptionsFileHandler> handler = OptionsFileHandler();
    for (int id = 0; id < maxProfiles; ++id) count += handler->DoesProfileExist(id) ? 1 : 0;
    return count;
}

int Options::CreateProfile(const std::string& label) {
    if (!UseProfiles()) {
        FWDebug::LogWarning("Cannot create a profile, as profiles are not enabled in the Settings Manager.");
        return -1;
    }
    // With every ID taken there is no empty one: overwriting one would destroy its options.
    if (GetNumProfiles() >= maxProfiles) {
        FWDebug::LogWarning("Cannot create a profile, as all " + SavedText::ToText(maxProfiles) +
                            " profiles already exist.");
        return -1;
    }
    int id = FindFirstEmptyProfileID();
    OptionsData base = optionsData ? *optionsData : GenerateDefaultOptionsData(id);
    // Starts from a new record and copies the settings field by field, so the new ID and the
    // constructor's label stay instead of those of the base profile.
    OptionsData record(id);
    record.language = base.language;
    record.voiceLanguage = base.voiceLanguage;
    record.showSubtitles = base.showSubtitles;
    record.sfxVolume = base.sfxVolume;
    record.musicVolume = base.musicVolume;
    record.speechVolume = base.speechVolume;
    record.linkedVariables = base.linkedVariables;
    record.saveFileNames = base.saveFileNames;
    if (!label.empty()) record.label = label;
    // Both the record and the active ID must be in place before SavePrefs, which writes
    // `optionsData` to whichever slot is active.
    optionsData = record;
    SetActiveProfileID(id);
    SavePrefs();
    return id;
}

bool Options::SwitchProfile(int index, bool includeActive) {
    int id = ProfileIndexToID(index, includeActive);
    if (id < 0) {
        FWDebug::Log("Profile switch failed - " + SavedText::ToText(index) + " doesn't exist");
        return false;
    }
    return SwitchProfileID(id);
}

// The order matters: the active ID is set, LoadPrefs reads that slot, and only then are the
// profile's variables assigned to the game. The switch event comes last, when options and
// variables both belong to the new profile.
bool Options::SwitchProfileID(int profileID) {
    if (!DoesProfileIDExist(profileID)) {
        FWDebug::LogWarning("Cannot switch to profile ID " + SavedText::ToText(profileID) +
                            ", as it has not been created.");
        return false;
    }
    SetActiveProfileID(profileID);
    LoadPrefs();
    FWDebug::Log("Switched to profile " + SavedText::ToText(profileID) + ": '" + optionsData->label + "'");
    if (KickStarter::runtimeVariables())
        VariablesSaveText::AssignVariables(optionsData->linkedVariables, true);
    if (EventManager* events = Events()) events->Call_OnSwitchProfile(profileID);
    return true;
}

void Options::RenameProfile(const std::string& label, int index, bool includeActive) {
    if (!UseProfiles() || label.empty()) return;
    int id = ProfileIndexToID(index, includeActive);
    if (id < 0) {
        FWDebug::LogWarning("Invalid profile index: " + SavedText::ToText(index) + " - nothing to delete!");
        return;
    }
    RenameProfileID(label, id);
}

void Options::RenameProfileID(const std::string& label, int profileID) {
    if (!UseProfiles() || label.empty()) return;
    // The active profile is renamed in memory and then saved. Changing only its stored record
    // would be undone by the next SavePrefs.
    if (profileID == GetActiveProfileID() && optionsData) {
        optionsData->label = label;
        SavePrefs();
    } else if (DoesProfileIDExist(profileID)) {
        // Loaded with `doSave` false, so another profile can be renamed without its record
        // becoming the active options.
        OptionsData record = LoadPrefsFromID(profileID, false, false);
        record.label = label;
        SavePrefsToID(profileID, record, false);
    } else {
        FWDebug::LogWarning("Cannot rename profile " + SavedText::ToText(profileID) +
                            " as it does not exist!");
    }
}

std::string Options::GetProfileName(int index, bool includeActive) {
    if (!UseProfiles()) return optionsData ? optionsData->label : "";
    int id = ProfileIndexToID(index, includeActive);
    return id < 0 ? "" : GetProfileIDName(id);
}

std::string Options::GetProfileIDName(int profileID) {
    // The loaded record answers for the active profile without reading storage. For another
    // profile the whole record is read to get its label.
    if (profileID == GetActiveProfileID() && optionsData) return optionsData->label;
    if (!DoesProfileIDExist(profileID)) return "";
    return LoadPrefsFromID(profileID, false, false).label;
}

void Options::DeleteProfilePrefs(int profileID) {
    if ((!UseProfiles() && profileID != 0) || !DoesProfileIDExist(profileID)) return;
    // Noted before the deletion, since the rest of the method depends on which profile was in use
    // at the start.
    bool wasActive = profileID == GetActiveProfileID();
    OptionsFileHandler()->DeleteOptions(profileID);
    if (!wasActive) return;
    // With profiles on, this finds the lowest slot still in use: after slot 0 is deleted with 1
    // and 3 left, the game moves to 1.
    int next = ProfileIndexToID(0, true);
    if (next >= 0) {
        SwitchProfileID(next);
    } else {
        // No profile remains: the game goes on with a fresh profile 0.
        SetActiveProfileID(0);
        LoadPrefs();
    }
}

void Options::DeleteDefaultProfile() {
    DeleteProfilePrefs(0);
}

std::optional<GVar> Options::GetProfileVariable(int profileID, int variableID) {
    if (!DoesProfileIDExist(profileID)) return std::nullopt;
    std::vector<GVar>* globals = GlobalVariables::GetAllVars();
    if (!globals) return std::nullopt;
    // The active profile is read from memory. This is its saved variable text, so a global changed
    // since that text was last built still shows its earlier value.
    OptionsData record = profileID == GetActiveProfileID() && optionsData
                             ? *optionsData
                             : LoadPrefsFromID(profileID, false, false);
    std::vector<GVar> copies =
        VariablesSaveText::UnloadVariablesData(record.linkedVariables, false, globals, true);
    for (GVar& var : copies)
        if (var.id == variableID) return std::move(var);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Settings of the player

int Options::GetNumLanguages() {
    const SpeechManager* speech = KickStarter::speechManager();
    // A missing or empty list counts as one language, the original at index 0.
    if (!speech || speech->languages.empty()) return 1;
    return static_cast<int>(speech->languages.size());
}

void Options::SetLanguage(int index) {
    if (!optionsData) return LogIfAbsent();
    if (!IsValidLanguage(index)) {
        FWDebug::LogWarning("Cannot set the language to index " + SavedText::ToText(index) +
                            ", as the game has " + SavedText::ToText(GetNumLanguages()) +
                            " languages; the language is left as it was.");
        return;
    }
    optionsData->language = index;
    // While voice and text are not separate the two indices are kept equal, the same rule
    // LoadPrefs applies to stored options.
    if (!SeparateVoiceLanguages()) optionsData->voiceLanguage = index;
    SavePrefs();
    if (EventManager* events = Events()) events->Call_OnChangeLanguage(index);
}

void Options::SetVoiceLanguage(int index) {
    // Without separate voice languages this changes the text language as well, and listeners get
    // the language event, not the voice one.
    if (!SeparateVoiceLanguages()) return SetLanguage(index);
    if (!optionsData) return LogIfAbsent();
    if (!IsValidLanguage(index)) {
        FWDebug::LogWarning("Cannot set the voice language to index " + SavedText::ToText(index) +
                            ", as the game has " + SavedText::ToText(GetNumLanguages()) +
                            " languages; the voice language is left as it was.");
        return;
    }
    optionsData->voiceLanguage = index;
    SavePrefs();
    if (EventManager* events = Events()) events->Call_OnChangeVoiceLanguage(index);
}

void Options::SetSubtitles(bool value) {
    if (!optionsData) return LogIfAbsent();
    optionsData->showSubtitles = value;
    SavePrefs();
    if (EventManager* events = Events()) events->Call_OnChangeSubtitles(value);
}

// Stores, saves and announces a volume but does not touch the mixer; SetTypedVolume adds that step
// for the three typed setters.
void Options::SetVolume(SoundType type, float value) {
    if (!optionsData) return LogIfAbsent();
    if (!std::isfinite(value)) {
        FWDebug::LogWarning("Cannot set a volume to " + SavedText::ToText(value) +
                            ", which is not a number; the volume is left as it was.");
        return;
    }
    StoreAndRaiseVolume(type, std::clamp(value, 0.0f, 1.0f), true);
}

void Options::SetSFXVolume(float value) {
    SetTypedVolume(SoundType::SFX, value, &SettingsManager::sfxAttenuationParameter);
}
void Options::SetMusicVolume(float value) {
    SetTypedVolume(SoundType::Music, value, &SettingsManager::musicAttenuationParameter);
}
void Options::SetSpeechVolume(float value) {
    SetTypedVolume(SoundType::Speech, value, &SettingsManager::speechAttenuationParameter);
}

// This and the getters below can be called before any options are loaded; they then give 0, false
// or an empty name.
int Options::GetLanguage() {
    return optionsData ? optionsData->language : 0;
}
int Options::GetVoiceLanguage() {
    return optionsData ? optionsData->voiceLanguage : 0;
}

std::string Options::GetLanguageName() {
    const SpeechManager* speech = KickStarter::speechManager();
    int index = GetLanguage();
    // Checks against the real list size instead of using IsValidLanguage, which accepts index 0
    // for an empty list, where there is no name to return.
    if (!speech || index < 0 || index >= static_cast<int>(speech->languages.size())) return "";
    return speech->languages[static_cast<std::size_t>(index)];
}

std::string Options::GetVoiceLanguageName() {
    const SpeechManager* speech = KickStarter::speechManager();
    int index = GetVoiceLanguage();
    if (!speech || index < 0 || index >= static_cast<int>(speech->languages.size())) return "";
    return speech->languages[static_cast<std::size_t>(index)];
}

bool Options::AreSubtitlesOn() {
    return optionsData && optionsData->showSubtitles;
}
float Options::GetSFXVolume() {
    return optionsData ? optionsData->sfxVolume : 0.0f;
}
float Options::GetMusicVolume() {
    return optionsData ? optionsData->musicVolume : 0.0f;
}
float Options::GetSpeechVolume() {
    return optionsData ? optionsData->speechVolume : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Mixer

float AdvGame::VolumeToDecibels(float volume) {
    // Written as a negated comparison so that NaN lands here along with zero and negative values.
    // It also keeps log10 away from zero, where it gives minus infinity.
    if (!(volume > 0.0f)) return engine::kMinVolumeDb;
    // A volume of 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. Values above 1 are held at 0
    // dB, and very small ones stop at the minimum level.
    return std::max(engine::kMinVolumeDb, 20.0f * std::log10(std::min(volume, 1.0f)));
}

bool AdvGame::SetMixerVolume(const std::string& attenuationParameter, float volume) {
    // An empty name means there is no parameter to set, so the mixer is not called and the result
    // is false.
    if (attenuationParameter.empty()) return false;
    return engine::World::Instance().audio().SetFloat(attenuationParameter, VolumeToDecibels(volume));
}

}  // namespace fw
