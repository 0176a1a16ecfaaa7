// Stands in for the menus on the persistent engine object: does nothing, and counts how often all
// menus are laid out again and how often the inventory boxes are asked to show the items again.
#pragma once

#include <string>

#include "engine/component.h"
#include "fw/core/menus_port.h"

namespace fwtest {

class CountingMenus : public engine::Component, public fw::MenusPort {
  public:
    int recalculated = 0;
    int boxesReset = 0;

    void RecalculateAll() override { ++recalculated; }
    void ResetInventoryBoxes() override { ++boxesReset; }
    void OnInitPersistentEngine() override {}
    bool ArePauseMenusOn() const override { return false; }
    void CheckForInput() override {}
    void UpdateAllMenus() override {}
    void DrawMenus() override {}
    void ShowEnabledOnStartMenus() override {}
    void SetLockSave(bool) override {}
    bool IsSaveLocked() const override { return false; }
    bool IsMouseOverMenuDrag() const override { return false; }
    bool GetElementText(const std::string&, const std::string&, int, bool, std::string&) override {
        return false;
    }
    void ForceOffSubtitles() override {}
    void ShowConversation(const std::string&, const std::string&, fw::ConversationPort*) override {}
    void CloseInteractionMenus() override {}
    void CreateRecipe() override {}
    bool OverrideContainer(const std::string&, const std::string&, fw::Container*) override { return false; }
};

}  // namespace fwtest
