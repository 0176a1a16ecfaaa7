/*
 * Matches live speech lines to subtitle menus and turns those menus on and off. The SubtitleMenus
 * functions filter lines and read what a menu shows; the PlayerMenus methods use them to choose
 * Menu::speech, to create one duplicate per line where a menu asks for that, and to force off
 * menus without a live line. Menu::speech is a shared pointer, so a line stays readable after it
 * has left the dialogue list.
 */
#include "fw/ui/menus/subtitle_menus.h"

#include <algorithm>

#include "engine/world.h"
#include "fw/characters/char.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/dialog.h"
#include "fw/dialogue/speech.h"
#include "fw/dialogue/speech_manager.h"
#include "fw/persistence/options.h"
#include "fw/ui/menus/player_menus.h"

namespace fw {

namespace SubtitleMenus {

bool TakesSpeech(const Menu& menu, const Speech& speech) {
    // An ended line fails here for every menu, which is what makes UpdateSpeechMenu turn a menu
    // off when its line is over.
    return speech.isAlive &&
           speech.HasConditions(menu.speechMenuLimit, menu.speechMenuType, menu.limitToCharacters) &&
           speech.PassesProximity(menu.speechProximityLimit, menu.speechProximityDistance);
}

bool SubtitlesWanted(const Menu& menu, const Speech& speech) {
    if (menu.forceSubtitles) return true;
    if (!Options::optionsData || Options::optionsData->showSubtitles) return true;
    // Reached only with the player's subtitles off. With the manager's forceSubtitles set, a line
    // with audio gives false and one without gives true; with no speech manager the answer is
    // false.
    const SpeechManager* settings = KickStarter::speechManager();
    return settings && settings->forceSubtitles && !speech.hasAudio;
}

Speech* LatestSpeechFor(const Menu& menu) {
    Dialog* dialog = KickStarter::dialog();
    if (!dialog) return nullptr;
    // Walks from the back of the list, so the last matching entry wins. The result is a raw
    // pointer owned by the list; SharedLine turns it into a shared one for keeping.
    for (auto it = dialog->speechList.rbegin(); it != dialog->speechList.rend(); ++it)
        if (TakesSpeech(menu, **it)) return it->get();
    return nullptr;
}

const Speech* ShownSpeech(const Menu* menu) {
    return menu ? menu->speech.get() : nullptr;
}

std::string LineText(const Menu* menu) {
    const Speech* speech = ShownSpeech(menu);
    return speech ? speech->displayText : std::string();
}

std::string SpeakerName(const Menu* menu) {
    const Speech* speech = ShownSpeech(menu);
    return speech ? speech->GetSpeaker() : std::string();
}

Char* PortraitCharacter(const Menu* menu, const std::string& characterOverride) {
    if (!characterOverride.empty()) {
        // A non-empty override is final: if the object or its Char is missing the result is null,
        // and the speaker is not tried.
        engine::Object* object = engine::World::Instance().Find(characterOverride);
        return object ? object->GetComponent<Char>() : nullptr;
    }
    const Speech* speech = ShownSpeech(menu);
    return speech ? speech->GetSpeakingCharacter() : nullptr;
}

}  // namespace SubtitleMenus

namespace {

// The shared line of the dialogue service that `speech` is (null when it has left the list).
std::shared_ptr<Speech> SharedLine(const Speech* speech) {
    Dialog* dialog = KickStarter::dialog();
    if (!dialog || !speech) return nullptr;
    // Compares addresses, not content, so two lines with the same text stay distinct.
    for (const auto& line : dialog->speechList)
        if (line.get() == speech) return line;
    return nullptr;
}

}  // namespace

void PlayerMenus::UpdateSpeechMenu(Menu& menu, bool paused) {
    if (paused) {
        if (!menu.showWhenPaused) menu.TurnOff(true);
        // Returns before a line is picked, so an ordinary menu does not switch lines during a
        // pause.
        return;
    }
    if (menu.oneMenuPerSpeech && !menu.isDuplicate) {
        // The original only gives rise to duplicates (UpdateSpeechDuplicates).
        menu.TurnOff(true);
        return;
    }
    // A duplicate skips this step and keeps the line it was created with.
    if (!menu.isDuplicate) {
        // Suppose line A has ended. If B is live and accepted, the menu moves to B at once; if
        // nothing is, A is kept until the menu is off, then released.
        if (std::shared_ptr<Speech> latest = SharedLine(SubtitleMenus::LatestSpeechFor(menu)))
            menu.speech = std::move(latest);
        else if (menu.speech && !menu.speech->isAlive && menu.IsOff())
            menu.speech.reset();
    }
    const Speech* line = menu.speech.get();
    if (line && SubtitleMenus::TakesSpeech(menu, *line) && SubtitleMenus::SubtitlesWanted(menu, *line))
        menu.TurnOn(true);
    else
        menu.TurnOff(true);
}

void PlayerMenus::UpdateSpeechDuplicates() {
    Dialog* dialog = KickStarter::dialog();
    if (!dialog) return;
    StateHandler* state = KickStarter::stateHandler();
    // Without a state handler the game counts as not paused.
    const bool paused = state && state->gameState() == GameState::Paused;
    for (const auto& original : menus) {
        if (original->appearType != AppearType::WhenSpeechPlays || !original->oneMenuPerSpeech ||
            original->isLocked() || (paused && !original->showWhenPaused))
            continue;
        for (const auto& line : dialog->speechList) {
            if (!SubtitleMenus::TakesSpeech(*original, *line) ||
                !SubtitleMenus::SubtitlesWanted(*original, *line))
                continue;
            // A duplicate is identified by its menu id and its line together, so repeated calls
            // add nothing. Two such menus that both take the same two lines end up with four
            // duplicates.
            const bool shown =
                std::any_of(dupSpeechMenus.begin(), dupSpeechMenus.end(),
                            [&](const auto& dup) { return dup->id == original->id && dup->speech == line; });
            if (shown) continue;
            auto duplicate = std::make_unique<Menu>(*original);
            duplicate->isDuplicate = true;
            duplicate->speech = line;
            // The copy may have been taken from a menu that was on or fading, so its state is
            // reset to fully off.
            duplicate->isEnabled = false;
            duplicate->isFading = false;
            duplicate->transitionProgress = 0.0f;
            for (auto& element : duplicate->elements) element->Initialise();
            duplicate->Recalculate(CursorGui(), ScreenSize());
            dupSpeechMenus.push_back(std::move(duplicate));
        }
    }
}

void PlayerMenus::ForceOffSubtitles() {
    for (Menu* menu : AllMenus()) {
        if (menu->appearType != AppearType::WhenSpeechPlays || !menu->IsEnabled()) continue;
        // A duplicate is judged by its own line, any other menu by whether some live line suits
        // it. SubtitlesWanted is not consulted, so switching subtitles off in the options does not
        // by itself force a menu off here.
        const bool showsLiveLine = menu->isDuplicate
                                       ? menu->speech && SubtitleMenus::TakesSpeech(*menu, *menu->speech)
                                       : SubtitleMenus::LatestSpeechFor(*menu) != nullptr;
        if (!showsLiveLine) menu->ForceOff();
    }
    // Duplicates that are now off leave the list in the next update.
}

}  // namespace fw
