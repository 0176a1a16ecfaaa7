/*
 * Saves and restores the state of a conversation's options. SaveData spreads the options over five
 * parallel lists, one per property, and LoadData puts them together again by index. Because only
 * the position links an entry to its option, reordering the options makes older records apply to
 * different ones.
 */
#include "fw/persistence/remember/remember_conversation.h"

#include <vector>

#include "engine/object.h"
#include "fw/core/saved_text.h"
#include "fw/dialogue/conversation.h"
#include "fw/persistence/remember/remember_records.h"

namespace fw {

std::string RememberConversation::SaveData() {
    auto record = NewRecord<ConversationData>();
    if (auto* conversation = object()->GetComponent<Conversation>()) {
        // Every option adds one entry to each list, so index i means the same option in all five.
        std::vector<bool> states, locks, chosens;
        std::vector<std::string> labels;
        std::vector<int> lineIDs;
        for (const ButtonDialog& option : conversation->options) {
            states.push_back(option.isOn);
            locks.push_back(option.isLocked);
            chosens.push_back(option.hasBeenChosen);
            labels.push_back(option.label);
            lineIDs.push_back(option.lineID);
        }
        record._optionStates = SavedText::ArrayToString(states);
        record._optionLocks = SavedText::ArrayToString(locks);
        record._optionChosens = SavedText::ArrayToString(chosens);
        record._optionLabels = SavedText::ArrayToString(labels);  // each label escaped
        record._optionLineIDs = SavedText::ArrayToString(lineIDs);
        record.lastOption = conversation->lastOption;
    }
    return Serialise(record);
}

void RememberConversation::LoadData(const std::string& stringData) {
    auto record = RecordToApply<ConversationData>(stringData);
    if (!record) return;
    auto* conversation = object()->GetComponent<Conversation>();
    if (!conversation) return;
    const std::vector<bool> states = SavedText::StringToBoolArray(record->_optionStates);
    const std::vector<bool> locks = SavedText::StringToBoolArray(record->_optionLocks);
    const std::vector<bool> chosens = SavedText::StringToBoolArray(record->_optionChosens);
    const std::vector<std::string> labels = SavedText::StringToStringArray(record->_optionLabels);
    // Split as text and parsed one by one, so that an unreadable entry leaves only its own
    // option's lineID unchanged.
    const std::vector<std::string> lineIDs = SavedText::Split(record->_optionLineIDs, "|");
    for (std::size_t i = 0; i < conversation->options.size(); ++i) {
        ButtonDialog& option = conversation->options[i];
        // Each list is checked against its own length. With three options and two saved states,
        // the third option keeps its isOn, while its label can still be restored if that list is
        // longer.
        if (i < states.size()) option.isOn = states[i];
        if (i < locks.size()) option.isLocked = locks[i];
        if (i < chosens.size()) option.hasBeenChosen = chosens[i];
        if (i < labels.size()) option.label = labels[i];
        int lineID = 0;
        if (i < lineIDs.size() && SavedText::TryParseInt(lineIDs[i], lineID)) option.lineID = lineID;
    }
    conversation->lastOption = record->lastOption;
}

}  // namespace fw
