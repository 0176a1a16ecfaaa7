// Options: the player's preferences and profiles. One OptionsData record per profile (languages,
// subtitles, the three volumes, the global variables linked to the options, the save-slot labels)
// is stored through the options storage handler in the options format; the active profile's record
// is `optionsData`.
//
// Profiles are IDs 0 to maxProfiles - 1. Without the settings' useProfiles only profile 0 is used:
// the active profile is 0 and every existence test asks about profile 0.
//
// Contract:
// - The game never stops for options: a missing profile text gets the settings' defaults (saved at
//   once); a text that cannot be read, or that is written in another format, is kept beside the
//   profile's options (iOptionsFileHandler::KeepUnreadableOptions) and replaced by defaults.
// - Stored values out of range are repaired on loading: languages the game does not have become 0,
//   volumes are brought into 0..1 (a value that is not a number takes the default).
// - Setters clamp volumes to 0..1, refuse values that are not numbers and language indices the game
//   does not have (with a warning, keeping the stored value), save at once and raise their event.
// - Creating a profile when all maxProfiles exist is refused with a warning; nothing is overwritten.
// - Operations and getters are static, as other subsystems reach them without the component; the
//   component itself re-applies the volumes whenever a scene initialises, while it is enabled.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/core/event.h"
#include "fw/core/event_types.h"
#include "fw/core/options_port.h"
#include "fw/persistence/file_format_handler.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/options_file_handler.h"
#include "fw/persistence/save_file.h"
#include "fw/variables/gvar.h"

namespace fw {

class Options : public engine::Component, public Authored, public OptionsPort {
  public:
    static constexpr int maxProfiles = 50;

    // The active profile's record; none until the preferences are loaded.
    static inline std::optional<OptionsData> optionsData;
    static inline std::shared_ptr<iOptionsFileHandler> optionsFileHandlerOverride;
    static inline std::shared_ptr<iFileFormatHandler> optionsFileFormatHandlerOverride;

    // The override, or a new stored-preferences handler named after the settings' save prefix.
    static std::shared_ptr<iOptionsFileHandler> OptionsFileHandler();
    // Installs an override (null: back to the default) and reloads the preferences at once.
    static void SetOptionsFileHandler(std::shared_ptr<iOptionsFileHandler> handler);
    // The override, or a new JSON format handler.
    static std::shared_ptr<iFileFormatHandler> OptionsFileFormatHandler();

    void VisitFields(FieldVisitor& /*v*/) override {}
    void OnEnable() override;
    void OnDisable() override;

    // Loads the active profile's preferences and announces the language.
    void OnInitPersistentEngine() override;

    // ---- Preferences ----
    static void LoadPrefs();
    // The profile's record. A missing or empty text gives the settings' defaults, which with
    // `doSave` become the active record and are saved; an unreadable text is kept beside and
    // rebuilt from defaults.
    static OptionsData LoadPrefsFromID(int profileID, bool showLog, bool doSave);
    // Takes the options-linked globals into the active record (with `updateVariables`) and saves it.
    static void SavePrefs(bool updateVariables = true);
    // Saves `data` (the settings' defaults when none) as that profile's options. False when nothing
    // could be stored.
    static bool SavePrefsToID(int profileID, const std::optional<OptionsData>& data = std::nullopt,
                              bool showLog = false);
    // Profile 0 becomes the active profile and is loaded / the active record is saved as profile 0's.
    static void LoadDefaultPrefs();
    static void SaveDefaultPrefs();
    // The settings' default languages, subtitles and volumes (plain defaults without settings).
    static OptionsData GenerateDefaultOptionsData(int profileID);
    // Writes the slots' IDs and labels into the active record and saves it.
    static void UpdateSaveLabels(const std::vector<SaveFile>& saveFiles);
    // The options-linked variables' text of the active record ("" without one).
    static std::string GetLinkedVariablesData();

    // ---- Profiles ----
    static int GetActiveProfileID();
    static void SetActiveProfileID(int profileID);
    static bool DoesProfileIDExist(int profileID);
    static bool DoesProfileExist(int index, bool includeActive = true);
    static bool DoesProfileExist(const std::string& label);
    // The ID of the index-th existing profile (skipping the active one unless `includeActive`), or -1.
    static int ProfileIndexToID(int index, bool includeActive = true);
    // The first ID that does not exist; 0 when all exist (CreateProfile refuses then).
    static int FindFirstEmptyProfileID();
    static int GetNumProfiles();
    // A new profile copying the active one's settings, made active and saved. Its ID, or -1 when
    // profiles are off or all maxProfiles exist.
    static int CreateProfile(const std::string& label = "");
    static bool SwitchProfile(int index, bool includeActive = true);
    static bool SwitchProfileID(int profileID);
    static void RenameProfile(const std::string& label, int index, bool includeActive = true);
    static void RenameProfileID(const std::string& label, int profileID);
    static std::string GetProfileName(int index = -1, bool includeActive = true);
    static std::string GetProfileIDName(int profileID);
    // Deletes the profile's options; when it was active, the lowest remaining profile becomes active
    // (profile 0 with defaults when none remains).
    static void DeleteProfilePrefs(int profileID);
    static void DeleteDefaultProfile();
    // The global of that ID carrying the value stored in that profile's options; none when the
    // profile or the variable does not exist. The live globals are not touched.
    static std::optional<GVar> GetProfileVariable(int profileID, int variableID);

    // ---- Settings of the player ----
    static void SetLanguage(int index);
    static void SetVoiceLanguage(int index);
    static void SetSubtitles(bool value);
    static void SetVolume(SoundType type, float value);
    static void SetSFXVolume(float value);
    static void SetMusicVolume(float value);
    static void SetSpeechVolume(float value);
    static int GetLanguage();
    static int GetVoiceLanguage();
    static std::string GetLanguageName();
    static std::string GetVoiceLanguageName();
    static bool AreSubtitlesOn();
    static float GetSFXVolume();
    static float GetMusicVolume();
    static float GetSpeechVolume();

    // The number of languages the game has (1 without a speech manager's list).
    static int GetNumLanguages();
    // The three volumes, through the mixer groups or as volume changes.
    static void ApplyVolumes();

  private:
    Subscription onInitialiseScene_;
};

namespace AdvGame {
// Sets the exposed mixer parameter to the attenuation for a linear volume (0..1): 20·log10(volume)
// dB, silence (-80 dB) at 0. False when the parameter is not exposed.
bool SetMixerVolume(const std::string& attenuationParameter, float volume);
// The attenuation in dB for a linear volume.
float VolumeToDecibels(float volume);
}  // namespace AdvGame

}  // namespace fw
