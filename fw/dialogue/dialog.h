// Dialog: the dialogue service of a scene (on its game engine object, reached as
// KickStarter::dialog()). It starts speech lines, keeps the live ones (oldest first), updates them
// each frame, ends and removes them, and answers what subtitle menus and other subsystems ask about
// them.
//
// Every line that leaves the list is announced once with OnStopSpeech: when its time runs out, when
// it is skipped or killed, and when the scene goes (the service is switched off with its object).
// Lines are shared: a step that started one may keep it and read isAlive after it has gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "fw/content/fields.h"
#include "fw/core/dialog_port.h"
#include "fw/core/speech_port.h"
#include "fw/dialogue/dialogue_enums.h"
#include "fw/dialogue/speech.h"
#include "fw/variables/line_text_port.h"

namespace fw {

class Char;

class Dialog : public engine::Component,
               public Authored,
               public DialogPort,
               public SpeechPort,
               public LineTextPort {
  public:
    std::vector<std::shared_ptr<Speech>> speechList;
    // Rich-text tags that scrolling keeps whole ("color=" stands for a tag with a value).
    std::vector<std::string> richTextTags = {"b", "i", "size=", "color="};
    // Keys K of the game's speech tokens "[K:value]".
    std::vector<std::string> speechEventTokenKeys;

    void VisitFields(FieldVisitor& v) override;
    void OnDisable() override;

    // ---- Starting lines ----
    // A new live line, or null (with a warning) when there is nothing to say. A character that is
    // already speaking stops its earlier line first.
    std::shared_ptr<Speech> StartDialog(Char* speaker, const std::string& text, bool isBackground = false,
                                        int lineID = -1, bool noAnimation = false,
                                        bool preventSkipping = false,
                                        engine::AudioClipPtr audioOverride = nullptr);
    // The authored line `lineID` of the speech manager (with its voice clip, if any).
    std::shared_ptr<Speech> StartDialog(Char* speaker, int lineID, bool isBackground = false,
                                        bool noAnimation = false);

    // ---- Ending lines ----
    void EndSpeech(int index, bool stopCharacter);
    // Ends every live line that passes the conditions.
    void KillDialog(bool stopCharacter, bool forceMenusOff,
                    SpeechMenuLimit speechMenuLimit = SpeechMenuLimit::All,
                    SpeechMenuType speechMenuType = SpeechMenuType::All,
                    const std::string& limitToCharacters = "");
    void KillDialog(Speech* speech);
    void EndSpeechByCharacter(Char* character);

    // ---- Queries ----
    Speech* GetLatestSpeech() const;
    Speech* GetLiveSpeechWithID(int lineID) const;
    bool IsAnySpeechPlaying(bool includeBackground = true) const;
    bool CharacterIsSpeaking(const Char* character) const;
    bool NarrationIsPlaying() const;
    bool LineIDIsPlaying(int lineID) const;
    // What a subtitle menu shows: the live lines (oldest first) that pass its filters.
    std::vector<Speech*> GetLiveSpeeches(SpeechMenuLimit speechMenuLimit, SpeechMenuType speechMenuType,
                                         const std::string& limitToCharacters,
                                         SpeechProximityLimit proximityLimit = SpeechProximityLimit::NoLimit,
                                         float proximityDistance = 0.0f) const;

    // ---- Ports ----
    void _Update() override;
    void _LateUpdate() override;
    bool IsSpeechAudioPlaying() const override;
    bool GetLineText(int lineID, int language, std::string& text) const override;

  private:
    // Removes the lines that have ended and announces each.
    void Sweep();
    void UpdateTalking();
};

}  // namespace fw
