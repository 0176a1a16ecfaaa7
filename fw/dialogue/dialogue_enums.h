// The enumerations of speech lines, subtitle filters and conversations.
#pragma once

#include "fw/content/fields.h"
#include "fw/interaction/interaction_enums.h"

namespace fw {

// Which lines a subtitle menu (or KillDialog) takes by whether they block gameplay.
enum class SpeechMenuLimit { All = 0, BlockingOnly = 1, BackgroundOnly = 2 };
FW_ENUM(SpeechMenuLimit, All, BlockingOnly, BackgroundOnly)

// Which lines a subtitle menu (or KillDialog) takes by who speaks them.
enum class SpeechMenuType {
    All = 0,
    CharactersOnly = 1,
    NarrationOnly = 2,
    SpecificCharactersOnly = 3,
    AllExceptSpecificCharacters = 4
};
FW_ENUM(SpeechMenuType, All, CharactersOnly, NarrationOnly, SpecificCharactersOnly,
        AllExceptSpecificCharacters)

// Whether a subtitle menu shows only lines whose speaker is near the player or the camera.
enum class SpeechProximityLimit { NoLimit = 0, LimitByDistanceToPlayer = 1, LimitByDistanceToCamera = 2 };
FW_ENUM(SpeechProximityLimit, NoLimit, LimitByDistanceToPlayer, LimitByDistanceToCamera)

// Whether the step that started a line may go on before the line ends ("[continue]").
enum class ContinueState { None = 0, Pending = 1, Continued = 2 };
FW_ENUM(ContinueState, None, Pending, Continued)

// What follows an option's reply.
enum class ConversationAction { ReturnToConversation = 0, Stop = 1, RunOtherConversation = 2 };
FW_ENUM(ConversationAction, ReturnToConversation, Stop, RunOtherConversation)

// Where a conversation's replies live: InteractionSource, shared with hotspots
// (fw/interaction/interaction_enums.h).

}  // namespace fw
