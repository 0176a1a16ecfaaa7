// The dialogue subsystem's calls into the event hub, each with the speaker and line facts that the
// plain events carry. Each does nothing without an EventManager, except the end of a line: a line
// that ends as its scene goes (the hub's object may go first) is still announced.
#pragma once

#include <string>

namespace fw {

class Speech;

namespace dialogue_events {

void StartSpeech(Speech* speech);
void StopSpeech(Speech* speech);
void StartScroll(Speech* speech);
void EndScroll(Speech* speech);
void CompleteScroll(Speech* speech);
void Token(Speech* speech, const std::string& key, const std::string& value);
std::string TokenReplacement(Speech* speech, const std::string& key, const std::string& value);
void Skip(Speech* speech, bool justCompletingScroll);

}  // namespace dialogue_events
}  // namespace fw
