// The remembered component of a conversation: per option whether it is on, locked and chosen, its
// label and the label's translation line, and the option chosen last.
#pragma once

#include <string>

#include "fw/persistence/remember.h"

namespace fw {

// Options are matched by their position in the conversation's list: an entry beyond the options
// is ignored, and an option beyond the entries keeps its state.
class RememberConversation : public Remember {
  public:
    std::string SaveData() override;
    void LoadData(const std::string& stringData) override;
};

}  // namespace fw
