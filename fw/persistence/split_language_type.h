// Which of the player's two languages a language choice sets: the text and voice languages
// together, or only one of them (the option step and the menus' language cycle both offer it).
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

enum class SplitLanguageType { TextAndVoice = 0, TextOnly = 1, VoiceOnly = 2 };
FW_ENUM(SplitLanguageType, TextAndVoice, TextOnly, VoiceOnly)

}  // namespace fw
