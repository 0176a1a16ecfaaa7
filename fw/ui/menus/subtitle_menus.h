// Subtitle menus: menus whose appear rule is WhenSpeechPlays show the live speech lines of the
// scene's dialogue service.
//
// A menu takes a line when the line passes the menu's filters (speechMenuLimit, speechMenuType,
// limitToCharacters, and the speechProximityLimit within speechProximityDistance), and shows it when
// its subtitles are wanted: always with the menu's forceSubtitles, otherwise when the player's
// options have subtitles on (or there are no options), otherwise only for a line without a voice
// when the speech manager's forceSubtitles is set. While the game is paused a subtitle menu keeps
// its state with showWhenPaused, and turns off without it.
//
// A menu with oneMenuPerSpeech never shows itself: each line it takes gets a duplicate of it (in
// PlayerMenus' dupSpeechMenus) that shows that line alone and goes once the line has ended and the
// duplicate has faded out. Any other subtitle menu shows the newest line it takes.
//
// The line a menu shows is kept in Menu::speech while it is on, so its labels keep their text while
// the menu fades out after the line ended. Labels of type DialogueLine and DialogueSpeaker, and
// graphics of type DialoguePortrait, read it through the functions below.
#pragma once

#include <string>

namespace fw {

class Char;
class CursorIconBase;
class Menu;
class Speech;

namespace SubtitleMenus {

// The line passes the menu's speaker, blocking and proximity filters.
bool TakesSpeech(const Menu& menu, const Speech& speech);
// The menu would show the line now, by its forceSubtitles, the options and the speech manager.
bool SubtitlesWanted(const Menu& menu, const Speech& speech);
// The newest live line the menu takes, or null.
Speech* LatestSpeechFor(const Menu& menu);

// The line shown by the menu of `element`'s parent (null when none).
const Speech* ShownSpeech(const Menu* menu);
// The shown line's text so far, and its speaker's name ("" for narration or no line).
std::string LineText(const Menu* menu);
std::string SpeakerName(const Menu* menu);
// The character whose portrait a graphic shows: the named character when `characterOverride` is set
// (and found in the scene), else the shown line's speaker. Null when none.
Char* PortraitCharacter(const Menu* menu, const std::string& characterOverride);

}  // namespace SubtitleMenus
}  // namespace fw
